-- The last value a measuring device reported; the map shows it with the
-- unit of the device's measured quantity.

ALTER TABLE Измерительный_прибор ADD COLUMN IF NOT EXISTS Последнее_значение double precision;
