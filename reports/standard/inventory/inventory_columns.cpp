/*
 * Builds the columns of the inventory lists for power equipment and lines. The Add... functions
 * serve two passes: a null object appends their headings, and a given object appends its values in
 * the same order, both driven by one table that Emit walks. AddEquipmentColumns chains the common,
 * passport and kind-specific groups for a type code, while AddLineColumns stands on its own.
 * Values travel as text plus an optional number and date mark, which TInventoryList keeps by
 * position. Commissioning dates and substations come from SQL, either per object or from the
 * context once PrefetchInventoryFacts has filled it, so the prefetch has to run before the value
 * pass.
 */
#include "reports/standard/inventory/inventory_columns.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/switching_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

TInventoryValue TInventoryValue::Number(double Value) {
  TInventoryValue v(GeneralNumber(Value));
  // An infinity or NaN keeps its text but gets no number, so a reader of the numeric side sees it
  // as plain text and never has to deal with a non-finite value.
  if (std::isfinite(Value)) v.Value = Value;
  return v;
}

namespace {
// Declared ahead because TInventoryValue::Date needs it above its definition; the unnamed
// namespaces of one translation unit are the same one, so both declarations mean one function.
QString DateText(double Value);
}  // namespace

// Zero stands for "no date" here: it yields an empty text and neither a number nor the date mark.
// The map lookups below rely on this, since a missing object reads as 0.0 from the hash.
TInventoryValue TInventoryValue::Date(double Value) {
  TInventoryValue v(DateText(Value));
  if (Value != 0 && std::isfinite(Value)) {
    // The raw value is kept beside the localized text, so a consumer can still sort or format the
    // date without parsing what the locale produced.
    v.Value = Value;
    v.IsDate = true;
  }
  return v;
}

TInventoryValue TInventoryValue::Integer(int64_t Value) {
  TInventoryValue v(QString::number(Value));
  // The number side is a double, which holds integers exactly up to 2^53 in magnitude; the text
  // above is made from the integer itself and is exact beyond that too.
  v.Value = static_cast<double>(Value);
  return v;
}

// Appends the text and files its number and date mark under the same position. A plain text leaves
// no trace in FNumbers or FDates, which is how Number later tells "no number" from a real zero.
TInventoryList& TInventoryList::operator<<(const TInventoryValue& Entry) {
  // Before the append, size() is the index the new text is about to take. Moving append above
  // these two lines would file the number one position too far: in a list of 3 texts the new entry
  // is 3, not 4.
  if (Entry.Value) FNumbers.insert(size(), *Entry.Value);
  // A position is marked as a date only together with a stored number, so a date mark always has a
  // value behind it.
  if (Entry.Value && Entry.IsDate) FDates.insert(size());
  append(Entry.Text);
  return *this;
}

// A position without a stored number gives nullopt rather than 0, so callers can keep an empty
// cell apart from a measured zero.
std::optional<double> TInventoryList::Number(qsizetype Index) const {
  const auto found = FNumbers.constFind(Index);
  if (found == FNumbers.cend()) return std::nullopt;
  return *found;
}

// Puts an entry back together from the three places operator<< spread it over. For an index out of
// range value() gives an empty string, so the result is an empty text rather than a failed access.
TInventoryValue TInventoryList::Entry(qsizetype Index) const {
  TInventoryValue entry(value(Index));
  entry.Value = Number(Index);
  entry.IsDate = IsDate(Index);
  return entry;
}

// Copies the chosen entries in the order of Positions, repeats included. Pushing whole entries
// through operator<< gives the numbers and date marks new keys: for {2, 0} the entry from position
// 2 lands at 0 with its number, which picking out the texts alone would lose.
TInventoryList TInventoryList::Entries(const QList<int32_t>& Positions) const {
  TInventoryList entries;
  for (int32_t p : Positions) entries << Entry(p);
  return entries;
}

namespace {

TInventoryValue Num(double Value) { return TInventoryValue::Number(Value); }
TInventoryValue Int(int64_t Value) { return TInventoryValue::Integer(Value); }
QString YesNo(bool Value) { return Value ? QStringLiteral("Да") : QStringLiteral("Нет"); }

// The system's short date, and its long time when the time is not midnight.
QString DateText(double Value) {
  // Checked before the conversion, because 0 would otherwise be shown as a real calendar day.
  if (Value == 0) return QString();
  const QDateTime moment = DateTimeToQDateTime(Value);
  const QLocale locale = QLocale();
  QString text = locale.toString(moment.date(), QLocale::ShortFormat);
  // The fraction of the value is the time of day, so 45000.5 gets a time after the date and 45000
  // shows the date alone.
  if (Value != std::floor(Value)) text += u' ' + locale.toString(moment.time(), QLocale::LongFormat);
  return text;
}

// Asks the object for the interface a column group reads and throws when it has none, so the
// getters in the tables can use the pointer without checks. Object itself must not be null: the
// error text reads its id and type. Emit guarantees that by reading the state only in the value
// pass.
template <class I>
ComPtr<I> Need(IPowerObject* Object) {
  ComPtr<I> typed = ComPtr<IPowerObject>(Object).As<I>();
  if (!typed)
    throw Exception(QStringLiteral("Объект %1 (%2) не поддерживает интерфейс отчета")
                        .arg(Object->Id())
                        .arg(Object->ObjectTypeString()));
  return typed;
}

// One builder's table: a heading and the text of the value, read from the
// state the builder reads once per object (the interface and its records).
template <class S>
using TColumnTable = std::vector<std::pair<QString, std::function<TInventoryValue(const S&)>>>;

// Runs one table in either mode. With no object it appends the headings; otherwise it reads the
// state once and lets each column's function take its value from it. Headings and values come from
// the same rows in the same order, so a column added or moved in a table stays aligned in both
// passes.
template <class S, class Read>
int32_t Emit(TInventoryList& List, IPowerObject* Object, const TColumnTable<S>& Table, Read ReadState) {
  if (!Object) {
    for (const auto& column : Table) List << column.first;
  } else {
    // Read once per object, not once per column, because ReadState may fetch a type record or look
    // up a dictionary. It is not called in the heading pass, where there is no object to ask.
    const S state = ReadState();
    for (const auto& column : Table) List << column.second(state);
  }
  // The count does not depend on the mode, so a caller can add up group widths from the heading
  // pass and use them for the values.
  return static_cast<int32_t>(Table.size());
}

// Looks up the "Описание" text of one dictionary row. Each call is a lookup of its own, so it
// belongs in a ReadState function, which runs once per object, rather than in a column's function.
QString Dictionary(const char* Table, const char* Key, int32_t ID) {
  TVariant value;
  GetFieldValueByID(QString::fromUtf8(Table), QString::fromUtf8(Key), QStringLiteral("Описание"), ID, value);
  return VarToStr(value);
}

// A statement on a query of its own over the work module's connection.
void TempQueryRows(const QString& Sql, const std::function<void(TADOQuery&)>& Row) {
  // A local query object keeps this loop independent of other queries on the connection. Errors
  // pass through to the caller; ReadDates and ReadStations both catch them. The row function gets
  // the query itself and should only read fields, since the loop here moves the cursor.
  TADOQuery query;
  query.SetConnection(DBWorkModule->ADOConnection());
  query.SetSQL(Sql);
  query.Open();
  for (query.First(); !query.Eof(); query.Next()) Row(query);
}

// The commissioning date of an object is the earliest actual start among its works. The condition
// is pasted in as it is and has to name the column with its table, as in "Работа.Код_объекта =
// 15".
QString CreationDateSql(const QString& Condition) {
  return QStringLiteral("SELECT Код_объекта, MIN(Дата_начала_по_факту) as CreationDate FROM Работа WHERE ") +
         Condition + QStringLiteral(" GROUP BY Код_объекта");
}

// Finds the substation an object stands in, with its name and address. In the query obj2 is the
// object asked about and obj its substation, so conditions must be written on obj2.
QString StationSql(const QString& Condition) {
  // A substation keeps its address as a reference to the address parts;
  // the text is the address's full view.
  const QString p = SQLDialect()->SQLFuncSchema;
  // Both database functions are prefixed with the dialect's schema text, because the way to
  // qualify a function differs between database servers. The inner joins drop an object that has
  // no substation: it returns no row, and its two passport columns end up empty.
  return QStringLiteral("SELECT obj2.Код_объекта, obj.Наименование as StationName, ") + p +
         QStringLiteral("GetAddressFullView(station.AddressID) as StationAddress\r"
                        "FROM Объект obj2\r"
                        "INNER JOIN Объект obj ON obj.Код_объекта = ") +
         p +
         QStringLiteral("GetObjectSubstationID(obj2.Код_объекта)\r"
                        "INNER JOIN Подстанция station ON station.Код_подстанции = obj.Код_объекта\r"
                        "WHERE ") +
         Condition;
}

// Adds the dates found to the map and leaves other entries as they are, so it can be called once
// per batch. A failed query is logged and not passed on: the list is still built, with the date
// column empty for the objects that got no entry.
void ReadDates(const QString& Condition, QHash<int32_t, double>& Dates) {
  try {
    TempQueryRows(CreationDateSql(Condition), [&](TADOQuery& q) {
      const TField& date = q.FieldByName(QStringLiteral("CreationDate"));
      // MIN over works that have no actual start is NULL. Such an object is left out of the map
      // and later reads as 0, the value for "no date".
      if (!date.IsNull()) Dates.insert(q.FieldByName(QStringLiteral("Код_объекта")).AsInteger(), date.AsFloat());
    });
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Ошибка определении даты ввода в эксплуатацию: %1").arg(QString::fromUtf8(e.what())));
  }
}

// The counterpart of ReadDates for substations, with the same treatment of errors: rows read
// before a failure stay in the map, and the rest of the report goes on without the missing ones.
void ReadStations(const QString& Condition, QHash<int32_t, TInventoryColumnContext::TStation>& Stations) {
  try {
    TempQueryRows(StationSql(Condition), [&](TADOQuery& q) {
      const int32_t id = q.FieldByName(QStringLiteral("Код_объекта")).AsInteger();
      // The first row of an object wins, so a join that returns several rows for one id does not
      // replace what is already stored.
      if (!Stations.contains(id))
        Stations.insert(id, {q.FieldByName(QStringLiteral("StationName")).AsString(),
                             q.FieldByName(QStringLiteral("StationAddress")).AsString()});
    });
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Ошибка при поиске подстанции, в которой установлен трансформатор: %1")
                   .arg(QString::fromUtf8(e.what())));
  }
}

