#pragma once
// The process-wide state a test must leave as it found it: the plug-in's
// lent services, the main connection's server type, the telemetry thread and
// the folders of the registry and the user's settings. The test main's
// listener takes it before each test and fails the test that changed it,
// naming what it left.
//
// A test executable that does not link the code of an item (a platform
// test has no plug-in) has nothing that could change it: the item is left
// out of the snapshot.

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

namespace tavex::testing {

// Item name ("server type", "service MapTools", ...) -> its value now.
using TGlobalState = QMap<QString, QString>;

TGlobalState CaptureGlobalState();

// One line per item that differs: "server type: MSSQLServer -> PostgreSQL".
QStringList GlobalStateChanges(const TGlobalState& Before, const TGlobalState& After);

// The listener of the test main: a test that ends with the state changed
// fails with the changes as its message.
::testing::TestEventListener* NewGlobalStateListener();

}  // namespace tavex::testing
