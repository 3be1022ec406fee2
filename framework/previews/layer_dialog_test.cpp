/*
 * Runs the layer dialog under scripted answers on a file it cannot open, and checks that only the
 * pane tells of the failure.
 */
#include "framework/previews/layer_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "controls/kit/kit.h"
#include "framework/compositions/layered_composition.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// A file no layer class opens is unavailable, quietly: the composition
// loads in preview mode and asks nothing.
TEST(LayerDialog, FilesThatDoNotLoadShowAsUnavailable) {
  // With manual timers the preview loads when the test advances them, not when real time passes.
  SetManualKitTimers(true);
  QTemporaryDir dir;
  const QString odd = QDir(dir.path()).filePath(QStringLiteral("a.nolayer"));
  QFile f(odd);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  // Closing writes the buffered byte to disk before the dialog looks at the file.
  f.close();
  ui::ScriptedAnswers answers;
  TOpenLayerDialog dialog;
  EXPECT_TRUE(dialog.Composition().PreviewLoadMode());
  EXPECT_TRUE(dialog.Filter().startsWith(QStringLiteral("Все поддерживаемые форматы")));
  answers.AnswerDialog([&](QDialog&) {
    dialog.SelectionChanged(odd);
    AdvanceKitTimers(300);
    // Proves that a load was attempted: the label alone would read the same for a file not yet
    // loaded.
    EXPECT_EQ(dialog.SavedFilename(), odd);
    EXPECT_FALSE(dialog.ValidPicture());
    EXPECT_EQ(dialog.Extension()->TextLabel()->text(), QStringLiteral("(файл недоступен)"));
    return ui::mrCancel;
  });
  EXPECT_FALSE(dialog.Execute());
  SetManualKitTimers(false);
  EXPECT_EQ(answers.Questions().size(), 1) << "only the dialog itself";
  EXPECT_TRUE(answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
