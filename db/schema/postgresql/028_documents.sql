-- Documents: whole files attached to network objects, to works and to
-- dictionary entries, each with its name and, for objects and works, a
-- picture of its file type's icon in BMP form. Documents of an object or a
-- work go with it.
CREATE TABLE Документы_объекта (
  Код_документа serial PRIMARY KEY,
  Код_объекта   integer REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Наименование  varchar(255),
  Документ      bytea,
  Иконка        bytea
);
CREATE INDEX Документы_объекта_объект ON Документы_объекта (Код_объекта);

CREATE TABLE Документы_работы (
  Код_документа serial PRIMARY KEY,
  Код_работы    integer REFERENCES Работа (Код_работы) ON DELETE CASCADE,
  Наименование  varchar(255),
  Документ      bytea,
  Иконка        bytea
);
CREATE INDEX Документы_работы_работа ON Документы_работы (Код_работы);

-- Dictionary entries refer to their documents by "ID".
CREATE TABLE DictDocuments (
  ID        serial PRIMARY KEY,
  Name      varchar(255),
  DataImage bytea
);
