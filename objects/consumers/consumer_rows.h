#pragma once
// What the contracts and tariffs share beyond the rows toolkit (statements
// on queries of their own): the values of their columns, and one level of the
// nested transaction around a group of writes that either stands whole or
// raises.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "db/dialect/dialect.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"

namespace tavex {

// A date-time above 0 as the text the server reads in its own zone; a typed
// NULL otherwise.
QVariant ConsumerDateValue(TDateTime Value);
// An integer, or a typed NULL when Null is set.
QVariant ConsumerIntValue(int32_t Value, bool Null);

int32_t ConsumerInt(const TField& Field);
double ConsumerFloat(const TField& Field);
QString ConsumerText(const TField& Field);
TDateTime ConsumerDate(const TField& Field);
bool ConsumerBool(const TField& Field);

// Runs Body in one level of the nested transaction and commits it. When
// Body raises, or the level turns out cancelled, the level is rolled back,
// Where followed by the reason is logged with the connection's errors, and
// the error is raised again: nothing of Body stands.
void RunConsumerLevel(const QString& Where, const std::function<void()>& Body);

// Links a consumer with a consuming object in one level (Where as for
// RunConsumerLevel), or sets the standby flag of the link already there.
// Both sides of the link add it through here.
void LinkConsumerRows(int32_t ConsumerID, int32_t ConsumingObjectID, bool IsStandby, const QString& Where);
// Removes the link; the number of rows removed (0: there was none).
int UnlinkConsumerRows(int32_t ConsumerID, int32_t ConsumingObjectID);

// The list's index error (EObjectListIndexError).
[[noreturn]] void ConsumerListIndexError(int32_t Index);

}  // namespace tavex
