-- Current and voltage transformers and their groups: the row each keeps
-- beside "Объект" and "Оборудование", keyed on its object's id. A current
-- transformer group holds the connection schemes of the five secondary
-- windings its members share; a voltage transformer group holds its key
-- alone. Catalogue ids are NULL where the unit has none.

CREATE TABLE IF NOT EXISTS Справочник_схем_обмоток_ТТ (
  Код_схемы_обмотки serial PRIMARY KEY,
  Описание          varchar(255)
);

CREATE TABLE IF NOT EXISTS Трансформатор_тока (
  Код_трансформатора_тока       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора       integer,
  Фаза                          varchar(10),
  Номер_в_Госреестре            varchar(255),
  Нагрузка_фактическая_1_обм    double precision,
  Нагрузка_фактическая_2_обм    double precision,
  Нагрузка_фактическая_3_обм    double precision,
  Нагрузка_фактическая_4_обм    double precision,
  Нагрузка_фактическая_5_обм    double precision,
  Номер_пломбы                  varchar(255),
  Код_схемы_соединения_нагрузки integer,
  Inom_первич                   double precision,
  Inom_вторич                   double precision,
  Код_класса_точности_1_обм     integer,
  Код_класса_точности_2_обм     integer,
  Код_класса_точности_3_обм     integer,
  Код_класса_точности_4_обм     integer,
  Код_класса_точности_5_обм     integer
);

CREATE TABLE IF NOT EXISTS Группа_ТТ (
  Код_группы_ТТ       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_схемы_обмотки_1 integer,
  Код_схемы_обмотки_2 integer,
  Код_схемы_обмотки_3 integer,
  Код_схемы_обмотки_4 integer,
  Код_схемы_обмотки_5 integer
);

CREATE TABLE IF NOT EXISTS Трансформатор_напряжения (
  Код_трансформатора_напряжения integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора       integer,
  Код_марки_масла               integer,
  Код_схемы_обмотки_ВН          integer,
  Код_схемы_обмотки_СН          integer,
  Код_схемы_обмотки_НН          integer,
  Фаза                          varchar(10),
  Номер_в_Госреестре            varchar(255),
  Нагрузка_фактическая_осн      double precision,
  Нагрузка_фактическая_доп      double precision,
  Номер_пломбы                  varchar(255)
);

CREATE TABLE IF NOT EXISTS Группа_ТН (
  Код_группы_ТН integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE
);
