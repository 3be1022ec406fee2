-- Every dictionary record carries its version, raised by the server on
-- each write of the record's row or of one of its item rows (the sub-works
-- of a work type, the causes of a defect type, the relays, parameters and
-- settings of a protection type, ...), whoever writes it: an editor's save
-- locks the record, compares the version it read and refuses when another
-- user wrote in between. The tables are the dictionary editor's list; a
-- test lists any dictionary or item table left without its trigger. The
-- file may run again.

CREATE OR REPLACE FUNCTION dictionary_record_version() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.Версия_записи := coalesce(OLD.Версия_записи, 0) + 1;
  RETURN NEW;
END $$;

-- An item row's write raises its record's version (the old record's and the
-- new one's when the row moves). Arguments: the record's table (as regclass
-- prints it), its key column and the item's column that holds that key (as
-- the catalogue spells them).
CREATE OR REPLACE FUNCTION dictionary_item_version() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  keys integer[] := ARRAY[]::integer[];
BEGIN
  IF TG_OP <> 'INSERT' THEN
    keys := keys || (to_jsonb(OLD) ->> TG_ARGV[2])::integer;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    keys := keys || (to_jsonb(NEW) ->> TG_ARGV[2])::integer;
  END IF;
  EXECUTE format('UPDATE %s SET Версия_записи = Версия_записи + 1 WHERE %I = ANY ($1)', TG_ARGV[0], TG_ARGV[1])
    USING ARRAY(SELECT DISTINCT k FROM unnest(keys) k WHERE k IS NOT NULL ORDER BY k);
  RETURN NULL;
END $$;

DO $$
DECLARE
  t text;
  rel regclass;
  item record;
  record_key text;
  item_column text;
