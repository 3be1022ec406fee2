// The Remember operations of the journal that keep more than plain bytes:
// buffers with a free step, byte streams, temporary files, objects and
// interfaces.

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "core/product/temporal.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

// Reads a T from the kept bytes with memcpy, since the offset may not be aligned for T. When the
// bytes end too soon the result is zero, so reading an index from an item that kept only a pointer
// gives 0.
template <class T>
T KeptAt(const QByteArray& Bytes, int32_t Offset) {
  T value{};
  if (Offset + int32_t(sizeof(T)) <= Bytes.size()) std::memcpy(&value, Bytes.constData() + Offset, sizeof(T));
  return value;
}

// Appends the raw bytes of the value, so T must be trivially copyable. For a pointer this keeps
// the address, not the object.
template <class T>
void AppendKept(QByteArray& Bytes, const T& Value) {
  Bytes.append(reinterpret_cast<const char*>(&Value), sizeof(T));
}

// The number of indices of an object or interface kind.
int32_t KindArity(TUndoDataType Kind, TUndoDataType Plain) { return int32_t(Kind) - int32_t(Plain); }

// Temporal hands out a name by creating "<name>.tmp" and, for another
// extension, the same name with that extension; the placeholder goes with
// the file, so nothing is left in the temporary folder.
void DeleteTemporaryFile(const QString& FileName) {
  if (FileName.isEmpty()) return;
  QFile::remove(FileName);
  // For "MEM1.BLB" the second file removed is "MEM1.tmp" in the same folder. A file that is itself
  // the placeholder is not removed twice.
  const QFileInfo info(FileName);
  const QString placeholder = info.path() + QLatin1Char('/') + info.baseName() + QStringLiteral(".tmp");
  if (placeholder != FileName) QFile::remove(placeholder);
}

// The reverse of keeping name.utf16(): two bytes per character and no terminator, so the length
// comes from the size of the bytes.
QString KeptText(const QByteArray& Bytes) {
  QString text(Bytes.size() / 2, Qt::Uninitialized);
  std::memcpy(text.data(), Bytes.constData(), size_t(text.size()) * 2);
  return text;
}

}  // namespace

namespace undo_detail {
// The definitions below use qualified names, which the language allows only after a declaration
// inside the namespace.
void RestoreStreamItem(TUndoItem& Item);
void RestoreBlobItem(TUndoItem& Item);
void RestoreFileItem(TUndoItem& Item);
void RestoreObjectItem(TUndoItem& Item);
void RestoreUnknownItem(TUndoItem& Item);
}  // namespace undo_detail

// ---------------------------------------------------------------------------
// Buffers and streams

void TUndoManager::RememberBuffer_(TUndoManager* M, void* Buffer, int32_t Size, TUndoMethodBuffer UndoMethod,
                                   TFreeMethod FreeMethod, const QString& UndoCaption) {
  PUndoItem item = RememberItem(M, udtBuffer, Buffer, Size, 0, nullptr, TUndoCaption(UndoCaption), FreeMethod,
                                TUndoCallback(std::move(UndoMethod)));
  // With no item made, nobody else would free the buffer, so it is done here. A negative Size does
  // not reach FreeMethod.
  if (!item && FreeMethod && Size >= 0) FreeMethod(Buffer, Size);
}

// Same ownership rule as RememberBuffer_, but the caption comes from a resource string.
void TUndoManager::RememberBuffer(TUndoManager* M, void* Buffer, int32_t Size, TUndoMethodBuffer UndoMethod,
                                  TFreeMethod FreeMethod, PResStringRec UndoCaptionResource) {
  PUndoItem item = RememberItem(M, udtBuffer, Buffer, Size, 0, nullptr, TUndoCaption(UndoCaptionResource),
                                FreeMethod, TUndoCallback(std::move(UndoMethod)));
  if (!item && FreeMethod && Size >= 0) FreeMethod(Buffer, Size);
}

