-- Deleting an object looks up the relay protection devices' links to it as
-- a current or voltage transformer: without these indexes each deleted
-- object scanned both tables.
CREATE INDEX IF NOT EXISTS УРЗА_ТТ_трансформатор ON УРЗА_ТТ (Код_ТТ);
CREATE INDEX IF NOT EXISTS УРЗА_ТН_трансформатор ON УРЗА_ТН (Код_ТН);
