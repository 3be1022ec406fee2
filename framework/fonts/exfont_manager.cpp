#include "framework/fonts/exfont_manager.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "framework/streams/stream_primitives.h"
#include "platform/ui/dialogs.h"

namespace tavex {

const char* const StandardLinesName = "Стандартный набор линий";
const char* const StandardSymbolsName = "Стандартный набор символов";
const char* const StandardFillsName = "Стандартный набор заливок";

namespace {

// The header text, size, version and checksum, then the caps: nothing
// shorter can be a font.
constexpr int32_t MinExFontFileSize = ExFontChecksumStart + ExFontOldCapsSize;
constexpr int DescriptionWidth = 128;

// Flushes a file or folder to disk; false when it could not be.
bool SyncPath(const QString& Path, int Flags) {
  const int Fd = ::open(QFile::encodeName(Path).constData(), Flags | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Ok = ::fsync(Fd) == 0;
  ::close(Fd);
  return Ok;
}

QString WithExtension(const QString& Name, const QString& Extension) {
  const QFileInfo Info(Name);
  const QString Suffix = Info.suffix();
  const QString Base = Suffix.isEmpty() && !Name.endsWith(u'.') ? Name : Name.left(Name.size() - Suffix.size() - 1);
  return Base + Extension;
}

struct TKindDialog {
  const char* Filter;
  const char* Suffix;
};

TKindDialog KindDialog(int32_t Type) {
  switch (Type) {
    case ExFontTypeLines: return {"Ex-шрифт линий (*.xfl)", "xfl"};
    case ExFontTypeFills: return {"Ex-шрифт полигонов (*.xfp)", "xfp"};
    default: return {"Ex-шрифт символов (*.xfs)", "xfs"};
  }
}

}  // namespace

void TExFont::SetSymbolNumber() {
  FCaps.SymbolNumber = 0;
  for (int i = ItemCount() - 1; i >= 0; --i)
    if (Items[i]) {
      FCaps.SymbolNumber = i;
      break;
    }
}

void TExFont::UnloadItems() {
  SetSymbolNumber();
  Items.clear();
  FCaps.Flag = 0;
}

bool TExFont::SaveToFile(const QString& AFileName) {
  QString Name = AFileName;
  if (Name.isEmpty()) {
    const TKindDialog Kind = KindDialog(FCaps.ExFontType);
    ui::TFileDialogOptions Options;
    Options.Filter = QString::fromUtf8(Kind.Filter);
    Options.DefaultSuffix = QString::fromLatin1(Kind.Suffix);
    Options.ConfirmOverwrite = true;
    Name = ui::SaveFileName(Options);
    if (Name.isEmpty()) return false;
  }
  const QString Temporary = WithExtension(Name, QStringLiteral(".x~~"));
  const QString SaveError = QStringLiteral("Ошибка сохранения шрифта в файл \"%1\"").arg(Name);
  {
    QFile F(Temporary);
    if (!F.open(QIODevice::ReadWrite | QIODevice::Truncate))
      throw EExFontFileError(F.errorString() + QStringLiteral("\r(%1)").arg(Temporary));
    try {
      SaveToStream(F);
      if (!F.flush() || ::fsync(F.handle()) != 0) throw EExFontFileError(SaveError);
    } catch (...) {
      F.close();
      QFile::remove(Temporary);
      throw;
    }
    F.close();
  }
  const QFileInfo Written(Temporary);
  const int64_t WrittenSize = Written.size();
  const int64_t WrittenTime = Written.lastModified().toMSecsSinceEpoch();
  // A backup left by older versions of the editor.
  QFile::remove(Name + u'~');
  // rename replaces the target in one step: the old font stays whole until
  // the new one is complete on disk.
  if (std::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Name).constData()) != 0) {
    const QString Reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(Temporary);
    throw EExFontFileError(Reason + QStringLiteral("\r(%1)").arg(SaveError));
  }
  SyncPath(QFileInfo(Name).absolutePath(), O_RDONLY | O_DIRECTORY);
  FileName = QFileInfo(Name).absoluteFilePath();
  FileSize = WrittenSize;
  FileDateTime = WrittenTime;
  return true;
}

std::vector<std::unique_ptr<TExFont>>& ExFontManager::List() {
  static std::vector<std::unique_ptr<TExFont>> Fonts;
  return Fonts;
}

TExFont* ExFontManager::Append(std::unique_ptr<TExFont> Font) {
  auto& Fonts = List();
  Font->Handle = static_cast<HExFont>(Fonts.size());
  // Items read before the font joined the list learn its handle now.
  for (auto& Item : Font->Items)
    if (Item) Item->SetExfont(Font->Handle);
  Fonts.push_back(std::move(Font));
  return Fonts.back().get();
}

TExFont* ExFontManager::AddNew() { return Append(std::make_unique<TExFont>()); }

