-- The server functions keyed on kinds take their kinds from the families
-- table, so a new kind is one row there and no function names a code: a
-- line is a kind "Является_линией", a net one "Является_сетью", a
-- substation and a span the kinds whose own table is "Подстанция" and
-- "Пролет"; the passports' model and the row of the annual report on
-- switching apparatus follow the columns 063 gave them.
--
-- The functions are written out of the table's rows, and written again by
-- a trigger whenever the rows change: the reports call them per row, and a
-- query of the table per call (or a statement parsed per row, or a join of
-- each owner walk to the table) made them up to several times slower than
-- the lists of codes they replace, while a written-out list costs what the
-- list did and the report row is an SQL expression the planner inlines
-- (kind_functions_bench). Only the tables' owner may change the rows, as
-- only it may replace the functions.

ALTER TABLE Семейства_типов_объектов ADD COLUMN Является_сетью boolean NOT NULL DEFAULT false;
UPDATE Семейства_типов_объектов SET Является_сетью = true WHERE Код_типа_объекта = 1000;

-- Writes the functions keyed on kinds out of the table's rows.
-- The names go in unquoted, folded as when the tables were made: the
-- table's checks let only plain names in, the codes and groups are integers.
CREATE FUNCTION RebuildKindFamilyFunctions()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_models text;
  v_band text;
  v_lines text;
  v_nets text;
  v_substations text;
  v_spans text;
BEGIN
  -- The codes of each walk's kinds, as an array literal ('{}' for none).
  SELECT format('%L::integer[]', '{' || coalesce(string_agg(f.Код_типа_объекта::text, ',' ORDER BY f.Код_типа_объекта)
                                                 FILTER (WHERE f.Является_линией), '') || '}'),
         format('%L::integer[]', '{' || coalesce(string_agg(f.Код_типа_объекта::text, ',' ORDER BY f.Код_типа_объекта)
                                                 FILTER (WHERE f.Является_сетью), '') || '}'),
         format('%L::integer[]', '{' || coalesce(string_agg(f.Код_типа_объекта::text, ',' ORDER BY f.Код_типа_объекта)
                                                 FILTER (WHERE f.Таблица = 'Подстанция'), '') || '}'),
         format('%L::integer[]', '{' || coalesce(string_agg(f.Код_типа_объекта::text, ',' ORDER BY f.Код_типа_объекта)
                                                 FILTER (WHERE f.Таблица = 'Пролет'), '') || '}')
    INTO v_lines, v_nets, v_substations, v_spans
    FROM Семейства_типов_объектов f;

  -- The line an object belongs to: its nearest owner of a line kind; NULL
  -- when none.
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION GetOwnerLine(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $body$
BEGIN
  RETURN (SELECT c.id FROM GetOwnerChain(p_id) c WHERE c.objtype = ANY (%s) ORDER BY c.lev LIMIT 1);
END $body$
$f$, v_lines);

  -- 1 when the object lies in a net (an owner above it is of a net kind),
  -- else 0: a factor of the annual reports' sums.
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION IsInNet(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $body$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM GetOwnerChain(p_id) c WHERE c.objtype = ANY (%s)) THEN 1 ELSE 0 END;
END $body$
$f$, v_nets);

  -- The substation that contains the object: its nearest owner of a
  -- substation's kind; NULL when the object lies in none.
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION GetObjectSubstationID(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $body$
BEGIN
  RETURN (SELECT c.id FROM GetOwnerChain(p_id) c WHERE c.objtype = ANY (%s) ORDER BY c.lev LIMIT 1);
END $body$
$f$, v_substations);

  -- The length of an air line piece in metres: the sum of its spans'
  -- lengths when they give one, else the length stored with the piece,
  -- else 0.
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION GetAirLinePieceLength(p_piece integer)
RETURNS double precision
LANGUAGE plpgsql STABLE AS $body$
DECLARE
  v_spans double precision;
