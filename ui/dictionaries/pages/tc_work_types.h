#pragma once
// Work types of technical conditions: general data, templates and typed
// parameters ("TCWorkTypeParams", numbered within the work type).

#include <QList>
#include <QString>
#include <cstdint>

#include "ui/dictionaries/pages/tc_templates.h"

namespace tavex {

class TActiveDict;

struct TTCParamRow {
  int32_t Num = -1;  // -1: not stored yet
  QString Name;
  QString Description;
  QString ClassName;  // "строковый" ... "объектный"; empty: "строковый"
  int32_t Ref = 0;    // the dictionary or object type of the last two classes
};

struct TTCWorkTypeEdit {
  QString Details;
  QString WorkTypeClass;
  bool Mandatory = false;
  QString PrintingTemplate;
  QString CostExpr;
  int32_t DefaultCostID = 0;
  QList<TInvestTemplateRow> InvestTemplate;
  QList<TTCParamRow> Params;  // renamed and numbered in place by the save
};

// The class names by value 1 ... 7.
extern const char* const kTCParamClassNames[7];

QList<TTCParamRow> ReadTCWorkTypeParams(int32_t WorkTypeID);

// Writes the work type and its parameters in one nested level: repeated
// names get their row number appended, an empty name becomes "Параметр i",
// a reference class without a reference becomes "строковый". Any failure
// rolls the whole save back and reports it; false then.
bool PostTCWorkType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, TTCWorkTypeEdit& Edit);

// Deletes a stored parameter of the current work type of Dict at once, as a
// save of the record does: refused (and offered a reload) when another user
// wrote the work type since it was read; false (with the message shown)
// when refused or when the server refuses.
bool DeleteTCWorkTypeParam(TActiveDict& Dict, int32_t ParamNum);

}  // namespace tavex