// Takes the date from the prefetched map or asks the database for this one object. The separate
// query costs a round trip per row, which is why long lists prefetch first.
TInventoryValue CreationDate(IPowerObject* Object, const TInventoryColumnContext& Context) {
  // Once the context is prefetched, an id missing from the map means "no date" and is not queried
  // again.
  if (Context.Prefetched) return TInventoryValue::Date(Context.CreationDates.value(Object->Id()));
  QHash<int32_t, double> dates;
  ReadDates(QStringLiteral("Работа.Код_объекта = ") + QString::number(Object->Id()), dates);
  return TInventoryValue::Date(dates.value(Object->Id()));
}

// The same two ways as CreationDate: the map when prefetched, otherwise a query for one id. An
// object without a substation gets a default TStation, whose texts are empty.
TInventoryColumnContext::TStation Station(IPowerObject* Object, const TInventoryColumnContext& Context) {
  if (Context.Prefetched) return Context.Stations.value(Object->Id());
  QHash<int32_t, TInventoryColumnContext::TStation> stations;
  ReadStations(QStringLiteral("obj2.Код_объекта = ") + QString::number(Object->Id()), stations);
  return stations.value(Object->Id());
}

}  // namespace

// Loads the dates and substations of a whole list in batches, so the value pass needs no query per
// object for them. Ids has to hold every object that will be shown: one left out gets empty cells,
// because the context no longer falls back to single queries. The maps are added to, not cleared,
// so several calls can fill one context.
void PrefetchInventoryFacts(const QList<int32_t>& Ids, TInventoryColumnContext& Context) {
  // Set even when Ids is empty or a batch fails; from here on the maps are taken as the full
  // answer.
  Context.Prefetched = true;
  // Batches keep each IN list to at most 1000 ids, as servers limit the length of such lists. With
  // 2500 ids the loop runs from 0, 1000 and 2000, and mid() cuts the last batch to 500. With no
  // ids the loop does not run, so no empty "in ()" is sent.
  for (qsizetype from = 0; from < Ids.size(); from += 1000) {
    const QString list = IdListText(Ids.mid(from, 1000));
    ReadDates(QStringLiteral("Работа.Код_объекта in (") + list + u')', Context.CreationDates);
    ReadStations(QStringLiteral("obj2.Код_объекта in (") + list + u')', Context.Stations);
  }
}

// Gives the object's own voltage class or, when that is 0, the class of the nearest owner that has
// one. The climb goes through switchgear parts only and gives 0 when it leaves them without
// finding a class. Results are kept per owner in the context, so the many devices of one cell do
// not repeat the climb.
int32_t InventoryVoltageClass(IPowerObject* Object, const TInventoryColumnContext& Context) {
  // These owner types pass their voltage on to what they hold. The first owner of another type
  // ends the climb, so a class set on something higher up is not taken for the object's own.
  static const QList<PowerObjectTypesConstants> switchgearParts{potDispatchDevice, potHangingSection, potSection, potCell,
                                              potCurrentTransGroup, potVoltageTransGroup, potRFFilterGroup};
  int32_t found = Object->UnomID();
  // Owners visited in this call. The list both receives the result at the end and stops the climb
  // if the chain of owners ever returns to one already seen.
  QList<int32_t> asked;
  // When the object has its own class, the loop starts with a null owner and does not run, which
  // also leaves the cache untouched.
  for (ComPtr<IPowerObject> owner = found ? ComPtr<IPowerObject>() : Object->OwnerObject();
       owner && switchgearParts.contains(owner->ObjectTypeID()) && !asked.contains(owner->Id());
       owner = owner->OwnerObject()) {
    const auto known = Context.OwnerClasses.constFind(owner->Id());
    // A cached 0 counts as an answer too: it says the chain above that owner was already climbed
    // without a class, so there is no reason to climb it again.
    if (known != Context.OwnerClasses.cend()) {
      found = *known;
      break;
    }
    asked << owner->Id();
    if ((found = owner->UnomID()) != 0) break;
  }
  // What was found holds for each owner passed on the way. If cell 7 has class 0 and its section 5
  // has class 4, both 7 and 5 are stored with 4, and the next device in cell 7 stops at the first
  // step. Entries are not checked again, so a context reused after an owner's class changes still
  // gives the former one.
  for (int32_t id : asked) Context.OwnerClasses.insert(id, found);
  return found;
}

// Kinds that get the AddPowerTransformerColumns group. An object of a listed kind must support
// IPowerTransformer, or its value pass throws in Need. The linear regulator is listed here and
// also has a group of its own.
constexpr PowerObjectTypesConstants kPowerTransformerKinds[] = {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                              potLinearControl};
// Kinds that get the switching counter. The list is wider than the kinds sent to AddSwitchColumns:
// disconnectors, knife switches, contactors and starters are counted too, though their type
// columns come from other functions. Objects of a kind added here must support IPowerCommutator.
constexpr PowerObjectTypesConstants kCommutatorKinds[] = {potOilSwitch,   potVacuumSwitch,    potAirSwitch,
                                        potGasSwitch,   potLoadSwitch,      potDisconnector,
                                        potKnifeSwitch, potContactor,       potSolenoidStarter,
                                        potElectromagneticSwitch, potAutoSwitch};

bool IsPowerTransformerKind(PowerObjectTypesConstants Code) {
  return std::find(std::begin(kPowerTransformerKinds), std::end(kPowerTransformerKinds), Code) !=
         std::end(kPowerTransformerKinds);
}
bool IsCommutatorKind(PowerObjectTypesConstants Code) {
  return std::find(std::begin(kCommutatorKinds), std::end(kCommutatorKinds), Code) != std::end(kCommutatorKinds);
}

