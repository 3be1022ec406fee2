#pragma once
// Safecall at the automation boundary: a member's exception becomes a failed
// result whose message travels in the thread's error information; the caller
// side turns the failed result back into an exception with that message.

#include <QString>
#include <utility>

#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EOleError, Exception);

// A failed result code, with its text.
class EOleSysError : public EOleError {
 public:
  EOleSysError(const QString& message, HRESULT errorCode)
      : EOleError(message.isEmpty() ? ComErrorMessage(errorCode) : message), FErrorCode(errorCode) {}
  HRESULT ErrorCode() const { return FErrorCode; }
  const char* ClassName() const override { return "EOleSysError"; }

 private:
  HRESULT FErrorCode;
};

// A failed result that carried the callee's own message and source.
class EOleException : public EOleSysError {
 public:
  EOleException(const QString& message, HRESULT errorCode, const QString& source)
      : EOleSysError(message, errorCode), FSource(source) {}
  const QString& Source() const { return FSource; }
  const char* ClassName() const override { return "EOleException"; }

 private:
  QString FSource;
};

// The error information of the calling thread (one slot, as the platform has).
struct TErrorInfo {
  QString Source;
  QString Description;
  TGUID IID;
};
void SetErrorInfo(const TErrorInfo& info);
void ClearErrorInfo();
// Takes the thread's error information out of its slot; false when none.
bool TakeErrorInfo(TErrorInfo& info);

// Call inside a catch block: stores the message of the exception in flight
// as the thread's error information and returns its result code (the code of
// an EOleSysError, E_ABORT for EAbort, E_UNEXPECTED for anything else).
HRESULT HandleSafeCallException(const QString& source, const TGUID& iid = GUID_NULL);

// Runs f as a safecall member body: S_OK, or the failed result of its exception.
template <class F>
HRESULT SafeCall(const QString& source, F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return S_OK;
  } catch (...) {
    return HandleSafeCallException(source);
  }
}

// The caller side: raises the failure of a safecall member again, with the
// message from the error information when there is one (EAbort stays EAbort).
void SafeCallCheck(HRESULT hr);
// Raises EOleSysError with the code's own text for a failed result.
void OleCheck(HRESULT hr);

}  // namespace tavex
