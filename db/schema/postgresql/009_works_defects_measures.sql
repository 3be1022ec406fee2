-- Defects found on objects, their causes, and measurements with one row per
-- value kind of the measurement's kind.
CREATE TABLE Неисправность (
  Код_неисправности      serial PRIMARY KEY,
  Код_объекта            integer,
  Дата_обнаружения       timestamp,
  Код_типа_неисправности integer,
  Дата_устранения        timestamp,
  Количественная_оценка  double precision,
  Исправить_до           timestamp,
  Примечание             varchar(2000)
);
CREATE INDEX Неисправность_объект ON Неисправность (Код_объекта);

-- A cause row records the defect's kind at the time the cause was added.
CREATE TABLE Причина_неисправности (
  Код_причины_неисправности serial PRIMARY KEY,
  Код_неисправности         integer NOT NULL,
  Код_типа_причины          integer NOT NULL,
  Код_типа_неисправности    integer
);
CREATE INDEX Причина_неисправности_неисправность ON Причина_неисправности (Код_неисправности);

CREATE TABLE Измерение (
  Код_измерения      serial PRIMARY KEY,
  Код_объекта        integer,
  Код_типа_измерения integer,
  Дата_измерения     timestamp
);
CREATE INDEX Измерение_объект ON Измерение (Код_объекта);

CREATE TABLE Значения_измерений (
  Код_измерения     integer NOT NULL,
  Код_типа_значения integer NOT NULL,
  Значение          double precision,
  PRIMARY KEY (Код_измерения, Код_типа_значения)
);

-- The value kinds belong to a measurement kind and carry their unit.
ALTER TABLE Спр_типов_значений_измерений
  ADD COLUMN Код_типа_измерения integer,
  ADD COLUMN Единица_измерения  varchar(255);
CREATE INDEX Спр_типов_значений_измерений_тип ON Спр_типов_значений_измерений (Код_типа_измерения);