// Appends the eight columns shared by the equipment kinds: seven from the table and the
// commissioning date. They rely on IPowerObject alone, so no interface is asked for and nothing
// here throws for an unusual type.
int32_t AddCommonColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context) {
  // Plain borrowed pointers are enough, since the state lives only while Emit runs and both the
  // object and the context belong to the caller.
  struct S {
    IPowerObject* O;
    const TInventoryColumnContext* C;
  };
  // Static because the headings do not depend on the arguments: the table is built on the first
  // call and reused for later rows. Its functions must therefore capture nothing from a call;
  // whatever they need comes in through the state.
  static const TColumnTable<S> table{
      // The owners' names read as the inventory lists show them, without
      // the stored separators.
      {QStringLiteral("Размещение"), [](const S& s) { return s.O->Placement().replace(u'|', u' '); }},
      {QStringLiteral("Наименование"), [](const S& s) { return s.O->Name(); }},
      {QStringLiteral("Инвентарный номер"), [](const S& s) { return s.O->InventoryNumber(); }},
      {QStringLiteral("Организация-владелец"), [](const S& s) { return s.O->Owners()->StringList(); }},
      {QStringLiteral("Обслуживающая организация"), [](const S& s) { return s.O->Users()->StringList(); }},
      {QStringLiteral("Диспетчерское управление"), [](const S& s) { return s.O->DispatcherString(); }},
      // An unknown voltage is left empty rather than shown as 0 kV.
      {QStringLiteral("Uном"),
       [](const S& s) {
         const int32_t c = InventoryVoltageClass(s.O, *s.C);
         return c ? Num(VoltageClassToKV(c)) : TInventoryValue(QString());
       }},
  };
  int32_t count = Emit<S>(List, Object, table, [&] { return S{Object, &Context}; });
  // The date stands outside the table because it may need a query, and so has to choose between
  // heading and value itself. It is the last of the group, and the returned count adds one for it.
  List << (Object ? CreationDate(Object, Context) : TInventoryValue(QStringLiteral("Дата ввода")));
  return count + 1;
}

// Appends the passport data of a piece of equipment. The substation is found once in the state and
// serves both the place and the address column; without a prefetch, a getter per column would run
// the same query twice.
int32_t AddEquipmentPassportColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context) {
  struct S {
    ComPtr<IPowerEquipment> O;
    TInventoryColumnContext::TStation Station;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Марка"), [](const S& s) { return s.O->ModelString(); }},
      {QStringLiteral("Место установки"), [](const S& s) { return s.Station.Name; }},
      {QStringLiteral("Адрес установки"), [](const S& s) { return s.Station.Address; }},
      {QStringLiteral("Заводской номер"), [](const S& s) { return s.O->FactoryNumber(); }},
      {QStringLiteral("Завод-изготовитель"), [](const S& s) { return s.O->FactoryString(); }},
      {QStringLiteral("Дата изготовления"), [](const S& s) { return TInventoryValue::Date(s.O->MadeDate()); }},
      {QStringLiteral("Климатическое исполнение и категория размещения"),
       [](const S& s) { return s.O->ClimaticAllocationString(); }},
  };
  return Emit<S>(List, Object, table, [&] { return S{Need<IPowerEquipment>(Object), Station(Object, Context)}; });
}

// Used for the kinds in kPowerTransformerKinds, ahead of the group of the particular kind. The
// interface pointer itself is the state, as no type record is needed here.
int32_t AddPowerTransformerColumns(TInventoryList& List, IPowerObject* Object) {
  using S = ComPtr<IPowerTransformer>;
  static const TColumnTable<S> table{
      {QStringLiteral("Мощность ном., МВА"), [](const S& o) { return Num(o->Snom()); }},
      {QStringLiteral("Марка масла"), [](const S& o) { return o->OilModel().Description; }},
      {QStringLiteral("Тип газовой защиты"), [](const S& o) { return o->GasProtectionTypeString(); }},
      {QStringLiteral("Тип фундамента"), [](const S& o) { return o->BasisTypeString(); }},
  };
  return Emit<S>(List, Object, table, [&] { return Need<IPowerTransformer>(Object); });
}

