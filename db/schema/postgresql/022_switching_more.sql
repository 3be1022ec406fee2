-- Disconnectors, knife switches, contactors and magnetic starters (the row
-- of each ties the device to its catalogue type), disconnector drives,
-- surge arresters and their groups, RF line traps and fuses. Each row is
-- keyed on its object's id and goes with the object's row in "Объект".

CREATE TABLE IF NOT EXISTS Разъединитель (
  Код_коммутатора        integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_разъединителя integer
);

CREATE TABLE IF NOT EXISTS Рубильник (
  Код_коммутатора integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_рубильника  integer
);

CREATE TABLE IF NOT EXISTS Контактор (
  Код_коммутатора integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_контактора  integer
);

CREATE TABLE IF NOT EXISTS Магнитный_пускатель (
  Код_коммутатора          integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_магнитного_пускателя integer
);

CREATE TABLE IF NOT EXISTS DisconnectorDrives (
  DriveID     integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  DriveTypeID integer
);

-- Surge arresters and their groups (a group's row holds its key only).
CREATE TABLE IF NOT EXISTS Разрядник (
  Код_разрядника        integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_разрядника   integer,
  Число_срабат          integer,
  Uпробоя               double precision,
  Iутечки_Uном          double precision,
  Код_типа_регистратора integer,
  Фаза                  varchar(10)
);

CREATE TABLE IF NOT EXISTS Группа_разрядников (
  Код_группы integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE
);

-- RF line traps and fuses.
CREATE TABLE IF NOT EXISTS Высокочастотный_заградитель (
  Код_заградителя      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_заградителя integer,
  Фаза                 varchar(50)
);

CREATE TABLE IF NOT EXISTS Предохранитель (
  Код_предохранителя      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_предохранителя integer,
  Inom                    double precision,
  Код_типа_патрона        integer
);
