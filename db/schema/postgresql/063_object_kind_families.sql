-- The object kinds with their family, as the program's family tables hold
-- them (db/types/object_kinds.h: the apparatus, the lines with their cables,
-- the network's other objects, and the kinds apart from every family): the
-- server's functions keyed on kinds read their lists here, so a new kind is
-- one more row, not a code in a function. A test holds the rows equal to the
-- program's tables (ObjectKindFamilies.TheSchemasRowsAreTheProgramsFamilies).
--
-- "Таблица" and "Ключ_таблицы" are the kind's own table and its key,
-- "Общая_таблица" the first general table its row hangs under, "Справочник"
-- and "Ключ_справочника" the dictionary of its models; a line kind has its
-- rated voltage "Unom" in kV, and counts as overhead whatever its pieces
-- (110 kV and above) or as a distribution line (10 kV and below). The
-- functions put the names into their queries as they stand, unquoted, so the
-- server folds them as it folded the tables' names: only plain names pass.
-- The last columns are the server's alone: whether the passports show the
-- kind's model (GetObjectModelString), and the group of four rows the kind
-- counts in of the annual report on switching apparatus (fn_ForReport65),
-- with its low-oil models' group where they count apart.
CREATE TABLE Семейства_типов_объектов (
  Код_типа_объекта             integer PRIMARY KEY,
  Семейство                    varchar(255) NOT NULL
    CHECK (Семейство IN ('Оборудование', 'Линии', 'Объекты_сети', 'Вне_семейств')),
  Таблица                      varchar(255) CHECK (Таблица ~ '^[A-Za-zА-Яа-яЁё_][A-Za-zА-Яа-яЁё0-9_]*$'),
  Ключ_таблицы                 varchar(255) CHECK (Ключ_таблицы ~ '^[A-Za-zА-Яа-яЁё_][A-Za-zА-Яа-яЁё0-9_]*$'),
  Общая_таблица                varchar(255) CHECK (Общая_таблица ~ '^[A-Za-zА-Яа-яЁё_][A-Za-zА-Яа-яЁё0-9_]*$'),
  Справочник                   varchar(255) CHECK (Справочник ~ '^[A-Za-zА-Яа-яЁё_][A-Za-zА-Яа-яЁё0-9_]*$'),
  Ключ_справочника             varchar(255) CHECK (Ключ_справочника ~ '^[A-Za-zА-Яа-яЁё_][A-Za-zА-Яа-яЁё0-9_]*$'),
  Является_линией              boolean NOT NULL DEFAULT false,
  Unom                         double precision,
  Считается_воздушной          boolean NOT NULL DEFAULT false,
  Является_распределительной   boolean NOT NULL DEFAULT false,
  Модель_в_паспортах           boolean NOT NULL DEFAULT false,
  Группа_в_отчете_аппаратов    integer CHECK (Группа_в_отчете_аппаратов >= 0),
  Группа_маломасляных_в_отчете integer CHECK (Группа_маломасляных_в_отчете >= 0),
  CHECK ((Таблица IS NULL) = (Ключ_таблицы IS NULL)),
  CHECK ((Справочник IS NULL) = (Ключ_справочника IS NULL)),
  CHECK (Является_линией = (Unom IS NOT NULL)),
  CHECK (Является_линией OR NOT (Считается_воздушной OR Является_распределительной)),
  CHECK (NOT Модель_в_паспортах OR (Таблица IS NOT NULL AND Справочник IS NOT NULL)),
  CHECK (Группа_маломасляных_в_отчете IS NULL OR Группа_в_отчете_аппаратов IS NOT NULL)
);

INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Таблица, Ключ_таблицы, Общая_таблица,
                                      Справочник, Ключ_справочника, Является_линией, Unom,
                                      Считается_воздушной, Является_распределительной) VALUES
  (55, 'Оборудование', 'Ячейка', 'Код_ячейки', 'Объект', 'Справочник_типов_ячеек', 'Код_типа_ячейки', false, NULL, false, false),
  (56, 'Оборудование', 'Высокочастотный_заградитель', 'Код_заградителя', NULL, 'Справочник_высокочастотных_заградителей', 'Код_типа_заградителя', false, NULL, false, false),
  (57, 'Оборудование', 'Группа_ТТ', 'Код_группы_ТТ', 'Оборудование', NULL, NULL, false, NULL, false, false),
  (58, 'Оборудование', 'Группа_ТН', 'Код_группы_ТН', 'Оборудование', NULL, NULL, false, NULL, false, false),
  (59, 'Оборудование', NULL, NULL, 'Оборудование', NULL, NULL, false, NULL, false, false),
  (60, 'Оборудование', 'Доп_оборудование', 'Код_допоборудования', 'Оборудование', 'Спр_допоборудования', 'Код_типа_допоборудования', false, NULL, false, false),
  (61, 'Оборудование', 'Двухобмоточный_трансформатор', 'Код_трансформатора', 'Трансформатор', 'Справочник_двухобм_тр', 'Код_типа_трансформатора', false, NULL, false, false),
  (62, 'Оборудование', 'Трехобмоточный_трансформатор', 'Код_трансформатора', 'Трансформатор', 'Справочник_трехобм_тр', 'Код_типа_трансформатора', false, NULL, false, false),
  (63, 'Оборудование', 'Трансформатор_расщ_обм', 'Код_трансформатора', 'Трансформатор', 'Справочник_тр_расщ_обм', 'Код_типа_трансформатора', false, NULL, false, false),
  (64, 'Оборудование', 'Автотрансформатор', 'Код_трансформатора', 'Трансформатор', 'Справочник_автотрансформаторов', 'Код_типа_трансформатора', false, NULL, false, false),
  (65, 'Оборудование', 'Реактор_токоограничивающий', 'Код_реактора', 'Оборудование', 'Справочник_токоограничивающих_реакторов', 'Код_типа_реактора', false, NULL, false, false),
  (66, 'Оборудование', 'Реактор_шунтирующий', 'Код_реактора', 'Оборудование', 'Справочник_шунтирующих_реакторов', 'Код_типа_реактора', false, NULL, false, false),
  (67, 'Оборудование', 'Реактор_заземляющий_дугогосящий', 'Код_реактора', 'Оборудование', 'Справочник_заземляющих_дугогосящих_реакторов', 'Код_типа_реактора', false, NULL, false, false),
  (68, 'Оборудование', 'Батарея_конденсаторов', 'Код_батареи_конденсаторов', 'Оборудование', 'Справочник_конденсаторов', 'Код_конденсатора', false, NULL, false, false),
  (69, 'Оборудование', 'Линейный_регулятор', 'Код_трансформатора', 'Трансформатор', 'Справочник_линейных_регуляторов', 'Код_типа_трансформатора', false, NULL, false, false),
  (71, 'Оборудование', 'Масляный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_масляных_выключателей', 'Код_типа_выключателя', false, NULL, false, false),
  (72, 'Оборудование', 'Вакуумный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_вакуумных_выключателей', 'Код_типа_выключателя', false, NULL, false, false),
  (73, 'Оборудование', 'Воздушный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_воздушных_выключателей', 'Код_типа_выключателя', false, NULL, false, false),
  (74, 'Оборудование', 'Элегазовый_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_элегазовых_выключателей', 'Код_типа_выключателя', false, NULL, false, false),
  (75, 'Оборудование', NULL, NULL, 'Коммутатор', NULL, NULL, false, NULL, false, false),
  (76, 'Оборудование', 'Выключатель_нагрузки', 'Код_коммутатора', 'Коммутатор', 'Справочник_выключателей_нагрузки', 'Код_типа_выключателя', false, NULL, false, false),
  (77, 'Оборудование', 'Разъединитель', 'Код_коммутатора', 'Коммутатор', 'Справочник_разъединителей', 'Код_типа_разъединителя', false, NULL, false, false),
  (78, 'Оборудование', 'Рубильник', 'Код_коммутатора', 'Коммутатор', 'Справочник_рубильников', 'Код_рубильника', false, NULL, false, false),
  (79, 'Оборудование', 'Контактор', 'Код_коммутатора', 'Коммутатор', 'Справочник_контакторов', 'Код_контактора', false, NULL, false, false),
  (80, 'Оборудование', 'Магнитный_пускатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_магнитных_пускателей', 'Код_магнитного_пускателя', false, NULL, false, false),
  (81, 'Оборудование', 'Электромагнитный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_электромагнитных_выключателей', 'Код_типа_выключателя', false, NULL, false, false),
  (82, 'Оборудование', 'Автоматический_выключатель', 'Код_коммутатора', 'Коммутатор', 'Спр_автоматических_выкл', 'Код_типа_выключателя', false, NULL, false, false),
  (89, 'Оборудование', 'УРЗА', 'Код_урза', 'Объект', 'Справочник_типов_УРЗА', 'Код_типа_УРЗА', false, NULL, false, false),
  (90, 'Оборудование', 'Измерительный_прибор', 'Код_прибора', 'Оборудование', 'Справочник_измерительных_приборов', 'Код_типа_прибора', false, NULL, false, false),
  (101, 'Оборудование', 'Регулятор_Кт', 'Код_регулятора', 'Оборудование', 'Справочник_типов_переключателей', 'Код_типа_переключателя', false, NULL, false, false),
  (102, 'Оборудование', 'Трансформатор_тока', 'Код_трансформатора_тока', 'Оборудование', 'Справочник_трансформаторов_тока', 'Код_типа_трансформатора', false, NULL, false, false),
  (103, 'Оборудование', 'Трансформатор_напряжения', 'Код_трансформатора_напряжения', 'Оборудование', 'Справочник_трансформаторов_напряжения', 'Код_типа_трансформатора', false, NULL, false, false),
  (104, 'Оборудование', 'Устройство_охлаждения_масла', 'Код_устройства', 'Оборудование', 'Справочник_типов_вентиляторов', 'Код_типа_вентилятора', false, NULL, false, false),
  (105, 'Оборудование', 'Маслоочистительная_установка', 'Код_маслоочистительной_установки', 'Оборудование', 'Справочник_типов_маслоочистителей', 'Код_типа_маслоочистителя', false, NULL, false, false),
  (106, 'Оборудование', 'Ввод', 'Код_ввода', 'Оборудование', 'Справочник_маслонаполненных_вводов', 'Код_маслонаполненного_ввода', false, NULL, false, false),
  (107, 'Оборудование', 'Ввод', 'Код_ввода', 'Оборудование', 'Справочник_монолитных_вводов', 'Код_монолитного_ввода', false, NULL, false, false),
  (108, 'Оборудование', 'Разрядник', 'Код_разрядника', 'Оборудование', 'Справочник_типов_разрядников', 'Код_типа_разрядника', false, NULL, false, false),
  (109, 'Оборудование', 'Предохранитель', 'Код_предохранителя', 'Оборудование', 'Справочник_типов_предохранителей', 'Код_типа_предохранителя', false, NULL, false, false),
  (3000, 'Оборудование', 'Выключатель', 'Код_коммутатора', 'Коммутатор', NULL, NULL, false, NULL, false, false),
  (1, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 1150, true, false),
  (2, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 750, true, false),
  (3, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 500, true, false),
  (4, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 330, true, false),
  (5, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 220, true, false),
  (6, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 110, true, false),
  (7, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 35, false, false),
  (8, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 10, false, true),
  (9, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 6, false, true),
  (10, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 0.4, false, true),
  (15, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 3, false, true),
  (16, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 150, true, false),
  (17, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 0.7, false, true),
  (18, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, true, 1.2, false, true),
  (30, 'Линии', 'Линия', 'Код_линии', 'Объект', NULL, NULL, false, NULL, false, false),
  (91, 'Линии', 'Кабель', 'Код_кабеля', 'Объект', NULL, NULL, false, NULL, false, false),
  (92, 'Линии', 'Кабельная_линия', 'Код_кл', 'Объект', NULL, NULL, false, NULL, false, false),
  (11, 'Объекты_сети', 'Подстанция', 'Код_подстанции', 'Объект', NULL, NULL, false, NULL, false, false),
  (12, 'Объекты_сети', 'Склад', 'Код_склада', 'Объект', NULL, NULL, false, NULL, false, false),
  (31, 'Объекты_сети', 'Опора', 'Код_опоры', 'Объект', NULL, NULL, false, NULL, false, false),
  (32, 'Объекты_сети', 'Муфта', 'Код_муфты', 'Объект', NULL, NULL, false, NULL, false, false),
  (42, 'Объекты_сети', 'Пролет', 'Код_пролета', 'Объект', NULL, NULL, false, NULL, false, false),
  (43, 'Объекты_сети', 'Отрезок_кабеля', 'Код_отрезка_кабеля', 'Объект', NULL, NULL, false, NULL, false, false),
  (44, 'Объекты_сети', 'Трос', 'Код_троса', 'Объект', NULL, NULL, false, NULL, false, false),
  (45, 'Объекты_сети', 'Отрезок_ВЛЭП', 'Код_отрезка', 'Объект', NULL, NULL, false, NULL, false, false),
  (50, 'Объекты_сети', 'РУ', 'Код_РУ', 'Объект', NULL, NULL, false, NULL, false, false),
  (51, 'Объекты_сети', 'Строительное_сооружение', 'Код_сооружения', 'Объект', NULL, NULL, false, NULL, false, false),
  (52, 'Объекты_сети', 'Портал', 'Код_портала', 'Объект', NULL, NULL, false, NULL, false, false),
  (1001, 'Объекты_сети', 'Потребитель', 'Код_потребителя', 'Объект', NULL, NULL, false, NULL, false, false);

