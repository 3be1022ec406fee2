#include "framework/compositions/composition_layer.h"

namespace tavex {

bool TCompositionLayerClassDesc::InheritsFrom(TCompositionLayerClass Class) const {
  for (TCompositionLayerClass C = this; C; C = C->Parent)
    if (C == Class) return true;
  return false;
}

TCompositionLayer* TCompositionLayerClassDesc::AddFromFile(TCompositionPage* APage, TFolderLayer* AParent,
                                                           const QString& AFileName) const {
  return CreateFromFile ? CreateFromFile(APage, AParent, AFileName) : nullptr;
}

TCompositionLayerClassDesc MakeAbstractLayerClassDesc(const char* AClassName, TCompositionLayerClass AParent) {
  TCompositionLayerClassDesc D;
  D.ClassName = QString::fromLatin1(AClassName);
  D.Parent = AParent;
  return D;
}

const TCompositionLayerClassDesc& TCompositionLayer::StaticClass() {
  static const TCompositionLayerClassDesc Desc = MakeAbstractLayerClassDesc("TCompositionLayer", nullptr);
  return Desc;
}

}  // namespace tavex
