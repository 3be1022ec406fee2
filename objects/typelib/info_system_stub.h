#pragma once
// TInfoSystemStub: an information system for tests of the object model. Every
// member of IPowerInfoSystem raises "not served" unless a test class derived
// from the stub overrides it (ObjectByID, AddObject ...). Header only.

#include "objects/typelib/interfaces.h"

namespace tavex {

#define TAVEX_STUB_MEMBER_(kind, slot, id, R, Name, Params, ...) TAVEX_STUB_MEMBER_##kind(R, Name, Params)
#define TAVEX_STUB_MEMBER_METHOD(R, Name, Params) \
  R Name Params override { Unserved(#Name); }
#define TAVEX_STUB_MEMBER_GET(R, Name, Params) \
  R Name Params override { Unserved(#Name); }
#define TAVEX_STUB_MEMBER_PUT(R, Name, Params) \
  void Set##Name Params override { Unserved(#Name); }

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

class TInfoSystemStub : public TAutoObject, public virtual IPowerInfoSystem {
 public:
  TAVEX_IPOWERINFOSYSTEM_MEMBERS(TAVEX_STUB_MEMBER_)

  const TDispatchTable& DispatchTable() const override {
    return InterfaceDispatchTable<TInfoSystemStub, IPowerInfoSystem>();
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IPowerInfoSystem::IID) {
      *obj = static_cast<IPowerInfoSystem*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }
  [[noreturn]] static void Unserved(const char* Name) {
    throw Exception(QStringLiteral("Тестовая информационная система не отвечает на %1").arg(QLatin1String(Name)));
  }
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#undef TAVEX_STUB_MEMBER_
#undef TAVEX_STUB_MEMBER_METHOD
#undef TAVEX_STUB_MEMBER_GET
#undef TAVEX_STUB_MEMBER_PUT

}  // namespace tavex
