#include "host/tavexgis/guarded_application.h"

#include <cstdio>
#include <exception>

#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {
namespace {

bool gReporting = false;

}  // namespace

QString CurrentExceptionText() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("неизвестное исключение");
  }
}

bool DeliverGuarded(const std::function<bool()>& Deliver) {
  try {
    return Deliver();
  } catch (const EAbort&) {
    return false;
  } catch (...) {
    const QString text = CurrentExceptionText();
    std::fprintf(stderr, "tavexgis: an event handler failed: %s\n", text.toUtf8().constData());
    // A box raises no second box: its own failure is only logged.
    if (gReporting) return false;
    gReporting = true;
    try {
      ui::MessageDlg(QStringLiteral("Ошибка: %1").arg(text), ui::mtError, ui::mbOKOnly);
    } catch (...) {
      std::fprintf(stderr, "tavexgis: the error could not be shown\n");
    }
    gReporting = false;
    return false;
  }
}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event) {
  return DeliverGuarded([&] { return QApplication::notify(Receiver, Event); });
}

}  // namespace tavex::host
