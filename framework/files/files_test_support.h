/*
 * Supplies the file manager's tests with a minimal file type. TextFileType registers a
 * TTextCreator with the shared manager, the creator builds TTextData from a file, a stream or a
 * variant, and the data writes itself back through the client interfaces. WriteFile and ReadFile
 * reach the disk without the manager, so a test can play another user or compare the bytes that
 * were really saved.
 */
#pragma once
// Test data of the file manager's tests: a text file read whole, with the
// client interfaces, and its creator. Counts live objects so tests see
// when a client frees its data.

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "framework/files/file_manager.h"
#include "framework/streams/property_stream.h"

namespace tavex::testing {

TAVEX_EXCEPTION(ETextDataError, Exception);

class TTextData : public TObject, public IClientData, public IClientVariantWriter, public ILayerData {
 public:
  TTextData() { ++Alive(); }
  // Written out so that copies are counted: the implicit constructor would skip the increment
  // while the destructor still subtracts. ModifiedChanges is left out and starts at 0 in the copy.
  TTextData(const TTextData& other)
      : TObject(other), FileName(other.FileName), Text(other.Text), Variant(other.Variant), Modified(other.Modified) {
    ++Alive();
  }
  ~TTextData() override { --Alive(); }
  // A static inside the function gives one counter for the whole program although the class sits
  // in a header.
  static int& Alive() {
    static int alive = 0;
    return alive;
  }

  QString FileName;
  QByteArray Text;
  int32_t Variant = 0;
  bool Modified = false;
  // Counts the calls of ModifiedChanged, so a test can tell whether a notice came.
  int ModifiedChanges = 0;

  void Save() override { SaveCopyTo(FileName); }
  // The name changes only after the write; if the file cannot be opened, the exception leaves the
  // old name in place.
  void SaveAsToFile(const QString& AFileName) override {
    SaveCopyTo(AFileName);
    FileName = AFileName;
  }
  void SaveCopyTo(const QString& AFileName) override {
    QFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ETextDataError(f.errorString());
    f.write(Text);
  }
  void SaveToStream(QIODevice& Stream) override { Stream.write(Text); }
  // Differs from the 24 that a client reports without such data, so a test can tell who answered.
  int32_t ImageIndex() override { return 77; }
  void GetFileName(QString& Name) override { Name = FileName; }
  bool GetModified() override { return Modified; }
  void SetModified(bool Value) override { Modified = Value; }
  void ModifiedChanged() override { ++ModifiedChanges; }
  // Uses the same name and the same default of -1 as LoadClientVariantFrom below; the two must
  // agree for a variant to survive the round trip.
  void WriteClientVariant(TPropertyStream& Stream, const QString&) override {
    Stream.WriteInteger(QStringLiteral("TextVariant"), Variant, -1);
  }
};

// Data that offers the client nothing.
class TPlainData : public TObject {};

class TTextCreator : public TDataClientCreator {
 public:
  // Variant keeps its default of 0. The error text starts with "нет файла", which the missing-file
  // test looks for inside the client's message.
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString&) override {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) throw ETextDataError(QStringLiteral("нет файла %1").arg(FileName));
    auto data = std::make_unique<TTextData>();
    data->FileName = FileName;
    data->Text = f.readAll();
    return data;
  }
  // Data from a stream has no file name, so it can be written with SaveToStream but not with Save.
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString&) override {
    auto data = std::make_unique<TTextData>();
    data->Text = Stream.readAll();
    return data;
  }
  // Does not touch the disk: the text "new" reaches the file only when the client saves.
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override {
    auto data = std::make_unique<TTextData>();
    data->FileName = FileName;
    data->Variant = ClientVariant.toInt();
    data->Text = "new";
    return data;
  }
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override {
    auto data = std::make_unique<TTextData>();
    data->Variant = ClientVariant.toInt();
    return data;
  }
  // The copy takes over the file name, the variant and the modified flag as well as the text.
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString&) override {
    auto* source = dynamic_cast<TTextData*>(Data);
    if (!source) throw ETextDataError(QStringLiteral("не текст"));
    return std::make_unique<TTextData>(*source);
  }
  QVariant LoadClientVariantFrom(TPropertyStream& Stream, const QString&) override {
    return Stream.ReadInteger(QStringLiteral("TextVariant"), -1);
  }
  QVariant LoadClientVariantFromStream(QIODevice& Stream, const QString&) override {
    int32_t v = 0;
    // Takes exactly 4 raw bytes, in the machine's own byte order, and leaves the stream at the
    // start of what follows. A shorter stream is an error.
    if (Stream.read(reinterpret_cast<char*>(&v), 4) != 4) throw ETextDataError(QStringLiteral("короткий"));
    return v;
  }
};

// The static runs the registration once per process, so every caller gets the same number.
inline TFileType TextFileType() {
  static const TFileType type = FileManager().RegisterFileType(
      std::make_shared<TTextCreator>(), QStringLiteral("Тестовый файл"), QStringLiteral("Тестовые файлы"),
      QStringLiteral("Выбор тестового файла"), QStringLiteral("Test"), QStringLiteral(".tst"));
  return type;
}

// Truncating matters when a shorter text replaces a longer one. The file is flushed and closed as
// the function returns, so the new size is visible to the next check.
inline void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ETextDataError(f.errorString());
  f.write(bytes);
}

inline QByteArray ReadFile(const QString& name) {
  QFile f(name);
  // A missing file gives the same empty result as an empty one; a test that needs the difference
  // has to ask for existence.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

}  // namespace tavex::testing
