#pragma once
// The report wizard's settings file: XML with the root
// "ReportWizardSettings". Written in UTF-8 with numbers in "." form and
// dates as ISO dates; read by its byte-order mark or declaration, else as
// UTF-8 when it is valid UTF-8 and as Windows-1251 (older files) when not,
// accepting the regional number and date forms of older files. The file
// comes from the user: no DTD, no entities, and every count and value is
// checked (EWizardSettingsError with a clear message).

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/exception.h"
#include "reports/wizard/param_list.h"

namespace tavex::wizard {

TAVEX_EXCEPTION(EWizardSettingsError, Exception);

struct TWizardEvent {
  int32_t EventID = 0;
  double BeginDate = 0;
  double EndDate = 0;
};

struct TWizardOutput {
  bool CommonInfo = false, TechInfo = false, PartsInfo = false, PartsCommonInfo = false, PartsTechInfo = false,
       PartsWorks = false, PartsDefect = false, PartsMeasure = false, Recursive = false, Works = false,
       Operations = false, Defect = false, Measure = false;
  int32_t Style = 0;
};

// What a file holds; an element the file lacks stays unset.
struct TWizardSettings {
  std::optional<std::vector<PowerObjectTypesConstants>> ObjectTypes;
  std::optional<bool> NeedSelected;
  std::optional<bool> NeedOwner;
  int32_t OwnerID = 0;
  std::optional<bool> NeedAttendant;
  int32_t AttendantID = 0;
  std::optional<bool> NeedParent;
  QList<int32_t> ParentObjects;
  std::optional<bool> NeedParameters;
  std::vector<TParam> Params;
  std::optional<bool> NeedEvents;
  std::vector<TWizardEvent> Events;
  std::optional<bool> NeedStandartReport;
  std::optional<TWizardOutput> Output;
};

// The root is not "ReportWizardSettings".
TAVEX_EXCEPTION(EWizardSettingsRoot, EWizardSettingsError);

QByteArray WriteWizardSettings(const TWizardSettings& Settings);
// Raises EWizardSettingsRoot for another root, EWizardSettingsError for
// anything else that is wrong.
TWizardSettings ReadWizardSettings(const QByteArray& Bytes);

// The parameters of a file as the catalogue has them: kind, tag, pick list,
// filter flag, name and default from the catalogue entry of the type and
// tag, the user's choices from the file; an entry the catalogue lacks is
// dropped with a log line. The titles' counts are counted again.
void RestoreParams(const std::vector<TParam>& FromFile, TParamList& List);

}  // namespace tavex::wizard