// Adds the single counter column of switching devices. The count is held by the object, so it has
// to be brought up to date before it is read.
int32_t AddCommutatorColumns(TInventoryList& List, IPowerObject* Object) {
  using S = ComPtr<IPowerCommutator>;
  static const TColumnTable<S> table{
      {QStringLiteral("Переключений, раз"), [](const S& o) { return Int(o->SwitchingCount()); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S o = Need<IPowerCommutator>(Object);
    // Refreshed here rather than in the column's function so that it happens once per object and
    // before SwitchingCount is asked. Without it the column would show whatever the object last
    // had loaded.
    o->RefreshCommutations(0);
    return o;
  });
}

// Mixes two sources: the losses, idle current and Uk come from the particular transformer, while
// voltages, sizes, masses and repair periods come from its type record. A new column should read
// from whichever of the two holds the value, O or R.
int32_t AddTwoWindingTransformerColumns(TInventoryList& List, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerTransformer2W> O;
    Transformer2WTypeRecord R;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Ток ХХ, %"), [](const S& s) { return Num(s.O->IdleCurrent()); }},
      {QStringLiteral("Uk, %"), [](const S& s) { return Num(s.O->Uk()); }},
      {QStringLiteral("Потери ХХ, кВт"), [](const S& s) { return Num(s.O->IdleLeakage()); }},
      {QStringLiteral("Потери КЗ, кВт"), [](const S& s) { return Num(s.O->ShortCircuitLeakage()); }},
      {QStringLiteral("Uном ВН, кВ"), [](const S& s) { return Num(s.R.Unom_Hi); }},
      {QStringLiteral("Uном НН, кВ"), [](const S& s) { return Num(s.R.Unom_Lo); }},
      {QStringLiteral("Длина, мм"), [](const S& s) { return Num(s.R.Length); }},
      {QStringLiteral("Высота, мм"), [](const S& s) { return Num(s.R.Height); }},
      {QStringLiteral("Ширина, мм"), [](const S& s) { return Num(s.R.Width); }},
      {QStringLiteral("Полная масса, т"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Масса выемной части, т"), [](const S& s) { return Num(s.R.ExtrWeight); }},
      {QStringLiteral("Масса масла, т"), [](const S& s) { return Num(s.R.OilWeight); }},
      {QStringLiteral("Периодичность кап.ремонта, лет"), [](const S& s) { return Int(s.R.MajorRepairFreq); }},
      {QStringLiteral("Периодичность текущ.ремонта, лет"), [](const S& s) { return Int(s.R.MinorRepairFreq); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerTransformer2W>(Object), {}};
    // Filled in a second step because the record is obtained through the interface pointer just
    // stored. Fetching it once here spares a call for each of the columns that read it.
    s.R = s.O->TransformerType();
    return s;
  });
}

// Serves three-winding transformers, autotransformers and units with a split low winding through
// the same interface. What differs is the meaning of the slots: for potTransformerSW the "Me"
// fields hold НН1 and the "Lo" fields НН2, so the headings change while the getters stay.
int32_t AddThreeWindingTransformerColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerTransformer3W> O;
    Transformer3WTypeRecord R;
  };
  const bool split = Code == potTransformerSW;
  // Chooses the heading for the current code: the Uk_Hi_Me value is headed "Uk ВН-СН" for an
  // ordinary unit and "Uk ВН-НН1" for a split one.
  auto pick = [split](const char* Usual, const char* Split) {
    return QString::fromUtf8(split ? Split : Usual);
  };
  // Not static, unlike the tables above: the headings depend on Code, and a static table would
  // keep those of the first call for the other kinds as well.
  const TColumnTable<S> table{
      {pick("Uk ВН-СН", "Uk ВН-НН1"), [](const S& s) { return Num(s.O->Uk_Hi_Me()); }},
      {pick("Uk ВН-НН", "Uk ВН-НН2"), [](const S& s) { return Num(s.O->Uk_Hi_Lo()); }},
      {pick("Uk СН-НН", "Uk НН1-НН2"), [](const S& s) { return Num(s.O->Uk_Me_Lo()); }},
      {pick("Потери КЗ ВН-СН", "Потери КЗ ВН-НН1"), [](const S& s) { return Num(s.O->ShortCircuitLeakage_Hi_Me()); }},
      {pick("Потери КЗ ВН-НН", "Потери КЗ ВН-НН2"), [](const S& s) { return Num(s.O->ShortCircuitLeakage_Hi_Lo()); }},
      {pick("Потери КЗ СН-НН", "Потери КЗ НН1-НН2"), [](const S& s) { return Num(s.O->ShortCircuitLeakage_Me_Lo()); }},
      {pick("Uном ВН", "Uном ВН"), [](const S& s) { return Num(s.R.Unom_Hi); }},
      {pick("Uном СН", "Uном НН1"), [](const S& s) { return Num(s.R.Unom_Me); }},
      {pick("Uном НН", "Uном НН2"), [](const S& s) { return Num(s.R.Unom_Lo); }},
      {QStringLiteral("Ток ХХ, %"), [](const S& s) { return Num(s.O->IdleCurrent()); }},
      {QStringLiteral("Потери ХХ активные, кВт"), [](const S& s) { return Num(s.O->IdleLeakage()); }},
      {QStringLiteral("Длина, мм"), [](const S& s) { return Num(s.R.Length); }},
      {QStringLiteral("Высота, мм"), [](const S& s) { return Num(s.R.Height); }},
      {QStringLiteral("Ширина, мм"), [](const S& s) { return Num(s.R.Width); }},
      {QStringLiteral("Масса, т"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Масса масла, т"), [](const S& s) { return Num(s.R.OilWeight); }},
      {QStringLiteral("Масса выемной части, т"), [](const S& s) { return Num(s.R.ExtrWeight); }},
      {QStringLiteral("Периодичность кап.ремонта, лет"), [](const S& s) { return Int(s.R.MajorRepairFreq); }},
      {QStringLiteral("Периодичность текущ.ремонта, лет"), [](const S& s) { return Int(s.R.MinorRepairFreq); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerTransformer3W>(Object), {}};
    s.R = s.O->TransformerType();
    return s;
  });
}

// Three columns are shared by the reactor kinds, and the rest follow the kind: 17 columns in total
// for a current-limiting reactor, 7 for a shunt one and 12 for an earthing one. The same Code must
// be given for headings and values, since it picks both the columns and the record to read.
int32_t AddReactorColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerReactor> O;
    CurrentLimitReactorTypeRecord Limit;
    ShuntReactorTypeRecord Shunt;
    EarthingReactorTypeRecord Earthing;
    // The repair periods sit in three unrelated record types. Copying them here lets the shared
    // columns read one place whatever the kind; for another code they stay 0.
    int32_t Major = 0, Minor = 0;
  };
  TColumnTable<S> table{
      {QStringLiteral("Описание"), [](const S& s) { return s.O->ReactorTypeDesc(); }},
      {QStringLiteral("Периодичность кап. ремонта, лет"), [](const S& s) { return Int(s.Major); }},
      {QStringLiteral("Периодичность текущ. ремонта, лет"), [](const S& s) { return Int(s.Minor); }},
  };
  // Takes std::function by value and moves it into the table. The order of the calls below is the
  // order of the columns in the list.
  auto add = [&table](const char* Heading, std::function<TInventoryValue(const S&)> Value) {
    table.emplace_back(QString::fromUtf8(Heading), std::move(Value));
  };
  if (Code == potCurrentLimitReactor) {
    add("Uном, кВ", [](const S& s) { return Num(s.Limit.Unom); });
    add("Iном, А", [](const S& s) { return Num(s.Limit.Inom); });
    add("Xном, Ом", [](const S& s) { return Num(s.Limit.Xnom); });
    add("Xном ветвей при последовательном соединение, Ом", [](const S& s) { return Num(s.Limit.Xnom_series); });
    add("Xном ветвей при встречных токах, Ом", [](const S& s) { return Num(s.Limit.Xnom_back_current); });
    add("Номинальный коэффициент связи", [](const S& s) { return Num(s.Limit.CouplingCoeff); });
    add("Потери, кВт", [](const S& s) { return Num(s.Limit.Leakage); });
    add("Iэлектродинамический, кА", [](const S& s) { return Num(s.Limit.Ielectrodynamic); });
    add("Iэлектродинамический при встречных токах КЗ, кА",
        [](const S& s) { return Num(s.Limit.Ielectrodynamic_back_current); });
    add("Iтерм, кА", [](const S& s) { return Num(s.Limit.I_Term); });
    add("tтерм, с", [](const S& s) { return Num(s.Limit.t_Term); });
    add("Диметр по бетону, мм", [](const S& s) { return Num(s.Limit.Diameter); });
    add("Высота, мм", [](const S& s) { return Num(s.Limit.Height); });
    add("Масса фазы, кг", [](const S& s) { return Num(s.Limit.Weight); });
  } else if (Code == potShuntReactor) {
    add("Uном, кВ", [](const S& s) { return Num(s.Shunt.Unom); });
    add("Sном, кВА", [](const S& s) { return Num(s.Shunt.Snom); });
    add("Потери мощности, кВт", [](const S& s) { return Num(s.Shunt.Leakage); });
    add("Масса, кг", [](const S& s) { return Num(s.Shunt.Weight); });
  } else if (Code == potEarthingReactor) {
    add("Snom, кВА", [](const S& s) { return Num(s.Earthing.Snom); });
    add("Uсети, кВ", [](const S& s) { return Num(s.Earthing.Unet); });
    add("Uреактора, кВ", [](const S& s) { return Num(s.Earthing.Ureact); });
    add("Предел регулирования нижний, А", [](const S& s) { return Num(s.Earthing.LowerContorlLimit); });
    add("Предел регулирования верхний, А", [](const S& s) { return Num(s.Earthing.UpperControlLimit); });
    add("Высота, мм", [](const S& s) { return Num(s.Earthing.Height); });
    add("Длина, мм", [](const S& s) { return Num(s.Earthing.Length); });
    add("Ширина, мм", [](const S& s) { return Num(s.Earthing.Width); });
    add("Масса, кг", [](const S& s) { return Num(s.Earthing.Weight); });
  }
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerReactor>(Object), {}, {}, {}};
    // The interface offers a getter per kind, and only the one that matches Code is called. The
    // other two records stay value-initialized, and no column of the table built above reads them.
    if (Code == potCurrentLimitReactor) {
      s.Limit = s.O->CurrentLimitReactorType();
      s.Major = s.Limit.MajorRepairFreq, s.Minor = s.Limit.MinorRepairFreq;
    } else if (Code == potShuntReactor) {
      s.Shunt = s.O->ShuntReactorType();
      s.Major = s.Shunt.MajorRepairFreq, s.Minor = s.Shunt.MinorRepairFreq;
    } else if (Code == potEarthingReactor) {
      s.Earthing = s.O->EarthingReactorType();
      s.Major = s.Earthing.MajorRepairFreq, s.Minor = s.Earthing.MinorRepairFreq;
    }
    return s;
  });
}

// The yes and no texts are taken from the context, so the list that asks for the columns decides
// how a flag is worded. The pointer to the context is used only inside Emit.
int32_t AddCapacitorBankColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context) {
  struct S {
    ComPtr<IPowerCapacitorBank> O;
    const TInventoryColumnContext* C;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Количество конденсаторов"), [](const S& s) { return Int(s.O->CapacitorCount()); }},
      {QStringLiteral("Продольной компенсации"),
       [](const S& s) { return s.O->IsLinear() ? s.C->TrueText : s.C->FalseText; }},
  };
  return Emit<S>(List, Object, table, [&] { return S{Need<IPowerCapacitorBank>(Object), &Context}; });
}

