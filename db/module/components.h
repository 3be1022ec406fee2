/*
 * Lists the data module's query and table components as two X-macros, so that the constructor in
 * work_module.cpp and ComponentNames expand the same rows and cannot drift apart. A row's name
 * becomes a member with an F in front, the component's own name and its key in the module's
 * lookup; a table row adds the database table and a mask of the flags below. The constructor tests
 * that mask once, as it creates the component. ComponentNames returns the two connections first,
 * then the queries, then the tables, each list in the order written here.
 */
#pragma once
// The components of the data module, in the order the module defines them.
// X(Name) for queries; X(Name, "table", flags) for tables (a kind's dictionary by KindOf).

namespace tavex {

// Marks of a table component.
enum TDBComponentFlag : int {
  // The constructor hangs ShortenTableIdent on BeforeOpen, so the name is settled at each open by
  // the mode in force then. A table named Объект opens as ExistingObjects with the
  // existing-objects-only mode on, and as Объект with it off. A longer name such as
  // Справочник_проводов is one identifier, underscore included, and passes unchanged; on such a
  // row the flag matters once a caller puts another table name into the component. The values are
  // single bits, so that a row can join several with |.
  dcfShorten = 1,       // BeforeOpen rewrites the table name
  // Tested in the negative: a row without this bit is attached to the main connection as it is
  // created, a row with it is left with none. The table name is still set and the component still
  // entered in the lookup, so it can be found by name, but it needs a connection before it is
  // opened. CableLayoutTable is the row that uses it. The bit does not switch off the handler,
  // cursor or lock that the same mask may ask for.
  dcfNoConnection = 2,  // no connection until a caller sets one
  // Sets the cursor type to ctStatic; without the bit the constructor leaves the cursor type
  // alone. In ADO a static cursor works on a snapshot, so rows that others change after the open
  // are seen only once the table is opened again. RigelDictTable has dcfShorten | dcfStatic = 1 |
  // 4 = 5: 5 & 1 and 5 & 4 are non-zero, so it gets both the rewriting handler and the static
  // cursor.
  dcfStatic = 4,        // static cursor
  // Sets the lock type to ltPessimistic, which in ADO locks a record when its edit begins and not
  // only when it is posted. DictEditTable has dcfShorten | dcfPessimistic = 1 | 8 = 9: it is
  // connected (9 & 2 is 0), gets the handler (9 & 1 is 1), keeps its cursor type (9 & 4 is 0) and
  // takes the lock (9 & 8 is 8). A further flag needs the next free bit, 16, and its own test in
  // the constructor's table macro, or it has no effect.
  dcfPessimistic = 8,   // pessimistic lock
};

}  // namespace tavex

// ObjectsQuery here yields the member FObjectsQuery and the key "ObjectsQuery", so a name must be
// a valid identifier and must not repeat. A row carries no SQL: the text is set on the component
// later. CableLayoutTypeQuery, GrounderMaterialQuery, WireMaterialQuery and PipeMaterialQuery are
// also named directly in the constructor, which gives them their text, and ConnectionQuery is what
// the connection set-up reads through; renaming or removing one of these means changing
// work_module.cpp too. Each line but the last must end in the backslash, or the list is cut short
// there.
#define TAVEX_DBWORKMODULE_QUERIES(X)                                                                  \
  X(ObjectsQuery) X(ComputeQuery) X(ReportsQuery) X(WorksQuery) X(ReportsQuery2) X(ConnectionQuery)    \
  X(ReportsQuery3) X(DefenceQuery) X(MeasureQuery) X(CableLayoutTypeQuery) X(DefectQuery)              \
  X(GrounderMaterialQuery) X(WireMaterialQuery) X(PipeMaterialQuery) X(LegalEntityQuery)               \
  X(ObjectSelectQuery) X(ObjectModifyQuery) X(ObjectSelectQuery2) X(ObjectsQuery2)

