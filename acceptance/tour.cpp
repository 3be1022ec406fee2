#include "acceptance/tour.h"

#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <vector>
#include <gtest/gtest.h>
#include <QPointer>

#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/window/host_map_view.h"
#include "host/window/main_window.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/factory.h"

namespace tavex::tour {

TTour& Tour() {
  static TTour tour;
  return tour;
}

QSqlDatabase Db() {
  const QString name = QStringLiteral("tour");
  if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  db.setHostName(Tour().DatabaseDir);
  db.setPort(Tour().Port);
  db.setDatabaseName(Tour().DatabaseName);
  db.setUserName(QStringLiteral("postgres"));
  db.open();
  return db;
}

QVariant Value(const QString& sql) {
  QSqlQuery q(Db());
  if (!q.exec(sql) || !q.next()) return {};
  return q.value(0);
}

bool WaitFor(const std::function<bool()>& Done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

namespace {
struct TPending {
  std::function<void(QWidget&)> Answer;
  QElapsedTimer Clock;
  int Ms;
  QWidget* Seen;  // the modal window that was up when the answer was queued
};
std::deque<TPending> gPending;
bool gMissed = false;
// The windows whose answers are running now (an answer may walk a window
// for seconds, and open others in it).
std::vector<QPointer<QWidget>> gAnswering;
// Whether a poll is due. An answer that opens a window runs inside the poll
// that called it, so a window it opens is answered by a poll started anew.
bool gPollDue = false;

void PollModal();
void SchedulePoll() {
  if (gPollDue) return;
  gPollDue = true;
  QTimer::singleShot(50, PollModal);
}

// The window that shows while the office starts for a report asks nothing:
// the tour waits it out, as a user does.
bool IsOfficeStarting(const QWidget* Modal) {
  return Modal && Modal->objectName() == QStringLiteral("OfficeStartingForm");
}

void PollModal() {
  gPollDue = false;
  if (gPending.empty()) return;
  // A popup menu (a list opened in a dialog) runs its own loop like a dialog.
  QWidget* modal = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
  if (IsOfficeStarting(modal)) {
    SchedulePoll();
    return;
  }
  TPending& p = gPending.front();
  if (modal && modal != p.Seen && modal->isVisible()) {
    auto answer = std::move(p.Answer);
    gPending.pop_front();
    gAnswering.push_back(modal);
    answer(*modal);
    gAnswering.pop_back();
  } else if (p.Clock.elapsed() > p.Ms) {
    gMissed = true;
    gPending.pop_front();
  }
  if (!gPending.empty()) SchedulePoll();
}
}  // namespace

namespace {
// First: before the answers queued already (a window that shows before theirs).
void QueueAnswer(std::function<void(QWidget& modal)> Answer, int ms, bool First) {
  TPending p{std::move(Answer), {}, ms, QApplication::activeModalWidget()};
  p.Clock.start();
  if (First)
    gPending.push_front(std::move(p));
  else
    gPending.push_back(std::move(p));
  SchedulePoll();
}
}  // namespace

void WhenModal(std::function<void(QWidget& modal)> Answer, int ms) { QueueAnswer(std::move(Answer), ms, false); }

// A modal window nobody answers would hold the tour for ever: after a few
// seconds it is pictured, its texts are told, and it is closed as Escape
// closes it; the tour then fails.
void Watch() {
  static QWidget* seen = nullptr;
  static QElapsedTimer since;
  QWidget* modal = QApplication::activeModalWidget();
  const bool answering = std::find(gAnswering.begin(), gAnswering.end(), modal) != gAnswering.end();
  if (!modal || !gPending.empty() || answering || IsOfficeStarting(modal)) {
    seen = nullptr;
  } else if (modal != seen) {
    seen = modal;
    since.start();
  } else if (since.elapsed() > 4000) {
    QStringList texts;
    for (const QLabel* label : modal->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts << label->text();
    std::fprintf(stderr, "tour: an unexpected window %s (%s) closed: %s\n", modal->metaObject()->className(),
                 qUtf8Printable(modal->objectName()), qUtf8Printable(texts.join(QStringLiteral(" | "))));
    Screenshot(QStringLiteral("unexpected"), modal);
    Tour().Unexpected++;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    seen = nullptr;
    // A window that keeps coming back: the tour cannot go on.
    if (Tour().Unexpected > 5) {
      std::fprintf(stderr, "tour: too many unexpected windows; stopping\n");
      std::_Exit(1);
    }
  }
}

void StartWatchdog() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, Watch);
  timer->start(250);
}

bool ModalAnswersDone() {
  const bool ok = gPending.empty() && !gMissed;
  gPending.clear();
  gMissed = false;
  return ok;
}

QImage Screenshot(const QString& name, QWidget* window) {
  static int number = 0;
  if (!window) {
    Tour().Window->IdleTick();
    window = Tour().Window;
    // The map draws in the background: the picture once it is complete.
    (void)QTest::qWaitFor([] { return Tour().Window->MapView()->PictureComplete(); }, 60000);
    Tour().Window->MapView()->Widget()->repaint();
  } else {
    // A card larger than the last one grows its window; on a real X server
    // that takes a round trip, and a picture taken before it shows the card cut.
    (void)QTest::qWaitFor([window] {
      const QSize need = window->minimumSizeHint().expandedTo(window->minimumSize());
      return window->width() >= need.width() && window->height() >= need.height();
    }, 5000);
  }
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage();
  const QString file = QDir(Tour().Out).filePath(QStringLiteral("%1-%2").arg(++number, 2, 10, QLatin1Char('0')).arg(name));
  image.save(file + QStringLiteral(".png"));
  // What the user sees: the X server's own pixels of the whole screen, the
  // office's window and the dialogs included.
  if (Tour().RealDisplay)
    if (QScreen* screen = window->screen()) screen->grabWindow(0).save(file + QStringLiteral(".screen.png"));
  return image;
}

ComPtr<IDispatch> InfoSystem() {
  void* module = dlopen(QFile::encodeName(Tour().Plugin).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (!module) return {};
  using TGetClassObject = HRESULT (*)(const TGUID&, const TGUID&, void**);
  auto get = reinterpret_cast<TGetClassObject>(dlsym(module, "DllGetClassObject"));
  ComPtr<IDispatch> result;
  void* factory = nullptr;
  if (get && get(CLASS_PowerInfoSystem, IClassFactory::IID, &factory) == S_OK && factory) {
    auto owned = ComPtr<IClassFactory>::Attach(static_cast<IClassFactory*>(factory));
    void* object = nullptr;
    if (owned->CreateInstance(nullptr, IDispatch::IID, &object) == S_OK && object)
      result = ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(object));
  }
  dlclose(module);
  return result;
}

host::THostMapContainer* Container() { return Tour().App->HostActiveEditor()->HostMap()->Container().get(); }

ComPtr<host::THostFeature> Figure(const QString& guid) {
  for (const auto& layer : Tour().App->HostActiveEditor()->HostMap()->FigureLayers())
    for (const auto& f : layer->AllFeatures())
      if (f->ValueOf(QStringLiteral("_Link")).ToString().compare(guid, Qt::CaseInsensitive) == 0) return f;
  return {};
}

namespace {

// The mouse buttons a widget was given, counted as they arrive.
class TButtonCount : public QObject {
 public:
  explicit TButtonCount(QWidget* w) : FWidget(w) { w->installEventFilter(this); }
  ~TButtonCount() override {
    if (FWidget) FWidget->removeEventFilter(this);
  }
  int Presses = 0, Releases = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) ++Presses;
    if (e->type() == QEvent::MouseButtonRelease) ++Releases;
    return false;
  }

