-- Building structures: the structure record (its key given here), the
-- building that adds an address, the door openings of a structure, and the
-- substation construction, a network object that names its structure.

CREATE TABLE Constructions (
  ConstructionID      serial PRIMARY KEY,
  TypeID              integer,
  Код_типа_кровли     integer,
  Код_материала_стен  integer,
  Код_типа_фундамента integer,
  Код_типа_перекрытия integer,
  Код_типа_окон       integer,
  Этажность           integer,
  Высота              double precision,
  Длина               double precision,
  Ширина              double precision,
  Высотная_отметка    double precision,
  Примечание          varchar(2000)
);

-- A building is the structure of the same key with an address.
CREATE TABLE Buildings (
  BuildingID integer PRIMARY KEY REFERENCES Constructions (ConstructionID) ON DELETE CASCADE,
  AddressID  integer
);

CREATE TABLE Дверь_строения (
  Код_двери      serial PRIMARY KEY,
  ConstructionID integer,
  Наименование   varchar(255),
  Ширина         double precision,
  Высота         double precision
);
-- A structure's load finds its doors by this column.
CREATE INDEX Дверь_строения_сооружение ON Дверь_строения (ConstructionID);

-- "ConstructionID" is the key of the structure in "Constructions"; NULL
-- when the object was stored without one.
CREATE TABLE Строительное_сооружение (
  Код_сооружения      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_сооружения integer,
  ConstructionID      integer
);
