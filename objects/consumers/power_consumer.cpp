/*
 * Loads, stores and exposes by index or name the class row of a consumer: rated and minimum loads,
 * currents, static factors and a daily graph. PostRows and Refresh mirror each other column by
 * column, and both allow for three columns that a database may lack. The graph lives in two
 * parallel vectors sized together by ResizeGraph; it travels to the row and the generic properties
 * as one text, built by DailyGraphString and read by SetDailyGraphString. Links to consuming
 * objects bypass Post: they are written at once through the functions that TPowerConsumingObject
 * uses too.
 */
#include "objects/consumers/power_consumer.h"

#include <QLocale>

#include "core/text/versions.h"
#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/consumers/consumer_rows.h"
#include "objects/consumers/consuming_object.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"

namespace tavex {

namespace {

const QString kConsumerTable = QStringLiteral("Потребитель");
const QString kConsumerKey = QStringLiteral("Код_потребителя");
// This column and the next two may be absent from the table, so PostRows and Refresh look for them
// with FindField before use.
const QString kSourceColumn = QStringLiteral("GUID_источника");
const QString kLoadModelColumn = QStringLiteral("Модель_нагрузки");
const QString kStaticColumn = QStringLiteral("Использовать_стат_хар");

// The position is the case number in Properties and SetProperties: 6 is "Pmin", 22 is
// "Модель_нагрузки". A new property needs its name, both cases and the count changed together.
const char* const kConsumerNames[TPowerConsumer::kOwnPropertyCount] = {
    "Pnom_нагрузки",     "Qnom_нагрузки",     "Unom_нагрузки",     "GUID_источника",    "QnomView",
    "QminView",          "Pmin",              "Qmin",              "InomA",             "InomB",
    "InomC",             "CosFnom",           "IminA",             "IminB",             "IminC",
    "CosFmin",           "Характеристика_Ap", "Характеристика_Bp", "Характеристика_Cp", "Характеристика_Aq",
    "Характеристика_Bq", "Характеристика_Cq", "Модель_нагрузки",   "Использовать_стат_хар",
    "График_дневной_нагрузки",
};

// Uses the default locale, so 12.5 may come out as "12,5"; the reader accepts a dot or a comma.
// Group separators are left out because they would break that reading. Fifteen significant digits
// hide binary noise: 0.1 + 0.2 is written as 0.3.
QString GraphNumberText(double Value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(Value, 'g', 15);
}

}  // namespace

const TDispatchTable& TPowerConsumer::DispatchTable() const {
  return InterfaceDispatchTable<TPowerConsumer, IPowerObject, IPowerConsumer>();
}

bool TPowerConsumer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerConsumer::IID) {
    *obj = static_cast<IPowerConsumer*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// The reverse of TPowerSection: here the kilovolts are stored and the class id is derived from
// them at each call.
int32_t TPowerConsumer::UnomID() { return KVToVoltageClass(FUnom); }

QString TPowerConsumer::SourceGUID() { return GUIDToString(FSourceGUID); }

void TPowerConsumer::SetSourceGUID(const QString& Value) {
  // Compared as text, so another spelling of the same id passes this test and marks the consumer
  // modified.
  if (Value == GUIDToString(FSourceGUID)) return;
  FSourceGUID = StringToGUID(Value);
  FModified = true;
}

// ---- Daily graph ----

int32_t TPowerConsumer::DailyGraphQuantsCount() {
  // The shorter vector decides, so an index below this count is valid in both.
  return int32_t(std::min(FDailyGraph_P.size(), FDailyGraph_Q.size()));
}

// Keeps the leading points and fills new ones with zeros: growing from 2 to 4 adds two points of
// 0:0. Count must not be negative, since the cast to size_t would turn it into a huge size; both
// callers check that first.
void TPowerConsumer::ResizeGraph(int32_t Count) {
  FDailyGraph_P.resize(size_t(Count), 0.0);
  FDailyGraph_Q.resize(size_t(Count), 0.0);
}

void TPowerConsumer::SetDailyGraphQuantsCount(int32_t Value) {
  if (Value < 0 || Value > kMaxDailyGraphQuants)
    throw Exception(QStringLiteral("Число точек суточного графика должно быть от 0 до %1: %2")
                        .arg(kMaxDailyGraphQuants)
                        .arg(Value));
  ResizeGraph(Value);
  // Set even when the count is the one already held.
  FModified = true;
}

// Guards the four point accessors. With 24 points the indexes 0 to 23 pass and 24 raises; as the
// error function does not return, the access after the check is in range.
void TPowerConsumer::CheckQuant(int32_t Index) const {
  if (Index < 0 || size_t(Index) >= std::min(FDailyGraph_P.size(), FDailyGraph_Q.size()))
    ConsumerListIndexError(Index);
}

double TPowerConsumer::DailyGraphQuantsP(int32_t Index) {
  CheckQuant(Index);
  return FDailyGraph_P[size_t(Index)];
}

void TPowerConsumer::SetDailyGraphQuantsP(int32_t Index, double Value) {
  CheckQuant(Index);
  FDailyGraph_P[size_t(Index)] = Value;
  FModified = true;
}

double TPowerConsumer::DailyGraphQuantsQ(int32_t Index) {
  CheckQuant(Index);
  return FDailyGraph_Q[size_t(Index)];
}

void TPowerConsumer::SetDailyGraphQuantsQ(int32_t Index, double Value) {
  CheckQuant(Index);
  FDailyGraph_Q[size_t(Index)] = Value;
  FModified = true;
}

// The count comes first, then P:Q pairs, each closed by a semicolon: the points (10.5, 3) and (0,
// 0) give "2;10.5:3;0:0;" where the locale has a decimal point. An empty graph gives "0;".
QString TPowerConsumer::DailyGraphString() {
  const int32_t n = DailyGraphQuantsCount();
  QString text = QString::number(n) + u';';
  for (int32_t i = 0; i < n; ++i)
    text += GraphNumberText(FDailyGraph_P[size_t(i)]) + u':' + GraphNumberText(FDailyGraph_Q[size_t(i)]) + u';';
  return text;
}

// Reads the text of DailyGraphString without raising on a malformed point: reading stops there and
// the points before it stand. "3;1:2;5;" sets the count to 3 and the first point to 1:2, then
// stops at "5", which has no colon. The points not reached keep what ResizeGraph left: former
// values, or zeros where the graph grew.
void TPowerConsumer::SetDailyGraphString(const QString& Value) {
  qsizetype pos = Value.indexOf(u';');
  if (pos < 0) {
    // Text without a semicolon, an empty one included, means an empty graph; that counts as a
    // change when there was something to drop.
    if (!FDailyGraph_P.empty() || !FDailyGraph_Q.empty()) FModified = true;
    ResizeGraph(0);
    return;
  }
  bool ok = false;
  // The count is judged before anything is touched: "x;1:2;" leaves the held graph and the
  // modified flag as they were.
  const int n = Value.left(pos).trimmed().toInt(&ok);
  // A count that does not read, or names more quants than a day has
  // seconds, is a fault like any other: reading ends there.
  if (!ok || n < 0 || n > kMaxDailyGraphQuants) return;
  ResizeGraph(n);
  // Set before the points are read, because the loop may return early while the resize has already
  // changed the graph.
  FModified = true;
  QString rest = Value.mid(pos + 1);
  for (int i = 0; i < n; ++i) {
    pos = rest.indexOf(u';');
    // A point needs its closing semicolon: "1;5:2" read into an empty graph gives one point of
    // 0:0.
    if (pos < 0) return;
    const QString item = rest.left(pos);
    rest = rest.mid(pos + 1);
    const qsizetype colon = item.indexOf(u':');
    if (colon < 0) return;
    try {
      // Both halves are read before either is stored, so a point with an unreadable Q does not get
      // a new P alone.
      const double p = StrToFloatDotOrComma(item.left(colon).trimmed());
      const double q = StrToFloatDotOrComma(item.mid(colon + 1).trimmed());
      FDailyGraph_P[size_t(i)] = p;
      FDailyGraph_Q[size_t(i)] = q;
    } catch (const std::exception&) {
      return;
    }
  }
}

// ---- Rows ----

void TPowerConsumer::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  bool hasSource = false, hasModel = false, hasStatic = false;
  {
    // Opened to learn which of the optional columns the table has. Whether a row was found does
    // not matter here, as a consumer saved for the first time has none.
    TRowsQuery q;
    TQueryGuard close{q};
    OpenClassRow(q, kConsumerTable, kConsumerKey, FID);
    hasSource = q.FindField(kSourceColumn);
    hasModel = q.FindField(kLoadModelColumn);
    hasStatic = q.FindField(kStaticColumn);
  }
  TClassRow row(kConsumerTable, kConsumerKey, FID);
  row.Int(kConsumerKey, FID)
      .Float(QStringLiteral("Pnom"), FPnom)
      .Float(QStringLiteral("Qnom"), FQnom)
      .Float(QStringLiteral("Unom"), FUnom);
  // A null id is stored as empty text; Refresh treats NULL and empty text alike, as no source.
  if (hasSource) row.Str(kSourceColumn, FSourceGUID.IsNull() ? QString() : GUIDToString(FSourceGUID));
  // The two view settings are stored as flags: 1 becomes true and any other value false, which
  // Refresh reads back as 0.
  row.Float(QStringLiteral("Pmin"), FPmin)
      .Float(QStringLiteral("Qmin"), FQmin)
      .Bool(QStringLiteral("Qnom_тангенс"), FQnomView == 1)
      .Bool(QStringLiteral("Qmin_тангенс"), FQminView == 1)
      .Float(QStringLiteral("InomA"), FInomA)
      .Float(QStringLiteral("InomB"), FInomB)
      .Float(QStringLiteral("InomC"), FInomC)
      .Float(QStringLiteral("CosFnom"), FCosFnom)
      .Float(QStringLiteral("IminA"), FIminA)
      .Float(QStringLiteral("IminB"), FIminB)
      .Float(QStringLiteral("IminC"), FIminC)
      .Float(QStringLiteral("CosFmin"), FCosFmin)
      .Float(QStringLiteral("Характеристика_Ap"), FStaticFactorAp)
      .Float(QStringLiteral("Характеристика_Bp"), FStaticFactorBp)
      .Float(QStringLiteral("Характеристика_Cp"), FStaticFactorCp)
      .Float(QStringLiteral("Характеристика_Aq"), FStaticFactorAq)
      .Float(QStringLiteral("Характеристика_Bq"), FStaticFactorBq)
      .Float(QStringLiteral("Характеристика_Cq"), FStaticFactorCq)
      .Str(QStringLiteral("Суточный_график"), DailyGraphString());
  // Named only when found above: a statement that names a column the table lacks would fail, and
  // the whole save with it.
  if (hasModel) row.Int(kLoadModelColumn, int32_t(FLoadModel));
  if (hasStatic) row.Bool(kStaticColumn, FUseStaticFactor);
  row.Post();
}

