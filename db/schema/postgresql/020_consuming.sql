-- Consumers (energy-receiving installations, network objects) and consuming
-- objects (premises supplied under a contract), linked many to many with a
-- standby flag. "GUID_источника", "Модель_нагрузки" and
-- "Использовать_стат_хар" are optional: the consumer writes and reads them
-- only when the table has them. "Суточный_график" holds the daily graph as
-- text ("n;P:Q;...").

CREATE TABLE Потребитель (
  Код_потребителя       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Pnom                  double precision,
  Qnom                  double precision,
  Unom                  double precision,
  GUID_источника        varchar(38),
  Pmin                  double precision,
  Qmin                  double precision,
  Qnom_тангенс          boolean,
  Qmin_тангенс          boolean,
  InomA                 double precision,
  InomB                 double precision,
  InomC                 double precision,
  CosFnom               double precision,
  IminA                 double precision,
  IminB                 double precision,
  IminC                 double precision,
  CosFmin               double precision,
  Характеристика_Ap     double precision,
  Характеристика_Bp     double precision,
  Характеристика_Cp     double precision,
  Характеристика_Aq     double precision,
  Характеристика_Bq     double precision,
  Характеристика_Cq     double precision,
  Суточный_график       text,
  Модель_нагрузки       integer,
  Использовать_стат_хар boolean
);

CREATE TABLE ConsumingObjects (
  ID               serial PRIMARY KEY,
  Name             varchar(255),
  TypeID           integer,
  Category         integer,
  BuildingID       integer,
  SupplyContractID integer REFERENCES SupplyContracts (ContractID) ON DELETE SET NULL,
  AddressID        integer
);

CREATE TABLE ConsumingObjectConsumers (
  ConsumerID        integer NOT NULL REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  ConsumingObjectID integer NOT NULL REFERENCES ConsumingObjects (ID) ON DELETE CASCADE,
  IsStandby         boolean,
  PRIMARY KEY (ConsumerID, ConsumingObjectID)
);
CREATE INDEX ConsumingObjectConsumers_объект ON ConsumingObjectConsumers (ConsumingObjectID);
