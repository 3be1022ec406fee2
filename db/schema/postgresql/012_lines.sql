-- Nets and the parts of lines: each row belongs to its object's row in
-- "Объект" and goes with it.

-- The voltage classes a net carries, as bits: bit n set for class code n.
CREATE TABLE Сеть (
  Код_сети          integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Классы_напряжения integer NOT NULL DEFAULT 0
);

-- One stretch of a cable laid under the same conditions. "Фазы" is the
-- phase mask (A = 8, B = 4, C = 2, N = 1), kept for 0.4 kV segments only.
CREATE TABLE Отрезок_кабеля (
  Код_отрезка_кабеля      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_кабеля         integer,
  Длина                   double precision,
  Imax                    double precision,
  ImaxW                   double precision,
  Код_условий_прокладки   integer,
  Количество_параллельных integer,
  Фазы                    integer
);

-- The rows of air line pieces and spans go with their objects as well.
ALTER TABLE Отрезок_ВЛЭП ADD CONSTRAINT Отрезок_ВЛЭП_объект
  FOREIGN KEY (Код_отрезка) REFERENCES Объект (Код_объекта) ON DELETE CASCADE;
ALTER TABLE Пролет ADD CONSTRAINT Пролет_объект
  FOREIGN KEY (Код_пролета) REFERENCES Объект (Код_объекта) ON DELETE CASCADE;
