-- Server functions over the network tree and the rows that hang on it.
--
-- An object has one owner, so a walk down from a root can meet an object a
-- second time only by coming back to the root itself: the downward walks
-- stop there. The upward walks keep the path they took and stop before an
-- object already on it. Either way a cycle in the owner column ends the walk.

-- The object and its subtree down to Depth levels below it (the object is
-- level 0).
CREATE FUNCTION Дерево_объекта(p_id integer, p_depth integer)
RETURNS TABLE (id integer, ParentID integer, Lev integer, Name varchar, ObjType integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  WITH RECURSIVE tree (id, parentid, lev, name, objtype) AS (
    SELECT o.Код_объекта, o.Код_объекта_владельца, 0, o.Наименование::varchar, o.Код_типа_объекта
    FROM Объект o
    WHERE o.Код_объекта = p_id
    UNION ALL
    SELECT c.Код_объекта, c.Код_объекта_владельца, t.lev + 1, c.Наименование::varchar, c.Код_типа_объекта
    FROM tree t
    JOIN Объект c ON c.Код_объекта_владельца = t.id
    WHERE t.lev < p_depth AND c.Код_объекта <> p_id
  )
  SELECT t.id, t.parentid, t.lev, t.name, t.objtype FROM tree t;
END $$;

-- The objects of the listed types (a text of type codes separated by
-- commas) in the object's subtree, descending only through objects of those
-- types: the tree of a line without the lines of other classes hanging on it.
CREATE FUNCTION Ограниченное_дерево_объекта(p_id integer, p_types varchar, p_depth integer)
RETURNS TABLE (ID integer, ParentID integer, Lev integer, Name varchar, ObjType integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
DECLARE
  v_types integer[];
BEGIN
  v_types := array_remove(string_to_array(regexp_replace(coalesce(p_types, ''), '\s', '', 'g'), ','), '')::integer[];
  RETURN QUERY
  WITH RECURSIVE tree (id, parentid, lev, name, objtype) AS (
    SELECT o.Код_объекта, o.Код_объекта_владельца, 0, o.Наименование::varchar, o.Код_типа_объекта
    FROM Объект o
    WHERE o.Код_объекта = p_id
    UNION ALL
    SELECT c.Код_объекта, c.Код_объекта_владельца, t.lev + 1, c.Наименование::varchar, c.Код_типа_объекта
    FROM tree t
    JOIN Объект c ON c.Код_объекта_владельца = t.id
    WHERE t.lev < p_depth AND c.Код_объекта <> p_id AND c.Код_типа_объекта = ANY (v_types)
  )
  SELECT t.id, t.parentid, t.lev, t.name, t.objtype FROM tree t WHERE t.objtype = ANY (v_types);
END $$;

-- The object and its owners upwards, nearest first, up to Depth levels.
CREATE FUNCTION GetObjectParents(p_id integer, p_depth integer)
RETURNS TABLE (id integer, Lev integer, Name varchar, ObjType integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  WITH RECURSIVE chain (id, owner, lev, name, objtype, path) AS (
    SELECT o.Код_объекта, o.Код_объекта_владельца, 0, o.Наименование::varchar, o.Код_типа_объекта,
           ARRAY[o.Код_объекта]
    FROM Объект o
    WHERE o.Код_объекта = p_id
    UNION ALL
    SELECT p.Код_объекта, p.Код_объекта_владельца, c.lev + 1, p.Наименование::varchar, p.Код_типа_объекта,
           c.path || p.Код_объекта
    FROM chain c
    JOIN Объект p ON p.Код_объекта = c.owner
    WHERE c.lev < p_depth AND NOT p.Код_объекта = ANY (c.path)
  )
  SELECT c.id, c.lev, c.name, c.objtype FROM chain c ORDER BY c.lev;
END $$;

-- The owners of an object (without the object), nearest first.
CREATE FUNCTION GetOwnerChain(p_id integer)
RETURNS TABLE (id integer, Lev integer, Name varchar, ObjType integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  SELECT p.id, p.lev, p.name, p.objtype FROM GetObjectParents(p_id, 2147483646) p WHERE p.lev > 0;
END $$;

-- True when object A lies below object B (B itself does not count).
CREATE FUNCTION BelongsToObj(p_a integer, p_b integer)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF p_a IS NULL OR p_b IS NULL THEN
    RETURN false;
  END IF;
  RETURN EXISTS (SELECT 1 FROM GetOwnerChain(p_a) c WHERE c.id = p_b);
END $$;

-- The place of an object in the network: the names of its owners from the
-- top of the tree down to its own owner, separated by "|".
CREATE FUNCTION GetPlacement(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT string_agg(coalesce(c.name, ''), '|' ORDER BY c.lev DESC) FROM GetOwnerChain(p_id) c), '');
END $$;

-- The nearest owner of the object (the object itself not counted) whose
-- type is the given one; NULL when there is none.
CREATE FUNCTION GetObjectParentObjectID(p_id integer, p_type integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT c.id FROM GetOwnerChain(p_id) c WHERE c.objtype = p_type ORDER BY c.lev LIMIT 1);
END $$;

-- A work is top-level in its object's tree of works when no work above it
-- (its owner work, that one's owner, ...) lies on the same object: a
-- sub-work on another object heads that object's tree.
CREATE FUNCTION IsTopworkInObjTree(p_work integer)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_object integer;
  v_owner integer;
BEGIN
  SELECT w.Код_объекта, w.Код_работы_владельца INTO v_object, v_owner FROM Работа w WHERE w.Код_работы = p_work;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  RETURN NOT EXISTS (
    WITH RECURSIVE above (work, object, owner, path) AS (
      SELECT w.Код_работы, w.Код_объекта, w.Код_работы_владельца, ARRAY[p_work, w.Код_работы]
      FROM Работа w
      WHERE w.Код_работы = v_owner AND w.Код_работы <> p_work
      UNION ALL
      SELECT w.Код_работы, w.Код_объекта, w.Код_работы_владельца, a.path || w.Код_работы
      FROM above a
      JOIN Работа w ON w.Код_работы = a.owner
      WHERE NOT w.Код_работы = ANY (a.path)
    )
    SELECT 1 FROM above a WHERE a.object IS NOT DISTINCT FROM v_object);
END $$;

-- A work is overdue on a date when it is neither accepted nor finished and
-- its scheduled end lies before that date.
CREATE FUNCTION IsOverdueWork(p_work integer, p_date timestamp)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((
    SELECT NOT w.Является_принятой
           AND w.Дата_окончания_по_факту IS NULL
           AND w.Дата_окончания_по_графику IS NOT NULL
           AND w.Дата_окончания_по_графику::date < p_date::date
    FROM Работа w
    WHERE w.Код_работы = p_work), false);
END $$;

-- The readable text of an address: the locality, then the street, the house
-- part, the extra part of a full address and the note, e.g.
-- "пос.Северный, ул. Садовая, д. 5/1 корпус 2 кв. 12 п. 3 (угловой)".
-- NULL for an address that does not exist.
CREATE FUNCTION GetAddressFullView(p_address integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  a record;
  v_short varchar := '';
  v_extra varchar := '';
  v_locality varchar := '';
BEGIN
  SELECT b.EstateType, coalesce(b.Estate, '') AS estate, coalesce(b.Fraction, '') AS fraction,
         coalesce(b.Housing, '') AS housing, coalesce(b.Building, '') AS building, coalesce(b.Note, '') AS note,
         s.Name AS street, st.Abbr AS street_abbr, l.Name AS locality, lt.Abbr AS locality_abbr,
         coalesce(e.Entrance, '') AS entrance, coalesce(e.Flat, '') AS flat
  INTO a
  FROM AddressBaseParts b
  LEFT JOIN Streets s ON s.StreetID = b.StreetID
  LEFT JOIN StreetTypes st ON st.TypeID = s.TypeID
  LEFT JOIN Localities l ON l.LocalityID = b.LocalityID
  LEFT JOIN LocalityTypes lt ON lt.TypeID = l.TypeID
  LEFT JOIN Addresses ad ON ad.AddressID = b.AddressID
  LEFT JOIN AddressExtraParts e ON e.ExtraPartID = ad.ExtraPartID
  WHERE b.AddressID = p_address;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;

  IF a.estate <> '' THEN
    v_short := CASE a.EstateType WHEN 1 THEN 'вл. ' WHEN 2 THEN 'уч. ' ELSE 'д. ' END || a.estate;
    IF a.fraction <> '' THEN
      v_short := v_short || '/' || a.fraction;
    END IF;
  END IF;
  IF a.housing <> '' THEN
    v_short := v_short || ' корпус ' || a.housing;
  END IF;
  IF a.building <> '' THEN
    v_short := v_short || ' строение ' || a.building;
  END IF;
  IF a.flat <> '' THEN
    v_extra := 'кв. ' || a.flat;
  END IF;
  IF a.entrance <> '' THEN
    v_extra := v_extra || CASE WHEN v_extra <> '' THEN ' ' ELSE '' END || 'п. ' || a.entrance;
  END IF;
  IF v_extra <> '' THEN
    v_short := v_short || ' ' || v_extra;
  END IF;
  IF a.street IS NOT NULL THEN
    v_short := CASE WHEN btrim(v_short) <> ''
                    THEN coalesce(a.street_abbr, '') || '. ' || a.street || ', ' || btrim(v_short)
                    ELSE coalesce(a.street_abbr, '') || '. ' || a.street END;
  END IF;
  IF a.note <> '' THEN
    v_short := v_short || ' (' || a.note || ')';
  END IF;
  v_short := btrim(regexp_replace(v_short, '[[:cntrl:]]', '', 'g'));

  IF a.locality IS NOT NULL AND a.locality_abbr IS NOT NULL THEN
    v_locality := a.locality_abbr || '.' || a.locality;
  END IF;
  IF v_locality <> '' AND v_short <> '' THEN
    RETURN v_locality || ', ' || v_short;
  END IF;
  RETURN v_locality || v_short;
END $$;

-- The object whose owner list applies to an object: the object itself or
-- the nearest owner above it with a list of its own; the object itself when
-- no list applies.
CREATE FUNCTION GetOwnersSource(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT c.id FROM GetObjectParents(p_id, 2147483646) c
                   WHERE EXISTS (SELECT 1 FROM PowerObjectOwners x WHERE x.PowerObjectID = c.id)
                   ORDER BY c.lev LIMIT 1), p_id);
END $$;

-- The same for the user list.
CREATE FUNCTION GetUsersSource(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT c.id FROM GetObjectParents(p_id, 2147483646) c
                   WHERE EXISTS (SELECT 1 FROM PowerObjectUsers x WHERE x.PowerObjectID = c.id)
                   ORDER BY c.lev LIMIT 1), p_id);
END $$;

-- The names of the organisations that serve (use) the object, each
-- followed by ";", from the object or the nearest owner with a user list;
-- an individual user by name. Empty when there is none.
CREATE FUNCTION GetUsersList(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_source integer;
BEGIN
  -- An object with users of its own needs no walk up its owners.
  IF EXISTS (SELECT 1 FROM PowerObjectUsers x WHERE x.PowerObjectID = p_id) THEN
    v_source := p_id;
  ELSE
    v_source := GetUsersSource(p_id);
  END IF;
  RETURN coalesce((SELECT string_agg(coalesce(o.Наименование, i.Name, '') || ';', '' ORDER BY u.UserID)
                   FROM PowerObjectUsers u
                   LEFT JOIN Организация o ON o.Код_организации = u.LegalEntityID
                   LEFT JOIN Individuals i ON i.IndividualID = u.LegalEntityID
                   WHERE u.PowerObjectID = v_source), '');
END $$;

-- One row per span that ends at the support, with the line of the given
-- type code that encloses the span (NULL when there is none).
CREATE FUNCTION GetSupportLines(p_support integer, p_line_type integer)
RETURNS TABLE (Код_линии_пролета integer, Наименование_линии_пролета varchar)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  SELECT l.Код_объекта, l.Наименование::varchar
  FROM Пролет s
  LEFT JOIN Объект l ON l.Код_объекта = GetObjectParentObjectID(s.Код_пролета, p_line_type)
  WHERE s.Код_опоры_1 = p_support OR s.Код_опоры_2 = p_support
  ORDER BY s.Код_пролета;
END $$;

-- The length of an air line piece in metres: the sum of its spans' lengths
-- when they give one, else the length stored with the piece, else 0.
CREATE FUNCTION GetAirLinePieceLength(p_piece integer)
RETURNS double precision
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_spans double precision;
BEGIN
  SELECT sum(s.Длина) INTO v_spans
  FROM Дерево_объекта(p_piece, 2) t
  JOIN Пролет s ON s.Код_пролета = t.id
  WHERE t.objtype = 42;
  IF v_spans > 0 THEN
    RETURN v_spans;
  END IF;
  RETURN coalesce((SELECT p.Длина FROM Отрезок_ВЛЭП p WHERE p.Код_отрезка = p_piece), 0);
END $$;
