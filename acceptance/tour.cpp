#include "acceptance/tour.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "host/window/main_window.h"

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

void PollModal() {
  if (gPending.empty()) return;
  // A popup menu (a list opened in a dialog) runs its own loop like a dialog.
  QWidget* modal = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
  TPending& p = gPending.front();
  if (modal && modal != p.Seen && modal->isVisible()) {
    auto answer = std::move(p.Answer);
    gPending.pop_front();
    answer(*modal);
  } else if (p.Clock.elapsed() > p.Ms) {
    gMissed = true;
    gPending.pop_front();
  }
  if (!gPending.empty()) QTimer::singleShot(50, PollModal);
}
}  // namespace

void WhenModal(std::function<void(QWidget& modal)> Answer, int ms) {
  TPending p{std::move(Answer), {}, ms, QApplication::activeModalWidget()};
  p.Clock.start();
  gPending.push_back(std::move(p));
  if (gPending.size() == 1) QTimer::singleShot(50, PollModal);
}

// A modal window nobody answers would hold the tour for ever: after a few
// seconds it is pictured, its texts are told, and it is closed as Escape
// closes it; the tour then fails.
void Watch() {
  static QWidget* seen = nullptr;
  static QElapsedTimer since;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !gPending.empty()) {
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
  }
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage();
  image.save(QDir(Tour().Out).filePath(QStringLiteral("%1-%2.png").arg(++number, 2, 10, QLatin1Char('0')).arg(name)));
  return image;
}

}  // namespace tavex::tour
