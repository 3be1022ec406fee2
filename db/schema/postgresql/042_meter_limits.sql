-- The measuring limits of a meter type: each row belongs to the type whose
-- page edits it.
ALTER TABLE Пределы_измеряемых_величин ADD COLUMN IF NOT EXISTS Код_типа_прибора integer
  REFERENCES Справочник_измерительных_приборов (Код_типа_прибора) ON DELETE CASCADE;
CREATE INDEX IF NOT EXISTS Пределы_измеряемых_величин_тип ON Пределы_измеряемых_величин (Код_типа_прибора);
