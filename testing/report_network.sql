-- A small network for the report tests. Object ids are written @N so that
-- the loader can give them in another order (the reports must not depend on
-- it). Nets nest; one net holds nothing, one holds substations only through
-- a sub-net; one substation lies in no net; switchgears hold sections and
-- cells with breakers, disconnectors, transformers and a reactor, some
-- with works, factory numbers and dates; owners and serving organisations
-- are set on nets and substations.

INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, Примечание) VALUES
  (@1, 1000, NULL, 1, 'Сеть Центральная', NULL),
  (@2, 1000, @1, 3, 'Сеть Северная', NULL),
  (@3, 1000, NULL, 2, 'Сеть Пустая', NULL),
  (@4, 1000, NULL, 3, 'Сеть Южная', NULL),
  (@5, 1000, @4, 1, 'Сеть Заречная', NULL),
  (@10, 11, @1, 1, 'ПС Центральная', E'Узловая\r\nподстанция'),
  (@14, 11, @1, 2, 'ПС Вторая', NULL),
  (@11, 11, @2, 1, 'ПС Северная', NULL),
  (@12, 11, @5, 1, 'ПС Заречная', NULL),
  (@13, 11, NULL, 1, 'ПС Одинокая', NULL),
  (@20, 50, @10, 1, 'РУ-110', NULL),
  (@21, 54, @20, 1, 'Секция 1', NULL),
  (@22, 55, @21, 1, 'Ячейка 1', NULL),
  (@23, 71, @22, 1, 'В-110', NULL),
  (@24, 77, @22, 2, 'КЗ-110', NULL),
  (@25, 61, @21, 2, 'Т-1', NULL),
  (@29, 61, @21, 3, 'ТСН-1', NULL),
  (@30, 67, @21, 4, 'ДГР-1', NULL),
  (@26, 55, @20, 2, 'Ячейка 2', NULL),
  (@27, 77, @26, 1, 'ОД-110', NULL),
  (@28, 61, @26, 2, 'Т-2', NULL),
  (@40, 50, @11, 1, 'РУ-35', NULL),
  (@41, 55, @40, 1, 'Ячейка 35-1', NULL),
  (@42, 61, @41, 1, 'Т-1', NULL),
  (@43, 61, @41, 2, 'Т-2', NULL),
  (@50, 61, @12, 1, 'Т-1', NULL),
  (@60, 61, @13, 1, 'Т-1', NULL);

INSERT INTO Сеть (Код_сети) VALUES (@1), (@2), (@3), (@4), (@5);
INSERT INTO Подстанция (Код_подстанции, Оперативное_обслуживание) VALUES
  (@10, 'Постоянный персонал'), (@14, 'Без персонала'), (@11, 'Без персонала'), (@12, 'Без персонала'),
  (@13, 'Дежурный на дому');
INSERT INTO РУ (Код_РУ) VALUES (@20), (@40);
INSERT INTO Секция (Код_секции) VALUES (@21);
INSERT INTO Ячейка (Код_ячейки) VALUES (@22), (@26), (@41);

INSERT INTO Оборудование (Код_оборудования, Заводской_номер, Дата_изготовления) VALUES
  (@23, '0071', '2001-04-15'), (@24, NULL, NULL), (@25, '12345', '1990-01-20'), (@27, NULL, NULL),
  (@28, NULL, NULL), (@29, NULL, NULL), (@30, NULL, NULL), (@42, NULL, NULL), (@43, NULL, NULL),
  (@50, NULL, NULL), (@60, NULL, NULL);
INSERT INTO Коммутатор (Код_коммутатора) VALUES (@23), (@24), (@27);
INSERT INTO Выключатель (Код_коммутатора) VALUES (@23);
INSERT INTO Разъединитель (Код_коммутатора) VALUES (@24), (@27);
INSERT INTO Трансформатор (Код_трансформатора, Snom, Собственных_нужд) VALUES
  (@25, 16, false), (@28, 16, NULL), (@29, 0.1, true), (@42, 6.3, false), (@43, 10, false), (@50, 0.4, false),
  (@60, 40, false);
INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора) VALUES
  (@25), (@28), (@29), (@42), (@43), (@50), (@60);
INSERT INTO Справочник_заземляющих_дугогосящих_реакторов (Код_типа_реактора, Описание, Snom) VALUES
  (1, 'РЗДПОМ-480', 480);
INSERT INTO Реактор_заземляющий_дугогосящий (Код_реактора, Код_типа_реактора) VALUES (@30, 1);

INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES
  (1, 'Капитальный ремонт', 6), (2, 'Текущий ремонт', 5), (3, 'Ввод в эксплуатацию', 2);
INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_начала_по_факту, Дата_окончания_по_факту,
                    Является_принятой) VALUES
  (1, @23, 1, '2020-05-01', '2020-05-10', true),
  (2, @23, 2, '2023-03-01', NULL, true),
  (3, @25, 2, '2019-06-01', '2019-06-03', true);

INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (@1, 501), (@13, 502);
INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (@10, 601), (@4, 601);
