/*
 * Turns layer files into THostLayerData objects and back. The file manager calls the registered
 * creator, which parses bytes or wraps the layer waiting in the current TLayerFileScope; the data
 * object serializes its layer anew on each save. The scope reaches the creator through a global
 * pointer, so a caller with a project or a pending layer must keep a scope alive around the file
 * manager's call.
 */
#include "host/window/host_layer_file.h"

#include <QFile>

#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "platform/system/save_file.h"

namespace tavex::host {

namespace {

// The innermost living scope, null when there is none.
TLayerFileScope* gScope = nullptr;

QByteArray ReadAll(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Не удалось открыть файл слоя \"%1\": %2").arg(FileName, file.errorString()));
  return file.readAll();
}

std::unique_ptr<TObject> ParsedLayer(const QByteArray& Bytes, const QString& FileName) {
  TLayerFileScope* scope = TLayerFileScope::Current();
  ComPtr<THostLayer> active;
  // Without a scope the bytes are still parsed, with a null project. The layer marked active comes
  // back through the last argument.
  ComPtr<THostLayer> layer = ParseLayerFile(Bytes, scope ? scope->Project() : nullptr, FileName, &active);
  auto data = std::make_unique<THostLayerData>(layer, FileName);
  data->SetActiveLayer(active);
  return data;
}

class THostLayerCreator : public TDataClientCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString&) override {
    return ParsedLayer(ReadAll(FileName), FileName);
  }
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString&) override {
    return ParsedLayer(Stream.readAll(), QString());
  }
  // A layer is written to a file for the first time: the scope's pending
  // layer becomes the data.
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant&) override {
    TLayerFileScope* scope = TLayerFileScope::Current();
    // Pending is shared, not copied, so later edits of that layer go into the next save.
    if (!scope || !scope->Pending) throw EFileManagerError(QStringLiteral("Нет слоя для записи в файл"));
    auto data = std::make_unique<THostLayerData>(scope->Pending, FileName);
    data->SetMap(scope->PendingMap);
    return data;
  }
  // Takes the same path with an empty file name, so it too throws unless a scope holds a pending
  // layer.
  std::unique_ptr<TObject> CreateInMemory(const QVariant& Variant) override { return CreateNewFile(QString(), Variant); }
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString&) override {
    auto* data = dynamic_cast<THostLayerData*>(Data);
    if (!data) throw EFileManagerError(QStringLiteral("Копируемый объект не является слоем TavexGIS"));
    // The copy goes through bytes and back, which gives it layer objects of its own. With a null
    // map no active layer is passed on.
    return ParsedLayer(SerializeLayerFile(data->Layer().get(), nullptr), QString());
  }
};

}  // namespace

THostLayerData::THostLayerData(const ComPtr<THostLayer>& Layer, const QString& FileName)
    : FLayer(Layer), FFileName(FileName) {}

THostLayerData::~THostLayerData() = default;

void THostLayerData::Save() { SaveCopyTo(FFileName); }

void THostLayerData::SaveAsToFile(const QString& AFileName) {
  SaveCopyTo(AFileName);
  // Reached only when the write succeeded: if SaveCopyTo throws, the data keeps its old name and
  // Save still goes to the old file.
  FFileName = AFileName;
}

void THostLayerData::SaveCopyTo(const QString& AFileName) {
  try {
    SaveFileContents(AFileName, SerializeLayerFile(FLayer.get(), FMap));
  } catch (const ESaveFileError& e) {
    throw EInOutError(QStringLiteral("Не удалось записать файл слоя: %1").arg(e.Message()));
  }
}

void THostLayerData::SaveToStream(QIODevice& Stream) { Stream.write(SerializeLayerFile(FLayer.get(), FMap)); }

TFileType HostLayerFileType() {
  // The static registers the type once; later calls return the same number.
  static const TFileType type = FileManager().RegisterFileType(
      std::make_shared<THostLayerCreator>(), QStringLiteral("Файл слоя TavexGIS"), QStringLiteral("Слои TavexGIS"),
      QStringLiteral("Выбор файла слоя TavexGIS"), QStringLiteral("Layer"), QStringLiteral(".tlayer"));
  return type;
}

TFileType MapCompositionFileType() {
  static const TFileType type = FileManager().RegisterFileType(
      nullptr, QStringLiteral("Композиция карты"), QStringLiteral("Композиции карт"),
      QStringLiteral("Выбор композиции карты"), QStringLiteral("Map"), QStringLiteral(".tmap"));
  return type;
}

// Scopes nest: with B made inside A, Current() gives B, then A once B is gone, then null. They
// must end in reverse order, or gScope would point to a destroyed scope.
TLayerFileScope::TLayerFileScope(THostProject* Project) : FProject(Project), FOuter(gScope) { gScope = this; }

TLayerFileScope::~TLayerFileScope() { gScope = FOuter; }

TLayerFileScope* TLayerFileScope::Current() { return gScope; }

}  // namespace tavex::host
