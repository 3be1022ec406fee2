-- Reactors, capacitor banks and rotating machines. Each row is keyed on its
-- object's id and goes with the object's row in "Объект". Type ids store 0
-- for a unit without a type. A synchronous machine keeps its rated powers in
-- "Синхронная_машина" and its type in the row of its kind.

CREATE TABLE IF NOT EXISTS Реактор_токоограничивающий (
  Код_реактора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_реактора integer
);

CREATE TABLE IF NOT EXISTS Реактор_шунтирующий (
  Код_реактора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_реактора integer
);

CREATE TABLE IF NOT EXISTS Реактор_заземляющий_дугогосящий (
  Код_реактора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_реактора integer
);

CREATE TABLE IF NOT EXISTS Батарея_конденсаторов (
  Код_батареи_конденсаторов integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_конденсатора          integer,
  Количество                integer,
  Продольной_компенсации    boolean
);

CREATE TABLE IF NOT EXISTS Синхронная_машина (
  Код_машины integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Snom       double precision,
  Pnom       double precision
);

CREATE TABLE IF NOT EXISTS Синхронный_генератор (
  Код_генератора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_генератора integer,
  КПД                 double precision
);

CREATE TABLE IF NOT EXISTS Синхронный_компенсатор (
  Код_компенсатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_компенсатора integer
);

CREATE TABLE IF NOT EXISTS Синхронный_двигатель (
  Код_двигателя      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_двигателя integer,
  КПД                double precision
);

CREATE TABLE IF NOT EXISTS Асинхронный_двигатель (
  Код_двигателя      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_двигателя integer,
  КПД                double precision,
  Pnom               double precision
);
