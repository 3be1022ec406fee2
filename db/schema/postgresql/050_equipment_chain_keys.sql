-- An apparatus keeps one row in each table from its kind's own up to
-- "Объект" (a breaker kind row, its "Коммутатор" row, its "Оборудование"
-- row ...), and the object model writes all of them. Each kind table's key
-- refers to the next table of that chain rather than to "Объект", so a kind
-- row cannot lose its general rows and the attribute catalogue, which
-- follows foreign keys, reaches the serial number and the date of
-- manufacture through them. Deleting the object still cascades down the
-- chain. The keys are checked at commit, so a writer may put the kind row
-- in before the general ones inside one transaction.
--
-- "Высокочастотный_заградитель" (its chain is its own table alone), "Ячейка"
-- and "УРЗА" (no apparatus rows) keep their keys on "Объект"; a breaker kind
-- row refers to "Коммутатор", as its chain goes, and "Выключатель" is a
-- layer beside it.
--
-- A database made before this file may hold kind rows whose general rows
-- were never written. Their columns are all optional and the object model
-- reads a missing general row as one of defaults, so the missing rows are
-- added as the key alone (the most specific tables first, so that a row
-- added to "Коммутатор" or "Трансформатор" gets its "Оборудование" row too)
-- and the keys are then re-pointed. The file may run again: it replaces
-- the key it made before.

DO $$
DECLARE
  link record;
  old record;
BEGIN
  FOR link IN
    SELECT v.child::regclass AS child, v.col, v.parent::regclass AS parent, v.pcol
    FROM (VALUES
      -- Switching devices: the breaker kinds, the breaker without a kind,
      -- disconnectors, knife switches, contactors and magnetic starters.
      (1, 'Масляный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Вакуумный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Воздушный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Элегазовый_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Выключатель_нагрузки', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Электромагнитный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Автоматический_выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Выключатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Разъединитель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Рубильник', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Контактор', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      (1, 'Магнитный_пускатель', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора'),
      -- Power transformers and linear regulators.
      (1, 'Двухобмоточный_трансформатор', 'Код_трансформатора', 'Трансформатор', 'Код_трансформатора'),
      (1, 'Трехобмоточный_трансформатор', 'Код_трансформатора', 'Трансформатор', 'Код_трансформатора'),
      (1, 'Трансформатор_расщ_обм', 'Код_трансформатора', 'Трансформатор', 'Код_трансформатора'),
      (1, 'Автотрансформатор', 'Код_трансформатора', 'Трансформатор', 'Код_трансформатора'),
      (1, 'Линейный_регулятор', 'Код_трансформатора', 'Трансформатор', 'Код_трансформатора'),
      -- The general rows of the two above and the other apparatus.
      (2, 'Коммутатор', 'Код_коммутатора', 'Оборудование', 'Код_оборудования'),
      (2, 'Трансформатор', 'Код_трансформатора', 'Оборудование', 'Код_оборудования'),
      (2, 'Группа_ТТ', 'Код_группы_ТТ', 'Оборудование', 'Код_оборудования'),
      (2, 'Группа_ТН', 'Код_группы_ТН', 'Оборудование', 'Код_оборудования'),
      (2, 'Доп_оборудование', 'Код_допоборудования', 'Оборудование', 'Код_оборудования'),
      (2, 'Реактор_токоограничивающий', 'Код_реактора', 'Оборудование', 'Код_оборудования'),
      (2, 'Реактор_шунтирующий', 'Код_реактора', 'Оборудование', 'Код_оборудования'),
      (2, 'Реактор_заземляющий_дугогосящий', 'Код_реактора', 'Оборудование', 'Код_оборудования'),
      (2, 'Батарея_конденсаторов', 'Код_батареи_конденсаторов', 'Оборудование', 'Код_оборудования'),
      (2, 'Измерительный_прибор', 'Код_прибора', 'Оборудование', 'Код_оборудования'),
      (2, 'Регулятор_Кт', 'Код_регулятора', 'Оборудование', 'Код_оборудования'),
      (2, 'Трансформатор_тока', 'Код_трансформатора_тока', 'Оборудование', 'Код_оборудования'),
      (2, 'Трансформатор_напряжения', 'Код_трансформатора_напряжения', 'Оборудование', 'Код_оборудования'),
      (2, 'Устройство_охлаждения_масла', 'Код_устройства', 'Оборудование', 'Код_оборудования'),
      (2, 'Маслоочистительная_установка', 'Код_маслоочистительной_установки', 'Оборудование', 'Код_оборудования'),
      (2, 'Ввод', 'Код_ввода', 'Оборудование', 'Код_оборудования'),
      (2, 'Разрядник', 'Код_разрядника', 'Оборудование', 'Код_оборудования'),
      (2, 'Предохранитель', 'Код_предохранителя', 'Оборудование', 'Код_оборудования')
    ) AS v(step, child, col, parent, pcol)
    ORDER BY v.step
  LOOP
    EXECUTE format('INSERT INTO %s (%s) SELECT k.%s FROM %s k WHERE NOT EXISTS (SELECT 1 FROM %s p WHERE p.%s = k.%s)',
                   link.parent, link.pcol, link.col, link.child, link.parent, link.pcol, link.col);
    -- The key (each of these tables is keyed on its object's id alone) loses
    -- its former reference, to "Объект" or, on a second run, to the chain.
    FOR old IN
      SELECT c.conname FROM pg_constraint c JOIN pg_constraint pk ON pk.conrelid = c.conrelid AND pk.contype = 'p'
      WHERE c.contype = 'f' AND c.conrelid = link.child AND c.conkey = pk.conkey
        AND c.confrelid IN ('Объект'::regclass, link.parent)
    LOOP
      EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', link.child, old.conname);
    END LOOP;
    EXECUTE format('ALTER TABLE %s ADD FOREIGN KEY (%s) REFERENCES %s (%s) ON DELETE CASCADE '
                   'DEFERRABLE INITIALLY DEFERRED', link.child, link.col, link.parent, link.pcol);
  END LOOP;
END $$;
