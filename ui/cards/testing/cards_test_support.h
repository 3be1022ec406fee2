#pragma once
// Test support of the cards: the objects fixture over the suite's database
// with an information system that makes nets and lines and whose object
// chooser is the services table's (tests script it), and the statements the
// data module's connection sends while a check runs. (Header only; tests.)

#include <QStringList>

#include "objects/lines/lines_test_support.h"
#include "plugin/core/power_services.h"

namespace tavex::cards_test {

class TCardsInfoSystem : public lines_test::TLinesInfoSystem {
 public:
  int32_t SelectObjectID(PowerObjectTypesConstants ObjectTypeID, const QString& DlgTitle) override {
    return RequiredService(PowerServices().SelectObjectByTypes, "SelectObjectByTypes")({-1, int32_t(ObjectTypeID)},
                                                                                      DlgTitle, {}, nullptr);
  }
};

class TCardsTest : public lines_test::TLinesDatabaseTest {
 protected:
  void SetUp() override {
    TLinesDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    Cards = MakeComObject<TCardsInfoSystem>();
    Info = Cards;
  }
  void TearDown() override {
    Module.ADOConnection()->OnStatement = nullptr;
    PowerServices().SelectObjectByTypes = nullptr;
  }
  // Starts recording the statements of the objects' connection.
  void RecordStatements() {
    Statements.clear();
    Module.ADOConnection()->OnStatement = [this](const QString& Sql) { Statements << Sql; };
  }
  // The recorded statements that are not plain reads.
  QStringList Writes() const {
    QStringList writes;
    for (const QString& s : Statements)
      if (!s.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) writes << s;
    return writes;
  }
  int AuditRows() { return Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений")); }

  ComPtr<TCardsInfoSystem> Cards;
  QStringList Statements;
};

}  // namespace tavex::cards_test
