-- Busbar sections, switchgear cells and the groups inside a cell. Each row
-- is keyed on its object's id and goes with the object's row in "Объект".
-- Dictionary keys are NULL where none is given; a cell number of 0 is kept.

CREATE TABLE IF NOT EXISTS Секция (
  Код_секции            integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_класса_напряжения integer,
  Inom                  double precision,
  Pnom                  double precision,
  Qnom                  double precision
);

CREATE TABLE IF NOT EXISTS Ячейка (
  Код_ячейки            integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_ячейки       integer,
  Код_назначения_ячейки integer,
  Номер_ячейки          integer,
  Inom                  double precision,
  Код_завода            integer,
  Заводской_номер       varchar(255),
  Дата_изготовления     timestamp
);

-- "AddressID" is the key of the group's row of "AddressBaseParts"; NULL
-- when the group was stored without an address.
CREATE TABLE IF NOT EXISTS Группа_ячейки (
  Код_группы integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Номер      integer,
  AddressID  integer
);
