// The network's objects as a user reaches them after the day's work: the
// card of each main kind from the catalogue's tree and from the map, and an
// object added, moved to the trash can and deleted from it there.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>
#include <unistd.h>

#include "acceptance/tour.h"
#include "host/model/application.h"
#include "host/model/map.h"

namespace tavex::tour {
namespace {

// The demo network's objects of the five kinds, their cards, and where the
// map shows those that have a figure.
struct TKind {
  const char* Guid;
  const char* Name;
  const char* Card;
};
const TKind kNet{"{D3E40000-0000-4000-8000-000000000001}", "Районные электрические сети", "TNetFrm"};
const TKind kStation{"{D3E40000-0000-4000-8000-000000000002}", "ПС 35/10 кВ \"Северная\"", "TSubStationFrm"};
const TKind kLine{"{D3E40000-0000-4000-8000-00000000000E}", "ВЛ-10 кВ Ф-1", "TPowerLineFrm"};
const TKind kSwitch{"{D3E40000-0000-4000-8000-000000000006}", "В-1", "TSwitchFrm"};
const TKind kTransformer{"{D3E40000-0000-4000-8000-000000000008}", "Т-1 ТМН-6300/35", "TTrans2WFrm"};
// Inside the substation's area, away from its bus and its transformer; on
// Ф-1 between two supports; the switch's symbol, where Ф-1 and its branch
// also pass; the transformer's symbol in the substation; the network's
// border, clear of the map's other figures.
const QPointF kStationAt(20, 20), kLineAt(260, 55), kSwitchAt(110, 20), kTransformerAt(38, 20), kNetAt(150, -20);

QString Name(const TKind& kind) { return QString::fromUtf8(kind.Name); }

// The card a window shows: its class (the card is a widget of the plug-in's
// own classes, told apart by their type) and the name in its name edit.
struct TCard {
  QString Class;
  QString Name;
  bool operator==(const TCard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TCard& card) {
  return out << card.Class.toStdString() << " \"" << card.Name.toStdString() << '"';
}

QString ClassOf(const QWidget* widget) {
  const char* mangled = typeid(*widget).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  QString name = QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
  return name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
}

TCard CardOf(QWidget& window) {
  QWidget* panel = window.findChild<QWidget*>(QStringLiteral("DataPanel"));
  if (!panel) return {};
  static const QRegularExpression cardClass(QStringLiteral("^T\\w+(Frm|Form)$"));
  // The card nearest the panel: cards hold pages and dialogs of their own.
  std::deque<QWidget*> around{panel};
  while (!around.empty()) {
    QWidget* w = around.front();
    around.pop_front();
    if (w != panel && w->isVisibleTo(&window) && cardClass.match(ClassOf(w)).hasMatch()) {
      TCard card{ClassOf(w), {}};
      if (QWidget* name = w->findChild<QWidget*>(QStringLiteral("NameEdit"))) {
        auto* edit = qobject_cast<QLineEdit*>(name) ? qobject_cast<QLineEdit*>(name) : name->findChild<QLineEdit*>();
        if (edit) card.Name = edit->text();
      }
      return card;
    }
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) around.push_back(child);
  }
  return {};
}

// Closes an object's window as its own button does.
void Close(QWidget& window) {
  if (!window.isVisible()) return;
  if (window.findChild<QPushButton*>(QStringLiteral("CancelButton")))
    Press(window, QStringLiteral("CancelButton"));
  else
    window.close();
}

// The catalogue tree's node of the named object, its branches opened as the
// user opens them (each branch is read when opened): the node named so, else
// the first whose text holds the name.
QTreeWidgetItem* Reveal(QTreeWidget* tree, const QString& name) {
  if (!tree) return nullptr;
  std::deque<std::pair<QTreeWidgetItem*, int>> open;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) open.push_back({tree->topLevelItem(i), 0});
  QTreeWidgetItem* partial = nullptr;
  // The demo network is a few dozen nodes deep in five levels.
  for (int seen = 0; !open.empty() && seen < 2000; ++seen) {
    auto [item, depth] = open.front();
    open.pop_front();
    if (item->text(0) == name) return item;
    if (!partial && item->text(0).contains(name)) partial = item;
    if (depth >= 8) continue;
    if (!item->isExpanded()) tree->expandItem(item);
    for (int i = 0; i < item->childCount(); ++i) open.push_back({item->child(i), depth + 1});
  }
  return partial;
}

// A click on the node, as the user picks an object in the tree.
bool Pick(QTreeWidget* tree, QTreeWidgetItem* node) {
  if (!tree || !node) return false;
  // A card larger than the last one grows the window; on a real X server
  // that takes a round trip, and a click aimed before it lands elsewhere.
  QWidget* window = tree->window();
  (void)QTest::qWaitFor([window] {
    const QSize need = window->minimumSizeHint().expandedTo(window->minimumSize());
    return window->width() >= need.width() && window->height() >= need.height();
  });
  tree->scrollToItem(node);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
  return tree->currentItem() == node;
}

// The card the catalogue shows once the named object is picked in its tree.
TCard PickAndShow(QWidget& form, const TKind& kind, const QString& picture) {
  auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ObjTreeView"));
  QTreeWidgetItem* node = Reveal(tree, Name(kind));
  if (!Pick(tree, node)) return {QStringLiteral("(no node %1 in the tree)").arg(Name(kind)), {}};
  TCard card;
  WaitFor([&] { return (card = CardOf(form)).Name == Name(kind); }, 3000);
  Screenshot(picture, &form);
  return card;
}

// The network catalogue from its toolbar button, on the demo network; Work
// runs in it, then it is closed.
void InCatalogue(const std::function<void(QWidget& form)>& Work) {
  WhenModal([&](QWidget& chooser) {
    if (auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeView")))
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == Name(kNet)) Pick(tree, tree->topLevelItem(i));
    Press(chooser, QStringLiteral("OkButton"));
  });
  WhenModal([&](QWidget& form) {
    Work(form);
    Close(form);
  });
  PressToolbarButton(QStringLiteral("Каталог сетей..."));
}

int ObjectId(const TKind& kind) {
  return Value(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = '%1'").arg(QString::fromUtf8(kind.Guid))).toInt();
}

// "Каталог сетей...": the network's card first, then a click on each object
// in the tree shows its own card beside it.
TEST(UserTour, Step9TheCardOfEachKindFromTheCatalogue) {
  std::vector<std::pair<TCard, TCard>> shown;  // (expected, shown)
  InCatalogue([&](QWidget& form) {
    for (const TKind* kind : {&kNet, &kStation, &kTransformer, &kSwitch, &kLine})
      shown.push_back({{QString::fromLatin1(kind->Card), Name(*kind)},
                       PickAndShow(form, *kind, QStringLiteral("catalogue-") + QString::fromLatin1(kind->Card))});
  });
  ASSERT_TRUE(ModalAnswersDone()) << "no network chooser or no catalogue";
  ASSERT_EQ(shown.size(), 5u);
  for (const auto& [expected, card] : shown) EXPECT_EQ(card, expected);
}

// "Ввод данных" on the map: a click on each kind's figure opens its own
// card (the network's figure is its border). The transformer is also
// picked in the tree of its substation's window, and "Перейти к родителю"
// in a line's window opens the network's.
TEST(UserTour, Step10TheCardOfEachKindFromTheMap) {
  // The lines' layer active, as the project opens: a switch's symbol lies
  // on its line, and the click must still find the symbol on top.
  auto map = Tour().App->HostActiveEditor()->HostMap();
  map->Container()->SetActiveLayer(map->HostLayerBySeqID(1));
  ChooseTool(QStringLiteral("Ввод данных"));
  auto open = [&](QPointF at, const std::function<TCard(QWidget&)>& Look) {
    TCard card;
    WhenModal([&](QWidget& form) {
      card = Look(form);
      Close(form);
    });
    ClickMap(at);
    EXPECT_TRUE(ModalAnswersDone()) << "no window opened from the map";
    return card;
  };
  auto own = [](const TKind& kind) {
    return [&kind](QWidget& form) {
      TCard card;
      WaitFor([&] { return !(card = CardOf(form)).Class.isEmpty(); }, 3000);
      Screenshot(QStringLiteral("map-") + QString::fromLatin1(kind.Card), &form);
      return card;
    };
  };
  const std::pair<const TKind*, QPointF> figures[] = {{&kStation, kStationAt},
                                                       {&kLine, kLineAt},
                                                       {&kSwitch, kSwitchAt},
                                                       {&kTransformer, kTransformerAt},
                                                       {&kNet, kNetAt}};
  for (const auto& [kind, at] : figures)
    EXPECT_EQ(open(at, own(*kind)), (TCard{QString::fromLatin1(kind->Card), Name(*kind)}))
        << "at (" << at.x() << ", " << at.y() << ")";

  // "Вид связи" of the substation changed and "Записать": stored, no message.
  const int unexpected = Tour().Unexpected;
  const QString link = QStringLiteral("радиосвязь, канал %1").arg(getpid() % 1000);
  const TCard edited = open(kStationAt, [&](QWidget& form) {
    TCard card;
    WaitFor([&] { return !(card = CardOf(form)).Class.isEmpty(); }, 3000);
    if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("LinkTypeEdit"))) {
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      Type(edit, link);
    }
    Press(form, QStringLiteral("SaveButton"));
    Screenshot(QStringLiteral("map-station-saved"), &form);
    return card;
  });
  EXPECT_EQ(edited.Class, QString::fromLatin1(kStation.Card));
  EXPECT_EQ(Tour().Unexpected, unexpected) << "a message came up on \"Записать\"";
  EXPECT_EQ(Value(QStringLiteral("SELECT Средства_связи FROM Подстанция WHERE Код_подстанции = %1").arg(ObjectId(kStation)))
                .toString(),
            link);