// Comes after the common transformer group, which the regulator also gets. Operating figures are
// read from the object and design data from its type record, as for the two-winding transformers.
int32_t AddLinearRegulatorColumns(TInventoryList& List, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerLinearControl> O;
    LinearControlTypeRecord R;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Коэфф. трансформации"), [](const S& s) { return Int(s.O->TurnRatio()); }},
      {QStringLiteral("Потери ХХ min, кВт"), [](const S& s) { return Num(s.O->IdleLeakage_min()); }},
      {QStringLiteral("Потери ХХ max, кВт"), [](const S& s) { return Num(s.O->IdleLeakage_max()); }},
      {QStringLiteral("Потери КЗ, кВт"), [](const S& s) { return Num(s.O->ShortCircuitLeakage()); }},
      {QStringLiteral("Iхх min, %"), [](const S& s) { return Num(s.O->Iidle_min()); }},
      {QStringLiteral("Iхх max, %"), [](const S& s) { return Num(s.O->Iidle_max()); }},
      {QStringLiteral("Вольтодобавочный"),
       [](const S& s) {
         // Both states are spelled out as words rather than as yes or no, so the cell can be
         // understood without its heading.
         return s.R.IsBooster ? QStringLiteral("вольтодобавочный") : QStringLiteral("не вольтодобавочный");
       }},
      {QStringLiteral("Uном ВН, кВ"), [](const S& s) { return Num(s.R.Unom_Hi); }},
      {QStringLiteral("Uном НН, кВ"), [](const S& s) { return Num(s.R.Unom_Lo); }},
      {QStringLiteral("Uном регулир.обм. +"), [](const S& s) { return Num(s.R.Unom_regul_plus); }},
      {QStringLiteral("Uном регулир.обм. -"), [](const S& s) { return Num(s.R.Unom_regul_minus); }},
      {QStringLiteral("Iном регулир.обм."), [](const S& s) { return Num(s.R.Inom_regul); }},
      {QStringLiteral("Ukmin, %"), [](const S& s) { return Num(s.R.Uk_min); }},
      {QStringLiteral("Ukmax, %"), [](const S& s) { return Num(s.R.Uk_max); }},
      {QStringLiteral("Длина"), [](const S& s) { return Num(s.R.Length); }},
      {QStringLiteral("Ширина"), [](const S& s) { return Num(s.R.Width); }},
      {QStringLiteral("Высота"), [](const S& s) { return Num(s.R.Height); }},
      {QStringLiteral("Масса"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Транспорт.масса"), [](const S& s) { return Num(s.R.WeightExtr); }},
      {QStringLiteral("Масса масла"), [](const S& s) { return Num(s.R.OilWeight); }},
      {QStringLiteral("Периодичность кап.ремонта, лет"), [](const S& s) { return Int(s.R.MajorRepairFreq); }},
      {QStringLiteral("Периодичность текущ.ремонта, лет"), [](const S& s) { return Int(s.R.MinorRepairFreq); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerLinearControl>(Object), {}};
    s.R = s.O->TransformerType();
    return s;
  });
}

// One function covers seven switch kinds that share an interface and a type record. Sixteen
// columns are common and the others depend on Code: an oil switch has 18 in total, a vacuum switch
// 21, air and load switches 19, and the remaining kinds 17. Headings and values match only when
// both passes are given the same Code.
int32_t AddSwitchColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerSwitch> O;
    PowerSwitchTypeRecord R;
  };
  TColumnTable<S> table;
  // The condition is tested while the table is built, not while values are read. A column that
  // does not apply is missing altogether instead of being empty, which keeps the list for one kind
  // narrow.
  auto add = [&table](bool Present, const char* Heading, std::function<TInventoryValue(const S&)> Value) {
    if (Present) table.emplace_back(QString::fromUtf8(Heading), std::move(Value));
  };
  add(true, "Время вкл., с", [](const S& s) { return Num(s.O->TurnOnDelay()); });
  add(true, "Время откл., с", [](const S& s) { return Num(s.O->TurnOffDelay()); });
  add(Code == potOilSwitch, "Марка масла", [](const S& s) { return s.O->OilModel().Description; });
  add(true, "Ток ном., кА", [](const S& s) { return Num(s.R.Inom); });
  add(true, "Ток передел. амп., кА", [](const S& s) { return Num(s.R.Ilimit_amplitude); });
  add(true, "Ток предел. действ., кА", [](const S& s) { return Num(s.R.Ilimit_actual); });
  add(true, "Ток вкл. ампл., кА", [](const S& s) { return Num(s.R.IturnOn_amplitude); });
  add(true, "Ток вкл. действ., кА", [](const S& s) { return Num(s.R.IturnOn_actual); });
  add(true, "Ток откл., кА", [](const S& s) { return Num(s.R.IturnOff); });
  add(true, "Ток термич., кА", [](const S& s) { return Num(s.R.I_Term); });
  add(true, "Время термич, с", [](const S& s) { return Num(s.R.t_Term); });
  add(true, "Высота, мм", [](const S& s) { return Num(s.R.Height); });
  add(true, "Ширина, мм", [](const S& s) { return Num(s.R.Width); });
  add(true, "Глубина, мм", [](const S& s) { return Num(s.R.Depth); });
  add(true, "Тип привода", [](const S& s) { return s.R.DriveTypeString; });
  // The mass column follows the kind: an oil switch shows the mass of its oil, in the next call,
  // and the others show the total mass. The two conditions are opposites, so exactly one of the
  // columns is present.
  add(Code != potOilSwitch, "Масса, кг", [](const S& s) { return Num(s.R.TotalWeight); });
  add(Code == potOilSwitch, "Масса масла, кг", [](const S& s) { return Num(s.R.OilWeight); });
  add(Code == potVacuumSwitch, "U наиб.рабоч., кВ", [](const S& s) { return Num(s.R.Umax_work); });
  add(Code == potVacuumSwitch, "Ток элекродинамич.стойк., кА", [](const S& s) { return Num(s.R.I_Electrodynamic); });
  add(Code == potVacuumSwitch, "Механич. стойк., В-tn-О", [](const S& s) { return Int(s.R.Durability); });
  add(Code == potVacuumSwitch, "Срок службы, лет", [](const S& s) { return Int(s.R.LifeTime); });
  add(Code == potAirSwitch, "Расход воздуха (1 откл.), л", [](const S& s) { return Num(s.R.AirConsumption); });
  add(Code == potAirSwitch, "Давление ном., атм.", [](const S& s) { return Num(s.R.NominalPressure); });
  add(Code == potLoadSwitch, "Колич. откл. токов актив., раз", [](const S& s) { return Int(s.R.ActiveInterruptCount); });
  add(Code == potLoadSwitch, "Колич. откл. токов холост., раз", [](const S& s) { return Int(s.R.IdleInterruptCount); });
  add(true, "Периодичность кап.ремонта, лет", [](const S& s) { return Int(s.R.MajorRepairFreq); });
  add(true, "Периодичность текущ.ремонта, лет", [](const S& s) { return Int(s.R.MinorRepairFreq); });
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerSwitch>(Object), {}};
    s.R = s.O->SwitchModel();
    return s;
  });
}

// The columns need the type record alone, so the record itself is the state.
int32_t AddDisconnectorColumns(TInventoryList& List, IPowerObject* Object) {
  using S = DisconnectorTypeRecord;
  static const TColumnTable<S> table{
      {QStringLiteral("Ток ном., А"), [](const S& r) { return Num(r.Inom); }},
      {QStringLiteral("Ток предел.ампл.гл.ножей, кА"), [](const S& r) { return Num(r.Ilim_ampl_MainKnife); }},
      {QStringLiteral("Ток предел.ампл.заземл.ножей, кА"), [](const S& r) { return Num(r.Ilim_ampl_GroundKnife); }},
      {QStringLiteral("Ток термич.стойк.гл.ножей, кА"), [](const S& r) { return Num(r.Iterm_MainKnife); }},
      {QStringLiteral("Ток термич.стойк.заземл.ножей, кА"), [](const S& r) { return Num(r.Iterm_GroundKnife); }},
      {QStringLiteral("Время термич.стойк.гл.ножей, с"), [](const S& r) { return Num(r.t_term_MainKnife); }},
      {QStringLiteral("Время термич.стойк.заземл.ножей, с"), [](const S& r) { return Num(r.t_term_GroundKnife); }},
      {QStringLiteral("Время вкл., с"), [](const S& r) { return Num(r.TurnOnDelay); }},
      {QStringLiteral("Время откл., с"), [](const S& r) { return Num(r.TurnOffDelay); }},
      {QStringLiteral("Время откл.голол., с"), [](const S& r) { return Num(r.TurnOffDelay_ice); }},
      {QStringLiteral("Тип привода гл.ножей"), [](const S& r) { return r.DriveType_MainKnife; }},
      {QStringLiteral("Тип привода заземл.ножей"), [](const S& r) { return r.DriveType_GroundKnife; }},
      {QStringLiteral("Масса"), [](const S& r) { return Num(r.Weight); }},
      {QStringLiteral("Масса привода"), [](const S& r) { return Num(r.DriveWeight); }},
      {QStringLiteral("Периодичность кап.ремонта, лет"), [](const S& r) { return Int(r.MajorRepairFreq); }},
      {QStringLiteral("Периодичность текущ.ремонта, лет"), [](const S& r) { return Int(r.MinorRepairFreq); }},
  };
  // The interface pointer is a temporary that ends with this expression; the record is returned to
  // Emit as a value, and the column functions work on that copy.
  return Emit<S>(List, Object, table, [&] { return Need<IPowerDisconnector>(Object)->DisconnectorType(); });
}

