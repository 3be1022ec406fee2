-- What the dictionary editor shows of the columns of the reference tables:
-- caption, unit, explanation, read-only flag, the table a column looks up
-- (and its text column), the special kind and whether the record list shows
-- it. "<any>" in Имя_таблицы makes a row apply to that column in every table.
CREATE TABLE Характеристики_полей (
  Код_характеристики   serial PRIMARY KEY,
  Имя_таблицы          varchar(128) NOT NULL,
  Имя_поля             varchar(128) NOT NULL,
  Обозначение          varchar(255),
  Единица_измерения    varchar(50),
  Описание             varchar(255),
  ReadOnly             boolean NOT NULL DEFAULT false,
  Используемая_таблица varchar(128),
  Используемое_поле    varchar(128),
  SpecialType          integer NOT NULL DEFAULT 0,
  Descriptive          boolean NOT NULL DEFAULT false
);
CREATE UNIQUE INDEX Характеристики_полей_поле ON Характеристики_полей (lower(Имя_таблицы), lower(Имя_поля));

-- The columns many dictionaries share.
INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение, Единица_измерения, Описание,
                                  Используемая_таблица, Используемое_поле, Descriptive) VALUES
  ('<any>', 'Примечание', 'Примечание', NULL, NULL, NULL, NULL, false),
  ('<any>', 'Масса', 'Масса', 'кг', NULL, NULL, NULL, false),
  ('<any>', 'Код_класса_напряжения', 'Класс напряжения', NULL, NULL, 'Справочник_классов_напряжения', 'Значение', true),
  ('<any>', 'AddressID', 'Адрес', NULL, NULL, 'Addresses', NULL, false),
  ('<any>', 'Код_организационно_правовой_формы', 'Организационно-правовая форма', NULL, NULL,
   'Справочник_организационно_правовых_форм', 'Описание', true);