void TPowerConsumer::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kConsumerTable, kConsumerKey, FID)) {
    // On this path the fields keep the values they had, and the clearing of FModified at the end
    // is not reached.
    MarkClassRowAbsent();
    return;
  }
  // A NULL column reads as 0, through ConsumerFloat.
  auto number = [&](const char* column) { return ConsumerFloat(q.FieldByName(QString::fromUtf8(column))); };
  // Parsed into a local ahead of the assignments: if the text is refused with an exception, the
  // consumer's own fields are still untouched.
  TGUID source;
  if (const TField* f = q.FindField(kSourceColumn); f && !f->IsNull() && !f->AsString().isEmpty())
    source = StringToGUID(f->AsString());
  FPnom = number("Pnom");
  FQnom = number("Qnom");
  FUnom = number("Unom");
  FPmin = number("Pmin");
  FQmin = number("Qmin");
  FQnomView = ConsumerBool(q.FieldByName(QStringLiteral("Qnom_тангенс"))) ? 1 : 0;
  FQminView = ConsumerBool(q.FieldByName(QStringLiteral("Qmin_тангенс"))) ? 1 : 0;
  FInomA = number("InomA");
  FInomB = number("InomB");
  FInomC = number("InomC");
  FCosFnom = number("CosFnom");
  FIminA = number("IminA");
  FIminB = number("IminB");
  FIminC = number("IminC");
  FCosFmin = number("CosFmin");
  FStaticFactorAp = number("Характеристика_Ap");
  FStaticFactorBp = number("Характеристика_Bp");
  FStaticFactorCp = number("Характеристика_Cp");
  FStaticFactorAq = number("Характеристика_Aq");
  FStaticFactorBq = number("Характеристика_Bq");
  FStaticFactorCq = number("Характеристика_Cq");
  FSourceGUID = source;
  // Where the column is absent the value already held stays, for this field and the next.
  if (const TField* f = q.FindField(kLoadModelColumn)) FLoadModel = LoadModelConstants(ConsumerInt(*f));
  if (const TField* f = q.FindField(kStaticColumn)) FUseStaticFactor = ConsumerBool(*f);
  const QString graph = ConsumerText(q.FieldByName(QStringLiteral("Суточный_график")));
  // Emptied first because SetDailyGraphString keeps former points where its text breaks off; a
  // damaged text would otherwise mix the old graph into the loaded one.
  ResizeGraph(0);
  SetDailyGraphString(graph);
  // Has to come after the graph is read: SetDailyGraphString sets the flag even for "0;".
  FModified = false;
}

