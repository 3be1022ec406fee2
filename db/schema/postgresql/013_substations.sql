-- Sites of the network and what stands on them: substations, storehouses,
-- switchgear and grounding mats. Each row belongs to its object's row in
-- "Объект" and goes with it. A generating station has the common row only.

-- "AddressID" is the key of the site's row of "AddressBaseParts"; NULL when
-- the site was stored without an address.
CREATE TABLE Подстанция (
  Код_подстанции           integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_подстанции      integer,
  Оперативное_обслуживание varchar(255),
  Средства_связи           varchar(255),
  Inom                     double precision,
  AddressID                integer
);

CREATE TABLE Склад (
  Код_склада integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  AddressID  integer
);

CREATE TABLE РУ (
  Код_РУ                integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_РУ           integer,
  Код_класса_напряжения integer
);

CREATE TABLE Контур_заземления (
  Код_контура               integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_способа_заземления    integer,
  Код_типа_заземлителя      integer,
  Код_типа_присоединения    integer,
  Расчетное_сопротивление   double precision,
  Сечение_полос             double precision,
  Глубина_прокладки         double precision,
  Длина_заземлителя         double precision,
  Код_материала_заземлителя integer,
  Сечение_заземлителя       double precision,
  Код_материала_проводника  integer,
  Сечение_проводника        double precision,
  Длина_проводника          double precision
);

-- The voltage class of a substation: of the classes given to the switchgear
-- and the busbar sections anywhere below it, the one with the highest rated
-- voltage ("Значение" of "Справочник_классов_напряжения"); NULL when none
-- below it has a class of that dictionary. Sections count once their table
-- exists.
CREATE FUNCTION GetSubStationUnomID(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_classes  integer[];
  v_sections integer[];
  v_result   integer;
BEGIN
  SELECT array_agg(r.Код_класса_напряжения) INTO v_classes
  FROM Дерево_объекта(p_id, 100) t
  JOIN РУ r ON r.Код_РУ = t.id
  WHERE t.id <> p_id AND r.Код_класса_напряжения IS NOT NULL;
  IF to_regclass('Секция') IS NOT NULL THEN
    EXECUTE 'SELECT array_agg(s.Код_класса_напряжения) FROM Дерево_объекта($1, 100) t '
            'JOIN Секция s ON s.Код_секции = t.id '
            'WHERE t.id <> $1 AND s.Код_класса_напряжения IS NOT NULL'
      INTO v_sections USING p_id;
    v_classes := coalesce(v_classes, '{}') || coalesce(v_sections, '{}');
  END IF;
  SELECT c.Код_класса_напряжения INTO v_result
  FROM Справочник_классов_напряжения c
  WHERE c.Код_класса_напряжения = ANY (coalesce(v_classes, '{}'))
  ORDER BY c.Значение DESC, c.Код_класса_напряжения
  LIMIT 1;
  RETURN v_result;
END $$;
