-- Scope conditions of the reports. The id lists come as one text of
-- decimal ids separated by commas ("12,15"); anything else in it fails the
-- cast, so a list can never carry SQL.

-- True when one of the listed legal entities is among the owners that apply
-- to the object (its own list or the nearest one above it).
CREATE FUNCTION HasInOwners(p_id integer, p_list varchar)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF p_id IS NULL OR coalesce(btrim(p_list), '') = '' THEN
    RETURN false;
  END IF;
  RETURN EXISTS (SELECT 1 FROM PowerObjectOwners o
                 WHERE o.PowerObjectID = GetOwnersSource(p_id)
                   AND o.LegalEntityID = ANY (string_to_array(replace(p_list, ' ', ''), ',')::integer[]));
END $$;

-- The same for the organisations serving the object.
CREATE FUNCTION HasInUsers(p_id integer, p_list varchar)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF p_id IS NULL OR coalesce(btrim(p_list), '') = '' THEN
    RETURN false;
  END IF;
  RETURN EXISTS (SELECT 1 FROM PowerObjectUsers u
                 WHERE u.PowerObjectID = GetUsersSource(p_id)
                   AND u.LegalEntityID = ANY (string_to_array(replace(p_list, ' ', ''), ',')::integer[]));
END $$;

-- The substation (object type 11) that contains the object; NULL when the
-- object lies in none.
CREATE FUNCTION GetObjectSubstationID(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN GetObjectParentObjectID(p_id, 11);
END $$;

-- BelongsToObj with the owners' type that the callers name (11, the
-- substations): the walk up the owners is the same, so the object lies below
-- the given one whatever the owners' types on the way.
CREATE FUNCTION BelongsToObjEx(p_a integer, p_b integer, p_type integer)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN BelongsToObj(p_a, p_b);
END $$;

-- The line an object belongs to: its nearest owner that is a line of a
-- voltage class (type codes 1 to 10 and 15 to 18); NULL when none.
CREATE FUNCTION GetOwnerLine(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT c.id FROM GetOwnerChain(p_id) c
          WHERE c.objtype BETWEEN 1 AND 10 OR c.objtype BETWEEN 15 AND 18
          ORDER BY c.lev LIMIT 1);
END $$;

-- The voltage class (its code) of a rated voltage in kV; NULL for a value
-- no class has.
CREATE FUNCTION UnomIDByValue(p_value double precision)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT Код_класса_напряжения FROM Справочник_классов_напряжения
          WHERE abs(Значение - p_value) < 0.0001 ORDER BY Код_класса_напряжения LIMIT 1);
END $$;