void TUndoManager::RememberStream(TUndoManager* M, QBuffer* Stream, TUndoMethodStream UndoMethod,
                                  const TUndoCaption& UndoCaption) {
  if (!Stream) return;
  // The whole content is kept, whatever the stream's current position is, and that position is not
  // changed.
  const QByteArray& bytes = Stream->data();
  RememberItem(M, udtStream, bytes.constData(), int32_t(bytes.size()), 0, nullptr, UndoCaption, nullptr,
               TUndoCallback(std::move(UndoMethod)));
}

void undo_detail::RestoreStreamItem(TUndoItem& Item) {
  // A copy of the kept bytes, so a callback that writes to the stream does not alter the item. The
  // stream lives only for the duration of the call, and the callback must not hold on to it.
  QByteArray bytes = Item.Buffer;
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadWrite);
  Item.UndoMethod.As<TUndoMethodStream>()(stream);
}

// ---------------------------------------------------------------------------
// Temporary files

TUndoBlob::TUndoBlob(TFileStream* AStream, bool AKept) : FStream(AStream), FKept(AKept) {}

// The source is left with a null stream, so its destructor deletes nothing and the stream has one
// owner.
TUndoBlob::TUndoBlob(TUndoBlob&& Other) noexcept
    : FStream(std::exchange(Other.FStream, nullptr)), FKept(Other.FKept) {}

// FKept means that the journal's item owns the stream; otherwise it is deleted here unless Release
// has handed it over.
TUndoBlob::~TUndoBlob() {
  if (!FKept) delete FStream;
}

// Gives the stream to the caller only when the journal did not keep it. A null result means that
// it was kept or has already been released.
std::unique_ptr<TFileStream> TUndoBlob::Release() {
  if (FKept) return nullptr;
  return std::unique_ptr<TFileStream>(std::exchange(FStream, nullptr));
}

TUndoBlob TUndoManager::RememberBlob(TUndoManager* M, TUndoMethodBlob UndoMethod, const TUndoCaption& UndoCaption) {
  const QString name = Temporal::GetTmpFileName(QStringLiteral("MEM"), QStringLiteral(".BLB"));
  const THandle handle = Temporal::CreateTemporalFile(name);
  // Saved at once, because the file removal below can overwrite errno before the message is built.
  const int error = errno;
  DeleteTemporaryFile(name);  // the open handle is all that reaches the file now
  if (handle == InvalidHandleValue)
    throw EFCreateError(
        QStringLiteral("Ошибка создания временного файла (%1)").arg(QString::fromLocal8Bit(strerror(error))));
  auto stream = std::make_unique<TFileStream>(handle, name, QIODevice::ReadWrite);
  TFileStream* raw = stream.get();
  // The item's bytes hold the address of the stream, so the pointer is read out of the buffer
  // first and then deleted.
  const TFreeMethod freeStream = [](void* Buffer, int32_t) {
    TFileStream* kept;
    std::memcpy(&kept, Buffer, sizeof(kept));
    delete kept;
  };
  // The unique_ptr still owns the stream during this call, so an exception from RememberItem frees
  // it.
  PUndoItem item = RememberItem(M, udtBlob, &raw, int32_t(sizeof(raw)), 0, nullptr, UndoCaption, freeStream,
                                TUndoCallback(std::move(UndoMethod)));
  // No journal took the stream. The caller still gets a usable one and now owns it through the
  // result.
  if (!item) return TUndoBlob(stream.release(), false);
  // The item deletes the stream from now on, so the local owner must let go or it would be deleted
  // twice.
  stream.release();
  return TUndoBlob(raw, true);
}

void undo_detail::RestoreBlobItem(TUndoItem& Item) {
  std::unique_ptr<TFileStream> stream(KeptAt<TFileStream*>(Item.Buffer, 0));
  // The stream goes now, whether the restore succeeds or not.
  Item.FreeMethod = nullptr;
  // Ownership has moved to the local unique_ptr. With the free step and the address both gone, the
  // item cannot delete the stream again.
  Item.Buffer.clear();
  if (!stream) return;
  // Writing left the position wherever it ended, so the callback gets the stream rewound to the
  // start.
  stream->seek(0);
  Item.UndoMethod.As<TUndoMethodBlob>()(*stream);
}