 private:
  QPointer<QWidget> FWidget;
};

// A click of the X server's pointer at a point of the widget: xdotool moves
// the pointer there and clicks, one request after the other on its
// connection, so the server presses where the pointer went. (Its --sync
// waits for a move, and for ever when the pointer is there already.) The
// click is the widget's once its release arrived, or once its press opened
// a window and a queued answer took that window (a modal window keeps the
// release from the widget).
bool RealClick(QWidget* widget, QPoint at, Qt::MouseButton button) {
  const QPoint global = widget->mapToGlobal(at);
  TButtonCount seen(widget);
  const size_t answers = gPending.size();
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                 QStringLiteral("click"), button == Qt::RightButton ? QStringLiteral("3") : QStringLiteral("1")});
  // xdotool ends as soon as the server took its requests; a hang is left to
  // the tour entry's own limit.
  if (!xdotool.waitForFinished(-1) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
    std::fprintf(stderr, "tour: xdotool failed (%s); it comes with the Debian package xdotool\n",
                 qUtf8Printable(xdotool.errorString()));
    return false;
  }
  // A liveness bound only: the click is waited for by its arrival, and a
  // window it opens is answered or given up by its own queued answer.
  return WaitFor([&] { return seen.Releases > 0 || (seen.Presses > 0 && gPending.size() < answers); }, 60000);
}

}  // namespace