BEGIN
  FOREACH t IN ARRAY ARRAY[
    'Справочник_типов_фундаментов', 'Справочник_типов_кровель', 'Справочник_стройматериалов', 'Справочник_типов_сооружений',
    'Справочник_типов_перекрытий', 'Справочник_типов_окон', 'Справочник_причин_неисправностей', 'Справочник_типов_измерений',
    'Справочник_типов_неисправностей', 'Справочник_видов_работ', 'Справочник_операций', 'Справочник_видов_опор',
    'Справочник_способов_сборки_опор', 'Справочник_фундаментов_опор', 'Справочник_расположения_проводов', 'Справочник_крепления_проводов',
    'Справочник_крепления_тросов', 'Справочник_марок_тросов', 'Справочник_проводов', 'Справочник_подвесных_изоляторов',
    'Справочник_проходных_изоляторов', 'Справочник_опорных_изоляторов', 'Справочник_узлов_крепления_изоляторов', 'Справочник_демпферов',
    'Справочник_защитных_колец', 'Справочник_типов_арматуры', 'Справочник_типов_разрядников', 'Справочник_типов_соединителей',
    'Справочник_способов_монтажа', 'Справочник_автотрансформаторов', 'Справочник_двухобм_тр', 'Справочник_трехобм_тр',
    'Справочник_тр_расщ_обм', 'Справочник_трансформаторов_тока', 'Справочник_трансформаторов_напряжения', 'Справочник_линейных_регуляторов',
    'Справочник_схем_обмоток', 'Справочник_типов_регулируемых_обмоток', 'Справочник_типов_газозащиты', 'Справочник_типов_переключателей',
    'Справочник_типов_регулирования', 'Справочник_исполнений_регуляторов', 'Справочник_методов_регулирования', 'Справочник_классов_точности_тр_тока',
    'Справочник_классов_точности_тр_напр', 'Справочник_маслонаполненных_вводов', 'Справочник_монолитных_вводов', 'Справочник_выключателей_нагрузки',
    'Справочник_элегазовых_выключателей', 'Справочник_вакуумных_выключателей', 'Справочник_воздушных_выключателей', 'Справочник_масляных_выключателей',
    'Справочник_рубильников', 'Справочник_контакторов', 'Справочник_разъединителей', 'Справочник_типов_коммутаций',
    'Справочник_заземляющих_дугогосящих_реакторов', 'Справочник_шунтирующих_реакторов', 'Справочник_токоограничивающих_реакторов', 'Справочник_типов_заземлителей',
    'Справочник_способов_заземления', 'Справочник_типов_присоединений', 'Справочник_типов_радиаторов', 'Справочник_типов_маслонасосов',
    'Справочник_типов_вентиляторов', 'Справочник_магнитных_пускателей', 'Справочник_конденсаторов', 'Справочник_типов_маслоочистителей',
    'Справочник_типов_предохранителей', 'Справочник_типов_ячеек', 'Справочник_кабелей', 'Справочник_типов_подстанций',
    'Справочник_марок_масла', 'Справочник_типов_приводов', 'Справочник_заводов_изготовителей', 'Справочник_классов_напряжения',
    'Справочник_категорий_размещения', 'Справочник_климатических_исполнений', 'Справочник_типов_объектов', 'Справочник_типов_контактов',
    'Справочник_типов_устройств_охлаждения', 'Диспетчерское_управление', 'Организация', 'Справочник_типов_муфт',
    'Справочник_оболочек_муфт', 'Справочник_типоразмеров_муфт', 'Справочник_кабельных_масс', 'Справочник_типов_кабельных_соединений',
    'ConsumingObjectTypes', 'Справочник_измерительных_приборов', 'Справочник_измеряемых_характеристик', 'Справочник_назначений_ячеек',
    'Справочник_электромагнитных_выключателей', 'Пределы_измеряемых_величин', 'Справочник_высокочастотных_заградителей', 'Тип_прибора_изм_характеристика',
    'Персонал', 'Справочник_назначений_арматуры', 'Справочник_типов_РУ', 'Справочник_организационно_правовых_форм',
    'Справочник_типов_шин', 'Справочник_материалов_шин', 'Справочник_сечений_шин', 'Справочник_классов_УРЗА',
    'Справочник_типов_УРЗА', 'Справочник_типов_реле', 'Справочник_причин_изменения_уставки', 'Справочник_подставных_изоляторов',
    'Спр_отпаек_автотранс', 'Спр_отпаек_двухобм_тр', 'Спр_отпаек_тр_расщ_обм', 'Спр_отпаек_трехобм_тр',
    'Справочник_тарифов', 'Спр_типов_насосов', 'Спр_классов_допоборудования', 'Спр_допоборудования',
    'Спр_групп_ТО_УРЗА', 'Спр_автоматических_выкл', 'Справочник_схем_соединения_нагрузки_ТТ', 'Спр_типов_значений_измерений',
    'Спр_парам_проводов', 'Спр_синхронных_генераторов', 'Спр_синхронных_компенсаторов', 'Спр_синхронных_двигателей',
    'Спр_асинхронных_двигателей', 'Спр_типов_участков', 'TCApplicationCauses', 'TCApplicationAttachmentTypes',
    'Спр_условий_прокладки', 'Спр_материалов_заземлителей', 'Спр_материалов_проводов', 'Спр_материалов_труб',
    'TCWorkTypes', 'Dicts', 'Individuals', 'TCWorkTypeCosts',
    'FloatConsts', 'UserGroups', 'TCActProjectRefuzed', 'OwnershipForms',
    'UsageForms', 'StreetTypes', 'Localities', 'Streets',
    'ConstructionTypes', 'TCApplicationRefusalReasons', 'Divisions', 'DictConnectionTariffs',
    'DictTransTempControllers', 'DictTransHeatResistanceClasses', 'DictClimaticAllocations', 'DictTrans2WWindingGroups',
    'DictTrans3WWindingGroups', 'DictTransSWWindingGroups', 'DictTransAutoWindingGroups', 'Справочник_анкерных_плит',
    'Справочник_видов_стоек', 'Справочник_ригелей', 'ConsumingObjectDocumentTypes', 'DictVoltageTransWindingGroup',
    'Справочник_типов_местности', 'DictRegistrators', 'DictDisconnectorDrives', 'Спр_контактов_предохранителей',
    'Спр_патронов_предохранителей'
  ] LOOP
    rel := to_regclass(t);
    IF rel IS NULL THEN
      CONTINUE;
    END IF;
    EXECUTE format('ALTER TABLE %s ADD COLUMN IF NOT EXISTS Версия_записи bigint NOT NULL DEFAULT 1', rel);
    EXECUTE format('CREATE OR REPLACE TRIGGER dictionary_record_version BEFORE UPDATE ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION dictionary_record_version()', rel);
  END LOOP;

  FOR item IN SELECT * FROM (VALUES
      ('Справочник_подработ', 'Код_вида_работы', 'Справочник_видов_работ', 'Код_вида_работы'),
      ('Справочник_причин_неисправностей', 'Код_типа_неисправности', 'Справочник_типов_неисправностей',
       'Код_типа_неисправности'),
      ('Тип_УРЗА_тип_реле', 'Код_типа_УРЗА', 'Справочник_типов_УРЗА', 'Код_типа_УРЗА'),
      ('Спр_параметров_УРЗА', 'Код_типа_УРЗА', 'Справочник_типов_УРЗА', 'Код_типа_УРЗА'),
      ('Спр_уставок_УРЗА', 'Код_типа_УРЗА', 'Справочник_типов_УРЗА', 'Код_типа_УРЗА'),
      ('Спр_типов_значений_измерений', 'Код_типа_измерения', 'Справочник_типов_измерений', 'Код_типа_измерения'),
      ('Тип_прибора_изм_характеристика', 'Код_типа_прибора', 'Справочник_измерительных_приборов', 'Код_типа_прибора'),
      ('Пределы_измеряемых_величин', 'Код_типа_прибора', 'Справочник_измерительных_приборов', 'Код_типа_прибора'),
      ('Users', 'EmpID', 'Персонал', 'Код_работника'),
      ('TCWorkTypeParams', 'WorkTypeID', 'TCWorkTypes', 'WorkTypeID'),
      ('LegalEntities', 'LegalEntityID', 'Организация', 'Код_организации'),
      ('LegalEntities', 'LegalEntityID', 'Individuals', 'IndividualID')
    ) AS v(item_table, item_key, record_table, record_key_name)
  LOOP
    IF to_regclass(item.item_table) IS NULL OR to_regclass(item.record_table) IS NULL THEN
      CONTINUE;
    END IF;
    SELECT a.attname INTO item_column FROM pg_attribute a
    WHERE a.attrelid = to_regclass(item.item_table) AND lower(a.attname) = lower(item.item_key) AND NOT a.attisdropped;
    SELECT a.attname INTO record_key FROM pg_attribute a
    WHERE a.attrelid = to_regclass(item.record_table) AND lower(a.attname) = lower(item.record_key_name)
      AND NOT a.attisdropped;
    IF item_column IS NULL OR record_key IS NULL THEN
      CONTINUE;
    END IF;
    -- One trigger per record table an item table serves (the parties' rows
    -- serve two); the name stays short of the identifier limit.
    t := 'dictionary_item_version_' || left(md5(lower(item.record_table)), 8);
    EXECUTE format('CREATE OR REPLACE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION dictionary_item_version(%L, %L, %L)',
                   t, to_regclass(item.item_table), to_regclass(item.record_table)::text, record_key, item_column);
  END LOOP;
END $$;
