/*
 * Fills a property tree with read-only catalogue rows inside one update bracket. The constructor
 * opens the bracket and clears the tree, the row methods append with ids counted up from 1, and
 * the destructor locks the rows, closes the bracket and fits the names' column. An instance is
 * therefore meant to live in a scope that ends once the rows are complete. AddOilGradeRows is
 * built on the same row methods.
 */
#include "ui/cards/base/typical_data.h"

#include <QFontMetrics>
#include <algorithm>

#include "controls/inspector/property_tree.h"
#include "controls/properties/property_ids.h"
#include "db/services/database_services.h"
#include "db/types/catalogue_records.h"
#include "platform/automation/variant.h"

namespace tavex {

TTypicalData::TTypicalData(TPropertyTree* Tree) : FTree(Tree), FProps(Tree->Properties()) {
  FProps->BeginUpdate();
  FProps->Clear();
}

TTypicalData::~TTypicalData() {
  FProps->ForEach([](TProperty* Row, void*) { Row->SetReadOnly(true); }, nullptr, true);
  FProps->EndUpdate(true);
  // The names' column is widened to the longest name (its sub- and
  // superscript marks taken out), so none is cut.
  int widest = 0;
  const QFontMetrics metrics(FTree->font());
  FProps->ForEach(
      [&](TProperty* Row, void*) {
        QString name = Row->Name();
        name.remove(QStringLiteral("$_")).remove(QStringLiteral("$^")).remove(QStringLiteral("$~"));
        int depth = 1;
        // The depth counts the row itself and its ancestors, so a nested name is given room for
        // its indentation: a row with one parent adds two indentation steps to its text width.
        for (TProperty* p = Row->Parent(); p; p = p->Parent()) ++depth;
        widest = std::max(widest, metrics.horizontalAdvance(name) + depth * FTree->indentation());
      },
      nullptr, true);
  FTree->SetMinSourceWidth(widest + 8);
}

int32_t TTypicalData::Count() const { return FProps->Count(); }

void TTypicalData::Main(const QString& Caption) { FProps->AddMain(Caption, {NextId()}); }

void TTypicalData::Heading(const QString& Caption) { FProps->AddLabel(Caption, plsMain2, {NextId()}); }

void TTypicalData::Number(const QString& Caption, double Value) { FProps->AddDouble(Caption, Value, {NextId()}); }

void TTypicalData::Integer(const QString& Caption, int32_t Value, int32_t Min, int32_t Max) {
  FProps->AddInteger(Caption, Value, TIntegerRange{Min, Max, 1}, {NextId()});
}

void TTypicalData::Text(const QString& Caption, const QString& Value) { FProps->AddText(Caption, Value, {NextId()}); }

void TTypicalData::Check(const QString& Caption, bool Value) { FProps->AddBoolean(Caption, Value, {NextId()}); }

void TTypicalData::Picture(const QString& Caption, const QImage* Image) {
  FProps->AddPicture(Caption, Image, 6, {NextId()});
}

void TTypicalData::DictText(const QString& Caption, const QString& Table, const QString& Key, const QString& FieldName,
                            int32_t Id) {
  TVariant value;
  // An id of zero or below means nothing is chosen: the lookup is skipped, but the row still
  // appears, with an empty text.
  if (Id > 0) GetFieldValueByID(Table, Key, FieldName, Id, value);
  Text(Caption, VarToStr(value));
}

void TTypicalData::DictText(const QString& Caption, int32_t Dictionary, int32_t Id, const QString& FieldName) {
  TVariant value;
  if (Id > 0) GetDictFieldValue(Dictionary, Id, FieldName, value);
  Text(Caption, VarToStr(value));
}

namespace {

// One oil property measured in three states. The members point into OilTypeRecord, so a single
// table serves whichever grade is passed in.
struct TOilMeasure {
  const char* Head;  // the caption before the state word
  const char* Tail;  // after it
  double OilTypeRecord::*Dry;
  double OilTypeRecord::*Start;
  double OilTypeRecord::*Work;
};

// The field stem is pasted to the three state suffixes: Gas gives Gas_Dry, Gas_Start and Gas_Work.
// The record's fields have to keep this naming for the table to compile.
#define TAVEX_OIL(head, tail, f) {head, tail, &OilTypeRecord::f##_Dry, &OilTypeRecord::f##_Start, &OilTypeRecord::f##_Work}
const TOilMeasure kOilMeasures[] = {
    TAVEX_OIL("U$_пробивное$~ ", ", кВ", U_Destruct),
    TAVEX_OIL("%$_мех.примесей$~, ", "", P_Dash),
    TAVEX_OIL("pH, мг КОН на 1г., ", "", Acid),
    TAVEX_OIL("pH водораств., ", "", WaterAcid),
    TAVEX_OIL("Т$_вспышки$~, ", "", T_Flare),
    TAVEX_OIL("tg потерь, ", "", Tg_Leakage),
    TAVEX_OIL("Натровая проба, ", "", SodiumProbe),
    TAVEX_OIL("%$_осадка окисления$~, ", "", Ox_Sediment),
    TAVEX_OIL("%$_влаги$~, ", "", Water),
    TAVEX_OIL("%$_газосодержания$~, ", "", Gas),
    TAVEX_OIL("Т$_застывания$~, ", "", T_Freezing),
};
#undef TAVEX_OIL

}  // namespace

void AddOilGradeRows(TTypicalData& Data, const OilTypeRecord& Grade, const QString& GradeText) {
  Data.Heading(QStringLiteral("Марка масла: ") + GradeText);
  Data.Number(QStringLiteral("U$_nom$~ min, кВ"), Grade.UnomMin);
  Data.Number(QStringLiteral("U$_nom$~ max, кВ"), Grade.UnomMax);
  const char* const states[] = {"сух.", "зал.", "экс."};
  // Eleven measures in three states give 33 rows, which with the two voltage limits above make 35.
  for (const TOilMeasure& m : kOilMeasures) {
    // The order here has to match that of states, as one index picks both the caption's word and
    // the value.
    const double OilTypeRecord::*fields[] = {m.Dry, m.Start, m.Work};
    for (int s = 0; s < 3; ++s)
      Data.Number(QString::fromUtf8(m.Head) + QString::fromUtf8(states[s]) + QString::fromUtf8(m.Tail),
                  Grade.*fields[s]);
  }
}

}  // namespace tavex
