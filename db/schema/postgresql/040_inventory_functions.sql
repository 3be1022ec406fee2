-- Functions of the inventory lists: the topmost owner, the owner list of
-- an object, overdue works, address texts and the commissioning date. They walk the owner chain of GetObjectParents, which stops at
-- a cycle.

-- The topmost owner of an object; the object itself when it has no owner,
-- NULL when it does not exist.
CREATE FUNCTION GetTopParent(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT c.id FROM GetObjectParents(p_id, 2147483646) c ORDER BY c.lev DESC LIMIT 1);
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

-- The names of the owners of the object, each followed by ";", from the
-- object or the nearest owner with an owner list, as GetUsersList gives
-- the users. Empty when there is none.
CREATE FUNCTION GetOwnersList(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT string_agg(coalesce(o.Наименование, i.Name, '') || ';', '' ORDER BY x.OwnerID)
                   FROM PowerObjectOwners x
                   LEFT JOIN Организация o ON o.Код_организации = x.LegalEntityID
                   LEFT JOIN Individuals i ON i.IndividualID = x.LegalEntityID
                   WHERE x.PowerObjectID = GetOwnersSource(p_id)), '');
END $$;
