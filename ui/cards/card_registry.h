#pragma once
// The cards by object type code: which card class the hosting window makes
// for an object, and whether it hooks the card's name edit, its cancel
// button and the object reports. Filled as the cards are written.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "db/types/type_library.h"

class QWidget;

namespace tavex {

class TDataFrameForm;

struct TCardKind {
  QList<PowerObjectTypesConstants> TypeCodes;
  QString ClassName;
  bool HookName = true;
  bool HookCancel = true;
  bool Reports = false;
  // Kinds of the card for which the object reports stay off.
  QList<PowerObjectTypesConstants> NoReports;
  // Null while the card is not written.
  std::unique_ptr<TDataFrameForm> (*Create)(QWidget* Owner) = nullptr;

  bool ReportsFor(PowerObjectTypesConstants TypeCode) const { return Reports && !NoReports.contains(TypeCode); }
};

const QList<TCardKind>& CardKinds();
// The card of a kind, null when none is registered.
const TCardKind* CardKindOf(PowerObjectTypesConstants TypeCode);
// Every kind whose card is written, ascending by code.
QList<PowerObjectTypesConstants> RegisteredCardTypeCodes();

}  // namespace tavex