// ---- Consuming objects ----

bool TPowerConsumer::AddConsumingObject(int32_t ConsumingObjectID, bool IsStandby) {
  // The link row needs the consumer's key, so a consumer not stored yet is refused before any
  // statement runs.
  if (FID < 1) return false;
  try {
    LinkConsumerRows(FID, ConsumingObjectID, IsStandby,
                     QStringLiteral("TConsumer.AddConsumingObject: Не удалось добавить Объект электроснабжения в ЭПУ! "
                                    "Откат транзакции вызван следующим исключением: "));
  } catch (const std::exception&) {
    // Logged by the level; the answer tells the caller.
    return false;
  }
  // Appended after the commit, also when the call just changed the standby flag of a link already
  // there; RefreshConsumingObjects then lists the id once per row again.
  FConsumingObjects << ConsumingObjectID;
  return true;
}

bool TPowerConsumer::DeleteConsumingObject(int32_t ConsumingObjectID) {
  const int deleted = UnlinkConsumerRows(FID, ConsumingObjectID);
  // No row removed means no such link, and the list stays as it is. A database error is not turned
  // into false but passes to the caller.
  if (deleted == 0) return false;
  FConsumingObjects.removeOne(ConsumingObjectID);
  return true;
}

int32_t TPowerConsumer::ConsumingObjectIDs(int32_t Index) {
  if (Index < 0 || Index >= FConsumingObjects.size()) ConsumerListIndexError(Index);
  return FConsumingObjects[Index];
}

