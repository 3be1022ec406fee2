#include "platform/automation/safecall.h"

#include <exception>
#include <optional>

namespace tavex {
namespace {
thread_local std::optional<TErrorInfo> tErrorInfo;
}

void SetErrorInfo(const TErrorInfo& info) { tErrorInfo = info; }
void ClearErrorInfo() { tErrorInfo.reset(); }

bool TakeErrorInfo(TErrorInfo& info) {
  if (!tErrorInfo) return false;
  info = *tErrorInfo;
  tErrorInfo.reset();
  return true;
}

HRESULT HandleSafeCallException(const QString& source, const TGUID& iid) {
  HRESULT code = E_UNEXPECTED;
  QString message;
  try {
    throw;
  } catch (const EAbort& e) {
    code = E_ABORT;
    message = e.Message();
  } catch (const EOleSysError& e) {
    code = Failed(e.ErrorCode()) ? e.ErrorCode() : E_UNEXPECTED;
    message = e.Message();
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown exception");
  }
  SetErrorInfo(TErrorInfo{source, message, iid});
  return code;
}

void SafeCallCheck(HRESULT hr) {
  if (Succeeded(hr)) return;
  TErrorInfo info;
  const bool hasInfo = TakeErrorInfo(info);
  if (hr == E_ABORT) throw EAbort(hasInfo ? info.Description : ComErrorMessage(hr));
  if (hasInfo) throw EOleException(info.Description, hr, info.Source);
  throw EOleSysError(QString(), hr);
}

void OleCheck(HRESULT hr) {
  if (Failed(hr)) throw EOleSysError(QString(), hr);
}

}  // namespace tavex
