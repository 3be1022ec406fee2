#pragma once
// What the contracts and tariffs share: statements with bound values on
// private queries of the main connection (so a list read in a loop is never
// closed under its reader by a nested call), and one level of the nested
// transaction around a group of writes that either stands whole or raises.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "db/dialect/dialect.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"

namespace tavex {

// A query of its own on the data module's main connection.
class TConsumerQuery : public TADOQuery {
 public:
  TConsumerQuery();
  // Opens the statement; the caller reads the rows.
  void OpenStatement(const QString& Text, const QList<TSQLParameter>& Parameters = {});
};

// Runs a statement that writes; rows touched.
int ExecConsumerStatement(const QString& Text, const QList<TSQLParameter>& Parameters = {});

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

// The list's index error (EObjectListIndexError).
[[noreturn]] void ConsumerListIndexError(int32_t Index);

}  // namespace tavex