// Returns the name of the temporary file for the caller to fill, or an empty string when nothing
// is remembered. The item keeps only the name, and its free step deletes the file.
QString TUndoManager::RememberFile(TUndoManager* M, TUndoMethodFile UndoMethod, const QString& Extension,
                                   const TUndoCaption& UndoCaption) {
  // Checked before a name is requested, because requesting one already creates a placeholder on
  // disk.
  if (!Enabled(M)) return QString();
  const QString name = Temporal::GetTmpFileName(QStringLiteral("MEM"), Extension);
  const TFreeMethod deleteFile = [](void* Buffer, int32_t Size) {
    DeleteTemporaryFile(KeptText(QByteArray::fromRawData(static_cast<const char*>(Buffer), Size)));
  };
  PUndoItem item = nullptr;
  try {
    item = RememberItem(M, udtFile, name.utf16(), int32_t(name.size() * 2), 0, nullptr, UndoCaption, deleteFile,
                        TUndoCallback(std::move(UndoMethod)));
  } catch (...) {
    // No item exists to delete the file later, so it goes before the exception is passed on.
    DeleteTemporaryFile(name);
    throw;
  }
  if (!item) {
    DeleteTemporaryFile(name);
    return QString();
  }
  return name;
}

void undo_detail::RestoreFileItem(TUndoItem& Item) {
  const QString name = KeptText(Item.Buffer);
  // The file is deleted in this function on both paths, after the callback has finished with it,
  // so the item's own free step is switched off.
  Item.FreeMethod = nullptr;
  try {
    Item.UndoMethod.As<TUndoMethodFile>()(name);
  } catch (...) {
    DeleteTemporaryFile(name);
    throw;
  }
  DeleteTemporaryFile(name);
}

// ---------------------------------------------------------------------------
// Objects and interfaces

void TUndoManager::RememberObjectItem(TUndoManager* M, TUndoDataType Kind, int32_t Index1, int32_t Index2,
                                      TObject* Value, size_t Size, TUndoCallback UndoMethod, bool AutoFree,
                                      const TUndoCaption& UndoCaption) {
  // With AutoFree the caller has given the object away, so it is deleted even when the journal is
  // absent or idle.
  if (!Enabled(M)) {
    if (AutoFree) delete Value;
    return;
  }
  QByteArray bytes;
  // The pointer comes first, then the indices the kind has. With 8-byte pointers they lie at
  // offsets 8 and 12, which is where RestoreObjectItem reads them.
  AppendKept(bytes, Value);
  const int32_t arity = KindArity(Kind, udtObject);
  if (arity >= 1) AppendKept(bytes, Index1);
  if (arity == 2) AppendKept(bytes, Index2);
  TFreeMethod freeObject;
  if (AutoFree) {
    freeObject = [](void* Buffer, int32_t) {
      TObject* kept;
      std::memcpy(&kept, Buffer, sizeof(kept));
      delete kept;
    };
  }
  // A failing call (no restore callback) leaves the object with the caller.
  PUndoItem item = RememberItem(M, Kind, bytes.constData(), int32_t(bytes.size()), 0, nullptr, UndoCaption,
                                freeObject, std::move(UndoMethod), int32_t(Size));
  if (!item && AutoFree) delete Value;
}

// Indices that the kind lacks read as 0 and are not passed on. If the callback throws, FreeMethod
// is still set, so the item keeps its duty to free an AutoFree object.
void undo_detail::RestoreObjectItem(TUndoItem& Item) {
  TObject* value = KeptAt<TObject*>(Item.Buffer, 0);
  const int32_t index1 = KeptAt<int32_t>(Item.Buffer, sizeof(void*));
  const int32_t index2 = KeptAt<int32_t>(Item.Buffer, sizeof(void*) + 4);
  switch (Item.DataType) {
    case udtObject:
      Item.UndoMethod.As<TUndoMethodObject>()(value);
      break;
    case udtObjectIndexed:
      Item.UndoMethod.As<TUndoMethodObjectIndexed>()(index1, value);
      break;
    default:
      Item.UndoMethod.As<TUndoMethodObjectIndexed2>()(index1, index2, value);
      break;
  }
  Item.FreeMethod = nullptr;  // the object belongs to the restorer now
}