QWidget* MapWidget() { return Tour().Window->MapView()->Widget(); }

QPoint MapPixel(QPointF at) { return Tour().Window->MapView()->ModelToWidget(at).toPoint(); }

void ClickMap(QPointF at, Qt::MouseButton button) {
  QWidget* view = MapWidget();
  const QPoint pixel = MapPixel(at);
  if (Tour().RealDisplay) {
    if (!RealClick(view, pixel, button)) std::fprintf(stderr, "tour: the map did not take the click\n");
    return;
  }
  QTest::mouseClick(view, button, Qt::NoModifier, pixel);
}

void ChooseTool(const QString& caption) {
  QToolBar* bar = Tour().Window->findChild<QToolBar*>(QStringLiteral("HostModes"));
  ASSERT_TRUE(bar);
  for (QAction* a : bar->actions())
    if (a->text() == caption) {
      QWidget* button = bar->widgetForAction(a);
      ASSERT_TRUE(button && button->isEnabled()) << caption.toStdString();
      QTest::mouseClick(button, Qt::LeftButton);
      ASSERT_TRUE(a->isChecked()) << caption.toStdString();
      return;
    }
  FAIL() << "no map tool " << caption.toStdString();
}

void PressToolbarButton(const QString& caption) {
  // The host rebuilds its toolbars when the map's modes change and shows
  // the new ones on its next layout pass; the user sees them first.
  WaitFor([&] {
    for (QToolBar* bar : Tour().Window->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->text() == caption && bar->isVisible()) return true;
    return false;
  });
  for (QToolBar* bar : Tour().Window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->text() == caption && bar->isVisible()) {
        QWidget* button = bar->widgetForAction(a);
        ASSERT_TRUE(button && button->isEnabled()) << caption.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
  QStringList all;
  for (QToolBar* bar : Tour().Window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) all << a->text() + (bar->isVisible() ? QString() : QStringLiteral(" (hidden)"));
  FAIL() << "no toolbar button " << caption.toStdString() << " among " << all.join(u'|').toStdString();
}

QPushButton* PickInSearch(QWidget& Form, const QString& Type, const QString& Name, QString& Problem) {
  auto* type = Form.findChild<QComboBox*>(QStringLiteral("TypeSelector"));
  auto* name = Form.findChild<QComboBox*>(QStringLiteral("NameEdit"));
  auto* find = Form.findChild<QPushButton*>(QStringLiteral("FindButton"));
  if (!type || !name || !find) {
    Problem = QStringLiteral("the search dialog has no type, name or find control");
    return nullptr;
  }
  const int t = type->findText(Type);
  type->setCurrentIndex(t);
  Q_EMIT type->activated(t);
  const int n = name->findText(Name);
  if (t < 0 || n < 0) {
    Problem = QStringLiteral("not offered: ") + Type + u'/' + Name;
    return nullptr;
  }
  name->setCurrentIndex(n);
  Q_EMIT name->activated(n);
  return find;
}

void Press(QWidget& window, const QString& name) {
  // The one the user sees: a replaced card waits for its deletion until the
  // event loop it was dropped in runs again.
  QPushButton* button = nullptr;
  for (QPushButton* b : window.findChildren<QPushButton*>(name))
    if (!button || b->isVisibleTo(&window)) button = b;
  ASSERT_TRUE(button) << "no button " << name.toStdString() << " in " << window.objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

bool ChooseInMenu(QMenu* menu, const QString& text, bool Partial) {
  if (!menu) return false;
  auto named = [&](const QAction* a) { return a->text() == text || (Partial && a->text().contains(text)); };
  for (QAction* a : menu->actions()) {
    if (named(a) && !a->menu()) {
      menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Return);
      return true;
    }
    if (QMenu* sub = a->menu()) {
      std::function<bool(QMenu*)> holds = [&](QMenu* m) {
        for (QAction* b : m->actions())
          if ((named(b) && !b->menu()) || (b->menu() && holds(b->menu()))) return true;
        return false;
      };
      if (!holds(sub)) continue;
      menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Right);
      return ChooseInMenu(sub, text, Partial);
    }
  }
  return false;
}

