-- Network objects: one GUID names one object; electric couplings between
-- objects, which go with either object.
DROP INDEX Объект_guid;
ALTER TABLE Объект ADD CONSTRAINT Объект_GUID_уникален UNIQUE (GUID);

CREATE TABLE Связи (
  Код_связи      serial PRIMARY KEY,
  Код_объекта_1  integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_объекта_2  integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_связи integer
);
CREATE INDEX Связи_объект_1 ON Связи (Код_объекта_1);
CREATE INDEX Связи_объект_2 ON Связи (Код_объекта_2);
