-- Additional equipment listed in the relay-protection settings map: the
-- kinds of equipment marked here appear beside the devices of their object.

ALTER TABLE Спр_допоборудования ADD COLUMN IF NOT EXISTS Включать_в_Карту_уставок boolean NOT NULL DEFAULT false;
