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

-- Substation volume report: Type the equipment kind (1 substation, 2 power
-- transformer, 3 reactor, 4 booster, 5 to 9 circuit breakers, 10
-- separator, 11 short-circuiter), UnomID its voltage class (5 = 220, 6 =
-- 110, 7 = 35, 8 = 10 kV). Rows of "Объем подстанций с детализацией" from
-- the title row as 1.
CREATE FUNCTION fn_ForReport64(p_type integer, p_unom integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_unom IS NULL THEN
    RETURN 0;
  ELSIF p_type = 1 AND p_unom BETWEEN 5 AND 7 THEN
    RETURN p_unom + 1;
  ELSIF p_type = 2 AND p_unom BETWEEN 5 AND 8 THEN
    RETURN p_unom + 16;
  ELSIF p_type = 3 AND p_unom BETWEEN 5 AND 8 THEN
    RETURN p_unom + 25;
  ELSIF p_type = 4 AND p_unom BETWEEN 6 AND 8 THEN
    RETURN p_unom + 30;
  ELSIF p_type BETWEEN 5 AND 9 AND p_unom BETWEEN 5 AND 8 THEN
    RETURN p_unom + 39;
  ELSIF p_type = 10 AND p_unom BETWEEN 5 AND 7 THEN
    RETURN p_unom + 45;
  ELSIF p_type = 11 AND p_unom BETWEEN 5 AND 7 THEN
    RETURN p_unom + 49;
  END IF;
  RETURN 0;
END $$;
