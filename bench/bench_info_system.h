#pragma once
// The object model of the benchmarks that save and read objects: the
// information system connected to the benchmarks' database as the plug-in
// connects it, with the object types' settings read and the saves audited
// as "bench". (Header only; benchmarks.)

#include <QString>
#include <stdexcept>

#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "objects/rows/rows.h"
#include "plugin/core/power_info_system.h"
#include "testing/pg_fixture.h"

namespace tavex::bench {

inline ComPtr<TPowerInfoSystem> ConnectedInfoSystem() {
  auto info = MakeComObject<TPowerInfoSystem>();
  info->SetDBConnectionString(testing::AdoConnectionString());
  if (!TryConnectDatabase()) throw std::runtime_error("no connection");
  LoadObjectTypeSettings();
  SetAuditUserName(QStringLiteral("bench"));
  return info;
}

}  // namespace tavex::bench
