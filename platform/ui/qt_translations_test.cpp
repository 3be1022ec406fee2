// Qt's own dialogs speak Russian once the catalogues are installed.
#include "platform/ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace tavex {
namespace {

// One letter is enough, so Russian text with Latin names in it passes. Ё and ё are listed apart
// because they lie outside the А-я range in Unicode.
bool Cyrillic(const QString& Text) { return Text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))); }

TEST(QtTranslationsTest, FileDialogAndOverwritePromptAreRussian) {
  ASSERT_TRUE(InstallQtTranslations()) << "no Russian catalogue of Qt in " << QtTranslationsFolder().toStdString()
                                       << " (Debian package qt6-translations-l10n)";
  EXPECT_TRUE(InstallQtTranslations());  // once is enough; a second call changes nothing

  QFileDialog dialog(nullptr, QString(), QDir::tempPath());
  // The labels looked up below by object name belong to Qt's own widget dialog; a native dialog
  // would have none to find.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  ASSERT_NE(lookIn, nullptr);
  EXPECT_TRUE(Cyrillic(lookIn->text())) << lookIn->text().toStdString();
  auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(fileName, nullptr);
  EXPECT_TRUE(Cyrillic(fileName->text())) << fileName->text().toStdString();

  // Looked up by context and exact source text. Without a catalogue translate() returns the
  // English source, and the Latin file name adds no Cyrillic letter.
  const QString overwrite =
      QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg("a.shp");
  EXPECT_TRUE(Cyrillic(overwrite)) << overwrite.toStdString();

  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_TRUE(Cyrillic(buttons.button(QDialogButtonBox::Cancel)->text()));
}

}  // namespace
}  // namespace tavex
