-- The row of the annual report on switching apparatus, written so that each
-- argument is used once: the planner then puts it into any query, whatever
-- the arguments are. The body 069 wrote used the type five times and the
-- class three, and PostgreSQL does not inline a function that repeats an
-- argument which is not a plain column (an array element, a CASE, a
-- concatenation): a user's query or a view over such arguments then called
-- it per row, several times slower than the plain list of codes it replaced.
--
-- Now the kind and the low-oil flag pick the kind's group, the model's name
-- its disconnector's part (a separator "ОД", a short-circuiter "КЗ", none)
-- and the class its column, and the three together index one array of the
-- answers, written out of the families table's groups like the rest. The
-- name's first two letters are compared in each of their cases, as ILIKE
-- did: a comparison of two letters costs less than folding the name.

-- 069's writer keeps writing the walks and the model; the report's row it
-- writes is written again, at once, by the writer below, which the
-- families table's trigger calls by its old name.
ALTER FUNCTION RebuildKindFamilyFunctions() RENAME TO RebuildKindWalkFunctions;

CREATE FUNCTION RebuildKindFamilyFunctions()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_band text;
  v_answers text;
BEGIN
  PERFORM RebuildKindWalkFunctions();

  -- The group of a kind (UnomID 5 = 220 ... 8 = 10, 9 = 6 kV), keyed by the
  -- kind's code twice plus 1 when it is low-oil: the low-oil models' group
  -- where the kind has one.
  SELECT string_agg(format('WHEN %s THEN %s WHEN %s THEN %s', f.Код_типа_объекта::bigint * 2, f.Группа_в_отчете_аппаратов,
                           f.Код_типа_объекта::bigint * 2 + 1,
                           coalesce(f.Группа_маломасляных_в_отчете, f.Группа_в_отчете_аппаратов)),
                    ' ' ORDER BY f.Код_типа_объекта)
    INTO v_band
    FROM Семейства_типов_объектов f WHERE f.Группа_в_отчете_аппаратов IS NOT NULL;

  -- The answer of each group (g), name's part (n: 0 none, 1 "ОД", 2 "КЗ")
  -- and class (c: 0 none, 1..4) at g * 15 + n * 5 + c + 1: the
  -- disconnectors' group (5) counts its separators in row 25 and
  -- short-circuiters in 26 of any class; the others the class's row of the
  -- group's four; no class, no row.
  SELECT string_agg((CASE WHEN g = 5 AND n > 0 THEN 24 + n WHEN c = 0 THEN 0 ELSE g * 4 + c END)::text, ','
                    ORDER BY g, n, c)
    INTO v_answers
    FROM generate_series(0, (SELECT coalesce(max(Группа_в_отчете_аппаратов), 0) FROM Семейства_типов_объектов)) g,
         generate_series(0, 2) n, generate_series(0, 4) c;

  EXECUTE format($f$
CREATE OR REPLACE FUNCTION fn_ForReport65(p_type integer, p_name varchar, p_unom integer, p_lowoil boolean)
RETURNS integer
LANGUAGE sql IMMUTABLE AS $body$
SELECT coalesce((%L::integer[])[
  %s * 15
  + (CASE left(p_name, 2) WHEN 'ОД' THEN 5 WHEN 'Од' THEN 5 WHEN 'оД' THEN 5 WHEN 'од' THEN 5
                         WHEN 'КЗ' THEN 10 WHEN 'Кз' THEN 10 WHEN 'кЗ' THEN 10 WHEN 'кз' THEN 10 ELSE 0 END)
  + (CASE p_unom WHEN 5 THEN 1 WHEN 6 THEN 2 WHEN 7 THEN 3 WHEN 8 THEN 4 WHEN 9 THEN 4 ELSE 0 END) + 1], 0)
$body$
$f$, '{' || v_answers || '}',
     coalesce('(CASE p_type::bigint * 2 + coalesce(p_lowoil, false)::integer ' || v_band || ' END)', 'NULL::integer'));
END $$;

SELECT RebuildKindFamilyFunctions();
