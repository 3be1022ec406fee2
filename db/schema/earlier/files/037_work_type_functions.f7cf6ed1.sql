-- Whether work type p_sub lies below work type p_top in the subwork
-- hierarchy ("Справочник_подработ"), at any depth; p_top itself does not
-- count unless it is its own subwork. A cycle (a work type may be its own
-- subwork) ends the walk.
CREATE FUNCTION IsInSubworkTypes(p_sub integer, p_top integer)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF p_sub IS NULL OR p_top IS NULL THEN
    RETURN false;
  END IF;
  RETURN EXISTS (
    WITH RECURSIVE below (id, path) AS (
      SELECT s.Код_вида_подработы, ARRAY[p_top, s.Код_вида_подработы]
      FROM Справочник_подработ s WHERE s.Код_вида_работы = p_top
      UNION ALL
      SELECT s.Код_вида_подработы, b.path || s.Код_вида_подработы
      FROM below b JOIN Справочник_подработ s ON s.Код_вида_работы = b.id
      WHERE NOT s.Код_вида_подработы = ANY (b.path[2:])
    )
    SELECT 1 FROM below WHERE id = p_sub);
END $$;

-- 1 when the work type is a top-level work type of the object type's tree:
-- no other work type of that object type has it as a subwork; else 0.
CREATE FUNCTION IsTopworkTypeInObjTypeTree(p_work integer, p_objtype integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM Справочник_подработ s
             JOIN Справочник_видов_работ w ON w.Код_вида_работы = s.Код_вида_работы
             WHERE s.Код_вида_подработы = p_work AND s.Код_вида_работы <> p_work
               AND w.Код_типа_объекта IS NOT DISTINCT FROM p_objtype) THEN
    RETURN 0;
  END IF;
  RETURN 1;
END $$;
