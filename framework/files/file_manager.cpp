#include "framework/files/file_manager.h"

namespace tavex {

TFileType TFileManager::RegisterFileType(std::shared_ptr<TDataClientCreator> ClientCreator, const QString& FileName,
                                         const QString& FileNames, const QString& DialogTitle,
                                         const QString& FileSavePrefix, const QString& FileExt) {
  TFileTypeInfo info{std::move(ClientCreator), FileName, FileNames, DialogTitle, FileSavePrefix, FileExt};
  for (size_t i = 0; i < FTypes.size(); ++i) {
    if (FTypes[i].FileExt.compare(FileExt, Qt::CaseInsensitive) == 0) {
      FTypes[i] = std::move(info);
      return TFileType(i);
    }
  }
  FTypes.push_back(std::move(info));
  return TFileType(FTypes.size() - 1);
}

const TFileTypeInfo* TFileManager::FileTypeInfo(TFileType Type) const {
  if (Type < 0 || Type >= int32_t(FTypes.size())) return nullptr;
  return &FTypes[size_t(Type)];
}

TFileType TFileManager::FileTypeOf(const QString& FileName) const {
  // The longest matching extension wins, so ".shpx" is not taken for ".shp".
  TFileType best = -1;
  qsizetype bestLength = 0;
  for (size_t i = 0; i < FTypes.size(); ++i) {
    const QString& ext = FTypes[i].FileExt;
    if (!ext.isEmpty() && ext.size() > bestLength && FileName.endsWith(ext, Qt::CaseInsensitive)) {
      best = TFileType(i);
      bestLength = ext.size();
    }
  }
  return best;
}

TFileManager& FileManager() {
  static TFileManager manager;
  return manager;
}

}  // namespace tavex