int32_t AddKnifeSwitchColumns(TInventoryList& List, IPowerObject* Object) {
  using S = KnifeSwitchTypeRecord;
  static const TColumnTable<S> table{
      {QStringLiteral("Ток ном., А"), [](const S& r) { return Num(r.Inom); }},
      {QStringLiteral("Ток электродинамич.стойк., кА"), [](const S& r) { return Num(r.Ielectrodynamic); }},
      {QStringLiteral("Термич.стойк. односекундная, кА*кА*с"), [](const S& r) { return Num(r.TermStability_1sec); }},
      {QStringLiteral("Термич.стойк. двухсекундная, кА*кА*с"), [](const S& r) { return Num(r.TermStability_2sec); }},
      {QStringLiteral("Масса, кг"), [](const S& r) { return Num(r.Weight); }},
  };
  return Emit<S>(List, Object, table, [&] { return Need<IPowerKnifeSwitch>(Object)->KnifeSwitchType(); });
}

int32_t AddContactorColumns(TInventoryList& List, IPowerObject* Object) {
  using S = ContactorTypeRecord;
  static const TColumnTable<S> table{
      {QStringLiteral("Ток ном, А"), [](const S& r) { return Num(r.Inom); }},
      {QStringLiteral("Износост.механич., млн.ВО"), [](const S& r) { return Num(r.Mechan_WearResist); }},
      {QStringLiteral("Износост.коммутац., млн.ВО"), [](const S& r) { return Num(r.Commutat_WearResist); }},
      {QStringLiteral("Масса, кг"), [](const S& r) { return Num(r.Weight); }},
      {QStringLiteral("Время вкл., с"), [](const S& r) { return Num(r.TurnOnDelay); }},
      {QStringLiteral("Время откл., с"), [](const S& r) { return Num(r.TurnOffDelay); }},
      {QStringLiteral("Допустим.частота срабат., 1/ч"), [](const S& r) { return Int(r.OperationFreq); }},
  };
  return Emit<S>(List, Object, table, [&] { return Need<IPowerContactor>(Object)->ContactorType(); });
}

int32_t AddSolenoidStarterColumns(TInventoryList& List, IPowerObject* Object) {
  using S = SolenoidStarterTypeRecord;
  static const TColumnTable<S> table{
      {QStringLiteral("Масса, кг"), [](const S& r) { return Num(r.Weight); }},
      {QStringLiteral("Износост.механич., млн.ВО"), [](const S& r) { return Num(r.Mechan_WearResist); }},
      {QStringLiteral("Износост.коммутац., млн.ВО"), [](const S& r) { return Num(r.Commutat_WearResist); }},
      {QStringLiteral("Ток ном., А"), [](const S& r) { return Num(r.Inom); }},
  };
  return Emit<S>(List, Object, table,
                 [&] { return Need<IPowerSolenoidStarter>(Object)->SolenoidStarterType(); });
}

// The widest of the fixed tables. Thresholds, seal and register numbers belong to the individual
// meter and come from O; rated values, accuracy and abilities come from its type record R.
int32_t AddMeterColumns(TInventoryList& List, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerMeter> O;
    MeterTypeRecord R;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Измеряемая характеристика"),
       [](const S& s) {
         // The measurand is fetched once and gives both parts of the cell, the name and the unit
         // in brackets after it. It is read here because no other column uses it.
         const MeasurandTypeRecord m = s.O->MeasurandType();
         return m.Name + QStringLiteral(" (") + m.MeasureUnit + u')';
       }},
      {QStringLiteral("Нижний порог"), [](const S& s) { return Num(s.O->LowControlBound()); }},
      {QStringLiteral("Верхний порог"), [](const S& s) { return Num(s.O->HighControlBound()); }},
      {QStringLiteral("Номер в Госреестре"), [](const S& s) { return s.O->RegisterNum(); }},
      {QStringLiteral("Схема включения"), [](const S& s) { return s.O->Schema(); }},
      {QStringLiteral("Номер пломбы"), [](const S& s) { return s.O->SealNum(); }},
      {QStringLiteral("Коэффициент поправки"), [](const S& s) { return Num(s.O->CoefficientCorrect()); }},
      {QStringLiteral("Работает по программе"), [](const S& s) { return YesNo(s.O->SelfProgram()); }},
      {QStringLiteral("Наличие электронной пломбы"), [](const S& s) { return YesNo(s.O->Seal()); }},
      {QStringLiteral("Исполнение"), [](const S& s) { return s.R.Performance; }},
      {QStringLiteral("Sкатушки напряжения потребляемая, ВА"), [](const S& s) { return Num(s.R.Svoltage); }},
      {QStringLiteral("Sкатушки тока потребляемая, ВА"), [](const S& s) { return Num(s.R.Scurrent); }},
      {QStringLiteral("Масса, кг"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Рабочая температура min, град.С"), [](const S& s) { return Num(s.R.t_min); }},
      {QStringLiteral("Рабочая температура max, град.C"), [](const S& s) { return Num(s.R.t_max); }},
      {QStringLiteral("Группа"), [](const S& s) { return s.R.Group; }},
      {QStringLiteral("Класс точности"), [](const S& s) { return Num(s.R.AccurClass); }},
      {QStringLiteral("Тип"), [](const S& s) { return Int(s.R.MeterType); }},
      {QStringLiteral("Вид энергии"), [](const S& s) { return s.R.EnergyType; }},
      {QStringLiteral("Номинальное напряжение"), [](const S& s) { return Num(s.R.VoltageNom); }},
      {QStringLiteral("Ток номинальный"), [](const S& s) { return Num(s.R.CurrentNom); }},
      {QStringLiteral("Ток максимальный"), [](const S& s) { return Num(s.R.CurrentMax); }},
      {QStringLiteral("Период поверки"), [](const S& s) { return Int(s.R.CheckPeriod); }},
      {QStringLiteral("Разрядность"), [](const S& s) { return Int(s.R.Precision); }},
      {QStringLiteral("Количество фаз"), [](const S& s) { return Int(s.R.PhaseCount); }},
      {QStringLiteral("Ток чувствительности"), [](const S& s) { return Num(s.R.CurrentSensitivity); }},
      {QStringLiteral("Срок службы"), [](const S& s) { return Int(s.R.MeterLife); }},
      {QStringLiteral("Тип интерфейса"), [](const S& s) { return s.R.InterfaceType; }},
      {QStringLiteral("Количество импульсов"), [](const S& s) { return Int(s.R.ImpulseCount); }},
      {QStringLiteral("Наличие встр журнала событий"), [](const S& s) { return YesNo(s.R.JournalEvent); }},
      {QStringLiteral("Количество тарифов"), [](const S& s) { return Int(s.R.TariffCount); }},
      {QStringLiteral("Количество тарифных зон"), [](const S& s) { return Int(s.R.TariffZoneCount); }},
      {QStringLiteral("Программирование искл дней"), [](const S& s) { return YesNo(s.R.ExceptDays); }},
      {QStringLiteral("Резервное питание"), [](const S& s) { return YesNo(s.R.ReservePower); }},
      {QStringLiteral("Хранение профиля нагрузки"), [](const S& s) { return YesNo(s.R.ProfileLoad); }},
      {QStringLiteral("Измерение в двух направлениях"), [](const S& s) { return YesNo(s.R.MeasuringTwoWays); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerMeter>(Object), {}};
    s.R = s.O->MeterType();
    return s;
  });
}

