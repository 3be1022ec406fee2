-- The network tree: one row per network object in "Объект", the owner
-- column making the tree; the object types' child rules; the owner-change
-- history and the audit of every save.
CREATE TABLE Объект (
  Код_объекта                 serial PRIMARY KEY,
  Код_типа_объекта            integer,
  Код_объекта_владельца       integer,
  Порядковый_номер            integer,
  Наименование                varchar(255),
  Инвентарный_номер           varchar(100),
  Примечание                  varchar(2000),
  GUID                        varchar(38),
  Балансовая_стоимость        double precision,
  В_проекте                   boolean NOT NULL DEFAULT false,
  Номер_документа             varchar(100),
  Дата_документа              timestamp,
  Альтернативное_наименование varchar(255)
);
-- Every tree function walks the owner column downwards.
CREATE INDEX Объект_владелец ON Объект (Код_объекта_владельца);
CREATE INDEX Объект_тип ON Объект (Код_типа_объекта);
CREATE INDEX Объект_guid ON Объект (GUID);

-- The objects that exist (not only designed): what "Объект" reads as in
-- the existing-objects-only mode.
CREATE VIEW ExistingObjects AS SELECT * FROM Объект WHERE NOT В_проекте;

CREATE TABLE Характеристики_типов_объектов (
  Код_типа_объекта    integer NOT NULL,
  Код_типа_подобъекта integer NOT NULL,
  Представлять_папкой boolean NOT NULL DEFAULT false,
  PRIMARY KEY (Код_типа_объекта, Код_типа_подобъекта)
);

CREATE TABLE История_изменения_владельца (
  Код_объекта           integer NOT NULL,
  Дата_изменения        timestamp NOT NULL,
  Код_бывшего_владельца integer,
  Пользователь          varchar(255),
  Комментарий           varchar(2000)
);
CREATE INDEX История_изменения_владельца_объект ON История_изменения_владельца (Код_объекта);

CREATE TABLE Архив_изменений (
  Код_изменения serial PRIMARY KEY,
  Дата          timestamp,
  Пользователь  varchar(255),
  Таблица       varchar(255),
  Код_записи    integer
);

-- Works on objects; a sub-work names its owner work.
CREATE TABLE Работа (
  Код_работы                serial PRIMARY KEY,
  Код_объекта               integer,
  Код_вида_работы           integer,
  Дата_начала_по_факту      timestamp,
  Дата_окончания_по_факту   timestamp,
  Код_работы_владельца      integer,
  Является_запланированной  boolean NOT NULL DEFAULT false,
  Является_утвержденной     boolean NOT NULL DEFAULT false,
  Является_принятой         boolean NOT NULL DEFAULT false,
  Дата_планирования         timestamp,
  Дата_утверждения_графика  timestamp,
  Дата_начала_по_графику    timestamp,
  Дата_окончания_по_графику timestamp,
  Примечание                varchar(2000),
  GUID_работы               varchar(38)
);
CREATE INDEX Работа_объект ON Работа (Код_объекта);
CREATE INDEX Работа_владелец ON Работа (Код_работы_владельца);

-- Own owner and user lists of objects; an object without rows inherits the
-- list of the nearest object above it that has one.
CREATE TABLE PowerObjectOwners (
  OwnerID         serial PRIMARY KEY,
  PowerObjectID   integer NOT NULL,
  LegalEntityID   integer,
  OwnershipFormID integer
);
CREATE INDEX PowerObjectOwners_object ON PowerObjectOwners (PowerObjectID);

CREATE TABLE PowerObjectUsers (
  UserID        serial PRIMARY KEY,
  PowerObjectID integer NOT NULL,
  LegalEntityID integer,
  UsageFormID   integer
);
CREATE INDEX PowerObjectUsers_object ON PowerObjectUsers (PowerObjectID);

-- Addresses: locality and street of the classifier, the house part as text,
-- and the optional extra part (entrance, flat) of a full address.
CREATE TABLE LocalityTypes (
  TypeID serial PRIMARY KEY,
  Name   varchar(100),
  Abbr   varchar(20)
);

CREATE TABLE Localities (
  LocalityID       serial PRIMARY KEY,
  SubjectCode      integer,
  RegionCode       integer,
  TownCode         integer,
  SettlementCode   integer,
  Name             varchar(255),
  TypeID           integer,
  ParentLocalityID integer
);

CREATE TABLE StreetTypes (
  TypeID serial PRIMARY KEY,
  Name   varchar(100),
  Abbr   varchar(20)
);

-- The street's type is read as TypeID by the record loader and filtered as
-- StreetTypeID by the name search: one value under both names.
CREATE TABLE Streets (
  StreetID     serial PRIMARY KEY,
  LocalityID   integer,
  StreetCode   integer,
  Name         varchar(255),
  TypeID       integer,
  StreetTypeID integer GENERATED ALWAYS AS (TypeID) STORED
);
CREATE INDEX Streets_locality ON Streets (LocalityID);

CREATE TABLE AddressBaseParts (
  AddressID  serial PRIMARY KEY,
  LocalityID integer,
  StreetID   integer,
  Estate     varchar(50),
  EstateType integer NOT NULL DEFAULT 0,
  Fraction   varchar(50),
  Housing    varchar(50),
  Building   varchar(50),
  Note       varchar(255)
);

CREATE TABLE AddressExtraParts (
  ExtraPartID serial PRIMARY KEY,
  Entrance    varchar(50),
  Flat        varchar(50)
);

CREATE TABLE Addresses (
  AddressID   integer PRIMARY KEY,
  ExtraPartID integer
);

-- Overhead lines: air line pieces and the spans between supports.
CREATE TABLE Отрезок_ВЛЭП (
  Код_отрезка             integer PRIMARY KEY,
  Код_типа_провода        integer,
  Длина                   double precision,
  Фазы                    integer,
  Код_параметра_провода_A integer,
  Код_параметра_провода_B integer,
  Код_параметра_провода_C integer,
  Код_параметра_провода_N integer,
  Код_параметра_провода   integer
);

CREATE TABLE Пролет (
  Код_пролета                        integer PRIMARY KEY,
  Расстояние_между_проводами         double precision,
  Расстояние_между_распорками        double precision,
  Стрела_провиса                     double precision,
  Габариты                           double precision,
  Является_переходным                boolean NOT NULL DEFAULT false,
  Длина                              double precision,
  Код_опоры_1                        integer,
  Код_опоры_2                        integer,
  Характеристика_местности           integer,
  Код_типа_провода                   integer,
  Идентификатор_грозозащитного_троса integer,
  Препятствие                        varchar(255),
  Габарит_пересечения                double precision
);
CREATE INDEX Пролет_опора_1 ON Пролет (Код_опоры_1);
CREATE INDEX Пролет_опора_2 ON Пролет (Код_опоры_2);