void TUndoManager::RememberUnknown(TUndoManager* M, const ComPtr<IUnknown>& Value, TUndoMethodUnknown UndoMethod,
                                   const TUndoCaption& UndoCaption) {
  RememberUnknownItem(M, udtUnknown, 0, 0, Value, TUndoCallback(std::move(UndoMethod)), UndoCaption);
}

void TUndoManager::RememberUnknownIndexed(TUndoManager* M, int32_t Index, const ComPtr<IUnknown>& Value,
                                          TUndoMethodUnknownIndexed UndoMethod, const TUndoCaption& UndoCaption) {
  RememberUnknownItem(M, udtUnknownIndexed, Index, 0, Value, TUndoCallback(std::move(UndoMethod)), UndoCaption);
}

void TUndoManager::RememberUnknownIndexed2(TUndoManager* M, int32_t Index1, int32_t Index2,
                                           const ComPtr<IUnknown>& Value, TUndoMethodUnknownIndexed2 UndoMethod,
                                           const TUndoCaption& UndoCaption) {
  RememberUnknownItem(M, udtUnknownIndexed2, Index1, Index2, Value, TUndoCallback(std::move(UndoMethod)),
                      UndoCaption);
}

// Shared by the three interface kinds. The item keeps a raw pointer together with one counted
// reference, which is given back either by the release step or by RestoreUnknownItem, but not by
// both.
void TUndoManager::RememberUnknownItem(TUndoManager* M, TUndoDataType Kind, int32_t Index1, int32_t Index2,
                                       const ComPtr<IUnknown>& Value, TUndoCallback UndoMethod,
                                       const TUndoCaption& UndoCaption) {
  if (!Enabled(M)) return;
  QByteArray bytes;
  const int32_t arity = KindArity(Kind, udtUnknown);
  if (arity == 0) {
    AppendKept(bytes, Value.get());
  } else if (arity == 1) {
    // RestoreUnknownItem reads the indices at sizeof(void*) and four bytes further, so in both
    // structures they must follow the pointer without a gap.
    AppendKept(bytes, TUnknownIndexedBuffer{Value.get(), Index1});
  } else {
    AppendKept(bytes, TUnknownIndexed2Buffer{Value.get(), Index1, Index2});
  }
  const TFreeMethod release = [](void* Buffer, int32_t) {
    IUnknown* kept;
    std::memcpy(&kept, Buffer, sizeof(kept));
    if (kept) kept->Release();
  };
  // The item's own reference, taken before and given back when nothing is kept.
  IUnknown* reference = Value.get();
  // Null is allowed: the item is still made, and every release of the reference checks for it.
  if (reference) reference->AddRef();
  PUndoItem item = nullptr;
  try {
    item = RememberItem(M, Kind, bytes.constData(), int32_t(bytes.size()), 0, nullptr, UndoCaption, release,
                        std::move(UndoMethod));
  } catch (...) {
    if (reference) reference->Release();
    throw;
  }
  if (!item && reference) reference->Release();
}

void undo_detail::RestoreUnknownItem(TUndoItem& Item) {
  IUnknown* kept = KeptAt<IUnknown*>(Item.Buffer, 0);
  // Holds the interface for the callback, separately from the reference that the item took.
  const ComPtr<IUnknown> value(kept);
  const int32_t index1 = KeptAt<int32_t>(Item.Buffer, sizeof(void*));
  const int32_t index2 = KeptAt<int32_t>(Item.Buffer, sizeof(void*) + 4);
  switch (Item.DataType) {
    case udtUnknown:
      Item.UndoMethod.As<TUndoMethodUnknown>()(value);
      break;
    case udtUnknownIndexed:
      Item.UndoMethod.As<TUndoMethodUnknownIndexed>()(index1, value);
      break;
    default:
      Item.UndoMethod.As<TUndoMethodUnknownIndexed2>()(index1, index2, value);
      break;
  }
  // Cleared before the release below, so the reference is not given back a second time when the
  // item is freed. If the callback throws, this point is not reached and the release step stays in
  // place.
  Item.FreeMethod = nullptr;
  if (kept) kept->Release();
}

}  // namespace tavex
