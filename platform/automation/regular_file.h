#pragma once
// Opening a file that is read through as a stream to its end.

#include <QString>
#include <memory>

#include "platform/automation/stream.h"

namespace tavex {

// Only a regular file (also behind a link) is opened; a folder, device or
// fifo raises EFOpenError before it is opened, since a fifo would wait for a
// writer and a device might never end.
std::unique_ptr<TFileStream> OpenRegularFileForReading(const QString& FileName);

}  // namespace tavex
