#include "platform/host/model_point.h"

#include <algorithm>

namespace tavex::host {
namespace {

class TModelPoint : public TAutoObject, public IModelPoint {
 public:
  TModelPoint(double x, double y) : FX(x), FY(y) {}
  double X() override { return FX; }
  double Y() override { return FY; }
  void SetX(double value) override { FX = value; }
  void SetY(double value) override { FY = value; }

  const TDispatchTable& DispatchTable() const override {
    return InterfaceDispatchTable<TModelPoint, IModelPoint>();
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IModelPoint::IID) {
      *obj = static_cast<IModelPoint*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }

 private:
  double FX, FY;
};

class TModelRect : public TAutoObject, public IModelRect {
 public:
  TModelRect(double l, double t, double r, double b) { SetRect(l, t, r, b); }
  double Left() override { return FLeft; }
  double Top() override { return FTop; }
  double Right() override { return FRight; }
  double Bottom() override { return FBottom; }
  void SetRect(double left, double top, double right, double bottom) override {
    FLeft = std::min(left, right);
    FRight = std::max(left, right);
    FBottom = std::min(top, bottom);
    FTop = std::max(top, bottom);
  }
  bool Contains(double x, double y) override { return x >= FLeft && x <= FRight && y >= FBottom && y <= FTop; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IModelRect::IID) {
      *obj = static_cast<IModelRect*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }

 private:
  double FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TPoint : public TAutoObject, public IPoint {
 public:
  TPoint(int32_t x, int32_t y) : FX(x), FY(y) {}
  int32_t X() override { return FX; }
  int32_t Y() override { return FY; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IPoint::IID) {
      *obj = static_cast<IPoint*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }

 private:
  int32_t FX, FY;
};

}  // namespace

ComPtr<IModelPoint> CoModelPoint::Create(double x, double y) {
  return MakeComObject<TModelPoint>(x, y);
}

ComPtr<IModelRect> CoModelRect::Create(double left, double top, double right, double bottom) {
  return MakeComObject<TModelRect>(left, top, right, bottom);
}

ComPtr<IModelRect> CoModelRect::CreateRemote(const QString& machineName) {
  throw EOleSysError(QStringLiteral("Создание объекта на компьютере \"%1\" не поддерживается, ClassID: %2")
                         .arg(machineName, GUIDToString(CLSID)),
                     CLASS_E_CLASSNOTAVAILABLE);
}

ComPtr<IPoint> CoPoint::Create(int32_t x, int32_t y) {
  return MakeComObject<TPoint>(x, y);
}

}  // namespace tavex::host
