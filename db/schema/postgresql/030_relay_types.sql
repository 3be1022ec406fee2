-- Which relay types a relay-protection device type may carry: the relay
-- choice of a device card offers only these.
CREATE TABLE IF NOT EXISTS Тип_УРЗА_тип_реле (
  Код_типа_УРЗА integer NOT NULL,
  Код_типа_реле integer NOT NULL,
  PRIMARY KEY (Код_типа_УРЗА, Код_типа_реле)
);
CREATE INDEX IF NOT EXISTS Тип_УРЗА_тип_реле_реле ON Тип_УРЗА_тип_реле (Код_типа_реле);
