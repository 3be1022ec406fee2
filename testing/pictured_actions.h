#pragma once
// The commands of a window that show a picture of the library (an action
// with an "imageIndex" property): the menus of its menu bar, sub-menus
// included, and its tool bars. Names each one whose picture is missing or
// is the library's generated tile, which tells a user nothing.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QToolBar>
#include <functional>

#include "core/images/tavex_images.h"

namespace tavex::testing {

struct TPicturedActions {
  int InMenus = 0;     // menu items with a picture
  int InToolbars = 0;  // tool bar buttons with a picture
  QStringList Tiles;   // "where/caption (index)" of each that shows no real picture
};

inline TPicturedActions PicturedActions(QWidget* Window) {
  TPicturedActions found;
  auto check = [&](QAction* a, const QString& where, int& count) {
    if (!a->property("imageIndex").isValid()) return;
    const int index = a->property("imageIndex").toInt();
    ++count;
    if (a->icon().isNull() || TTavexImageLibrary::IsGeneratedImage(index))
      found.Tiles << QStringLiteral("%1/%2 (%3)").arg(where, a->text()).arg(index);
  };
  std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& where) {
    for (QAction* a : menu->actions()) {
      check(a, where, found.InMenus);
      if (a->menu()) walk(a->menu(), where + u'/' + a->text());
    }
  };
  if (auto* main = qobject_cast<QMainWindow*>(Window); main && main->menuWidget())
    for (QAction* top : main->menuBar()->actions())
      if (top->menu()) walk(top->menu(), top->text());
  for (QToolBar* bar : Window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) check(a, bar->windowTitle().isEmpty() ? bar->objectName() : bar->windowTitle(), found.InToolbars);
  return found;
}

}  // namespace tavex::testing
