-- Relay protection and automation devices: the device row, its links to the
-- current and voltage transformers, the additional relay types and the
-- switching devices its time stages act on, and its additional parameters
-- and settings with their catalogues per device type. Each row goes with
-- the device's row in "Объект".

CREATE TABLE УРЗА (
  Код_УРЗА                 integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_УРЗА            integer,
  Код_защищаемого_объекта  integer,
  Код_класса_УРЗА          integer,
  Код_класса_напряжения    integer,
  Код_типа_основного_реле  integer,
  Количество_основных_реле integer,
  Действие_на_сигнал       boolean,
  Действие_на_отключение   boolean,
  Включена                 boolean,
  Ступень                  integer,
  Является_сложным         boolean,
  Использовать_общие_Тр    boolean,
  Код_группы_ТО            integer,
  -- The time stages: ";"-separated values, "NULL" for a stage without one.
  Время                    varchar(2000),
  Описание_ТТ              varchar(2000)
);
CREATE INDEX УРЗА_защищаемый_объект ON УРЗА (Код_защищаемого_объекта);

CREATE TABLE УРЗА_ТТ (
  Код_УРЗА integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_ТТ   integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE
);
CREATE INDEX УРЗА_ТТ_устройство ON УРЗА_ТТ (Код_УРЗА);

CREATE TABLE УРЗА_ТН (
  Код_УРЗА integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_ТН   integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE
);
CREATE INDEX УРЗА_ТН_устройство ON УРЗА_ТН (Код_УРЗА);

-- Порядковый_номер counts from 1 in the device's list order.
CREATE TABLE УРЗА_Типы_допреле (
  Код_УРЗА         integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_допреле integer NOT NULL,
  Порядковый_номер integer
);
CREATE INDEX УРЗА_Типы_допреле_устройство ON УРЗА_Типы_допреле (Код_УРЗА);

-- Номер_значения_времени is the 0-based time stage that acts on the device.
CREATE TABLE УРЗА_Коммутаторы (
  Код_УРЗА               integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_коммутатора        integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Номер_значения_времени integer
);
CREATE INDEX УРЗА_Коммутаторы_устройство ON УРЗА_Коммутаторы (Код_УРЗА);
CREATE INDEX УРЗА_Коммутаторы_коммутатор ON УРЗА_Коммутаторы (Код_коммутатора);

-- Тип: 0 numeric, 1 text, 2 enumeration (Возможные_значения lists the choices).
CREATE TABLE Спр_параметров_УРЗА (
  Код_типа_параметра      serial PRIMARY KEY,
  Код_типа_УРЗА           integer,
  Описание                varchar(255),
  Отображать_без_названия boolean,
  Тип                     integer,
  Возможные_значения      varchar(2000)
);

CREATE TABLE Параметры_УРЗА (
  Код_УРЗА           integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_параметра integer NOT NULL,
  Значение_float     double precision,
  Значение_str       varchar(2000),
  Выведен            boolean
);
CREATE INDEX Параметры_УРЗА_устройство ON Параметры_УРЗА (Код_УРЗА);

CREATE TABLE Спр_уставок_УРЗА (
  Код_типа_уставки serial PRIMARY KEY,
  Код_типа_УРЗА    integer,
  Описание         varchar(255)
);

-- A NULL value is an absent one.
CREATE TABLE Уставки_УРЗА (
  Код_УРЗА         integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_уставки integer NOT NULL,
  Значение_первич  double precision,
  Значение_вторич  double precision
);
CREATE INDEX Уставки_УРЗА_устройство ON Уставки_УРЗА (Код_УРЗА);
