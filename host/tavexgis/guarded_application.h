#pragma once
// The host's application object: an exception that a window's handler lets
// out (a plug-in's card button, a timer, a menu action) is reported to the
// user and the event counted as not handled, instead of unwinding through
// Qt's event loop, which Qt does not survive.

#include <QApplication>
#include <QString>
#include <functional>

namespace tavex::host {

// Runs Deliver (the delivery of one event); an exception it raises is
// logged to stderr and shown in an error box ("Ошибка: " with its message;
// EAbort silently), and the answer is false. A failure while such a box is
// shown is only logged.
bool DeliverGuarded(const std::function<bool()>& Deliver);

// The text the error box shows for the current exception (the caller is a
// catch block): the message of ours, what() of others.
QString CurrentExceptionText();

class TGuardedApplication : public QApplication {
 public:
  TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace tavex::host
