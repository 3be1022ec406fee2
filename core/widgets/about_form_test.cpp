#include "core/widgets/about_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "core/product/product.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

QString ModuleWithVersion(const QTemporaryDir& dir, int build, uint32_t flags, int64_t date) {
  const QString path = dir.filePath("TavexPower.plg");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(100, '\0') + MakeVersionBlock(7, 3, 0, build, flags, date) + QByteArray(50, '\0'));
  return path;
}

TEST(AboutWindow, ShowsTheRunningModulesVersionFromProductInformation) {
  ui::ScriptedAnswers answers;
  QStringList glyphs;
  QString version;
  QImage shot;
  answers.AnswerDialog([&](QDialog& d) {
    auto* form = qobject_cast<TTavexSoftAboutForm*>(&d);
    EXPECT_NE(form, nullptr);
    EXPECT_EQ(form, CurrentAboutForm());
    version = form->ProductVersion();
    glyphs = form->VersionGlyphs();
    EXPECT_EQ(form->windowTitle(), "О программе...");
    EXPECT_EQ(form->width(), 600);
    EXPECT_EQ(form->height(), 200 + 111 + 81);
    // The build type of this build: a label unless it is a release build.
    EXPECT_EQ(form->NotebookBuildType->isVisibleTo(form), CurrentProduct::Build() != pbRelease);
    EXPECT_EQ(form->NotebookBuildType->currentIndex(), int(CurrentProduct::Build()));
    shot = form->grab().toImage();
    return ui::mrOk;
  });
  ShowAboutWindow("Splash_TavexPower", "");
  EXPECT_TRUE(answers.Problems().isEmpty());
  QString expected = QStringLiteral("%1.%2.%3")
                         .arg(CurrentProduct::VersionHigh())
                         .arg(CurrentProduct::VersionMiddle())
                         .arg(CurrentProduct::VersionLow());
  if (CurrentProduct::VersionBuild() >= 1) expected += "." + QString::number(CurrentProduct::VersionBuild());
  EXPECT_EQ(version, expected);
  ASSERT_FALSE(glyphs.isEmpty());
  EXPECT_EQ(glyphs[0], "Version");
  if (!qEnvironmentVariableIsEmpty("TAVEX_SHOTS")) shot.save(qEnvironmentVariable("TAVEX_SHOTS") + "/about.png");
  EXPECT_EQ(CurrentAboutForm(), nullptr);
}

TEST(AboutWindow, VersionLineFromAModuleFile) {
  QTemporaryDir dir;
  // 2024-03-15 12:00 UTC.
  const QString path = ModuleWithVersion(dir, 6142, 0, 1710504000);
  TTavexSoftAboutForm form("Splash_TavexPower", "", path);
  EXPECT_EQ(form.ProductVersion(), "7.3.0.6142");
  EXPECT_EQ(form.ProductDate(), "15.03.2024");
  EXPECT_EQ(form.VersionGlyphs(), QStringList({"Version", "7", "Dot", "3", "Dot", "0", "Dot", "6", "1", "4", "2",
                                               "From", "1", "5", "Dot", "0", "3", "Dot", "2", "0", "2", "4"}));
  EXPECT_FALSE(form.NotebookBuildType->isVisibleTo(&form));

  QTemporaryDir dir2;
  TTavexSoftAboutForm debug("Splash_TavexPower", "", ModuleWithVersion(dir2, 0, VS_FF_DEBUG, 0));
  EXPECT_EQ(debug.ProductVersion(), "7.3.0");
  EXPECT_TRUE(debug.NotebookBuildType->isVisibleTo(&debug));
  EXPECT_EQ(debug.NotebookBuildType->currentWidget()->objectName(), "Debug");
  EXPECT_EQ(debug.LabelDebug->text(), "Отладочная версия    для внутреннего тестирования!");

  // No version block: no version line.
  QFile empty(dir.filePath("empty.plg"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("nothing");
  empty.close();
  TTavexSoftAboutForm none("Splash_TavexPower", "", empty.fileName());
  EXPECT_EQ(none.ProductVersion(), "");
  EXPECT_TRUE(none.VersionGlyphs().isEmpty());
}

TEST(AboutWindow, OpeningTwiceLeavesNoWindowBehind) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrOk).AnswerDialog(ui::mrOk);
  ShowAboutWindow("Splash_TavexPower", "TavexPower.plg");
  ShowAboutWindow("Splash_TavexPower", "TavexPower.plg");
  EXPECT_EQ(answers.Questions().size(), 2);
  int forms = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TTavexSoftAboutForm*>(w)) ++forms;
  EXPECT_EQ(forms, 0);
  EXPECT_EQ(CurrentAboutForm(), nullptr);
}

}  // namespace
}  // namespace tavex
