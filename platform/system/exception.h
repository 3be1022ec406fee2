#pragma once
// The one base of the system's exceptions: a message as QString, what() in
// UTF-8. EAbort is the silent abort that callers stop on without a message.

#include <QByteArray>
#include <QString>
#include <exception>

namespace tavex {

class Exception : public std::exception {
 public:
  explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& message) {
    FMessage = message;
    FUtf8 = message.toUtf8();
  }
  const char* what() const noexcept override { return FUtf8.constData(); }
  // The class name as the log's exception lines print it.
  virtual const char* ClassName() const { return "Exception"; }

 private:
  QString FMessage;
  QByteArray FUtf8;
};

class EAbort : public Exception {
 public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
  explicit EAbort(const QString& message) : Exception(message) {}
  const char* ClassName() const override { return "EAbort"; }
};

// Declares a class derived from Exception (or another E class) with its name.
#define TAVEX_EXCEPTION(Name, Base)                                  \
  class Name : public Base {                                         \
   public:                                                           \
    using Base::Base;                                                \
    const char* ClassName() const override { return #Name; }         \
  }

// An index outside a list: the one class every list of the system raises.
TAVEX_EXCEPTION(EListError, Exception);

// "Индекс списка слишком велик (%d)" with the index.
[[noreturn]] inline void ThrowListIndexError(int Index) {
  throw EListError(QStringLiteral("Индекс списка слишком велик (%1)").arg(Index));
}

}  // namespace tavex
