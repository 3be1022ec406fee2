-- Rows that hang on a network object by its id without being network objects
-- themselves: the insulators and line fittings of an insulation pack, and the
-- busbar elements of a section or a cell. Ids of catalogue rows are NULL where
-- the item has none.

-- An insulator keeps its type in the column of its kind; the other three type
-- columns stay NULL, and a row with all four NULL is read as a support insulator.
CREATE TABLE Изолятор (
  Код_изолятора             serial PRIMARY KEY,
  Код_объекта               integer,
  Код_подвесного_изолятора  integer,
  Код_опорного_изолятора    integer,
  Код_проходного_изолятора  integer,
  Код_подставного_изолятора integer,
  Количество                integer,
  Количество_в_гирлянде     integer,
  Количество_гирлянд        integer,
  Код_узла_крепления        integer,
  Код_крепления_провода     integer,
  Код_типа_демпфера         integer,
  Колич_демпферов           integer,
  Код_защитного_кольца      integer,
  Для_крепления_троса       boolean,
  Фаза                      varchar(255)
);
CREATE INDEX Изолятор_объект ON Изолятор (Код_объекта);

CREATE TABLE Арматура (
  Код_арматуры            serial PRIMARY KEY,
  Код_объекта             integer,
  Код_типа_арматуры       integer,
  Количество              integer,
  Код_назначения_арматуры integer,
  Код_линии               integer
);
CREATE INDEX Арматура_объект ON Арматура (Код_объекта);

CREATE TABLE Шина (
  Код_шины          serial PRIMARY KEY,
  Наименование      varchar(255),
  Код_объекта       integer,
  Сечение           double precision,
  Длина             double precision,
  Imax              double precision,
  Код_типа_кабеля   integer,
  Код_типа_провода  integer,
  Код_типа_шины     integer,
  Код_материала_шин integer,
  Код_сечения_шин   integer
);
CREATE INDEX Шина_объект ON Шина (Код_объекта);
