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

-- 1 when the object lies in a net (an owner above it is a net), else 0:
-- a factor of the annual reports' sums.
CREATE FUNCTION IsInNet(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN GetObjectParentObjectID(p_id, 1000) IS NULL THEN 0 ELSE 1 END;
END $$;

-- Annual report on power transformers: rows of its template from the row
-- after the table's head as 1. 1, 2: 330 kV and above, three- and
-- single-phase; 3, 4: 220 kV, three- and single-phase; 5 to 7: 110 kV up to
-- 10, up to 40 and above 40 MVA; 8, 9: 35 kV up to 10 and above 10 MVA;
-- 10, 11: 6 to 20 kV up to 1 and above 1 MVA; 12: 150 kV; 13: below 6 kV.
CREATE FUNCTION fn_ForReport62(p_s double precision, p_hv double precision, p_mono boolean)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_hv IS NULL THEN
    RETURN 0;
  ELSIF p_hv >= 330 THEN
    RETURN CASE WHEN coalesce(p_mono, false) THEN 2 ELSE 1 END;
  ELSIF p_hv >= 220 THEN
    RETURN CASE WHEN coalesce(p_mono, false) THEN 4 ELSE 3 END;
  ELSIF p_hv >= 150 THEN
    RETURN 12;
  ELSIF p_hv >= 110 THEN
    RETURN CASE WHEN p_s <= 10000 THEN 5 WHEN p_s <= 40000 THEN 6 ELSE 7 END;
  ELSIF p_hv >= 35 THEN
    RETURN CASE WHEN p_s <= 10000 THEN 8 ELSE 9 END;
  ELSIF p_hv >= 6 THEN
    RETURN CASE WHEN p_s <= 1000 THEN 10 ELSE 11 END;
  END IF;
  RETURN 13;
END $$;

-- Annual report on switching apparatus: ObjType the object type, Name the
-- type's description, UnomID the voltage class (5 = 220 ... 8 = 10, 9 = 6
-- kV), IsLowOil the oil breaker's flag. Per kind four rows, 220, 110, 35
-- and 6-10 kV: low-oil breakers 1 to 4, tank breakers 5 to 8, air 9 to 12,
-- vacuum 13 to 16, SF6 17 to 20, disconnectors 21 to 24; then separators
-- ("ОД") 25 and short-circuiters ("КЗ") 26 of any class.
CREATE FUNCTION fn_ForReport65(p_type integer, p_name varchar, p_unom integer, p_lowoil boolean)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_band integer;
  v_class integer;
BEGIN
  IF p_type = 77 AND p_name ILIKE 'ОД%' THEN
    RETURN 25;
  ELSIF p_type = 77 AND p_name ILIKE 'КЗ%' THEN
    RETURN 26;
  END IF;
  v_class := CASE WHEN p_unom BETWEEN 5 AND 7 THEN p_unom - 4 WHEN p_unom IN (8, 9) THEN 4 ELSE 0 END;
  IF v_class = 0 THEN
    RETURN 0;
  END IF;
  v_band := CASE
    WHEN p_type = 71 AND coalesce(p_lowoil, false) THEN 0
    WHEN p_type = 71 THEN 1
    WHEN p_type = 73 THEN 2
    WHEN p_type = 72 THEN 3
    WHEN p_type = 74 THEN 4
    WHEN p_type = 77 THEN 5
    ELSE -1 END;
  IF v_band < 0 THEN
    RETURN 0;
  END IF;
  RETURN v_band * 4 + v_class;
END $$;

-- DateDiff as MS SQL Server counts it: the number of boundaries of the unit
-- ('year', 'month', 'day') crossed from the start to the end, so 31.12 to
-- 01.01 is one year and one day. NULL when a date is NULL.
CREATE FUNCTION DateDiff(p_part varchar, p_start timestamptz, p_end timestamptz)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_start IS NULL OR p_end IS NULL THEN
    RETURN NULL;
  END IF;
  CASE lower(p_part)
    WHEN 'year', 'yy', 'yyyy' THEN
      RETURN extract(year FROM p_end)::integer - extract(year FROM p_start)::integer;
    WHEN 'month', 'mm', 'm' THEN
      RETURN (extract(year FROM p_end)::integer - extract(year FROM p_start)::integer) * 12 +
             extract(month FROM p_end)::integer - extract(month FROM p_start)::integer;
    WHEN 'day', 'dd', 'd' THEN
      RETURN p_end::date - p_start::date;
    ELSE
      RAISE EXCEPTION 'DateDiff: unknown date part %', p_part;
  END CASE;
END $$;

-- The object's latest recorded value of the measurement kind (its first
-- value kind); NULL when none was recorded.
CREATE FUNCTION GetLastMeasure(p_id integer, p_kind integer)
RETURNS double precision
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT v.Значение FROM Измерение m
          JOIN Значения_измерений v ON v.Код_измерения = m.Код_измерения
          WHERE m.Код_объекта = p_id AND m.Код_типа_измерения = p_kind
          ORDER BY m.Дата_измерения DESC NULLS LAST, m.Код_измерения DESC, v.Код_типа_значения
          LIMIT 1);
END $$;

-- The support type of the line reports from the support kind's purpose
-- ("Назначение": a text; one naming an angle "угл...", a special one
-- "спец...") and the support's anchor and transposition flags: 1
-- intermediate, 2 intermediate angle, 3 anchor, 4 anchor angle, 5
-- transposition, 6 special.
CREATE FUNCTION GetSupportType(p_purpose varchar, p_anchor boolean, p_transposition boolean)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_angle boolean := coalesce(p_purpose, '') ILIKE '%угл%';
BEGIN
  IF coalesce(p_transposition, false) THEN
    RETURN 5;
  ELSIF coalesce(p_purpose, '') ILIKE 'спец%' THEN
    RETURN 6;
  ELSIF coalesce(p_anchor, false) THEN
    RETURN CASE WHEN v_angle THEN 4 ELSE 3 END;
  END IF;
  RETURN CASE WHEN v_angle THEN 2 ELSE 1 END;
END $$;

-- The organisation that owns the object: the first owner (lowest owner
-- row) of its own owner list or of the nearest owner that has one; NULL
-- when there is none.
CREATE FUNCTION GetOwnerOrgID(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT o.LegalEntityID FROM PowerObjectOwners o
          WHERE o.PowerObjectID = GetOwnersSource(p_id) AND o.LegalEntityID IS NOT NULL
          ORDER BY o.OwnerID LIMIT 1);
END $$;
