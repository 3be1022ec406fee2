#pragma once
// The process-wide registry of layer classes: it turns the class identifier
// or class name stored with each child of a folder into a layer class, finds
// the class that opens a file by its extension, and gives the open-dialog
// filter of all file layers. Entries keep their registration order, which
// decides between classes that both match. Folders are registered on first
// use, so every stored tree can hold them.

#include <QString>
#include <cstdint>

#include "framework/compositions/composition_layer.h"
#include "platform/automation/guid.h"

namespace tavex {

// The class is opened from files: its filter takes part in opening files
// and in the combined open filter.
inline constexpr uint32_t lrfFileLayer = 2;

struct TCompositionLayerRegistration {
  TCompositionLayerClass LayerClass = nullptr;
  // Pairs of a description and a pattern list ("*.dxf;*.dwg"), all joined
  // by "|".
  QString FileFilter;
  // The legend image: the decimal image index followed by "%".
  QString ImageSpec;
  uint32_t Flags = 0;
};

// Appends an entry; nothing for a nil class. A class registered again gets a
// second entry, which the lookups never reach.
void RegisterLayerClass(TCompositionLayerClass LayerClass, const QString& FileFilter, const QString& ImageSpec,
                        uint32_t Flags);
// Removes the entries of the class (a module that registered it unloads).
void UnregisterLayerClass(TCompositionLayerClass LayerClass);
int32_t LayerClassRegistrationCount();
const TCompositionLayerRegistration& LayerClassRegistration(int32_t Index);

// The entry of a stored class: by ClassID, or by ClassName (letter case
// ignored, three names of older documents mapped) when ClassID is null.
const TCompositionLayerRegistration* FindLayerClassEntry(const TGUID& ClassID, const QString& ClassName);
// As FindLayerClassEntry; raises ECompositionError "Тип слоя %s не
// зарегистрирован в системе" when there is none.
const TCompositionLayerRegistration& GetLayerClassEntry(const TGUID& ClassID, const QString& ClassName);
// The image index of a class's ImageSpec text: the number before the first
// "%"; -1 without one.
int32_t LayerImageSpecIndex(const QString& ImageSpec);
// The first file layer class whose filter lists the file's extension; nil
// when none (also for a name without an extension).
TCompositionLayerClass FindLayerClassForFile(const QString& FileName);
// The filters of all file layer classes, grouped, under a first entry
// "Все поддерживаемые форматы" listing every pattern.
QString LayerFilesFilter();

}  // namespace tavex
