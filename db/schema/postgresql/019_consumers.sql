-- Meters, supply contracts and tariffs. A meter's row goes with its row in
-- "Объект"; a NULL bound or coefficient means it is not in use. A contract's
-- account devices and tariffs go with the contract, a tariff's devices with
-- the tariff. Device ids are object ids of meters; they carry no reference,
-- since a contract may name a device before its meter is stored.

CREATE TABLE Измерительный_прибор (
  Код_прибора                   integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_прибора              integer,
  Код_измеряемой_характеристики integer,
  Нижний_порог                  double precision,
  Верхний_порог                 double precision,
  Коэффициент_поправки          double precision,
  Номер_в_Госреестре            varchar(255),
  Схема_включения               varchar(255),
  Номер_пломбы                  varchar(255),
  Работает_по_программе         boolean,
  Наличие_электронной_пломбы    boolean
);

CREATE TABLE SupplyContracts (
  ContractID       serial PRIMARY KEY,
  ContractNumber   varchar(255),
  LegalEntityID    integer,
  UseDirectAccount boolean,
  ContractDate     timestamp,
  EnergoCompanyID  integer,
  Pmax             double precision
);

-- One row per account device of a contract, with its kind of account.
CREATE TABLE Прибор_учета (
  SupplyContractID integer NOT NULL REFERENCES SupplyContracts (ContractID) ON DELETE CASCADE,
  Код_прибора      integer NOT NULL,
  Вид_учета        boolean,
  PRIMARY KEY (SupplyContractID, Код_прибора)
);

CREATE TABLE Тарифы_потребителей (
  Код_тарифа_потребителя serial PRIMARY KEY,
  Код_тарифа             integer,
  SupplyContractID       integer REFERENCES SupplyContracts (ContractID) ON DELETE CASCADE,
  Начало_расчета         timestamp,
  Окончание_расчета      timestamp,
  Приоритет              integer
);
CREATE INDEX Тарифы_потребителей_договор ON Тарифы_потребителей (SupplyContractID);

-- One row per device of a tariff, with its accounting coefficient.
CREATE TABLE Тариф_Прибор_учета (
  Код_тарифа_потребителя integer NOT NULL REFERENCES Тарифы_потребителей (Код_тарифа_потребителя) ON DELETE CASCADE,
  Код_прибора            integer NOT NULL,
  SupplyContractID       integer NOT NULL,
  Коэффициент_учета      double precision,
  PRIMARY KEY (Код_тарифа_потребителя, Код_прибора, SupplyContractID)
);
CREATE INDEX Тариф_Прибор_учета_договор ON Тариф_Прибор_учета (SupplyContractID, Код_прибора);
