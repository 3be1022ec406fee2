#include "framework/topostyles/topo_style.h"

#include <QBuffer>
#include <array>
#include <memory>

#include "core/coding/hashes.h"
#include "core/text/text_helpers.h"
#include "framework/streams/property_stream.h"
#include "platform/system/environment.h"

namespace tavex {

TTopoSignCode MakeTopoSignCode(int32_t Group, int32_t Item) {
  if (Group < 0 || Item < 0) return TopoSignNone;
  const uint32_t G = (uint32_t(Group) | 0x8000u) << 16;
  const uint32_t I = (uint32_t(Item) * 4u) & 0xFFFFu;
  return int32_t(G | I);
}

int32_t SignCodeGroup(TTopoSignCode Code) {
  if (Code == TopoSignNone) return -1;
  return int32_t((uint32_t(Code) >> 16) & 0x7FFFu);
}

int32_t SignCodeItem(TTopoSignCode Code) {
  if (Code == TopoSignNone) return -1;
  return int32_t((uint32_t(Code) & 0xFFFFu) / 4);
}

TCustomTopoStyle::TCustomTopoStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TOwnedObject(AEvents), FScaleProvider(AScaleProvider) {}

TCustomTopoStyle::~TCustomTopoStyle() {
  if (FCom) FCom->StyleDestroyed();
}

void TCustomTopoStyle::Construct() {
  IObjectEvents* Saved = OwnerEvents();
  SetOwnerEvents(nullptr);
  try {
    Reset();
  } catch (...) {
    SetOwnerEvents(Saved);
    throw;
  }
  SetOwnerEvents(Saved);
}

void TCustomTopoStyle::Reset() { ResetDefaults(); }

double TCustomTopoStyle::ScaleFactor() { return FScaleProvider ? FScaleProvider->ScaleFactor() : 1.0; }

QByteArray TCustomTopoStyle::SavedForm() {
  QBuffer Bytes;
  Bytes.open(QIODevice::ReadWrite);
  {
    std::unique_ptr<TPropertyStream> Stream = OpenPropertyStreamOnStream(&Bytes, QString(), false);
    if (!Stream) return {};
    SaveTo(*Stream, QString());
  }
  return Bytes.data();
}

bool TCustomTopoStyle::EqualTo(TCustomTopoStyle* Style) {
  if (!Style) return false;
  auto Digest = [](const QByteArray& Form) {
    std::array<uint8_t, 16> D{};
    QByteArray Copy = Form;
    QBuffer B(&Copy);
    B.open(QIODevice::ReadOnly);
    CryptHashStream(&B, D.data());
    return D;
  };
  return Digest(SavedForm()) == Digest(Style->SavedForm());
}

void TCustomTopoStyle::Assign(TCustomTopoStyle* Source) {
  if (!Source || Source == this) return;
  if (!IsOfMyClass(Source) && !Source->IsOfMyClass(this)) {
    if (IsDebuggerPresent()) throw EDebugError(QStringLiteral("Некорректный вызов TCustomTopoStyle.Assign"));
    return;
  }
  QBuffer Bytes;
  Bytes.open(QIODevice::ReadWrite);
  {
    std::unique_ptr<TPropertyStream> Out = OpenPropertyStreamOnStream(&Bytes, QString(), false);
    if (!Out) return;
    Source->SaveTo(*Out, QString());
  }
  Bytes.seek(0);
  std::unique_ptr<TPropertyStream> In = OpenPropertyStreamOnStream(&Bytes, QString(), true);
  if (In) LoadFrom(*In, QString());
}

bool TCustomTopoStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IScaleProvider::IID) {
    *obj = static_cast<IScaleProvider*>(this);
    return true;
  }
  return TOwnedObject::GetInterface(iid, obj);
}

}  // namespace tavex
