#pragma once
// The cards by object type code: which card class the hosting window makes
// for an object, and whether it hooks the card's name edit, its cancel
// button and the object reports. Filled as the cards are written.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace tavex {

class TDataFrameForm;

struct TCardKind {
  QList<int32_t> TypeCodes;
  QString ClassName;
  bool HookName = true;
  bool HookCancel = true;
  bool Reports = false;
  // Codes of the kind for which the object reports stay off.
  QList<int32_t> NoReports;
  // Null while the card is not written.
  std::unique_ptr<TDataFrameForm> (*Create)(QWidget* Owner) = nullptr;

  bool ReportsFor(int32_t TypeCode) const { return Reports && !NoReports.contains(TypeCode); }
};

const QList<TCardKind>& CardKinds();
// The card of a type code, null when none is registered.
const TCardKind* CardKindOf(int32_t TypeCode);
// Every type code whose card is written, ascending.
QList<int32_t> RegisteredCardTypeCodes();

}  // namespace tavex
