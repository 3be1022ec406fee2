-- Parties: every organisation and individual has its row in LegalEntities
-- under one key space; the organisation's or individual's own row carries
-- the same key. The organisation query joins on LegalIntityID, a copy of the
-- key under the name it uses.
CREATE TABLE LegalEntities (
  LegalEntityID serial PRIMARY KEY,
  IsIndividual  boolean,
  AddressID     integer,
  LegalIntityID integer GENERATED ALWAYS AS (LegalEntityID) STORED
);
CREATE UNIQUE INDEX LegalEntities_LegalIntityID ON LegalEntities (LegalIntityID);

-- The organisation's legal address as an address of the classifier (its
-- actual address is the AddressID of its LegalEntities row).
ALTER TABLE Организация ADD COLUMN IF NOT EXISTS Код_юридического_адреса integer;

ALTER TABLE Individuals
  ADD COLUMN IF NOT EXISTS PassportNumber         varchar(50),
  ADD COLUMN IF NOT EXISTS PassportIssuer         varchar(255),
  ADD COLUMN IF NOT EXISTS PassportDate           timestamp,
  ADD COLUMN IF NOT EXISTS RegistrationAddressID  integer,
  ADD COLUMN IF NOT EXISTS ContactInfo            varchar(255),
  ADD COLUMN IF NOT EXISTS INN                    varchar(20),
  ADD COLUMN IF NOT EXISTS IERegCertificateNumber varchar(50),
  ADD COLUMN IF NOT EXISTS IERegCertificateDate   timestamp,
  ADD COLUMN IF NOT EXISTS IsNoneDomestic         boolean;

-- Readings of meters.
CREATE TABLE Архив_показаний_приборов (
  Код_показания_прибора         serial PRIMARY KEY,
  Код_прибора                   integer,
  Дата                          timestamp,
  Код_измеряемой_характеристики integer,
  Значение                      double precision,
  Код_типа_прибора              integer
);
CREATE INDEX Архив_показаний_приборов_прибор ON Архив_показаний_приборов (Код_прибора);

-- Switchings of switching devices.
CREATE TABLE Архив_коммутаций (
  Код_коммутации      serial PRIMARY KEY,
  Код_коммутатора     integer,
  Код_типа_коммутации integer,
  Старое_состояние    boolean,
  Новое_состояние     boolean,
  Дата                timestamp,
  Пользователь        varchar(255)
);
CREATE INDEX Архив_коммутаций_коммутатор ON Архив_коммутаций (Код_коммутатора, Дата);
