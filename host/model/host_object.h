#pragma once
// What every object of the stand-in host shares: the automation base that
// answers its interfaces, the list of event subscribers with their cookies,
// and the model's change counter that the main window watches.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/host/interfaces.h"

namespace tavex::host {

// An automation object that answers the interfaces it derives from.
template <class... Interfaces>
class THostObject : public TAutoObject, public Interfaces... {
 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return (TryInterface<Interfaces>(iid, obj) || ...) || TAutoObject::GetInterface(iid, obj);
  }
  template <class I>
  bool TryInterface(const TGUID& iid, void** obj) {
    if (iid != I::IID) return false;
    *obj = static_cast<I*>(this);
    return true;
  }
};

// Cookies are unique in the process and never 0, so a cookie of one object
// given to another is simply unknown there.
uint32_t NextHostCookie();

// Raised on each change the window must show (menus, toolbars, modes, features).
void HostModelChanged();
uint64_t HostModelRevision();

// Reports a subscriber's failure and goes on with the others.
void ReportSinkFailure(const char* event, const QString& message);

template <class I>
class TSinkList {
 public:
  uint32_t Advise(I* sink) {
    if (!sink) throw EHostError(QStringLiteral("Пустой подписчик событий"));
    const uint32_t cookie = NextHostCookie();
    FSinks.push_back({cookie, ComPtr<I>(sink)});
    return cookie;
  }
  // Unknown cookies (0 included) are ignored.
  bool Unadvise(uint32_t cookie) {
    for (auto it = FSinks.begin(); it != FSinks.end(); ++it)
      if (it->Cookie == cookie) {
        FSinks.erase(it);
        return true;
      }
    return false;
  }
  int Count() const { return static_cast<int>(FSinks.size()); }
  void Clear() { FSinks.clear(); }

  // Calls every subscriber; one that unsubscribes meanwhile is skipped, one
  // that fails does not keep the others from the event.
  void Fire(const char* event, const std::function<void(I*)>& call) {
    const auto snapshot = FSinks;
    for (const auto& s : snapshot) {
      if (!Contains(s.Cookie)) continue;
      try {
        call(s.Sink.get());
      } catch (const std::exception& e) {
        ReportSinkFailure(event, QString::fromUtf8(e.what()));
      }
    }
  }

 private:
  struct TEntry {
    uint32_t Cookie;
    ComPtr<I> Sink;
  };
  bool Contains(uint32_t cookie) const {
    for (const auto& s : FSinks)
      if (s.Cookie == cookie) return true;
    return false;
  }
  std::vector<TEntry> FSinks;
};

// The model belongs to the thread that made the application (Qt's main
// thread): a change from any other thread is counted and logged here, and
// tests read the count.
void CheckHostThread(const char* what);
uint64_t HostThreadViolations();

// Index checks of the collections.
void CheckIndex(int32_t index, size_t count, const char* what);

// A weak back reference from a child to its owner, typed.
template <class T>
class TOwnerRef {
 public:
  TOwnerRef() = default;
  explicit TOwnerRef(T* owner) : FRef(owner), FOwner(owner) {}
  // The owner while it lives, else empty.
  ComPtr<T> Get() const {
    ComPtr<IUnknown> keep = FRef.Lock();
    return keep ? ComPtr<T>(FOwner) : ComPtr<T>();
  }

 private:
  TWeakComRef FRef;
  T* FOwner = nullptr;
};

}  // namespace tavex::host