BEGIN
  SELECT sum(s.Длина) INTO v_spans
  FROM Дерево_объекта(p_piece, 2) t
  JOIN Пролет s ON s.Код_пролета = t.id
  WHERE t.objtype = ANY (%s);
  IF v_spans > 0 THEN
    RETURN v_spans;
  END IF;
  RETURN coalesce((SELECT p.Длина FROM Отрезок_ВЛЭП p WHERE p.Код_отрезка = p_piece), 0);
END $body$
$f$, v_spans);

  -- The model: the description of the kind's catalogue row, for the kinds
  -- whose models the passports show; empty for any other object and for one
  -- without a catalogue row. A branch per kind, so a call runs the one
  -- statement of its kind and no other's.
  SELECT 'IF ' || string_agg(format(E'v_type = %s THEN\n    SELECT s.Описание INTO v_text FROM %s t JOIN %s s '
                                    'ON s.%s = t.%s WHERE t.%s = p_id;',
                                    f.Код_типа_объекта, f.Таблица, f.Справочник, f.Ключ_справочника,
                                    f.Ключ_справочника, f.Ключ_таблицы),
                             E'\n  ELSIF ' ORDER BY f.Код_типа_объекта) || E'\n  END IF;'
    INTO v_models
    FROM Семейства_типов_объектов f WHERE f.Модель_в_паспортах;
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION GetObjectModelString(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $body$
DECLARE
  v_type integer;
  v_text varchar;
BEGIN
  SELECT Код_типа_объекта INTO v_type FROM Объект WHERE Код_объекта = p_id;
  %s
  RETURN coalesce(v_text, '');
END $body$
$f$, coalesce(v_models, ''));

  -- The annual report on switching apparatus (ObjType, Name the model's
  -- description, UnomID the voltage class, 5 = 220 ... 8 = 10, 9 = 6 kV,
  -- IsLowOil): the kind's group of four rows (its low-oil models' where
  -- they have one; NULL for a kind the report does not count) and the
  -- class's row in it; the disconnectors' group (5) counts its separators
  -- ("ОД") in row 25 and short-circuiters ("КЗ") in 26 of any class.
  SELECT string_agg(format('WHEN %s THEN %s', f.Код_типа_объекта,
                           CASE WHEN f.Группа_маломасляных_в_отчете IS NULL THEN f.Группа_в_отчете_аппаратов::text
                                ELSE format('CASE WHEN coalesce(p_lowoil, false) THEN %s ELSE %s END',
                                            f.Группа_маломасляных_в_отчете, f.Группа_в_отчете_аппаратов) END),
                    ' ' ORDER BY f.Код_типа_объекта)
    INTO v_band
    FROM Семейства_типов_объектов f WHERE f.Группа_в_отчете_аппаратов IS NOT NULL;
  v_band := coalesce('(CASE p_type ' || v_band || ' END)', 'NULL::integer');
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION fn_ForReport65(p_type integer, p_name varchar, p_unom integer, p_lowoil boolean)
RETURNS integer
LANGUAGE sql IMMUTABLE AS $body$
SELECT CASE
  WHEN %1$s IS NULL THEN 0
  WHEN %1$s = 5 AND p_name ILIKE 'ОД%%' THEN 25
  WHEN %1$s = 5 AND p_name ILIKE 'КЗ%%' THEN 26
  WHEN p_unom BETWEEN 5 AND 7 THEN %1$s * 4 + p_unom - 4
  WHEN p_unom IN (8, 9) THEN %1$s * 4 + 4
  ELSE 0 END
$body$
$f$, v_band);
END $$;

CREATE FUNCTION KindFamiliesChanged()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM RebuildKindFamilyFunctions();
  RETURN NULL;
END $$;

CREATE TRIGGER Семейства_типов_объектов_функции
  AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON Семейства_типов_объектов
  FOR EACH STATEMENT EXECUTE FUNCTION KindFamiliesChanged();

SELECT RebuildKindFamilyFunctions();
