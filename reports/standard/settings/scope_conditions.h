#pragma once
// The net, owners and users a settings dialog holds, as a report's scope
// (id lists parsed: EReportScopeError for anything but numbers). Inline:
// the callers link both the dialogs and the scope.

#include <QCheckBox>

#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex {

inline void ReadScopeConditions(TReportConditions& Conditions, TReportScope& Scope) {
  Scope.UseNet = Conditions.NeedNetBox->isChecked();
  Scope.NetID = Conditions.NetEdit->Tag;
  Scope.NetName = Conditions.NetEdit->text();
  Scope.UseOwners = Conditions.NeedOwnerBox->isChecked();
  Scope.OwnerIDs = ParseIdList(Conditions.OwnerIDsList);
  Scope.OwnersText = Conditions.OwnersEdit->text();
  Scope.UseUsers = Conditions.NeedAttendantBox->isChecked();
  Scope.UserIDs = ParseIdList(Conditions.UserIDsList);
  Scope.UsersText = Conditions.UsersEdit->text();
}

}  // namespace tavex
