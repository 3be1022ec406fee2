-- The operations a work consisted of, with the labour each took.
CREATE TABLE Операция (
  Код_операции      serial PRIMARY KEY,
  Код_работы        integer NOT NULL REFERENCES Работа (Код_работы) ON DELETE CASCADE,
  Код_типа_операции integer REFERENCES Справочник_операций (Код_типа_операции),
  Трудозатраты      double precision
);
CREATE INDEX Операция_работа ON Операция (Код_работы);