// The type record stores the data of up to five secondary windings in separately numbered fields,
// with a count of those in use. The table always has a column for each of the five, 32 columns
// altogether, so transformers with different winding counts fit under the same headings; unused
// windings give empty cells.
int32_t AddCurrentTransformerColumns(TInventoryList& List, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerCurrentTransformer> O;
    CurrentTransTypeRecord R;
    // Accuracy class names by winding, with winding 1 at index 0. They are looked up in advance,
    // so the column functions need no access to the database.
    QString Classes[5];
  };
  TColumnTable<S> table{
      {QStringLiteral("Номер в Госреестре"), [](const S& s) { return s.O->RegisterNum(); }},
      {QStringLiteral("Номер пломбы"), [](const S& s) { return s.O->SealNum(); }},
      {QStringLiteral("Напряжение наиб.раб., кВ"), [](const S& s) { return Num(s.R.U_max_work); }},
      {QStringLiteral("Ток ном. первич.обм., А"), [](const S& s) { return Num(s.R.Inom_primary); }},
      {QStringLiteral("Ток ном. втор.обмо., А"), [](const S& s) { return Num(s.R.Inom_secondary); }},
      {QStringLiteral("Категория внешн.изоляц."), [](const S& s) { return s.R.ExternIsolationCat; }},
      {QStringLiteral("Ток элекродинамич.стойк., кА"), [](const S& s) { return Num(s.R.I_Electrodynamic); }},
      {QStringLiteral("Ток терм.стойк., кА"), [](const S& s) { return Num(s.R.I_Term); }},
      {QStringLiteral("Время терм.стойк., с"), [](const S& s) { return Num(s.R.t_Term); }},
      {QStringLiteral("Масса, кг"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Колич.втор.обм."), [](const S& s) { return Int(s.R.SecondaryCount); }},
  };
  // A winding beyond the type's count of secondary windings stays empty.
  auto winding = [&table](const QString& Heading, int32_t Number, std::function<TInventoryValue(const S&)> Value) {
    // Wraps the value function in a check of the winding number. Number and Value are captured by
    // copy because the loop variable and the parameter are gone by the time Emit calls the
    // function.
    table.emplace_back(Heading, [Number, Value](const S& s) {
      // For a type with two secondary windings, columns 1 and 2 show values and 3 to 5 stay empty,
      // without calling Value. Zeros left in the unused fields thus do not appear as real loads or
      // classes.
      return Number <= s.R.SecondaryCount ? Value(s) : QString();
    });
  };
  // Three separate loops, so that the list shows the classes of the five windings first, then the
  // five loads, then the five multiplicities. One loop over the windings would interleave them and
  // change the order of the columns.
  for (int32_t n = 1; n <= 5; ++n)
    winding(QStringLiteral("Класс точности втор.обм.№%1").arg(n), n, [n](const S& s) { return s.Classes[n - 1]; });
  // Pointers to members let a loop reach fields that differ only by the number in their names.
  // Their order here has to follow the winding numbers, since loads[n - 1] is headed with n.
  const double CurrentTransTypeRecord::*loads[5] = {
      &CurrentTransTypeRecord::LoadNom_1_secondary, &CurrentTransTypeRecord::LoadNom_2_secondary,
      &CurrentTransTypeRecord::LoadNom_3_secondary, &CurrentTransTypeRecord::LoadNom_4_secondary,
      &CurrentTransTypeRecord::LoadNom_5_secondary};
  for (int32_t n = 1; n <= 5; ++n)
    winding(QStringLiteral("Нагрузка ном.втор.обм.№%1").arg(n), n,
            [load = loads[n - 1]](const S& s) { return Num(s.R.*load); });
  // The same device for the protection multiplicities, in an array of its own because these fields
  // are integers and a member pointer carries the type of its field.
  const int32_t CurrentTransTypeRecord::*limits[5] = {
      &CurrentTransTypeRecord::LimitMultiplicity_1_secondary, &CurrentTransTypeRecord::LimitMultiplicity_2_secondary,
      &CurrentTransTypeRecord::LimitMultiplicity_3_secondary, &CurrentTransTypeRecord::LimitMultiplicity_4_secondary,
      &CurrentTransTypeRecord::LimitMultiplicity_5_secondary};
  for (int32_t n = 1; n <= 5; ++n)
    winding(QStringLiteral("Предел.кратн.втор.обм.№%1 для защиты").arg(n), n,
            [limit = limits[n - 1]](const S& s) { return Int(s.R.*limit); });
  // Appended after the winding columns to keep the sizes and periods at the end of the group;
  // moving them into the initial table would put them in front of the windings.
  table.emplace_back(QStringLiteral("Длина, мм"), [](const S& s) { return Num(s.R.Length); });
  table.emplace_back(QStringLiteral("Ширина, мм"), [](const S& s) { return Num(s.R.Width); });
  table.emplace_back(QStringLiteral("Высота, мм"), [](const S& s) { return Num(s.R.Height); });
  table.emplace_back(QStringLiteral("Период поверки"), [](const S& s) { return Int(s.R.CheckPeriod); });
  table.emplace_back(QStringLiteral("Периодичность кап.ремонта, лет"),
                     [](const S& s) { return Int(s.R.MajorRepairFreq); });
  table.emplace_back(QStringLiteral("Периодичность текущ.ремонта, лет"),
                     [](const S& s) { return Int(s.R.MinorRepairFreq); });
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerCurrentTransformer>(Object), {}, {}};
    s.R = s.O->CurrentTransType();
    const int32_t ids[5] = {s.R.Accur_1_secondaryID, s.R.Accur_2_secondaryID, s.R.Accur_3_secondaryID,
                            s.R.Accur_4_secondaryID, s.R.Accur_5_secondaryID};
    // Looks up only the windings in use and never goes past the five slots: a count of 2 costs two
    // lookups, and a count above 5 still stops at index 4. The bound agrees with the check in
    // winding, so no class is looked up that would not be shown.
    for (int32_t n = 0; n < 5 && n < s.R.SecondaryCount; ++n)
      s.Classes[n] = Dictionary("Справочник_классов_точности_тр_тока", "Код_класса_точности_тр_тока", ids[n]);
    return s;
  });
}

// The winding schemes, oil grade, seal and register number belong to the individual transformer
// and the rest to its type. The type record holds the accuracy class only as an id, so its name is
// looked up while the state is read.
int32_t AddVoltageTransformerColumns(TInventoryList& List, IPowerObject* Object) {
  struct S {
    ComPtr<IPowerVoltageTransformer> O;
    VoltageTransTypeRecord R;
    QString Class;
  };
  static const TColumnTable<S> table{
      {QStringLiteral("Номер в Госреестре"), [](const S& s) { return s.O->RegisterNum(); }},
      {QStringLiteral("Номер пломбы"), [](const S& s) { return s.O->SealNum(); }},
      {QStringLiteral("Схема обмотки ВН"), [](const S& s) { return s.O->WindingSchemeHVString(); }},
      {QStringLiteral("Схема обмотки СН"), [](const S& s) { return s.O->WindingSchemeMVString(); }},
      {QStringLiteral("Схема обмотки НН"), [](const S& s) { return s.O->WindingSchemeLVString(); }},
      {QStringLiteral("Марка масла"), [](const S& s) { return s.O->OilModel().Description; }},
      {QStringLiteral("Uнаиб.раб., кВ"), [](const S& s) { return Num(s.R.U_max_work); }},
      {QStringLiteral("Uном. первич., кВ"), [](const S& s) { return Num(s.R.Unom_primary); }},
      {QStringLiteral("Uном.основной вторич., кВ"), [](const S& s) { return Num(s.R.Unom_main_secondary); }},
      {QStringLiteral("Uном.доп.вторич., кВ"), [](const S& s) { return Num(s.R.Unom_extra_secondary); }},
      {QStringLiteral("Мощность ном., ВА"), [](const S& s) { return Num(s.R.Snom); }},
      {QStringLiteral("Мощность ном.доп., ВА"), [](const S& s) { return Num(s.R.Snom_extra); }},
      {QStringLiteral("Мощность предел., ВА"), [](const S& s) { return Num(s.R.S_limit); }},
      {QStringLiteral("Ток терм.стойкости, кА"), [](const S& s) { return Num(s.R.I_Term); }},
      {QStringLiteral("Время терм.стойкости, с"), [](const S& s) { return Num(s.R.t_Term); }},
      {QStringLiteral("Масса, кг"), [](const S& s) { return Num(s.R.Weight); }},
      {QStringLiteral("Масса масла, кг"), [](const S& s) { return Num(s.R.OilWeight); }},
      {QStringLiteral("Класс точности"), [](const S& s) { return s.Class; }},
      {QStringLiteral("Длина, мм"), [](const S& s) { return Num(s.R.Length); }},
      {QStringLiteral("Ширина, мм"), [](const S& s) { return Num(s.R.Width); }},
      {QStringLiteral("Высота, мм"), [](const S& s) { return Num(s.R.Height); }},
      {QStringLiteral("Период поверки"), [](const S& s) { return Int(s.R.CheckPeriod); }},
      {QStringLiteral("Периодичность кап.ремонта, лет"), [](const S& s) { return Int(s.R.MajorRepairFreq); }},
      {QStringLiteral("Периодичность текущ.ремонта, лет"), [](const S& s) { return Int(s.R.MinorRepairFreq); }},
  };
  return Emit<S>(List, Object, table, [&] {
    S s{Need<IPowerVoltageTransformer>(Object), {}, {}};
    s.R = s.O->VoltageTransType();
    // Has to follow the line that fills s.R, because the id of the class comes from that record.
    s.Class = Dictionary("Справочник_классов_точности_тр_напр", "Код_класса_точности_тр_напр", s.R.AccurGradeID);
    return s;
  });
}

