-- The delineation acts and technical conditions of consuming objects, and
-- the columns of a consuming object the inventory lists them by.

ALTER TABLE ConsumingObjects ADD COLUMN IF NOT EXISTS IsConnecting boolean;
ALTER TABLE ConsumingObjects ADD COLUMN IF NOT EXISTS IsOldVersion boolean;
ALTER TABLE ConsumingObjects ADD COLUMN IF NOT EXISTS AlterName varchar(255);
ALTER TABLE ConsumingObjects ADD COLUMN IF NOT EXISTS DelineationID integer;

-- An act of delineation of balance ownership: the border and its date; its
-- extra information (permitted power, number of the technical conditions) is used when
-- IsUseExtraInfo is set.
CREATE TABLE IF NOT EXISTS Delineations (
  DelineationID     serial PRIMARY KEY,
  DelineationNumber varchar(100),
  DelineationBorder varchar(2000),
  DelineationDate   timestamp,
  IsUseExtraInfo    boolean
);

CREATE TABLE IF NOT EXISTS DelineationsExtraInfo (
  DelineationID integer PRIMARY KEY REFERENCES Delineations (DelineationID) ON DELETE CASCADE,
  Pmax          double precision,
  TCSpecNumber  varchar(100)
);

-- An application for technical conditions of a consuming object, and the
-- conditions document issued on it (one an application, same key).
CREATE TABLE IF NOT EXISTS TCApplications (
  TCApplicationID   serial PRIMARY KEY,
  ConsumingObjectID integer REFERENCES ConsumingObjects (ID) ON DELETE CASCADE,
  ApplicationDate   timestamp,
  Pmax              double precision
);
CREATE INDEX IF NOT EXISTS TCApplications_объект ON TCApplications (ConsumingObjectID);

CREATE TABLE IF NOT EXISTS TCSpecs (
  SpecID     integer PRIMARY KEY REFERENCES TCApplications (TCApplicationID) ON DELETE CASCADE,
  SpecNumber varchar(100),
  SpecDate   timestamp
);
