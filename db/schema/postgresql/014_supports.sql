-- Supports, rope segments, cable muffs and portals: each row belongs to its
-- object's row in "Объект" and goes with it. Ids of catalogue rows and of
-- other objects are NULL where there is none.

-- The drawing of a support kind, written to a file as stored.
ALTER TABLE Справочник_видов_опор ADD COLUMN Чертеж_опоры bytea;

-- "Код_линии_2" is kept only for a kind with two circuits.
CREATE TABLE Опора (
  Код_опоры                       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_вида_опоры                  integer,
  Код_линии_1                     integer,
  Код_линии_2                     integer,
  Габарит_в_плане                 double precision,
  Габарит_по_высоте               double precision,
  Наличие_ригеля                  boolean NOT NULL DEFAULT false,
  Является_анкерной               boolean NOT NULL DEFAULT false,
  Является_транспозиционной       boolean NOT NULL DEFAULT false,
  Код_марки_троса_оттяжек         integer,
  Величина_искрового_промежутка   double precision,
  Количество_искровых_промежутков integer,
  Количество_приставок            integer,
  Материал_приставок              integer,
  Количество_подкосов             integer,
  Материал_подкосов               integer,
  Количество_оттяжек              integer,
  Количество_фундаментных_стоек   integer,
  Код_типа_анкерной_плиты         integer,
  Наличие_анкерной_плиты          boolean NOT NULL DEFAULT false,
  Код_типа_ригеля                 integer,
  Код_линии_левой_цепи            integer,
  Код_линии_правой_цепи           integer,
  Код_линии_средней_цепи          integer,
  Код_типа_стойки                 integer
);
CREATE INDEX Опора_линия_1 ON Опора (Код_линии_1);
CREATE INDEX Опора_линия_2 ON Опора (Код_линии_2);

CREATE TABLE Трос (
  Код_троса           integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_марки_троса     integer,
  Длина               double precision,
  Код_крепления_троса integer,
  Код_опоры_1         integer,
  Код_опоры_2         integer
);

CREATE TABLE Муфта (
  Код_муфты             integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_муфты        integer,
  Код_типоразмера_муфты integer,
  Код_типа_оболочки     integer,
  Код_типа_массы        integer,
  Код_типа_соединения   integer,
  Длина                 double precision,
  Внутренний_диаметр    double precision,
  Толщина_стенок        double precision
);

-- "Код_класса_напряжения" is the portal's voltage class when it was saved.
CREATE TABLE Портал (
  Код_портала                   integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Габариты_по_высоте            double precision,
  Габариты_в_плане              double precision,
  Количество_фундаментных_стоек integer,
  Код_класса_напряжения         integer,
  Код_типа_фундамента           integer
);
