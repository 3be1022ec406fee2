#pragma once
// Meter types: 28 technical properties in fixed order and the quantities a
// type measures ("Тип_прибора_изм_характеристика").

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace tavex {

class TActiveDict;
class TDictSpecialPage;

enum class TMeterPropKind { Text, Real, Integer, Choice, Boolean };

struct TMeterProp {
  const char* Caption;
  TMeterPropKind Kind;
  const char* Column;
};

// The 28 properties by position.
extern const TMeterProp kMeterProps[28];

struct TMeterTypeEdit {
  QVariantList Values;       // by position; an invalid value writes NULL
  QList<int32_t> Measurands;  // keys of "Справочник_измеряемых_характеристик"
};

bool PostMeterType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TMeterTypeEdit& Edit);

std::unique_ptr<TDictSpecialPage> MakeMeterTypePage(QWidget* Parent);

}  // namespace tavex