ComPtr<IPowerConsumingObject> TPowerConsumer::ConsumingObjects(int32_t Index) {
  ComPtr<TPowerConsumingObject> object = MakeComObject<TPowerConsumingObject>();
  object->SetInfoSystem(FInfoSystem);
  // The index is checked inside ConsumingObjectIDs, which raises when it is out of range.
  object->SetID(ConsumingObjectIDs(Index));
  // Read from the database at each call, so two calls with one index give separate objects, and
  // unsaved edits in one do not show in the other.
  object->Refresh();
  if (object->Id() == 0) return {};
  return ComPtr<IPowerConsumingObject>(static_cast<IPowerConsumingObject*>(object.get()));
}

void TPowerConsumer::RefreshConsumingObjects() {
  // Refresh does not call this method, so links made through the other side show up here after a
  // call of its own. The local list keeps the former ids in place if the query raises.
  QList<int32_t> ids;
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT ConsumingObjectID FROM ConsumingObjectConsumers WHERE ConsumerID = :ID ORDER "
                                 "BY ConsumingObjectID"),
                  {{QStringLiteral("ID"), FID}});
  for (q.First(); !q.Eof(); q.Next()) ids << ConsumerInt(q.Fields(0));
  FConsumingObjects = ids;
}

// ---- Generic properties ----

