-- Apparatus: the row every unit keeps in "Оборудование" (manufacturer,
-- serial number, date of manufacture, placement) and the rows of the oil
-- coolers, oil cleaners, bushings and additional equipment. Each row is
-- keyed on its object's id and goes with the object's row in "Объект".
-- Catalogue ids are NULL where the unit has none, except the cooler type and
-- the additional-equipment type, which store 0.

CREATE TABLE Оборудование (
  Код_оборудования     integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  ClimaticAllocationID integer,
  ActualAllocationID   integer,
  Заводской_номер      varchar(255),
  Код_завода           integer,
  Дата_изготовления    timestamp
);

CREATE TABLE Устройство_охлаждения_масла (
  Код_устройства                 integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_устройства_охлаждения integer,
  Код_типа_маслонасосов          integer,
  Код_типа_вентиляторов          integer,
  Количество_маслонасосов        integer,
  Количество_вентиляторов        integer,
  Код_типа_радиатора             integer
);

CREATE TABLE Маслоочистительная_установка (
  Код_маслоочистительной_установки integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_маслоочистителя         integer
);

CREATE TABLE Ввод (
  Код_ввода                   integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_марки_масла             integer,
  Код_типа_контакта           integer,
  Код_маслонаполненного_ввода integer,
  Код_монолитного_ввода       integer,
  Фаза                        varchar(10)
);

CREATE TABLE Доп_оборудование (
  Код_допоборудования      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_допоборудования integer,
  Код_группы_ТО            integer
);

-- The class of an additional-equipment type (dictionary 122).
ALTER TABLE Спр_допоборудования ADD COLUMN IF NOT EXISTS Код_класса_допоборудования integer;
