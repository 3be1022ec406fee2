-- Lines, cables and cable lines: each row belongs to its object's row in
-- "Объект" and goes with it. The permissible currents of cables by voltage
-- class, section and material, and the factors that adjust them.

-- A line of a voltage class or a line segment. "Номер_отпаечной_опоры" is
-- the support a branch segment leaves from; "AddressID" the line's address
-- ("Addresses"). The integral parameters are computed, never stored.
CREATE TABLE Линия (
  Код_линии                  integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_класса_напряжения      integer,
  Проектное_R                double precision,
  Проектное_X                double precision,
  Проектная_длина            double precision,
  Условия_по_ветру           integer,
  Условия_по_гололеду        integer,
  Особые_условия             varchar(2000),
  Длина_пролета_весового     double precision,
  Длина_пролета_ветрового    double precision,
  Длина_пролета_габаритного  double precision,
  Код_типа_участка           integer,
  Номер_отпаечной_опоры      integer,
  Номер_диспетчерской_линии  integer,
  AddressID                  integer
);
CREATE INDEX Линия_отпаечная_опора ON Линия (Номер_отпаечной_опоры);

-- A run of cable segments joined by muffs: the row holds only the key.
CREATE TABLE Кабель (
  Код_кабеля integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE
);

-- A line made of cables, with its laying conditions ("Спр_условий_прокладки").
CREATE TABLE Кабельная_линия (
  Код_кл                integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_условий_прокладки integer
);

-- The winter current limit of a wire, beside the summer one.
ALTER TABLE Спр_парам_проводов ADD COLUMN IF NOT EXISTS ImaxW double precision;

-- Permissible current of one cable laid in the ground and in the air, by
-- voltage class, section (square mm) and conductor material.
CREATE TABLE DictCableImaxes (
  ID             serial PRIMARY KEY,
  VoltageLevelID integer NOT NULL,
  Square         double precision NOT NULL,
  Material       varchar(255) NOT NULL,
  GroundImax     double precision,
  AirImax        double precision
);
CREATE INDEX DictCableImaxes_класс ON DictCableImaxes (VoltageLevelID, Material);

-- Factors applied to the base current: laying in a pipe, n cables laid in
-- parallel, and the winter current in the air or elsewhere.
CREATE TABLE DictCableImaxesAdvanced (
  ID              serial PRIMARY KEY,
  ConditionName   varchar(255) NOT NULL UNIQUE,
  ConditionFactor double precision NOT NULL
);
INSERT INTO DictCableImaxesAdvanced (ConditionName, ConditionFactor) VALUES
  ('Прокладка в трубе', 0.9),
  ('2 параллельно проложенных кабеля', 0.9),
  ('3 параллельно проложенных кабеля', 0.85),
  ('4 параллельно проложенных кабеля', 0.8),
  ('5 параллельно проложенных кабеля', 0.78),
  ('6 параллельно проложенных кабеля', 0.75),
  ('Зима, прокладка по воздуху', 1.2),
  ('Зима, прокладка не по воздуху', 1.1);