  const TCard inStation = open(kStationAt, [](QWidget& form) {
    return PickAndShow(form, kTransformer, QStringLiteral("map-station-TTrans2WFrm"));
  });
  EXPECT_EQ(inStation, (TCard{QString::fromLatin1(kTransformer.Card), Name(kTransformer)}));

  const TCard net = open(kLineAt, [](QWidget& form) {
    TCard card;
    WhenModal([&](QWidget& owner) {
      WaitFor([&] { return !(card = CardOf(owner)).Class.isEmpty(); }, 3000);
      Screenshot(QStringLiteral("map-parent-TNetFrm"), &owner);
      Close(owner);
    });
    auto* bar = form.findChild<QToolBar*>(QStringLiteral("TreeBar"));
    auto* up = form.findChild<QAction*>(QStringLiteral("UpLevelAction"));
    QWidget* button = bar && up ? bar->widgetForAction(up) : nullptr;
    if (button && button->isEnabled())
      QTest::mouseClick(button, Qt::LeftButton);
    else
      card.Class = QStringLiteral("(\"Перейти к родителю\" is not offered)");
    return card;
  });
  EXPECT_EQ(net, (TCard{QString::fromLatin1(kNet.Card), Name(kNet)}));
}

// In the catalogue a network is added under the network, named and saved;
// "Удалить объект..." moves it into the trash can (after the user agrees),
// and deleting it there removes it from the database.
TEST(UserTour, Step11AnObjectAddedAndDeletedThroughTheTrashCan) {
  const QString name = QStringLiteral("Сеть тура %1").arg(::getpid());
  const int net = ObjectId(kNet);
  ASSERT_GT(net, 0);
  int id = 0, owner = 0, trashCan = 0;
  QString added, trashed, deleted;
  bool trashCanShown = false;
  InCatalogue([&](QWidget& form) {
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ObjTreeView"));
    auto* add = form.findChild<QToolButton*>(QStringLiteral("AddButton"));
    // A network of its own under the network: its card asks only its name.
    QTreeWidgetItem* place = Reveal(tree, Name(kNet));
    if (!Pick(tree, place)) return;
    if (!add || !add->isEnabled()) {
      added = QStringLiteral("\"Добавить объект\" is not offered on the network");
      return;
    }
    // Where several kinds may be added, the button's menu offers them.
    bool chosen = !add->menu() && add->toolTip().contains(QStringLiteral("Сеть"));
    QStringList offered{add->toolTip()};
    if (add->menu())
      WhenModal([&](QWidget& menu) {
        for (const QAction* a : menu.actions()) offered << a->text();
        chosen = ChooseInMenu(qobject_cast<QMenu*>(&menu), QStringLiteral("Сеть"));
        if (!chosen) menu.close();
      });
    if (add->menu() || chosen) QTest::mouseClick(add, Qt::LeftButton);
    if (!chosen || !ModalAnswersDone()) {
      added = QStringLiteral("no network among %1 in \"Добавить объект\"").arg(offered.join(u','));
      return;
    }
    // The new object's card: its name typed, "Записать".
    QLineEdit* edit = nullptr;
    // The name edit of the card shown (the newest, should an older one
    // still wait for its deletion).
    WaitFor([&] {
      QWidget* panel = form.findChild<QWidget*>(QStringLiteral("DataPanel"));
      edit = nullptr;
      for (QWidget* nameEdit : panel ? panel->findChildren<QWidget*>(QStringLiteral("NameEdit")) : QList<QWidget*>()) {
        auto* e = qobject_cast<QLineEdit*>(nameEdit) ? qobject_cast<QLineEdit*>(nameEdit) : nameEdit->findChild<QLineEdit*>();
        if (e && e->isVisibleTo(&form)) edit = e;
      }
      return edit != nullptr;
    }, 3000);
    if (!edit) {
      added = QStringLiteral("no card for the new object");
      return;
    }
    added = CardOf(form).Class;
    edit->setFocus();
    edit->selectAll();
    Type(edit, name);
    Screenshot(QStringLiteral("added"), &form);
    Press(form, QStringLiteral("SaveButton"));
    id = Value(QStringLiteral("SELECT Код_объекта FROM Объект WHERE Наименование = '%1'").arg(name)).toInt();
    if (id <= 0) return;
    owner = Value(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(id)).toInt();

    // "Удалить объект..." on it, "Да".
    auto* bar = form.findChild<QToolBar*>(QStringLiteral("TreeBar"));
    auto* remove = form.findChild<QAction*>(QStringLiteral("ObjectDeleteAction"));
    QWidget* button = bar && remove ? bar->widgetForAction(remove) : nullptr;
    if (!button || !button->isEnabled()) {
      trashed = QStringLiteral("\"Удалить объект...\" is not offered");
      return;
    }
    WhenModal([&](QWidget& box) {
      trashed = Texts(box).join(u' ');
      Screenshot(QStringLiteral("to-trash-can"), &box);
      if (!PressButtonText(box, {QStringLiteral("Да"), QStringLiteral("Yes")})) box.close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ModalAnswersDone();
    trashCan = Value(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(id)).toInt();

    // In the trash can: picked there and deleted for good (Shift+Delete),
    // which asks once more.
    QTreeWidgetItem* can = Reveal(tree, QStringLiteral("Корзина"));
    trashCanShown = can != nullptr;
    QTreeWidgetItem* node = nullptr;
    if (can) {
      tree->expandItem(can);
      for (int i = 0; i < can->childCount() && !node; ++i)
        if (can->child(i)->text(0).contains(name)) node = can->child(i);
    }
    if (!Pick(tree, node)) return;
    Screenshot(QStringLiteral("in-trash-can"), &form);
    WhenModal([&](QWidget& box) {
      deleted = Texts(box).join(u' ');
      Screenshot(QStringLiteral("delete-for-good"), &box);
      if (!PressButtonText(box, {QStringLiteral("Удалить"), QStringLiteral("Да"), QStringLiteral("Yes")}))
        box.close();
    });
    tree->setFocus();
    // The tree's own command for the keys.
    if (auto* key = form.findChild<QAction*>(QStringLiteral("ShiftDeleteKeyAction"))) key->trigger();
    ModalAnswersDone();
    Screenshot(QStringLiteral("deleted"), &form);
  });
  EXPECT_TRUE(ModalAnswersDone());
  ASSERT_GT(id, 0) << "the added object was not saved (" << added.toStdString() << ")";
  EXPECT_EQ(added, QStringLiteral("TNetFrm"));
  EXPECT_EQ(owner, net) << "the new network is not under the network";
  EXPECT_TRUE(trashCanShown) << "the catalogue shows no trash can";
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(trashCan)).toInt(), 13)
      << "not moved into the trash can: " << trashed.toStdString();
  EXPECT_FALSE(deleted.isEmpty()) << "deleting in the trash can asked nothing";
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)).toInt(), 0)
      << "still in the database after its deletion from the trash can (asked: " << deleted.toStdString() << ")";
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект WHERE Наименование = '%1'").arg(name)).toInt(), 0);
}

