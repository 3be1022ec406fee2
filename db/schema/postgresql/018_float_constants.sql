-- Named numeric constants read by scripts and reports: the value beside the
-- name.
ALTER TABLE FloatConsts ADD COLUMN IF NOT EXISTS Value double precision;
