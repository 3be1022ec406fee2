/*
 * Keeps the list of layer classes that can be created, and finds an entry by stored identifier, by
 * class name or by file extension. Readers of stored trees use the identifier or name lookup,
 * while opening a file matches its extension against the dialog filters of the entries flagged as
 * file layers. The lookups scan in registration order, so the earliest match wins. The list starts
 * with the folder class and lives in a function-local static.
 */
#include "framework/compositions/layer_registry.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/text/text_helpers.h"
#include "framework/compositions/folder_layers.h"

namespace tavex {

namespace {

// Entries live on the heap so that a found entry stays valid while others
// are appended.
std::vector<std::unique_ptr<TCompositionLayerRegistration>>& LayerClassRegistry() {
  // Built by a lambda because unique_ptr cannot be copied out of an initializer list. The folder
  // entry has no flags, so file lookups pass it over.
  static std::vector<std::unique_ptr<TCompositionLayerRegistration>> registry = [] {
    std::vector<std::unique_ptr<TCompositionLayerRegistration>> r;
    // Every stored tree may hold folders.
    r.push_back(std::make_unique<TCompositionLayerRegistration>(
        TCompositionLayerRegistration{&TFolderLayer::StaticClass(), QString(), QStringLiteral("476%"), 0}));
    return r;
  }();
  return registry;
}

// Class names of older documents and the classes that read them now.
QString CurrentLayerClassName(const QString& UpperName) {
  // Expects a name already in upper case; other spellings fall through unchanged.
  if (UpperName == QLatin1String("TDXFLAYER")) return QStringLiteral("TDXFDRAWINGLAYER");
  if (UpperName == QLatin1String("TDRAWINGLAYER")) return QStringLiteral("TDRAWDRAWINGLAYER");
  if (UpperName == QLatin1String("TGRAPHICLAYER")) return QStringLiteral("TGISDRAWINGLAYER");
  return UpperName;
}

// Whether the pattern list P names extension E: E must start P or follow a
// ".", and end P or be followed by ";".
bool PatternsListExtension(QString P, const QString& E) {
  // For P "*.TIFF;*.TIF" and E "TIF", the first hit at 2 is followed by "F" and fails. Cutting
  // three characters leaves "IFF;*.TIF", where the hit at 6 follows a "." and ends the list. Each
  // failed round shortens P, so the loop ends.
  for (;;) {
    const int i = P.indexOf(E);
    if (i < 0) return false;
    const int end = i + int(E.size());
    const bool starts = i == 0 || P.at(i - 1) == QLatin1Char('.');
    const bool ends = end == P.size() || P.at(end) == QLatin1Char(';');
    if (starts && ends) return true;
    P.remove(0, i + 1);
  }
}

}  // namespace

void RegisterLayerClass(TCompositionLayerClass LayerClass, const QString& FileFilter, const QString& ImageSpec,
                        uint32_t Flags) {
  if (!LayerClass) return;
  // A class may be registered more than once, for instance with different filters; each call adds
  // an entry.
  LayerClassRegistry().push_back(std::make_unique<TCompositionLayerRegistration>(
      TCompositionLayerRegistration{LayerClass, FileFilter, ImageSpec, Flags}));
}

void UnregisterLayerClass(TCompositionLayerClass LayerClass) {
  auto& r = LayerClassRegistry();
  // Removes every entry of the class and frees them, so pointers to those entries must not be kept
  // past this call.
  std::erase_if(r, [LayerClass](const auto& e) { return e->LayerClass == LayerClass; });
}

int32_t LayerClassRegistrationCount() { return int32_t(LayerClassRegistry().size()); }

const TCompositionLayerRegistration& LayerClassRegistration(int32_t Index) {
  auto& r = LayerClassRegistry();
  if (Index < 0 || Index >= int32_t(r.size()))
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return *r[size_t(Index)];
}

const TCompositionLayerRegistration* FindLayerClassEntry(const TGUID& ClassID, const QString& ClassName) {
  // A null identifier means the tree stored a name. Only then are old names translated and
  // compared, ignoring case.
  const bool byName = ClassID.IsNull();
  const QString key = byName ? CurrentLayerClassName(ClassName.toUpper()) : QString();
  for (const auto& e : LayerClassRegistry()) {
    // A stored identifier is never compared by name.
    if (byName ? e->LayerClass->ClassName.toUpper() == key : e->LayerClass->LayerClassID == ClassID)
      return e.get();
  }
  return nullptr;
}

// For callers that cannot go on without the class: the same lookup, but a miss throws with the
// name as given.
const TCompositionLayerRegistration& GetLayerClassEntry(const TGUID& ClassID, const QString& ClassName) {
  if (const TCompositionLayerRegistration* e = FindLayerClassEntry(ClassID, ClassName)) return *e;
  throw ECompositionError(QStringLiteral("Тип слоя %1 не зарегистрирован в системе").arg(ClassName));
}

// Reads the number before the first "%": "476%" gives 476, while a text without "%" or with no
// number before it gives -1.
int32_t LayerImageSpecIndex(const QString& ImageSpec) {
  const int percent = ImageSpec.indexOf(QLatin1Char('%'));
  if (percent < 0) return -1;
  bool ok = false;
  const int32_t index = ImageSpec.left(percent).trimmed().toInt(&ok);
  return ok ? index : -1;
}

TCompositionLayerClass FindLayerClassForFile(const QString& FileName) {
  // The extension: everything after the first "." of the file's suffix.
  const int slash = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
  // "maps.d/plan" has none.
  const QString base = FileName.mid(slash + 1);
  const int dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return nullptr;
  // Taken after the last dot: "plan.v2.dxf" gives "DXF". Both sides are upper-cased, so case does
  // not matter.
  const QString E = base.mid(dot + 1).toUpper();
  if (E.isEmpty()) return nullptr;
  for (const auto& e : LayerClassRegistry()) {
    if (!(e->Flags & lrfFileLayer)) continue;
    QString F = e->FileFilter.toUpper();
    // A filter alternates descriptions and pattern lists. "Drawings|*.dxf|Images|*.tif" is tried
    // as "*.DXF" in the first round and "*.TIF" in the second, so text in a description cannot
    // match.
    while (!F.isEmpty()) {
      // The description goes first, then one pattern list.
      const int bar = F.indexOf(QLatin1Char('|'));
      if (bar >= 0) F.remove(0, bar + 1);
      const int next = F.indexOf(QLatin1Char('|'));
      const QString P = next < 0 ? F : F.left(next);
      F.remove(0, next < 0 ? F.size() : next + 1);
      if (PatternsListExtension(P, E)) return e->LayerClass;
    }
  }
  return nullptr;
}

QString LayerFilesFilter() {
  QStringList filters;
  for (const auto& e : LayerClassRegistry())
    if ((e->Flags & lrfFileLayer) && !e->FileFilter.isEmpty()) filters << e->FileFilter;
  QString result;
  DialogFilterWithAll(filters.join(QLatin1Char('|')), QStringLiteral("Все поддерживаемые форматы"), result);
  return result;
}

}  // namespace tavex
