#pragma once
// The cards by object type code: which card class the hosting window makes
// for an object, and whether it hooks the card's name edit, its cancel
// button and the object reports. Filled as the cards are written.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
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
  std::function<std::unique_ptr<TDataFrameForm>(QWidget* Owner)> Create;
};

const QList<TCardKind>& CardKinds();
// The card of a type code, null when none is registered.
const TCardKind* CardKindOf(int32_t TypeCode);
// Every type code with a card, ascending.
QList<int32_t> RegisteredCardTypeCodes();

}  // namespace tavex