-- The factory's kinds no family table describes (general rows only, or a
-- table checked apart).
INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство) VALUES
  (13, 'Вне_семейств'),
  (21, 'Вне_семейств'),
  (22, 'Вне_семейств'),
  (23, 'Вне_семейств'),
  (26, 'Вне_семейств'),
  (27, 'Вне_семейств'),
  (53, 'Вне_семейств'),
  (54, 'Вне_семейств'),
  (113, 'Вне_семейств'),
  (110, 'Вне_семейств'),
  (111, 'Вне_семейств'),
  (112, 'Вне_семейств'),
  (1000, 'Вне_семейств'),
  (1002, 'Вне_семейств'),
  (1003, 'Вне_семейств'),
  (1004, 'Вне_семейств'),
  (1005, 'Вне_семейств');

-- The passports show the model of two-winding transformers, of breakers of
-- every kind with a catalogue and of disconnectors.
UPDATE Семейства_типов_объектов SET Модель_в_паспортах = true
  WHERE Код_типа_объекта IN (61, 71, 72, 73, 74, 76, 77, 81, 82);

-- The annual report on switching apparatus, per kind four rows (220, 110,
-- 35 and 6-10 kV) from group 0: low-oil breakers, tank breakers, air,
-- vacuum, SF6 breakers, disconnectors.
UPDATE Семейства_типов_объектов f SET Группа_в_отчете_аппаратов = g.Группа, Группа_маломасляных_в_отчете = g.Маломасляные
  FROM (VALUES (71, 1, 0), (73, 2, NULL), (72, 3, NULL), (74, 4, NULL), (77, 5, NULL)) AS g (Код, Группа, Маломасляные)
  WHERE f.Код_типа_объекта = g.Код;

