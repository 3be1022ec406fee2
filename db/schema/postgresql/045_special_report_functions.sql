-- Server functions of the special reports: the row of a report template's
-- table in which a unit counts (0: not counted).

-- Transformers report: S the rated power in kVA, HV the rated high voltage
-- in kV, TransType 1 power transformer, 2 own-needs transformer, 3
-- arc-suppression reactor. Rows of "Трансформаторы с детализацией", from
-- the title row as 1: 5 to 8 power transformers of 220, 110, 35 and 6-10
-- kV, 9 own-needs transformers, 10 arc-suppression reactors.
CREATE FUNCTION fn_ForReport61(p_s double precision, p_hv double precision, p_type integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_type = 2 THEN
    RETURN 9;
  ELSIF p_type = 3 THEN
    RETURN 10;
  ELSIF p_type = 1 THEN
    RETURN CASE WHEN p_hv >= 220 THEN 5 WHEN p_hv >= 110 THEN 6 WHEN p_hv >= 35 THEN 7 WHEN p_hv >= 6 THEN 8 ELSE 0 END;
  END IF;
  RETURN 0;
END $$;