void ChooseFileToSave(QWidget& dialog, const QString& file) {
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    // On a real display the name's completion list drops down, a moment
    // later, as the path is typed, and takes the Return when it is still
    // open: a folder it offers is entered instead of the file saved. The
    // list is not what the tour is about, so the name is typed without it.
    name->setCompleter(nullptr);
    // The dialog reads its folder in the background and, once read, may
    // put its own name back and judge the Save button: typed after that.
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
    if (files && fileDialog) {
      const QModelIndex folder = files->index(fileDialog->directory().absolutePath());
      (void)QTest::qWaitFor([&] { return files->rowCount(folder) > 0; });
    }
    // A user types into the dialog they look at: on a real display the
    // office's window of the step before may still hold the focus, and an
    // unfocused dialog keeps a row of its list chosen, which then wins over
    // the typed name.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    const auto chosen = [&] { return fileDialog ? fileDialog->selectedFiles() : QStringList{name->text()}; };
    const auto ready = [&] { return name->text() == file && (!save || save->isEnabled()) && chosen() == QStringList{file}; };
    // On a loaded machine the dialog can still change its list's selection
    // under the typed name: the name is typed again, as a user would.
    for (int attempt = 0; attempt < 3 && !ready(); ++attempt) {
      dialog.activateWindow();
      dialog.raise();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the file dialog never became the active window";
      name->setFocus();
      name->selectAll();
      Type(name, file);
      (void)QTest::qWaitFor(ready);
    }
    EXPECT_EQ(name->text(), file);
    EXPECT_EQ(chosen().join(u'|').toStdString(), file.toStdString());
    // The question whether to replace comes before any window the caller
    // waits for after the dialog, so its answer goes first in the queue.
    if (QFileInfo::exists(file)) {
      QueueAnswer(
          [](QWidget& question) {
            auto* box = qobject_cast<QMessageBox*>(&question);
            if (QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr)
              QTest::mouseClick(yes, Qt::LeftButton);
            else
              question.close();
          },
          10000, true);
    }
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog.isVisible())
      ADD_FAILURE() << "Return left the file dialog open; it had chosen " << chosen().join(u'|').toStdString();
  }
  if (dialog.isVisible()) dialog.close();
}

QStringList Texts(QWidget& window) {
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

bool PressButtonText(QWidget& box, const QStringList& texts) {
  for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
    if (texts.contains(QString(b->text()).remove(u'&'))) {
      QTest::mouseClick(b, Qt::LeftButton);
      return true;
    }
  return false;
}

}  // namespace tavex::tour