TExFont* ExFontManager::LoadFontFromStream(QIODevice& Stream, bool Hidden) {
  const QString ReadError = QStringLiteral("Ошибка чтения из потока");
  int32_t Length = 0;
  if (Stream.read(reinterpret_cast<char*>(&Length), 4) != 4) throw EExFontFileError(ReadError);
  // The length comes from a script: check it against the stream before
  // anything is allocated.
  const qint64 Left = Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
  if (Length < MinExFontFileSize || Length > Left) throw EExFontFileError(ReadError);
  QByteArray Image = Stream.read(Length);
  if (Image.size() != Length) throw EExFontFileError(QStringLiteral("Ошибка записи в поток"));

  auto Font = std::make_unique<TExFont>();
  QBuffer Buffer(&Image);
  Buffer.open(QIODevice::ReadOnly);
  Font->OpenHeaderFromStream(Buffer);
  Font->LoadItemsFromStream(Buffer);
  Font->Hidden = Hidden;

  const QString Base = Font->FCaps.Description.left(126);
  QString Candidate = Base;
  for (int Number = 1; GetExFontHandle(Candidate, 1) >= 0; ++Number)
    Candidate = Base + u'_' + QString::number(Number);
  Font->FCaps.Description = Candidate.left(DescriptionWidth);
  return Append(std::move(Font));
}

bool ExFontManager::ValidExFontHandle(HExFont Handle) { return GetExFontPointer(Handle) != nullptr; }

TExFont* ExFontManager::GetExFontPointer(HExFont Handle) {
  return Handle >= 0 && Handle < Count() ? List()[static_cast<size_t>(Handle)].get() : nullptr;
}

HExFont ExFontManager::GetExFontHandle(const QString& FontName, int Flags, int DefaultExFontType) {
  if (FontName == QString::fromUtf8(StandardLinesName)) return ExFontStandardLines;
  if (FontName == QString::fromUtf8(StandardSymbolsName)) return ExFontStandardSymbols;
  if (FontName == QString::fromUtf8(StandardFillsName)) return ExFontStandardFills;
  if (!FontName.isEmpty())
    for (int i = 0; i < Count(); ++i)
      if (List()[i]->FCaps.Description.compare(FontName, Qt::CaseInsensitive) == 0) return i;
  if (Flags != 0) return ExFontNone;
  switch (DefaultExFontType) {
    case ExFontTypeSymbols: return ExFontStandardSymbols;
    case ExFontTypeLines: return ExFontStandardLines;
    case ExFontTypeFills: return ExFontStandardFills;
    default: return ExFontNone;
  }
}

HExFont ExFontManager::GetExFontHandleByFileName(const QString& FileName) {
  for (int i = 0; i < Count(); ++i)
    if (List()[i]->Registered && List()[i]->FileName.compare(FileName, Qt::CaseInsensitive) == 0) return i;
  return ExFontNone;
}

QString ExFontManager::GetExFontName(HExFont Handle) {
  switch (Handle) {
    case ExFontStandardLines: return QString::fromUtf8(StandardLinesName);
    case ExFontStandardSymbols: return QString::fromUtf8(StandardSymbolsName);
    case ExFontStandardFills: return QString::fromUtf8(StandardFillsName);
  }
  const TExFont* Font = GetExFontPointer(Handle);
  return Font ? Font->FCaps.Description : QString();
}

QString ExFontManager::GetExFontFileName(HExFont Handle) {
  const TExFont* Font = GetExFontPointer(Handle);
  return Font ? Font->FileName : QString();
}

int ExFontManager::GetExFontType(HExFont Handle) {
  switch (Handle) {
    case ExFontStandardLines: return ExFontTypeLines;
    case ExFontStandardSymbols: return ExFontTypeSymbols;
    case ExFontStandardFills: return ExFontTypeFills;
  }
  const TExFont* Font = GetExFontPointer(Handle);
  return Font ? Font->FCaps.ExFontType : 0;
}

TExFontCaps ExFontManager::GetExFontCapsByHandle(HExFont Handle) {
  TExFontCaps Caps;
  if (const TExFont* Font = GetExFontPointer(Handle)) return Font->FCaps;
  if (Handle >= ExFontStandardFills && Handle <= ExFontStandardLines) {
    Caps.ExFontType = GetExFontType(Handle);
    Caps.Description = GetExFontName(Handle);
    Caps.SymbolNumber = Handle == ExFontStandardLines ? 23 : Handle == ExFontStandardSymbols ? 24 : 8;
  }
  if (Handle < 0) Caps.Flag = 1;
  return Caps;
}

int ExFontManager::GetExFontVersion(HExFont Handle) {
  const TExFont* Font = GetExFontPointer(Handle);
  return Font ? Font->Version : -1;
}

bool ExFontManager::SaveToFile(HExFont Handle, const QString& FileName) {
  TExFont* Font = GetExFontPointer(Handle);
  return Font && Font->SaveToFile(FileName);
}

}  // namespace tavex