// "Поиск..." on the map: the object found is brought into the middle of the
// map view and the dialog stands clear of it, measured on the windows as they
// stand: the breaker with the whole map shown, and a support and a line
// while the view is far from the network.
TEST(UserTour, Step12MapSearchBringsTheFoundObjectIntoViewClearOfTheDialog) {
  const QString kFeeder2 = QStringLiteral("{D3E40000-0000-4000-8000-000000000012}");
  host::THostMapContainer* map = Container();
  const QPointF home = map->ViewArea().center();
  struct TCase {
    const char* Type;
    const char* Name;
    QPointF At;
    bool Away;  // the view far from the network first
  } cases[] = {{"Выключатели", "В-1", kSwitchAt, false},
               {"Опоры ЛЭП", "Опора №1", QPointF(200, 20), true},
               {"Линии 10 кВ", "ВЛ-10 кВ Ф-2", QPointF(), true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Away) map->CenterAt(home.x() + 5000, home.y() + 5000);
    QString problem;
    const int unexpected = Tour().Unexpected;
    QRect dialog;
    bool inView = false, clear = false, centred = false;
    WhenModal([&](QWidget& form) {
      // The line may have been renamed by the day's work: its name as stored.
      const QString wanted = c.At.isNull() ? Value(QStringLiteral("SELECT Наименование FROM Объект WHERE GUID = '%1'")
                                                       .arg(kFeeder2)).toString()
                                           : QString::fromUtf8(c.Name);
      QPushButton* find = PickInSearch(form, QString::fromUtf8(c.Type), wanted, problem);
      if (!find) {
        form.close();
        return;
      }
      QTest::mouseClick(find, Qt::LeftButton);
      // The view moves and the dialog with it; both are read as they stand.
      const auto measure = [&] {
        QPointF target = c.At;
        // A line is looked at in the middle of its figure.
        if (target.isNull())
          if (ComPtr<host::THostFeature> f = Figure(kFeeder2))
            if (ComPtr<host::IModelRect> b = f->Bounds())
              target = QPointF((b->Left() + b->Right()) / 2, (b->Top() + b->Bottom()) / 2);
        const QPoint pixel = MapPixel(target);
        const QRect view = MapWidget()->rect();
        inView = view.contains(pixel);
        const QPoint middle = view.center();
        centred = std::abs(pixel.x() - middle.x()) <= view.width() / 10 && std::abs(pixel.y() - middle.y()) <= view.height() / 10;
        dialog = form.frameGeometry();
        clear = !dialog.contains(MapWidget()->mapToGlobal(pixel));
        return inView && centred && clear;
      };
      WaitFor(measure, 3000);
      Screenshot(QStringLiteral("search-") + QString::fromUtf8(c.Name), &form);
      form.close();
    });
    PressToolbarButton(QStringLiteral("Поиск..."));
    EXPECT_TRUE(ModalAnswersDone()) << "the search dialog did not open";
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(Tour().Unexpected, unexpected) << "a message came up instead of the object";
    EXPECT_TRUE(inView) << "the object found is not in the map view";
    EXPECT_TRUE(centred) << "the object found is not in the middle of the view";
    EXPECT_TRUE(clear) << "the dialog covers the object found";
  }
  map->CenterAt(home.x(), home.y());
}

// An object the search lists (from the whole database) but which has no
// figure on the chosen map is told as such, not as an object not found.
TEST(UserTour, Step12bMapSearchTellsAnObjectWithoutAFigure) {
  QString problem, told;
  WhenModal([&](QWidget& form) {
    // The demo's second support of Ф-1 is in the database only.
    QPushButton* find = PickInSearch(form, QStringLiteral("Опоры ЛЭП"), QStringLiteral("Опора №2"), problem);
    if (!find) {
      form.close();
      return;
    }
    WhenModal([&](QWidget& box) {
      const auto* message = qobject_cast<QMessageBox*>(&box);
      told = message ? message->text() : QStringLiteral("(not a message box)");
      box.close();
    });
    QTest::mouseClick(find, Qt::LeftButton);
    form.close();
  });
  PressToolbarButton(QStringLiteral("Поиск..."));
  EXPECT_TRUE(ModalAnswersDone()) << "the search dialog or its message did not open";
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("\"Опора №2\"")) && told.contains(QStringLiteral("нет фигуры на карте")))
      << told.toStdString();
}

}  // namespace
}  // namespace tavex::tour
