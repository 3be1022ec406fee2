/*
 * Loads, saves and exposes by number or name the data of a cable muff, whose eight values live in
 * one class row beside the common data kept by TPowerObject. Refresh and PostRows run the base
 * step first and then handle the row keyed by FID. The generic properties are numbered after the
 * base's own, so an index is first reduced by the base count and whatever falls outside the eight
 * goes to the base. A put to one of the eight sets FModified, and a completed Refresh clears it.
 */
#include "objects/lines/power_muff.h"

#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/lines/line_rows.h"

namespace tavex {

namespace {

// The order must match the switches in Properties and SetProperties: entry 5 here is case 5 there.
// The names are not all column names; entry 1, for example, is stored in "Код_типоразмера_муфты".
const char* const kMuffPropertyNames[TPowerMuff::kPropertyCount] = {
    "Код_типа_муфты",      "Код_типоразмера", "Код_оболочки",       "Код_кабельной_массы",
    "Код_типа_соединения", "Длина",           "Внутренний_диаметр", "Толщина_стенок",
};

}  // namespace

const TDispatchTable& TPowerMuff::DispatchTable() const {
  return InterfaceDispatchTable<TPowerMuff, IPowerObject, IPowerMuff>();
}

bool TPowerMuff::GetInterface(const TGUID& iid, void** obj) {
  // The result must point at the IPowerMuff part of the object, since a void* cannot be adjusted
  // afterwards.
  if (iid == IPowerMuff::IID) {
    *obj = static_cast<IPowerMuff*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

int32_t TPowerMuff::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerMuff::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

QString TPowerMuff::MuffTypeDescription() {
  QString text;
  LoadMuffTypeDescription(FMuffTypeID, text);
  return text;
}

QString TPowerMuff::DimentionTypeDescription() {
  QString text;
  LoadMuffDimensionDescription(FDimentionTypeID, text);
  return text;
}

void TPowerMuff::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TObjModifyQuery row(QStringLiteral("Муфта"), QStringLiteral("Код_муфты"), FID);
  row.AddFKAttribute(QStringLiteral("Код_муфты"), FID);
  row.AddFKAttribute(QStringLiteral("Код_типа_муфты"), FMuffTypeID);
  row.AddFKAttribute(QStringLiteral("Код_типоразмера_муфты"), FDimentionTypeID);
  row.AddFKAttribute(QStringLiteral("Код_типа_оболочки"), FCasingTypeID);
  row.AddFKAttribute(QStringLiteral("Код_типа_массы"), FMassTypeID);
  row.AddFKAttribute(QStringLiteral("Код_типа_соединения"), FConnectionTypeID);
  row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
  row.AddFloatAttribute(QStringLiteral("Внутренний_диаметр"), FIntDiameter);
  row.AddFloatAttribute(QStringLiteral("Толщина_стенок"), FThickness);
  row.Exec(IsNew, true);
}

void TPowerMuff::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Муфта"), QStringLiteral("Код_муфты"), FID);
    if (!row.Found()) {
      // The eight fields keep their earlier values, and the FModified reset at the end is not
      // reached.
      MarkClassRowAbsent();
      return;
    }
    FMuffTypeID = row.Int("Код_типа_муфты");
    FDimentionTypeID = row.Int("Код_типоразмера_муфты");
    FCasingTypeID = row.Int("Код_типа_оболочки");
    FMassTypeID = row.Int("Код_типа_массы");
    FConnectionTypeID = row.Int("Код_типа_соединения");
    FLength = row.Float("Длина");
    FIntDiameter = row.Float("Внутренний_диаметр");
    FThickness = row.Float("Толщина_стенок");
  }
  FModified = false;
}

int32_t TPowerMuff::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerMuff::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kMuffPropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerMuff::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // With 10 base properties, index 15 gives 5, the length; index 3 gives -7 and falls to the base.
  // The base receives the resolved number, so a name is not looked up twice.
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FMuffTypeID);
    case 1: return TVariant(FDimentionTypeID);
    case 2: return TVariant(FCasingTypeID);
    case 3: return TVariant(FMassTypeID);
    case 4: return TVariant(FConnectionTypeID);
    case 5: return TVariant(FLength);
    case 6: return TVariant(FIntDiameter);
    case 7: return TVariant(FThickness);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerMuff::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: FMuffTypeID = StrToInt(Value.ToString()); break;
    case 1: FDimentionTypeID = StrToInt(Value.ToString()); break;
    case 2: FCasingTypeID = StrToInt(Value.ToString()); break;
    case 3: FMassTypeID = StrToInt(Value.ToString()); break;
    case 4: FConnectionTypeID = StrToInt(Value.ToString()); break;
    case 5: FLength = StrToFloatDotOrComma(Value.ToString()); break;
    case 6: FIntDiameter = StrToFloatDotOrComma(Value.ToString()); break;
    case 7: FThickness = StrToFloatDotOrComma(Value.ToString()); break;
    // Returns instead of breaking, so the base alone decides whether a put to its own property
    // marks the object.
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  // Reached only when the conversion above did not throw.
  FModified = true;
}

}  // namespace tavex
