-- The reference tables of the dictionaries that no earlier file makes, each
-- with its key and its description column; the telemetry codes; the
-- sub-work lists of the work kinds; and the columns the picking trees of
-- the supports and the tapping schemes read.

CREATE TABLE Справочник_типов_фундаментов (
  Код_типа_фундамента serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_типов_кровель (
  Код_типа_кровли serial PRIMARY KEY,
  Описание        varchar(255)
);

CREATE TABLE Справочник_стройматериалов (
  Код_стройматериала serial PRIMARY KEY,
  Описание           varchar(255)
);

CREATE TABLE Справочник_типов_сооружений (
  Код_типа_сооружения serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_типов_перекрытий (
  Код_типа_перекрытия serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_типов_окон (
  Код_типа_окон serial PRIMARY KEY,
  Описание      varchar(255)
);

CREATE TABLE Справочник_причин_неисправностей (
  Код_типа_неисправности integer NOT NULL,
  Код_типа_причины       integer NOT NULL,
  Описание               varchar(255),
  PRIMARY KEY (Код_типа_неисправности, Код_типа_причины)
);

CREATE TABLE Справочник_операций (
  Код_типа_операции serial PRIMARY KEY,
  Описание          varchar(255)
);

CREATE TABLE Справочник_способов_сборки_опор (
  Код_способа_сборки_опоры serial PRIMARY KEY,
  Описание                 varchar(255)
);

CREATE TABLE Справочник_расположения_проводов (
  Код_расположения_проводов serial PRIMARY KEY,
  Описание                  varchar(255)
);

CREATE TABLE Справочник_крепления_проводов (
  Код_крепления_провода serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Справочник_крепления_тросов (
  Код_крепления_троса serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_узлов_крепления_изоляторов (
  Код_узла_крепления serial PRIMARY KEY,
  Описание           varchar(255)
);

CREATE TABLE Справочник_схем_обмоток (
  Код_схемы_обмотки serial PRIMARY KEY,
  Описание          varchar(255)
);

CREATE TABLE Справочник_типов_регулируемых_обмоток (
  Код_типа_регулируемой_обмотки serial PRIMARY KEY,
  Описание                      varchar(255)
);

CREATE TABLE Справочник_типов_газозащиты (
  Код_типа_газозащиты serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_типов_регулирования (
  Код_типа_регулирования serial PRIMARY KEY,
  Описание               varchar(255)
);

CREATE TABLE Справочник_исполнений_регуляторов (
  Код_исполнения_регулятора serial PRIMARY KEY,
  Описание                  varchar(255)
);

CREATE TABLE Справочник_методов_регулирования (
  Код_метода_регулирования serial PRIMARY KEY,
  Описание                 varchar(255)
);

CREATE TABLE Справочник_типов_заземлителей (
  Код_типа_заземлителя serial PRIMARY KEY,
  Описание             varchar(255)
);

CREATE TABLE Справочник_способов_заземления (
  Код_способа_заземления serial PRIMARY KEY,
  Описание               varchar(255)
);

CREATE TABLE Справочник_типов_присоединений (
  Код_типа_присоединения serial PRIMARY KEY,
  Описание               varchar(255)
);

CREATE TABLE Справочник_типов_подстанций (
  Код_типа_подстанции serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_классов_напряжения (
  Код_класса_напряжения integer PRIMARY KEY,
  Значение double precision
);

INSERT INTO Справочник_классов_напряжения (Код_класса_напряжения, Значение) VALUES
  (1, 1150), (2, 750), (3, 500), (4, 330), (5, 220), (6, 110), (7, 35), (8, 10), (9, 6), (10, 0.4),
  (11, 3), (12, 150), (13, 0.7), (14, 0.1), (15, 1.2);

CREATE TABLE Справочник_категорий_размещения (
  Код_категории_размещения serial PRIMARY KEY,
  Описание                 varchar(255)
);

CREATE TABLE Справочник_типов_муфт (
  Код_типа_муфты serial PRIMARY KEY,
  Описание       varchar(255)
);

CREATE TABLE Справочник_оболочек_муфт (
  Код_типа_оболочки serial PRIMARY KEY,
  Описание          varchar(255)
);

CREATE TABLE Справочник_типоразмеров_муфт (
  Код_типоразмера_муфты serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Справочник_кабельных_масс (
  Код_типа_массы serial PRIMARY KEY,
  Описание       varchar(255)
);

CREATE TABLE Справочник_типов_кабельных_соединений (
  Код_типа_соединения serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE Справочник_назначений_ячеек (
  Код_назначения_ячейки serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Справочник_назначений_арматуры (
  Код_назначения_арматуры serial PRIMARY KEY,
  Описание                varchar(255)
);

CREATE TABLE Справочник_типов_РУ (
  Код_типа_РУ serial PRIMARY KEY,
  Описание    varchar(255)
);

CREATE TABLE Справочник_организационно_правовых_форм (
  Код_организационно_правовой_формы serial PRIMARY KEY,
  Описание                          varchar(255)
);

CREATE TABLE Справочник_типов_шин (
  Код_типа_шины serial PRIMARY KEY,
  Описание      varchar(255)
);

CREATE TABLE Справочник_материалов_шин (
  Код_материала_шин serial PRIMARY KEY,
  Описание          varchar(255)
);

CREATE TABLE Справочник_сечений_шин (
  Код_сечения_шин serial PRIMARY KEY,
  Описание        varchar(255)
);

CREATE TABLE Справочник_классов_УРЗА (
  Код_класса_УРЗА serial PRIMARY KEY,
  Описание        varchar(255)
);

CREATE TABLE Справочник_типов_реле (
  Код_типа_реле serial PRIMARY KEY,
  Описание      varchar(255)
);

CREATE TABLE Справочник_причин_изменения_уставки (
  Код_причины serial PRIMARY KEY,
  Описание    varchar(255)
);

CREATE TABLE Спр_типов_насосов (
  Код_типа_насоса serial PRIMARY KEY,
  Описание        varchar(255)
);

CREATE TABLE Спр_классов_допоборудования (
  Код_класса_допоборудования serial PRIMARY KEY,
  Описание                   varchar(255)
);

CREATE TABLE Спр_допоборудования (
  Код_типа_допоборудования serial PRIMARY KEY,
  Описание                 varchar(255)
);

CREATE TABLE Спр_типов_значений_измерений (
  Код_типа_значения serial PRIMARY KEY,
  Наименование      varchar(255)
);

CREATE TABLE TCApplicationCauses (
  TCApplicationCauseID serial PRIMARY KEY,
  Description          varchar(255)
);

CREATE TABLE TCApplicationAttachmentTypes (
  TCApplicationAttachmentTypeID serial PRIMARY KEY,
  AttachmentTypeName            varchar(255)
);

CREATE TABLE Спр_условий_прокладки (
  Код_условий_прокладки serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Спр_материалов_заземлителей (
  Код_материала_заземлителя serial PRIMARY KEY,
  Описание                  varchar(255)
);

CREATE TABLE Спр_материалов_проводов (
  Код_материала_провода serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Спр_материалов_труб (
  Код_материала_трубы serial PRIMARY KEY,
  Описание            varchar(255)
);

CREATE TABLE TCWorkTypes (
  WorkTypeID  serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE Dicts (
  DictID      serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE Individuals (
  IndividualID serial PRIMARY KEY,
  Name         varchar(255)
);

CREATE TABLE TCWorkTypeCosts (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE FloatConsts (
  ConstID serial PRIMARY KEY,
  Name    varchar(255)
);

CREATE TABLE UserGroups (
  GroupID serial PRIMARY KEY,
  Name    varchar(255)
);

CREATE TABLE TCActProjectRefuzed (
  TCActProjectRefuzedID serial PRIMARY KEY,
  Description           varchar(255)
);

CREATE TABLE OwnershipForms (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE UsageForms (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE ConstructionTypes (
  TypeID      serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE TCApplicationRefusalReasons (
  TCApplicationRefusalReasonID serial PRIMARY KEY,
  Description                  varchar(255)
);

CREATE TABLE Divisions (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE DictConnectionTariffs (
  Tariff_ID serial PRIMARY KEY,
  Name      varchar(255)
);

CREATE TABLE DictTransTempControllers (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE DictTransHeatResistanceClasses (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE DictClimaticAllocations (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE ConsumingObjectDocumentTypes (
  DocumentTypeID serial PRIMARY KEY,
  Description    varchar(255)
);

CREATE TABLE DictVoltageTransWindingGroup (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE Справочник_типов_местности (
  Код_типа_местности serial PRIMARY KEY,
  Наименование       varchar(255)
);

CREATE TABLE DictRegistrators (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

CREATE TABLE DictDisconnectorDrives (
  ID          serial PRIMARY KEY,
  Description varchar(255)
);

-- At most one row per telemetered object. A telemetry code above 0 belongs
-- to one object only: the next free code is a proposal read before the
-- store, and two clients may propose the same one; the second store fails.
CREATE TABLE Коды_телеметрии (
  Код_телеобъекта                  integer PRIMARY KEY,
  GUID                             varchar(38),
  Код_ММО                          integer,
  Код_Схемы_Омь                    integer,
  Код_Объекта_Схемы_Омь            integer,
  ИмяПеременной_Объекта_Схемы_Омь  varchar(255)
);
CREATE UNIQUE INDEX Коды_телеметрии_Код_ММО ON Коды_телеметрии (Код_ММО) WHERE Код_ММО > 0;

-- The sub-works of a work kind: other work kinds.
CREATE TABLE Справочник_подработ (
  Код_вида_работы    integer NOT NULL,
  Код_вида_подработы integer NOT NULL,
  PRIMARY KEY (Код_вида_работы, Код_вида_подработы)
);

-- The pickers and the editor show every dictionary row by its description.
ALTER TABLE Справочник_типов_радиаторов ADD COLUMN Описание varchar(255);

ALTER TABLE Справочник_видов_опор ADD COLUMN Материал varchar(255);
ALTER TABLE Спр_отпаек_двухобм_тр ADD COLUMN Snom double precision;
ALTER TABLE Спр_отпаек_трехобм_тр ADD COLUMN Snom double precision;
ALTER TABLE Спр_отпаек_тр_расщ_обм ADD COLUMN Snom double precision;
ALTER TABLE Спр_отпаек_автотранс ADD COLUMN Snom double precision;
