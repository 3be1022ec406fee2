#pragma once
// The registry of data file types: each type has a creator that opens,
// makes, copies and restores its data objects, its names for the user and
// its extension. The file manager that offers these types to the user
// builds on this registry.

#include <QIODevice>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/object.h"

namespace tavex {

class TPropertyStream;

using TFileType = int32_t;

// Opens and makes the data objects of one file type. RootPath is the folder
// that relative names inside the data are taken from.
class TDataClientCreator {
 public:
  virtual ~TDataClientCreator() = default;
  virtual std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) = 0;
  virtual std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) = 0;
  virtual std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) = 0;
  virtual std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) = 0;
  virtual std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) = 0;
  virtual QVariant LoadClientVariantFromStream(QIODevice& Stream, const QString& RootPath) = 0;
  virtual QVariant LoadClientVariantFrom(TPropertyStream& Stream, const QString& RootPath) = 0;
};

struct TFileTypeInfo {
  std::shared_ptr<TDataClientCreator> ClientCreator;
  QString FileName;
  QString FileNames;
  QString DialogTitle;
  QString FileSavePrefix;
  QString FileExt;
};

class TFileManager {
 public:
  // Returns the number of the new type; a second registration of the same
  // extension replaces the creator and names and keeps the number.
  TFileType RegisterFileType(std::shared_ptr<TDataClientCreator> ClientCreator, const QString& FileName,
                             const QString& FileNames, const QString& DialogTitle, const QString& FileSavePrefix,
                             const QString& FileExt);
  int32_t FileTypeCount() const { return int32_t(FTypes.size()); }
  // Nil for a number that is not registered.
  const TFileTypeInfo* FileTypeInfo(TFileType Type) const;
  // The type of a file name by its extension, without regard to case; -1 when none.
  TFileType FileTypeOf(const QString& FileName) const;

 private:
  std::vector<TFileTypeInfo> FTypes;
};

// The process-wide file manager, made on first use.
TFileManager& FileManager();

}  // namespace tavex
