#pragma once
// The calculator over a dataset: the fields of the current record are the
// variables of an expression, and "#SUM(...)", "#MIN(...)", "#MAX(...)" and
// "#AVG(...)" compute an aggregate of a field or of an expression over every
// record the calculator accepts, with a progress display and an optional
// format for the resulting text ("#AVG(Length)%.1f").
//
// The inner expression of an aggregate is parsed once and evaluated per
// record.

#include <QHash>
#include <QString>

#include "core/calculator/calculator.h"

namespace tavex {

class TDataSet;
class TField;

class TCustomDatasetCalculator : public TCalculator {
 public:
  TCustomDatasetCalculator();
  ~TCustomDatasetCalculator() override;

  // Fields that are not data fields read as an empty text.
  bool NoCalcFields() const { return FNoCalcFields; }
  void SetNoCalcFields(bool value) { FNoCalcFields = value; }

  // The aggregate syntax when the expression starts with "#" and the dataset
  // is open; the plain evaluation otherwise.
  void Calculate() override;

 protected:
  // The dataset is borrowed: whoever destroys it first clears it here.
  TDataSet* Dataset() const { return FDataset; }
  void SetDatasetPointer(TDataSet* value);

  void GetVariableValue(const QString& Name, TExpResult& Result) override;
  // While an aggregate runs, each field named in the text is found once.
  int32_t VariableSlot(const QString& Name) override;
  void GetSlotValue(int32_t Slot, TExpResult& Result) override;
  // Whether an aggregate takes the current record.
  virtual bool AcceptRecord() { return true; }
  // Whether a field is computed rather than read: calculated and lookup
  // fields; a descendant over its own records may have others.
  virtual bool IsCalculatedField(const TField& Field) const;

 private:
  TField* FindField(const QString& Name);
  void ReadField(TField& Field, TExpResult& Result);
  void Aggregate(const QString& Text);

  TDataSet* FDataset = nullptr;
  bool FNoCalcFields = false;
  // Field lookups by name while an aggregate runs over the records.
  bool FCacheFields = false;
  QHash<QString, TField*> FFieldCache;
  std::vector<TField*> FSlotFields;
};

class TDatasetCalculator : public TCustomDatasetCalculator {
 public:
  using TCustomDatasetCalculator::Dataset;
  void SetDataset(TDataSet* value) { SetDatasetPointer(value); }
};

// Format with one argument as the aggregate's format text uses it: "%f",
// "%n", "%e", "%g" for a number, "%s" for a text, with width, precision and
// "%%"; false when the format does not fit the argument.
bool FormatOneArgument(const QString& Format, double Number, QString& Result);
bool FormatOneArgument(const QString& Format, const QString& Text, QString& Result);

}  // namespace tavex
