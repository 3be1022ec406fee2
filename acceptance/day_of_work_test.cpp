// A day's work through the running program, step by step in the order a
// user meets it; the steps share the one running host and build on each
// other's results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "acceptance/tour.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/main_window.h"

namespace tavex::tour {
namespace {

// The status line says the database is connected; the plug-in's menu and
// toolbars are on the map window.
TEST(DayOfWork, Step1TheDatabaseIsConnectedAndThePluginIsOnTheMap) {
  host::TMainWindow* window = Tour().Window;
  ASSERT_TRUE(window);
  const QString connected = QStringLiteral("База: %1 на %2:%3, подключена")
                                .arg(Tour().DatabaseName, Tour().DatabaseDir)
                                .arg(Tour().Port);
  EXPECT_TRUE(WaitFor([&] {
    for (const QLabel* label : window->statusBar()->findChildren<QLabel*>())
      if (label->text() == connected) return true;
    return false;
  })) << "the status line does not say " << connected.toStdString();

  ASSERT_TRUE(WaitFor([&] { return window->findChild<QToolBar*>(QStringLiteral("Orvista/Power")) != nullptr; }));
  EXPECT_GE(window->findChild<QToolBar*>(QStringLiteral("Orvista/Power"))->actions().size(), 20);
  // The plug-in's map modes are among the map window's tools.
  QStringList modes;
  if (const QToolBar* bar = window->findChild<QToolBar*>(QStringLiteral("HostModes")))
    for (const QAction* a : bar->actions()) modes << a->text();
  for (const char* mode : {"Краткая информация", "Ввод данных", "Коммутация"})
    EXPECT_TRUE(modes.contains(QString::fromUtf8(mode))) << modes.join(u',').toStdString();
  QStringList menus;
  for (const QAction* menu : window->menuBar()->actions()) menus << menu->text();
  EXPECT_TRUE(menus.contains(QStringLiteral("Orvista/Power"))) << menus.join(u',').toStdString();
  Screenshot(QStringLiteral("connected"));
}

}  // namespace
}  // namespace tavex::tour
