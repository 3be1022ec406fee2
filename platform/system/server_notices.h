#pragma once

#include <QString>

namespace tavex {

// Where the database server's notices go (the first few of each statement):
// the execution log listens. Never the standard error, which a statement
// raising notices in a loop would flood. Kept here, below the data layer, so
// the log can listen without linking the database client.
using TServerNoticeLog = void (*)(const QString& Text);
void SetServerNoticeLog(TServerNoticeLog Log);
TServerNoticeLog ServerNoticeLog();

}  // namespace tavex
