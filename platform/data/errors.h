#pragma once
// Errors of the data layer: the provider's error records that a connection
// collects, and the exceptions that carry them.

#include <QList>
#include <QString>
#include <cstdint>

#include "platform/automation/safecall.h"
#include "platform/system/exception.h"

namespace tavex {

// One error of the provider, as the connection's error list holds it.
struct TADOError {
  int32_t Number = 0;       // the failure code (an HRESULT in the ADO sense)
  int32_t NativeError = 0;  // the server's own error number, 0 when it has none
  QString Source;           // the provider that reported it
  QString Description;      // the server's message
  QString SQLState;         // five characters, empty when unknown
};

// Failure codes the layer reports.
constexpr int32_t kADOErrorFail = int32_t(0x80004005);           // connection and general failures
constexpr int32_t kADOErrorInCommand = int32_t(0x80040E14);      // a statement the server rejected
constexpr int32_t kADOErrorCancelled = int32_t(0x80040E4E);      // cancelled by an event handler
constexpr int32_t kADOErrorNoProvider = int32_t(0x800A0E7A);     // provider not found
constexpr int32_t kADOErrorSessionAbandoned = int32_t(0x80040E31);  // a statement outlived its cancel: session closed
constexpr int32_t kADOErrorDataOverflow = int32_t(0x80040E57);      // an answer past the connection's bound: session closed

// Misuse of a dataset or a field: wrong state, a missing field, a bad value.
TAVEX_EXCEPTION(EDatabaseError, Exception);

// An error the provider reported: the automation layer's EOleException (so
// one handler serves both), carrying the provider's error record.
class EADOException : public EOleException {
 public:
  explicit EADOException(const TADOError& error)
      : EOleException(error.Description, error.Number, error.Source), FError(error) {}
  const TADOError& Error() const { return FError; }

 private:
  TADOError FError;
};

}  // namespace tavex