int32_t TPowerConsumer::PropertyCount() { return TPowerObject::PropertyCount() + kOwnPropertyCount; }

QString TPowerConsumer::PropertyNames(int32_t Index) {
  // The base count is asked for by its qualified name: the virtual PropertyCount includes the own
  // properties and would shift the whole numbering.
  const int32_t own = Index - TPowerObject::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kConsumerNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerConsumer::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FPnom);
    case 1: return TVariant(FQnom);
    case 2: return TVariant(FUnom);
    case 3: return TVariant(SourceGUID());
    case 4: return TVariant(FQnomView);
    case 5: return TVariant(FQminView);
    case 6: return TVariant(FPmin);
    case 7: return TVariant(FQmin);
    case 8: return TVariant(FInomA);
    case 9: return TVariant(FInomB);
    case 10: return TVariant(FInomC);
    case 11: return TVariant(FCosFnom);
    case 12: return TVariant(FIminA);
    case 13: return TVariant(FIminB);
    case 14: return TVariant(FIminC);
    case 15: return TVariant(FCosFmin);
    case 16: return TVariant(FStaticFactorAp);
    case 17: return TVariant(FStaticFactorBp);
    case 18: return TVariant(FStaticFactorCp);
    case 19: return TVariant(FStaticFactorAq);
    case 20: return TVariant(FStaticFactorBq);
    case 21: return TVariant(FStaticFactorCq);
    case 22: return TVariant(int32_t(FLoadModel));
    case 23: return TVariant(FUseStaticFactor);
    case 24: return TVariant(DailyGraphString());
    // Takes base indexes, whose difference is negative, as well as those past the end. The base
    // gets the resolved number, so a name is not looked up twice.
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerConsumer::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Through the members, so their rules apply (an equal rated power does
  // not mark the object modified).
  switch (index - TPowerObject::PropertyCount()) {
    case 0: SetPnom(Value.ToDouble()); break;
    case 1: SetQnom(Value.ToDouble()); break;
    case 2: SetUnom(Value.ToDouble()); break;
    case 3: SetSourceGUID(Value.ToString()); break;
    case 4: SetQnomView(Value.ToInteger()); break;
    case 5: SetQminView(Value.ToInteger()); break;
    case 6: SetPmin(Value.ToDouble()); break;
    case 7: SetQmin(Value.ToDouble()); break;
    case 8: SetInomA(Value.ToDouble()); break;
    case 9: SetInomB(Value.ToDouble()); break;
    case 10: SetInomC(Value.ToDouble()); break;
    case 11: SetCosFnom(Value.ToDouble()); break;
    case 12: SetIminA(Value.ToDouble()); break;
    case 13: SetIminB(Value.ToDouble()); break;
    case 14: SetIminC(Value.ToDouble()); break;
    case 15: SetCosFmin(Value.ToDouble()); break;
    case 16: SetStaticFactorAp(Value.ToDouble()); break;
    case 17: SetStaticFactorBp(Value.ToDouble()); break;
    case 18: SetStaticFactorCp(Value.ToDouble()); break;
    case 19: SetStaticFactorAq(Value.ToDouble()); break;
    case 20: SetStaticFactorBq(Value.ToDouble()); break;
    case 21: SetStaticFactorCq(Value.ToDouble()); break;
    // The low 32 bits of a 64-bit integer.
    case 22: SetLoadModel(LoadModelConstants(int32_t(uint32_t(uint64_t(Value.ToInt64()))))); break;
    case 23: SetUseStaticFactor(Value.ToBoolean()); break;
    // Malformed text does not raise here; the graph then holds the points read before the fault.
    case 24: SetDailyGraphString(Value.ToString()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
