/*
 * Keeps a process-wide manager that lists the live macro projects, and lets each project carry its
 * macro data as plain bytes. No path here sets the started flag to true, so Start ends in its
 * error and the members guarded by CheckStarted raise. A project reads its bytes from a stream,
 * opens them as a compound file when user variables are wanted, and writes them out again; one
 * byte array serves loading, saving and StorageData.
 */
#include "framework/scripting/macro_host.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

#include "core/log/log.h"
#include "framework/depots/storage_depot.h"
#include "framework/scripting/depository.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {
const QString kNotStarted = QStringLiteral("Подсистема VBA не запущена");
const QString kNoRuntime = QStringLiteral("компонент VBA в этой системе не установлен");
}  // namespace

TVbaManager::~TVbaManager() { Finish(); }

void TVbaManager::Start(IDispatch*) {
  if (FAvailable) return;
  throw EVbaException(QStringLiteral("Невозможно запустить подсистему программирования: %1").arg(kNoRuntime));
}

void TVbaManager::Finish() { FAvailable = false; }

void TVbaManager::RegisterMiniBitmap(const QString& AProjectItemClass, const QImage& ABmp, int64_t AMask) {
  uint32_t mask = uint32_t(AMask) & 0xFFFFFFu;
  // The test is made on the 64-bit argument, because masking turns -1 into 0xFFFFFF, a valid
  // colour. The mask also drops the alpha byte of the pixel: 0xFF00FF00 becomes 0x00FF00. A null
  // image has no pixel to read and gets 0.
  if (AMask == -1) mask = ABmp.isNull() ? 0 : uint32_t(ABmp.pixel(0, 0)) & 0xFFFFFFu;
  FMiniBitmaps.push_back({AProjectItemClass, ABmp, mask});
}

void TVbaManager::SetVisibleIDE(bool Value) {
  if (Value)
    ShowIDE();
  else
    HideIDE();
}

bool TVbaManager::PropertiesVisible() const {
  CheckStarted();
  return false;
}

void TVbaManager::SetPropertiesVisible(bool) { CheckStarted(); }
void TVbaManager::ShowError(HRESULT) const { CheckStarted(); }
void TVbaManager::ShowSecurityDialog() const { CheckStarted(); }

void TVbaManager::CheckStarted() const {
  if (!FAvailable) throw EVbaException(kNotStarted);
}

TVbaProject* TVbaManager::Projects(int32_t Index) const {
  if (Index < 0 || size_t(Index) >= FProjects.size()) ThrowListIndexError(Index);
  return FProjects[size_t(Index)];
}

TVbaManager& VbaManager() {
  // Built on the first call. A project's constructor makes that call, so the manager outlives even
  // projects with static storage, whose destructors still use its list.
  static TVbaManager manager;
  return manager;
}

// ---------------------------------------------------------------------------

TVbaProject::TVbaProject() {
  auto& list = VbaManager().FProjects;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

TVbaProject::~TVbaProject() {
  auto& list = VbaManager().FProjects;
  // The list does not own the projects. Those registered later move down one index.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TVbaProject::CheckAvailable() const {
  if (!Available()) throw EVbaException(QStringLiteral("Проект VBA не доступен"));
}

void TVbaProject::LoadFromStream(QIODevice* NewStream, bool, TDepository* Depository) {
  if (!NewStream) return;
  // Stored before anything is parsed, so an Exception while reading the variables is logged and
  // the project's bytes are still kept.
  FStorageData = NewStream->readAll();
  if (!Depository || !IsCompoundFile(FStorageData)) return;
  try {
    QBuffer buffer(&FStorageData);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<TStorageDepot> depot = OpenDepotFromStream(&buffer);
    Depository->LoadFromStorage(depot->Root());
  } catch (const Exception& E) {
    LogMessage(QStringLiteral("Переменные проекта макросов не прочитаны: %1").arg(E.Message()));
  }
}

void TVbaProject::SaveToStream(QIODevice* Stream, TDepository* Depository) {
  if (!Stream) return;
  if (Depository) {
    if (FStorageData.isEmpty() || IsCompoundFile(FStorageData)) {
      std::unique_ptr<TStorageDepot> depot;
      if (FStorageData.isEmpty()) {
        depot = CreateMemoryDepot();
      } else {
        QBuffer buffer(&FStorageData);
        buffer.open(QIODevice::ReadOnly);
        depot = OpenDepotFromStream(&buffer);
      }
      // If this or SaveToBytes raises, FStorageData keeps its former bytes and nothing has been
      // written to Stream.
      Depository->SaveToStorage(depot->Root());
      FStorageData = depot->SaveToBytes();
    } else {
      LogMessage(QStringLiteral("Переменные проекта макросов не сохранены: данные проекта не являются составным файлом"));
    }
  }
  const qint64 written = Stream->write(FStorageData);
  // A failed write gives -1 and a partial one a smaller count; both differ from the size.
  if (written != FStorageData.size()) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
}

}  // namespace tavex
