-- Functions of the inventory lists: the topmost owner, the owner and user
-- lists of an object, overdue works, address texts and the substation of
-- an object. They walk the owner chain of GetObjectParents, which stops at
-- a cycle.

-- The topmost owner of an object; the object itself when it has no owner,
-- NULL when it does not exist.
CREATE FUNCTION GetTopParent(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT c.id FROM GetObjectParents(p_id, 2147483646) c ORDER BY c.lev DESC LIMIT 1);
END $$;

-- The ids of a comma-separated list text; anything else in it is no id.
CREATE FUNCTION IdListToArray(p_list varchar)
RETURNS integer[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(array_agg(btrim(x)::integer), '{}')
  FROM unnest(string_to_array(coalesce(p_list, ''), ',')) x
  WHERE btrim(x) ~ '^-?[0-9]{1,9}$'
$$;

-- The name of a party: a person's or an organisation's.
CREATE FUNCTION GetLegalEntityName(p_entity integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT CASE WHEN le.IsIndividual
                      THEN (SELECT i.Name FROM Individuals i WHERE i.IndividualID = le.LegalEntityID)
                      ELSE (SELECT o.Наименование FROM Организация o WHERE o.Код_организации = le.LegalEntityID)
                 END
          FROM LegalEntities le WHERE le.LegalEntityID = p_entity);
END $$;

-- True when one of the listed parties owns the object (through the list
-- that applies to it, its own or the nearest owner's).
CREATE FUNCTION HasInOwners(p_id integer, p_list varchar)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN EXISTS (SELECT 1 FROM PowerObjectOwners x
                 WHERE x.PowerObjectID = GetOwnersSource(p_id) AND x.LegalEntityID = ANY (IdListToArray(p_list)));
END $$;

-- The same for the parties that serve the object.
CREATE FUNCTION HasInUsers(p_id integer, p_list varchar)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN EXISTS (SELECT 1 FROM PowerObjectUsers x
                 WHERE x.PowerObjectID = GetUsersSource(p_id) AND x.LegalEntityID = ANY (IdListToArray(p_list)));
END $$;

-- The names of the object's owners, joined by "; ".
CREATE FUNCTION GetOwnersList(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT string_agg(GetLegalEntityName(x.LegalEntityID), '; ' ORDER BY x.OwnerID)
                   FROM PowerObjectOwners x WHERE x.PowerObjectID = GetOwnersSource(p_id)), '');
END $$;

-- The names of the parties that serve the object, joined by "; ".
CREATE FUNCTION GetUsersList(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT string_agg(GetLegalEntityName(x.LegalEntityID), '; ' ORDER BY x.UserID)
                   FROM PowerObjectUsers x WHERE x.PowerObjectID = GetUsersSource(p_id)), '');
END $$;

-- 1 when the work is overdue at the date, else 0.
CREATE FUNCTION IsRetardedWork(p_work integer, p_date timestamp)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN IsOverdueWork(p_work, p_date) THEN 1 ELSE 0 END;
END $$;

-- The full text of an address.
CREATE FUNCTION GetBaseAddressFullView(p_address integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN GetAddressFullView(p_address);
END $$;

-- The short text of an address's extra part: "кв. 12 п. 3".
CREATE FUNCTION GetExtraAddressShortView(p_address integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_flat varchar;
  v_entrance varchar;
  v_text varchar := '';
BEGIN
  SELECT coalesce(e.Flat, ''), coalesce(e.Entrance, '') INTO v_flat, v_entrance
  FROM Addresses a JOIN AddressExtraParts e ON e.ExtraPartID = a.ExtraPartID
  WHERE a.AddressID = p_address;
  IF NOT FOUND THEN
    RETURN '';
  END IF;
  IF v_flat <> '' THEN
    v_text := 'кв. ' || v_flat;
  END IF;
  IF v_entrance <> '' THEN
    v_text := v_text || CASE WHEN v_text <> '' THEN ' ' ELSE '' END || 'п. ' || v_entrance;
  END IF;
  RETURN v_text;
END $$;

-- The substation that contains the object (its nearest owner of type 11).
CREATE FUNCTION GetObjectSubstationID(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN GetObjectParentObjectID(p_id, 11);
END $$;

-- The date the object went into operation: the earliest end of an accepted
-- work of the commissioning class; NULL when there is none.
CREATE FUNCTION GetCreationDate(p_id integer)
RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT min(w.Дата_окончания_по_факту) FROM Работа w
          JOIN Справочник_видов_работ k ON k.Код_вида_работы = w.Код_вида_работы
          WHERE w.Является_принятой AND k.Класс_работы = 2 AND w.Код_объекта = p_id);
END $$;
