#include "ui/cards/card_registry.h"

#include <algorithm>

#include "ui/cards/net_frm.h"

namespace tavex {

const QList<TCardKind>& CardKinds() {
  static const QList<TCardKind> kinds = {
      {{1000}, QStringLiteral("TNetFrm"), true, true, true,
       [](QWidget* Owner) -> std::unique_ptr<TDataFrameForm> { return std::make_unique<TNetFrm>(Owner); }},
  };
  return kinds;
}

const TCardKind* CardKindOf(int32_t TypeCode) {
  for (const TCardKind& k : CardKinds())
    if (k.TypeCodes.contains(TypeCode)) return &k;
  return nullptr;
}

QList<int32_t> RegisteredCardTypeCodes() {
  QList<int32_t> codes;
  for (const TCardKind& k : CardKinds()) codes += k.TypeCodes;
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace tavex
