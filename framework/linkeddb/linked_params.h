#pragma once
// The parameters of query and procedure items: a holder around the engine's
// parameter list that shows each parameter in the inspector (name, data
// type, value), keeps them in the document merged by name into the list the
// item has just built, and reads the older binary form.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/containers/object.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/data/dataset.h"

namespace tavex {

class TProperties;
class TProperty;
class TPropertyStream;

// The 52 data-type captions by ordinal (ordinals past ftDataSet are
// "Неизвестный").
inline constexpr int32_t LinkedParamDataTypeCount = 52;
const QStringList& LinkedParamDataTypeCaptions();
QString LinkedParamDataTypeCaption(int32_t Ordinal);
// "входной", "выходной", "входной/выходной", "результат"; empty for unknown.
QString LinkedParamDirectionCaption(TParameterDirection Direction);

// Which engine's list the holder wraps: the BDE list stores each
// parameter's type (input, output, ...) under "Params", the ADO list stores
// no direction under "Parameters". The parameter types of the BDE list have
// the ordinals of the ADO directions, so one list class serves both.
enum class TLinkedParamsList { ADO, BDE };

class TLinkedParams : public TObject {
 public:
  // Takes the list, which may be absent (then it shows, stores and reads
  // nothing).
  TLinkedParams(bool AQueryParams, std::unique_ptr<TParameters> AParameters,
                TLinkedParamsList AList = TLinkedParamsList::ADO);
  TLinkedParams(const TLinkedParams&) = delete;
  TLinkedParams& operator=(const TLinkedParams&) = delete;

  bool QueryParams() const { return FQueryParams; }
  TLinkedParamsList List() const { return FList; }
  TParameters* Parameters() const { return FParameters.get(); }
  int32_t Count() const { return FParameters ? FParameters->Count() : 0; }

  // One group per parameter: "Параметр %d %s" with name, type and value rows.
  void GetProperties(TProperties& Properties);
  // True when the row was one of the holder's type or value rows.
  bool SetProperty(TProperty& Prop);
  // A "Parameters" directory when the list has parameters.
  void SaveTo(TPropertyStream& Stream);
  void LoadFrom(TPropertyStream& Stream);
  void LoadFromOldStream(QIODevice& Stream);
  TLinkedParams* it() { return this; }

  // Stored parameter merged into the list: types of one of that name
  // replaced, else added as an input parameter; the value set in any case.
  // ParamType (BDE) replaces the type of one of that name and is that of a
  // new one; -1 keeps it, and a new one is an input parameter.
  void Merge(const QString& Name, int32_t DataType, const QVariant& Value, int32_t ParamType = -1);

 private:
  bool FQueryParams;
  TLinkedParamsList FList;
  std::unique_ptr<TParameters> FParameters;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

}  // namespace tavex
