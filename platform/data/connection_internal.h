#pragma once
// What the files of the connection share (connection.cpp, driver_settings.cpp,
// pg_statements.cpp): not for other areas.

#include <QString>
#include <cstdint>

#include "platform/data/errors.h"

namespace tavex {

// An error of this layer's own, not the server's.
TADOError ProviderError(int32_t number, const QString& source, const QString& description);

}  // namespace tavex