-- The model (catalogue type) of a piece of equipment as the passports show
-- it: the description of its catalogue row for the kinds whose models the
-- passports show; empty for any other object and for one without a
-- catalogue row. The kind's own column of its model bears the dictionary's
-- key name.
CREATE OR REPLACE FUNCTION GetObjectModelString(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_table varchar;
  v_key varchar;
  v_dictionary varchar;
  v_dictionary_key varchar;
  v_text varchar;
BEGIN
  SELECT f.Таблица, f.Ключ_таблицы, f.Справочник, f.Ключ_справочника
    INTO v_table, v_key, v_dictionary, v_dictionary_key
    FROM Объект o JOIN Семейства_типов_объектов f ON f.Код_типа_объекта = o.Код_типа_объекта
    WHERE o.Код_объекта = p_id AND f.Модель_в_паспортах;
  IF FOUND THEN
    -- Plain names (the table's checks), unquoted: folded as when the tables were made.
    EXECUTE format('SELECT s.Описание FROM %s t JOIN %s s ON s.%s = t.%s WHERE t.%s = $1',
                   v_table, v_dictionary, v_dictionary_key, v_dictionary_key, v_key)
      INTO v_text USING p_id;
  END IF;
  RETURN coalesce(v_text, '');
END $$;

-- The annual report on switching apparatus: ObjType the object type, Name
-- the type's description, UnomID the voltage class (5 = 220 ... 8 = 10, 9 =
-- 6 kV), IsLowOil the oil breaker's flag. The kind's group of four rows, its
-- low-oil models' where they have one, and the class's row in it; then the
-- disconnectors' (group 5) separators ("ОД") 25 and short-circuiters ("КЗ")
-- 26 of any class.
CREATE OR REPLACE FUNCTION fn_ForReport65(p_type integer, p_name varchar, p_unom integer, p_lowoil boolean)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_band integer;
  v_class integer;
BEGIN
  SELECT CASE WHEN coalesce(p_lowoil, false) AND f.Группа_маломасляных_в_отчете IS NOT NULL
              THEN f.Группа_маломасляных_в_отчете ELSE f.Группа_в_отчете_аппаратов END
    INTO v_band
    FROM Семейства_типов_объектов f WHERE f.Код_типа_объекта = p_type;
  IF v_band IS NULL THEN
    RETURN 0;
  ELSIF v_band = 5 AND p_name ILIKE 'ОД%' THEN
    RETURN 25;
  ELSIF v_band = 5 AND p_name ILIKE 'КЗ%' THEN
    RETURN 26;
  END IF;
  v_class := CASE WHEN p_unom BETWEEN 5 AND 7 THEN p_unom - 4 WHEN p_unom IN (8, 9) THEN 4 ELSE 0 END;
  IF v_class = 0 THEN
    RETURN 0;
  END IF;
  RETURN v_band * 4 + v_class;
END $$;
