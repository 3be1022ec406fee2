#pragma once
// The report wizard's parameter model: the entries of the parameter
// catalogue for the chosen object types (print, filter and order choices
// per entry), the values of one object at a time, and the parameter filter.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/variant.h"

namespace tavex {

class IPowerObject;

namespace wizard {

enum TParamType : uint8_t { ptNone, ptTitle, ptObjectType, ptInteger, ptDouble, ptString, ptBoolean, ptSelectField, ptDate };
enum TFilterType : uint8_t { ftNone, ftEqual, ftMore, ftLess, ftContain };

// The titles of the two sections of an object type's block.
inline const QString kCommonTitle = QStringLiteral("Общая информация");
inline const QString kTechnicalTitle = QStringLiteral("Технические параметры");

struct TParam {
  TParamType ParamType = ptNone;
  QString ParamName;
  TVariant ParamValue;
  bool Checked = false;
  bool UseInFilter = false;
  bool Filtered = false;
  TFilterType FilterType = ftNone;
  TVariant FilterValue;
  bool Default = false;
  int32_t Tag = -1;
  // Table, key column, display column and, optionally, a condition.
  QStringList ComboParam;
  PowerObjectTypesConstants ObjType = potUnknown;
  int32_t OrderID = -1;
};

class TParamList {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  TParam& Items(int32_t Index) const { return *FItems.at(size_t(Index)); }

  int32_t Add(std::unique_ptr<TParam> AObject);
  // Removes and frees the item; its former index, -1 when it is not here.
  int32_t Remove(TParam* AObject);
  int32_t IndexOf(const TParam* AObject) const;
  void Insert(int32_t Index, std::unique_ptr<TParam> AObject);
  void Clear() { FItems.clear(); }

  // -1 when none (also for a start at or past the end); names are exact.
  int32_t IndexByName(const QString& Name, int32_t StartPos) const;
  int32_t IndexByParamType(TParamType ParamType, int32_t StartPos) const;
  int32_t IndexByNameAndType(const QString& Name, PowerObjectTypesConstants ObjType) const;

  // Rebuilds the list from the catalogue for the object types, in order.
  void FillNames(const std::vector<PowerObjectTypesConstants>& ObjTypes);
  // Reads the values of the sections of the object's type and, when
  // Filtered, tests them (Accepted).
  void FillValues(IPowerObject* PO);
  void SetDefaultCheck();
  void RefreshCheckCount();

  bool Filtered = false;
  bool Accepted = false;

 private:
  void Filter(PowerObjectTypesConstants ObjType);
  std::vector<std::unique_ptr<TParam>> FItems;
};

// Whether a value passes a filter of the operator and operand (numbers
// numerically, texts as text, a text against a number as a number; contain
// only for texts).
bool PassesFilter(TParamType Kind, TFilterType Filter, const TVariant& Value, const TVariant& Operand);

}  // namespace wizard
}  // namespace tavex