// Puts together the full set of columns for one equipment kind and returns their number. For a
// two-winding transformer that is 8 common, 7 passport, 4 general transformer and 14 own columns,
// 33 in all. Call it with a null Object for the headings and then with objects of the same Code; a
// different Code would shift the values against the headings.
int32_t AddEquipmentColumns(PowerObjectTypesConstants Code, TInventoryList& List, IPowerObject* Object,
                            const TInventoryColumnContext& Context) {
  int32_t count = AddCommonColumns(List, Object, Context);
  count += AddEquipmentPassportColumns(List, Object, Context);
  // These two groups depend on the kind lists and not on the switch below, so a kind can have one
  // of them with or without a group of its own. A new kind may need an entry in both places.
  if (IsPowerTransformerKind(Code)) count += AddPowerTransformerColumns(List, Object);
  if (IsCommutatorKind(Code)) count += AddCommutatorColumns(List, Object);
  switch (Code) {
    case potTransformer2W: return count + AddTwoWindingTransformerColumns(List, Object);
    case potTransformer3W: case potTransformerSW: case potAutoTransformer:
      return count + AddThreeWindingTransformerColumns(List, Code, Object);
    case potCurrentLimitReactor: case potShuntReactor: case potEarthingReactor:
      return count + AddReactorColumns(List, Code, Object);
    case potCapacitorBank: return count + AddCapacitorBankColumns(List, Object, Context);
    case potLinearControl: return count + AddLinearRegulatorColumns(List, Object);
    case potOilSwitch: case potVacuumSwitch: case potAirSwitch: case potGasSwitch: case potLoadSwitch:
    case potElectromagneticSwitch: case potAutoSwitch:
      return count + AddSwitchColumns(List, Code, Object);
    case potDisconnector: return count + AddDisconnectorColumns(List, Object);
    case potKnifeSwitch: return count + AddKnifeSwitchColumns(List, Object);
    case potContactor: return count + AddContactorColumns(List, Object);
    case potSolenoidStarter: return count + AddSolenoidStarterColumns(List, Object);
    case potMeter: return count + AddMeterColumns(List, Object);
    case potCurrentTransformer: return count + AddCurrentTransformerColumns(List, Object);
    case potVoltageTransformer: return count + AddVoltageTransformerColumns(List, Object);
    // A kind without its own group is still listed, with the columns added so far. The count
    // covers exactly what was appended, so the caller's positions stay right.
    default: return count;
  }
}

// Adds a grade to the text unless it is already there, ending each one with "; ". Adding "АС-70",
// "АС-95" and "АС-70" again gives "АС-70; АС-95; ", with the closing separator kept.
void AppendGrade(QString& Grades, const QString& Grade) {
  // Compares whole grades and not parts of the text. With a plain substring search "АС-70" would
  // count as present once "АС-70/11" is listed, and the shorter grade would be lost.
  const QStringList listed = Grades.split(QStringLiteral("; "), Qt::SkipEmptyParts);
  if (!listed.contains(Grade)) Grades += Grade + QStringLiteral("; ");
}

// Builds the columns of a power line, independently of the equipment chain. Nine electrical
// columns are common; three are added for overhead parts and three for cable parts. A pure
// overhead or cable line therefore has 12 columns, a mixed one 15, and another type just the 9.
// LineType must be the same in the heading and value passes.
int32_t AddLineColumns(TInventoryList& List, int32_t LineType, IPowerObject* Object) {
  using S = ComPtr<IPowerLine>;
  // The two mixed types, plAirMajor and plCableMajor, satisfy both conditions and get both sets of
  // columns, whichever part prevails in the line.
  const bool air = LineType == plAirLine || LineType == plAirMajor || LineType == plCableMajor;
  const bool cable = LineType == plCableLine || LineType == plAirMajor || LineType == plCableMajor;
  auto children = [](const S& o, PowerObjectTypesConstants Type) { return Int(o->ChildrenCount(Type)); };
  // Each piece's grade once; the line's children are read afresh first.
  auto grades = [](const S& o, PowerObjectTypesConstants Type, bool Wire) {
    QString text;
    // Must come before the count in the loop header, which is taken once: a refresh inside the
    // loop could change the children under a fixed n.
    o->RefreshChildren();
    for (int32_t i = 0, n = o->ChildrenCount(Type); i < n; ++i) {
      ComPtr<IPowerObject> child = o->Children(Type, i);
      // A position may give no object; it is skipped, as Need would otherwise read the id of a
      // null pointer for its error text.
      if (!child) continue;
      // Wire chooses the interface as well as the text: spans are asked for their wire type and
      // cable segments for their cable type. The flag has to agree with Type, or Need throws on
      // the first child.
      AppendGrade(text, Wire ? Need<IPowerAirLinePiece>(child.get())->WireTypeDesc()
                             : Need<IPowerCableSegment>(child.get())->CableTypeDesc());
    }
    return text;
  };
  TColumnTable<S> table{
      {QStringLiteral("Проект.R, Ом"), [](const S& o) { return Num(o->ProjectR()); }},
      {QStringLiteral("Проект.X, Ом"), [](const S& o) { return Num(o->ProjectX()); }},
      {QStringLiteral("Проект.длина, км"), [](const S& o) { return Num(o->ProjectLength()); }},
      {QStringLiteral("Интеграл.сопротивл.R, Ом"), [](const S& o) { return Num(o->R()); }},
      {QStringLiteral("Интеграл.сопротивл.X, Ом"), [](const S& o) { return Num(o->X()); }},
      {QStringLiteral("Интеграл.длина, км"), [](const S& o) { return Num(o->Length()); }},
      {QStringLiteral("Ток максимальный доп., А"), [](const S& o) { return Num(o->Imax()); }},
      {QStringLiteral("Диэлектрич.потери, кВАр"), [](const S& o) { return Num(o->g()); }},
      {QStringLiteral("Реактив.проводим., мкСм"), [](const S& o) { return Num(o->b()); }},
  };
  // The overhead and cable columns take turns, so on a mixed line the spans stand beside the
  // cables and the supports beside the muffs. Grouping the calls by condition would change that
  // order.
  if (air) table.emplace_back(QStringLiteral("Колич.пролетов"), [](const S& o) { return Int(o->AirLinePieceCount()); });
  if (cable) table.emplace_back(QStringLiteral("Колич.кабелей"), [](const S& o) { return Int(o->CableCount()); });
  if (air) table.emplace_back(QStringLiteral("Колич.опор"), [children](const S& o) { return children(o, potSupport); });
  if (cable)
    table.emplace_back(QStringLiteral("Колич.муфт"), [children](const S& o) { return children(o, potCableMuff); });
  if (air)
    table.emplace_back(QStringLiteral("Марки проводов"),
                       [grades](const S& o) { return grades(o, potAirLinePiece, true); });
  if (cable)
    table.emplace_back(QStringLiteral("Марки кабелей"),
                       [grades](const S& o) { return grades(o, potCableSegment, false); });
  // The interface pointer is the whole state. Grades and counts of children are read in the column
  // functions themselves, so a line without overhead or cable parts does not pay for reading them.
  return Emit<S>(List, Object, table, [&] { return Need<IPowerLine>(Object); });
}

}  // namespace tavex
