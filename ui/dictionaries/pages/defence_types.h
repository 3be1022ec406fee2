#pragma once
// Relay-protection device types: subtype, note, the relays that can
// implement them, the parameters their devices carry and the names of
// their settings. Parameters and settings are matched by key; one that the
// server keeps (a device still refers to it) stays, and the save goes on.

#include <QList>
#include <QString>
#include <cstdint>

#include "objects/typelib/protection_interfaces.h"

namespace tavex {

class TActiveDict;

struct TDefenceSettingRow {
  int32_t Key = 0;  // 0: a setting added on the page
  QString Name;
};

struct TDefenceTypeEdit {
  int32_t SubType = -1;
  QString Comment;
  QList<int32_t> Relays;
  QList<DefenceParamDescRecord> Params;  // ParamID -1: added on the page
  QList<TDefenceSettingRow> Settings;
};

TDefenceTypeEdit ReadDefenceType(const TActiveDict& Dict);
bool PostDefenceType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, TDefenceTypeEdit& Edit);

}  // namespace tavex