// The component name must not repeat, but the database table may: IndicationsTable and ArchTable
// are two components over Архив_показаний_приборов, each with its own state. The second argument
// is an expression evaluated while the constructor runs, so KindOf(potCell).Dictionary takes the
// name from the kind's entry, and a file that expands this argument needs KindOf and the pot names
// declared. The text goes through fromUtf8, so the literals must stay UTF-8. A mask of 0 gives a
// connected table with no handler. LimitTable is also named in the constructor, which adds a check
// before its records are posted.
#define TAVEX_DBWORKMODULE_TABLES(X)                                                          \
  X(WireDictTable, "Справочник_проводов", dcfShorten)                                         \
  X(StationsDictTable, "Справочник_типов_подстанций", dcfShorten)                             \
  X(SectionsTable, "Секция", 0)                                                               \
  X(BusTable, "Шина", 0)                                                                      \
  X(FillTable, "", dcfShorten)                                                                \
  X(OrgsTable, "Организация", 0)                                                              \
  X(DispTable, "Диспетчерское_управление", 0)                                                 \
  X(CellDictTable, KindOf(potCell).Dictionary, dcfShorten)                                    \
  X(FactoriesDictTable, "Справочник_заводов_изготовителей", dcfShorten)                       \
  X(SyncMachineTable, "Синхронная_машина", 0)                                                 \
  X(RegulatorTable, "Регулятор_Кт", 0)                                                        \
  X(OilDictTable, "Справочник_марок_масла", dcfShorten)                                       \
  X(DictTable, "", dcfShorten)                                                                \
  X(OilCoolerTable, "Устройство_охлаждения_масла", 0)                                         \
  X(OilCleanerTable, "Маслоочистительная_установка", 0)                                       \
  X(InputTable, "Ввод", 0)                                                                    \
  X(OilInputDictTable, KindOf(potOilInput).Dictionary, dcfShorten)                            \
  X(SolidInputDictTable, KindOf(potSolidInput).Dictionary, dcfShorten)                        \
  X(SyncGeneratorTable, "Синхронный_генератор", 0)                                            \
  X(SyncCompensatorTable, "Синхронный_компенсатор", 0)                                        \
  X(SyncMotorTable, "Синхронный_двигатель", 0)                                                \
  X(AsyncMotorTable, "Асинхронный_двигатель", 0)                                              \
  X(SyncGeneratorDictTable, "Спр_синхронных_генераторов", 0)                                  \
  X(SyncCompensatorDictTable, "Спр_синхронных_компенсаторов", 0)                              \
  X(SyncMotorDictTable, "Спр_синхронных_двигателей", 0)                                       \
  X(AsyncMotorDictTable, "Спр_асинхронных_двигателей", 0)                                     \
  X(Trans2WDictTable, KindOf(potTransformer2W).Dictionary, dcfShorten)                        \
  X(Trans3WDictTable, KindOf(potTransformer3W).Dictionary, dcfShorten)                        \
  X(AutoTransTable, "Автотрансформатор", 0)                                                   \
  X(AutoTransDictTable, KindOf(potAutoTransformer).Dictionary, dcfShorten)                    \
  X(TransSWTable, "Трансформатор_расщ_обм", 0)                                                \
  X(TransSWDictTable, KindOf(potTransformerSW).Dictionary, dcfShorten)                        \
  X(ClimaticImpDictTable, "Справочник_климатических_исполнений", dcfShorten)                  \
  X(AllocCatDictTable, "Справочник_категорий_размещения", dcfShorten)                         \
  X(SwitchingDictTable, "Справочник_типов_коммутаций", dcfShorten)                            \
  X(SuppDictTable, "Справочник_видов_опор", dcfShorten)                                       \
  X(PortalTable, "Портал", 0)                                                                 \
  X(CurrentTransDictTable, KindOf(potCurrentTransformer).Dictionary, dcfShorten)              \
  X(AccurCurrentTransDictTable, "Справочник_классов_точности_тр_тока", dcfShorten)            \
  X(VoltageTransDictTable, KindOf(potVoltageTransformer).Dictionary, dcfShorten)              \
  X(ArmatureTable, "Арматура", 0)                                                             \
  X(KnifeSwitchTable, "Рубильник", 0)                                                         \
  X(ContactorTable, "Контактор", 0)                                                           \
  X(ConsumerTable, "Потребитель", 0)                                                          \
  X(ConsumingObjectDictTable, "ConsumingObjectTypes", dcfShorten)                             \
  X(WorksTable, "Работа", 0)                                                                  \
  X(WorksDictTable, "Справочник_видов_работ", dcfShorten)                                     \
  X(DefectsTable, "Неисправность", 0)                                                         \
  X(DefectsDictTable, "Справочник_типов_неисправностей", dcfShorten)                          \
  X(MeasuresTable, "Измерение", 0)                                                            \
  X(MeasuresDictTable, "Справочник_типов_измерений", dcfShorten)                              \
  X(DictEditTable, "", dcfShorten | dcfPessimistic)                                           \
  X(CableDictTable, "Справочник_кабелей", dcfShorten)                                         \
  X(CurrentReactorTable, "Реактор_токоограничивающий", 0)                                     \
  X(ShuntReactorTable, "Реактор_шунтирующий", 0)                                              \
  X(EarthReactorTable, "Реактор_заземляющий_дугогосящий", dcfShorten)                         \
  X(CapacitorTable, "Батарея_конденсаторов", 0)                                               \
  X(InsulatorTable, "Изолятор", 0)                                                            \
  X(CausesTable, "Причина_неисправности", 0)                                                  \
  X(CauseDictTable, "Справочник_причин_неисправностей", dcfShorten)                           \
  X(DictLookUpTable, "", dcfShorten)                                                          \
  X(SolenoidStarterTable, "Магнитный_пускатель", 0)                                           \
  X(DischargerTable, "Разрядник", 0)                                                          \
  X(LinearControlTable, "Линейный_регулятор", 0)                                              \
  X(LinearControlDictTable, KindOf(potLinearControl).Dictionary, dcfShorten)                  \
  X(PreventerTable, "Предохранитель", 0)                                                      \
  X(GroundingMatTable, "Контур_заземления", 0)                                                \
  X(RopeDictTable, "Справочник_марок_тросов", dcfShorten)                                     \
  X(MeterTable, "Измерительный_прибор", 0)                                                    \
  X(IndicationsTable, "Архив_показаний_приборов", 0)                                          \
  X(LimitTable, "Пределы_измеряемых_величин", dcfStatic)                                      \
  X(MeasurandDictTable, "Справочник_измеряемых_характеристик", dcfShorten | dcfStatic)        \
  X(ChangesTable, "Архив_изменений", 0)                                                       \
  X(RFFilterTable, "Высокочастотный_заградитель", 0)                                          \
  X(OilSwitchDictTable, KindOf(potOilSwitch).Dictionary, dcfShorten)                          \
  X(VacuumSwitchDictTable, KindOf(potVacuumSwitch).Dictionary, dcfShorten)                    \
  X(AirSwitchDictTable, KindOf(potAirSwitch).Dictionary, dcfShorten)                          \
  X(GasSwitchDictTable, KindOf(potGasSwitch).Dictionary, dcfShorten)                          \
  X(ElectromagneticSwitchDictTable, KindOf(potElectromagneticSwitch).Dictionary, dcfShorten)  \
  X(LoadSwitchDictTable, KindOf(potLoadSwitch).Dictionary, dcfShorten)                        \
  X(VoltageTransGroupTable, "Группа_ТН", 0)                                                   \
  X(DefenceTable, "УРЗА", 0)                                                                  \
  X(DefTypesDictTable, KindOf(potDefence).Dictionary, dcfShorten)                             \
  X(AccountDeviceTable, "Прибор_учета", 0)                                                    \
  X(TariffDictTable, "Справочник_тарифов", 0)                                                 \
  X(TariffTable, "Тарифы_потребителей", 0)                                                    \
  X(TariffAccountDeviceTable, "Тариф_Прибор_учета", 0)                                        \
  X(ArchTable, "Архив_показаний_приборов", 0)                                                 \
  X(EngineTable, "Двигатель", 0)                                                              \
  X(AddEqTable, "Доп_оборудование", 0)                                                        \
  X(AutoSwitchDictTable, KindOf(potAutoSwitch).Dictionary, 0)                                 \
  X(LoadSchemeDictTable, "Справочник_схем_соединения_нагрузки_ТТ", 0)                         \
  X(ElectricCouplTable, "Связи", 0)                                                           \
  X(ElectricTypeDictTable, "Типы_связей", 0)                                                  \
  X(BuildingDoorTable, "Дверь_строения", 0)                                                   \
  X(WireParamTable, "Спр_парам_проводов", dcfShorten)                                         \
  X(UnomIDClassTable, "Справочник_классов_напряжения", dcfShorten)                            \
  X(LineSegmentDictTable, "Спр_типов_участков", 0)                                            \
  X(CellGroupTable, "Группа_ячейки", 0)                                                       \
  X(CableLayoutTable, "Спр_условий_прокладки", dcfNoConnection)                               \
  X(SupplyContractTable, "SupplyContracts", 0)                                                \
  X(ConsumingObjectConsumersTable, "ConsumingObjectConsumers", 0)                             \
  X(LegalEntityTable, "LegalEntities", 0)                                                     \
  X(StorageTable, "Склад", 0)                                                                 \
  X(DriveTypeTable, "Справочник_типов_приводов", dcfShorten)                                  \
  X(AnchorPlateTable, "Справочник_анкерных_плит", dcfShorten)                                 \
  X(RigelDictTable, "Справочник_ригелей", dcfShorten | dcfStatic)                             \
  X(PostDictTable, "Справочник_видов_стоек", dcfShorten | dcfStatic)                          \
  X(DischargerGroupTable, "Группа_разрядников", 0)
