/*
 * Keeps the voltage classes of a network as bits of one integer, FUnoms, and converts that set to
 * and from text for the single generic property added after the base's. Typed access works on one
 * bit at a time and takes class codes 0 to 30, while the text produced covers classes 1 to 12. The
 * two converters hold no object state. Saving and loading move the whole integer as one column,
 * after the base step.
 */
#include "objects/lines/power_net.h"

#include "core/text/number_text.h"
#include "core/text/versions.h"
#include "db/statements/obj_modify_query.h"
#include "db/types/voltage_classes.h"
#include "objects/lines/line_rows.h"

namespace tavex {

namespace {

const QString kUnomsName = QStringLiteral("Unoms");
const QString kKVMarker = QStringLiteral(" кВ;");

// A class code names a bit of the 32-bit set; the sign bit carries nothing.
void CheckClassBit(int32_t UnomID) {
  if (UnomID < 0 || UnomID > 30)
    throw EConvertError(QStringLiteral("Недопустимый класс напряжения: %1").arg(UnomID));
}

}  // namespace

QString VoltageClassesText(int32_t Mask) {
  QString text;
  for (int32_t i = 1; i <= 12; ++i) {
    // Mask 384 has bits 7 and 8 (128 + 256) and gives two items; bit 0 and the bits from 13 up are
    // passed over.
    if (!(Mask & (1 << i))) continue;
    QString kv = QString::number(VoltageClassToKV(i), 'g', 15);
    kv.replace(u'.', LocaleDecimalSeparator());
    text += kv + kKVMarker;
  }
  return text;
}

int32_t ParseVoltageClassesText(const QString& Text) {
  int32_t bits = 0;
  qsizetype from = 0;
  // In "35 кВ;10 кВ;" the four-character marker is found at 2, so "35" is converted and from moves
  // to 6; the next round takes "10" and ends at 12. An empty text gives 0, a repeated voltage sets
  // the same bit again, and text after the last marker raises the error.
  while (from < Text.size()) {
    const qsizetype marker = Text.indexOf(kKVMarker, from);
    if (marker < 0)
      throw EConvertError(QStringLiteral("\"%1\" не является списком напряжений вида \"10 кВ;\"").arg(Text));
    bits |= 1 << KVToVoltageClass(StrToFloatDotOrComma(Text.mid(from, marker - from)));
    from = marker + kKVMarker.size();
  }
  return bits;
}

const TDispatchTable& TPowerNet::DispatchTable() const {
  return InterfaceDispatchTable<TPowerNet, IPowerObject, IPowerNet>();
}

bool TPowerNet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerNet::IID) {
    *obj = static_cast<IPowerNet*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

bool TPowerNet::Unoms(int32_t UnomID) {
  // A code out of range answers false here, while SetUnoms raises an error for it.
  if (UnomID < 0 || UnomID > 30) return false;
  return (FUnoms & (1 << UnomID)) != 0;
}

void TPowerNet::SetUnoms(int32_t UnomID, bool Value) {
  CheckClassBit(UnomID);
  if (Value)
    FUnoms |= 1 << UnomID;
  else
    FUnoms &= ~(1 << UnomID);
  FModified = true;
}

int32_t TPowerNet::UnomID() {
  // Every class the net may carry counts; the highest voltage is the net's.
  int32_t best = 0;
  // Bits 7 (35 kV) and 8 (10 kV) give 7. The test for 0 comes first, so class 0 is not looked up
  // as the best so far; equal voltages keep the earlier row.
  for (const TVoltageClassRow& row : kVoltageClasses)
    if ((FUnoms & (1 << row.Class)) && (best == 0 || row.KV > VoltageClassToKV(best))) best = row.Class;
  return best;
}

void TPowerNet::SetUnomID(int32_t Value) {
  // The class's own bit, so that the get gives the class back.
  CheckClassBit(Value);
  // The other bits stay: adding 8 (10 kV) to a set that holds 7 (35 kV) leaves UnomID at 7.
  FUnoms |= 1 << Value;
  FModified = true;
}

int32_t TPowerNet::PropertyCount() { return TPowerObject::PropertyCount() + 1; }

QString TPowerNet::PropertyNames(int32_t Index) {
  if (Index == TPowerObject::PropertyCount()) return kUnomsName;
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerNet::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index == TPowerObject::PropertyCount()) return TVariant(VoltageClassesText(FUnoms));
  return TPowerObject::Properties(TVariant(index));
}

void TPowerNet::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index != TPowerObject::PropertyCount()) {
    TPowerObject::SetProperties(TVariant(index), Value);
    return;
  }
  // Classes 13 to 15 stay as they are unless the text names them; a text
  // that fails anywhere leaves the whole set unchanged.
  const int32_t bits = ParseVoltageClassesText(Value.ToString());
  constexpr int32_t kListedClasses = 0x1FFE;  // bits 1 to 12
  // With bits 7 and 13 set (8320), the text "10 кВ;" gives 256: bit 7 is cleared, bit 13 stays,
  // and the result is 8448. An empty text clears classes 1 to 12.
  FUnoms = (FUnoms & ~kListedClasses) | bits;
  FModified = true;
}

void TPowerNet::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TObjModifyQuery row(QStringLiteral("Сеть"), QStringLiteral("Код_сети"), FID);
  row.AddFKAttribute(QStringLiteral("Код_сети"), FID);
  row.AddIntAttribute(QStringLiteral("Классы_напряжения"), FUnoms);
  row.Exec(IsNew, true);
}

void TPowerNet::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  int32_t unoms = 0;
  {
    TLineRowReader row(QStringLiteral("Сеть"), QStringLiteral("Код_сети"), FID);
    if (!row.Found()) {
      // Nothing is deleted: the subtree below keeps its owner.
      MarkClassRowAbsent();
      return;
    }
    unoms = row.Int("Классы_напряжения");
  }
  FUnoms = unoms;
  FModified = false;
}

}  // namespace tavex
