-- Disconnectors, knife switches, contactors and magnetic starters (the row
-- of each ties the device to its catalogue type) and disconnector drives.
-- Each row is keyed on its object's id and goes with the object's row in
-- "Объект".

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
