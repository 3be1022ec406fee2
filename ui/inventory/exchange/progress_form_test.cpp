// The progress window driven as the exchange drives it, on the offscreen platform.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "ui/inventory/exchange/progress_form.h"

namespace tavex {
namespace {

TEST(ProgressWindow, CancelStopsTheRunningOperationOnlyAndAFullBarStaysFull) {
  TProgress progress;
  EXPECT_FALSE(progress.isVisible());
  progress.BeginProgress(QStringLiteral("Экспорт в XML"), QStringLiteral("Экспорт объектов в XML-файл.\rПожалуйста, подождите..."),
                         QStringLiteral("Начало экспорта"), 3, 93, 0);
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), "Экспорт в XML");
  EXPECT_EQ(progress.GetText(), "Экспорт объектов в XML-файл.\nПожалуйста, подождите...");
  EXPECT_EQ(progress.GetStatus(), "Начало экспорта");
  EXPECT_EQ(progress.GetPosition(), 0);
  EXPECT_FALSE(progress.windowIcon().isNull());

  progress.SetPosition(2);
  EXPECT_EQ(progress.GetPosition(), 2);
  // A document that states fewer objects than it holds.
  progress.SetPosition(5);
  EXPECT_EQ(progress.GetPosition(), 3);
  EXPECT_EQ(progress.ProgressBar()->value(), progress.ProgressBar()->maximum());

  progress.Button1()->click();
  EXPECT_TRUE(progress.BreakFlag());
  EXPECT_TRUE(progress.isVisible());
  progress.EndProgress();
  EXPECT_FALSE(progress.isVisible());
  EXPECT_FALSE(progress.BreakFlag());

  // The next operation starts with the flag clear, and a second Begin on a
  // shown window starts over.
  progress.Button1()->click();
  progress.BeginProgress(QStringLiteral("Импорт из XML"), QStringLiteral("Импорт"), QStringLiteral("Начало импорта"),
                         10, 3078, 0);
  EXPECT_FALSE(progress.BreakFlag());
  progress.SetPosition(4);
  progress.BeginProgress(QStringLiteral("Импорт из XML"), QStringLiteral("Импорт"), QStringLiteral("Снова"), 0, 3078, 0);
  EXPECT_EQ(progress.GetPosition(), 0);
  EXPECT_EQ(progress.GetStatus(), "Снова");
  progress.EndProgress();
}

}  // namespace
}  // namespace tavex
