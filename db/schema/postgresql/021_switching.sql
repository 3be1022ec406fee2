-- Switching devices and circuit breakers: the row every switching device
-- keeps in "Коммутатор", the breaker row of every breaker in "Выключатель"
-- and the row of its kind that ties it to its catalogue model. Each row is
-- keyed on its object's id and goes with the object's row in "Объект".
-- The telemetry row gains the settings text and the MicroSCADA code; the
-- switching reasons gain the two that telemetry writes.

CREATE TABLE IF NOT EXISTS Коммутатор (
  Код_коммутатора       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_класса_напряжения integer,
  Состояние             boolean,
  Нормальное_состояние  boolean
);

ALTER TABLE Коды_телеметрии ADD COLUMN IF NOT EXISTS Настройки varchar(255);
ALTER TABLE Коды_телеметрии ADD COLUMN IF NOT EXISTS Код_MicroSCADA varchar(255);

CREATE TABLE IF NOT EXISTS Выключатель (
  Код_коммутатора          integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Время_вкл                double precision,
  Время_откл               double precision,
  Количество_допустимых_КЗ integer,
  Число_циклов_ВО          integer,
  Число_циклов_ВО_под_нагр integer,
  Оперативное_напряжение   double precision,
  Код_типа_привода         integer
);

CREATE TABLE IF NOT EXISTS Масляный_выключатель (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer,
  Код_марки_масла      integer
);

CREATE TABLE IF NOT EXISTS Вакуумный_выключатель (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer
);

CREATE TABLE IF NOT EXISTS Воздушный_выключатель (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer
);

CREATE TABLE IF NOT EXISTS Элегазовый_выключатель (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer
);

CREATE TABLE IF NOT EXISTS Выключатель_нагрузки (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer
);

CREATE TABLE IF NOT EXISTS Электромагнитный_выключатель (
  Код_коммутатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя integer
);

CREATE TABLE IF NOT EXISTS Автоматический_выключатель (
  Код_коммутатора       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_выключателя  integer,
  Уставка_в_зоне_перегр double precision,
  Уставка_в_зоне_КЗ     double precision
);

-- Telemetry switchings: 8 starts from off, 9 from on.
INSERT INTO Справочник_типов_коммутаций (Код_типа_коммутации, Описание, Для_включения)
  VALUES (8, 'Телеизмерение: включение', true), (9, 'Телеизмерение: отключение', false)
  ON CONFLICT (Код_типа_коммутации) DO NOTHING;
-- The keys handed out next stay clear of the two just written. The column
-- is named through the catalogue: whether an unquoted name was folded to
-- lower case depends on the database's encoding.
SELECT setval(pg_get_serial_sequence('Справочник_типов_коммутаций', attname),
              GREATEST((SELECT max(Код_типа_коммутации) FROM Справочник_типов_коммутаций), 9))
  FROM pg_attribute WHERE attrelid = 'Справочник_типов_коммутаций'::regclass AND attnum = 1;
