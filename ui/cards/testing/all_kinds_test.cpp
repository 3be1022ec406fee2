// Every card kind opened on its object of the fixture network in the
// program's card window (the network catalogue) and saved unchanged: only
// reads reach the server and nothing is audited.

#include <gtest/gtest.h>

#include "platform/ui/scripted_answers.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {
namespace {

class AllCardKindsTest : public cards_test::TCardsTest {
 protected:
  // What went wrong for the kinds, one line each; empty when all is well.
  // Edit runs on a kind's object after its card opened (the check's own test).
  QStringList UnchangedSaveProblems(const TFixtureNetwork& Network,
                                    const std::function<void(IPowerObject*)>& Edit = {}) {
    QStringList problems;
    const int auditBefore = AuditRows();
    for (int32_t type : RegisteredCardTypeCodes()) {
      const QString kind = CardKindOf(type)->ClassName + QStringLiteral(" (%1)").arg(type);
      if (!Network.contains(type)) {
        problems << kind + QStringLiteral(": нет объекта в сети для проверки");
        continue;
      }
      ComPtr<IPowerObject> object = Load(Network.value(type));
      if (!object || object->Id() != Network.value(type)) {
        problems << kind + QStringLiteral(": объект не загружен");
        continue;
      }
      ui::ScriptedAnswers answers;
      cards_test::TCardWindow window;
      if (!window.OpenOn(*Cards, object) || window.CardObject()->Id() != object->Id()) {
        problems << kind + QStringLiteral(": карточка не открылась");
        continue;
      }
      if (window.Card()->Modified()) problems << kind + QStringLiteral(": изменена при открытии");
      if (Edit) Edit(window.CardObject());
      RecordStatements();
      window.Card()->SaveButtonClick(nullptr);
      Module.ADOConnection()->OnStatement = nullptr;
      for (const QString& w : Writes()) problems << kind + QStringLiteral(": ") + w;
      for (const ui::TQuestion& q : answers.Questions()) problems << kind + QStringLiteral(": вопрос ") + q.Text;
    }
    if (AuditRows() != auditBefore) problems << QStringLiteral("строки в Архив_изменений");
    return problems;
  }
};

TEST_F(AllCardKindsTest, EveryKindOpensOnItsFixtureObjectAndAnUnchangedSaveWritesNothing) {
  ASSERT_FALSE(RegisteredCardTypeCodes().isEmpty());
  const QStringList problems = UnchangedSaveProblems(BuildFixtureNetwork(*Cards));
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AllCardKindsTest, TheCheckNamesAKindWithoutObjectAndSeesAWrite) {
  TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  TFixtureNetwork missing = network;
  missing.remove(potPowerNet);
  EXPECT_TRUE(UnchangedSaveProblems(missing).contains(QStringLiteral("TNetFrm (1000): нет объекта в сети для проверки")));

  const QStringList problems =
      UnchangedSaveProblems(network, [](IPowerObject* o) { o->SetComment(QStringLiteral("изменено")); });
  EXPECT_FALSE(problems.filter(QStringLiteral("TNetFrm (1000): UPDATE")).isEmpty()) << problems.join('\n').toStdString();
  EXPECT_TRUE(problems.contains(QStringLiteral("строки в Архив_изменений")));
}

}  // namespace
}  // namespace tavex
