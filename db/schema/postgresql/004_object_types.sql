-- The object types: one row per type code with its description, the caption
-- of the folder that groups objects of the type, and its object class.
CREATE TABLE Справочник_типов_объектов (
  Код_типа_объекта integer PRIMARY KEY,
  Описание         varchar(255),
  Имя_папки        varchar(255),
  Класс_объекта    varchar(255)
);

-- Whether new children of a type may be created; and rows marked
-- "Верхний_уровень" that name, instead of a child rule, an owner type at
-- which the upward walk to the top of the child type's branch stops.
ALTER TABLE Характеристики_типов_объектов
  ADD COLUMN Разрешать_новые_подобъекты boolean NOT NULL DEFAULT true,
  ADD COLUMN Верхний_уровень boolean NOT NULL DEFAULT false;
