/*
 * Keeps the process-wide list of ex-fonts and answers queries about them by handle, a handle being
 * the font's index in that list. Fonts enter through Append, whether they come from a file, a
 * stream or the registry, and nothing here takes one out, since that would shift the handles
 * behind it. A font from a file starts with its header alone; GetExFontItemPointer has the items
 * loaded on demand, and the item queries go through it. The standard sets are not in the list, so
 * their handles are answered from fixed values. The registry maps a font's description to its file
 * path, under the user's root and the machine's, and InitExFonts turns those entries into fonts.
 */
#include "framework/fonts/exfont_manager.h"

#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_line_drawing.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/registry/registry.h"
#include "platform/system/save_file.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// These three names are reserved: GetExFontHandle compares them before it looks at the list, with
// case counting, and GetExFontName gives them back for the same handles. A listed font with one of
// these descriptions cannot be found by name.
const char* const StandardLinesName = "Стандартный набор линий";
const char* const StandardSymbolsName = "Стандартный набор символов";
const char* const StandardFillsName = "Стандартный набор заливок";
// Under this key a value's name is the font's description and its data the full path of the file.
const char* const ExFontsRegistryKey = "\\Software\\TavexSoft\\TavexExFonts\\7\\ExFonts";

namespace {

// The header text, size, version and checksum, then the caps: nothing
// shorter can be a font.
constexpr int32_t MinExFontFileSize = ExFontChecksumStart + ExFontOldCapsSize;
constexpr int DescriptionWidth = 128;

// Flushes a file or folder to disk; false when it could not be.
bool SyncPath(const QString& Path, int Flags) {
  // O_CLOEXEC keeps the descriptor from passing to a program started meanwhile. Flags come from
  // the caller because a folder has to be opened with O_DIRECTORY.
  const int Fd = ::open(QFile::encodeName(Path).constData(), Flags | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Ok = ::fsync(Fd) == 0;
  ::close(Fd);
  return Ok;
}

struct TKindDialog {
  const char* Filter;
  const char* Suffix;
};

// A type other than lines or fills is offered as a symbol font. The filters hold Cyrillic text and
// must be decoded as UTF-8; the suffixes are plain Latin.
TKindDialog KindDialog(int32_t Type) {
  switch (Type) {
    case ExFontTypeLines: return {"Ex-шрифт линий (*.xfl)", "xfl"};
    case ExFontTypeFills: return {"Ex-шрифт полигонов (*.xfp)", "xfp"};
    default: return {"Ex-шрифт символов (*.xfs)", "xfs"};
  }
}

// arg() is applied to the bracketed piece before the two are joined, so a percent sign in Text is
// left alone.
QString WithFileName(const QString& Text, const QString& FileName) {
  return Text + QStringLiteral(" (\"%1\")").arg(FileName);
}

void ShowExFontError(const QString& Text) { ui::MessageDlg(Text, ui::mtError, ui::mbOKOnly); }

}  // namespace

// Failures do not leave this method as exceptions: the message is shown here and false returned.
// Callers that need to gather or rethrow the error must read the header with OpenHeaderFromStream
// instead.
bool TExFont::OpenHeader(const QString& AFileName) {
  try {
    // Writers are kept out while the header is read.
    TFileStream F(AFileName, fmOpenRead | fmShareDenyWrite);
    OpenHeaderFromStream(F);
    // The size and date are taken while F still holds the file with writers kept out, so they
    // belong to the header just read.
    const QFileInfo Info(AFileName);
    FileName = Info.absoluteFilePath();
    FileSize = Info.size();
    FileDateTime = Info.lastModified().toMSecsSinceEpoch();
    return true;
  } catch (const Exception& E) {
    ShowExFontError(WithFileName(E.Message(), AFileName));
    // The caps may be half filled when reading fails, so they are replaced whole. Flag 2 marks a
    // font whose file could not be read; EnumerateExFonts passes over such fonts.
    FCaps = TExFontCaps();
    FCaps.Flag = 2;
    return false;
  }
}

// The result is the highest code in use, not a count: items at 0 and 3 followed by empty slots
// give 3. An empty font gives 0, the same as a font with item 0 alone.
void TExFont::SetSymbolNumber() {
  FCaps.SymbolNumber = 0;
  for (int i = ItemCount() - 1; i >= 0; --i)
    if (Items[i]) {
      FCaps.SymbolNumber = i;
      break;
    }
}

void TExFont::UnloadItems() {
  // This must come before the items are cleared, as it looks for the last one present. Afterwards
  // the caps still tell the highest code while the items are out of memory.
  SetSymbolNumber();
  Items.clear();
  FCaps.Flag = 0;
}

// Returns false when the user cancels the file dialog, and throws EExFontFileError when writing
// fails. On success the font belongs to the new file: its name, size and date are taken over.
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
  const QString SaveError = QStringLiteral("Ошибка сохранения шрифта в файл \"%1\"").arg(Name);
  // The font is first written to memory, so an error while it is being built comes before anything
  // is created on disk.
  QByteArray Bytes;
  {
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    SaveToStream(Buffer);
  }
  // The font goes to a file of a fresh name made only by this save (a name
  // known in advance could be a planted link) and is renamed over the target
  // once it is whole on the disk: the old font stays whole until then.
  std::unique_ptr<TSaveFile> Written;
  try {
    Written = std::make_unique<TSaveFile>(Name);
    Written->WriteAll(Bytes);
  } catch (const ESaveFileError& E) {
    throw EExFontFileError(E.Message() + QStringLiteral("\r(%1)").arg(SaveError));
  }
  // A backup left by older versions of the editor.
  QFile::remove(Name + u'~');
  // Whoever reads the old font with writes denied keeps it until done: the
  // replacement waits for no one and fails instead, leaving the old file.
  std::unique_ptr<TFileStream> Target;
  // A name not yet in use has no readers to respect, so Target stays null. Otherwise it is held
  // until the method returns, and thus across the rename in Commit.
  if (QFileInfo::exists(Name)) {
    try {
      Target = std::make_unique<TFileStream>(Name, fmOpenRead | fmShareExclusive);
    } catch (const Exception& E) {
      throw EExFontFileError(E.Message() + QStringLiteral("\r(%1)").arg(SaveError));
    }
  }
  try {
    Written->Commit();
  } catch (const ESaveFileError& E) {
    throw EExFontFileError(E.Message() + QStringLiteral("\r(%1)").arg(SaveError));
  }
  // The rename is an entry in the folder, so the folder itself is flushed to make it last through
  // a power failure. The result is not checked: the new font is already in place by now.
  SyncPath(QFileInfo(Name).absolutePath(), O_RDONLY | O_DIRECTORY);
  // QFileInfo may cache what it reads, so a new one is made after the rename in order to describe
  // the new file.
  const QFileInfo Saved(Name);
  FileSize = Saved.size();
  FileDateTime = Saved.lastModified().toMSecsSinceEpoch();
  FileName = QFileInfo(Name).absoluteFilePath();
  return true;
}

// The list is created on first use, so it does not depend on the order in which static objects are
// set up. It holds the fonts by pointer, which keeps a TExFont at its address when the list grows.
std::vector<std::unique_ptr<TExFont>>& ExFontManager::List() {
  static std::vector<std::unique_ptr<TExFont>> Fonts;
  return Fonts;
}

// Takes ownership and returns a plain pointer that stays good as long as the font is in the list.
// The handle is the size of the list before the push, so the third font gets handle 2; the two
// steps must keep this order.
TExFont* ExFontManager::Append(std::unique_ptr<TExFont> Font) {
  // Items ask their font before every change.
  SetExFontModifyCheck([](HExFont Handle) {
    // An item whose handle leads to no font is refused the change.
    TExFont* Owner = GetExFontPointer(Handle);
    return Owner && Owner->CheckCanModify();
  });
  auto& Fonts = List();
  Font->Handle = static_cast<HExFont>(Fonts.size());
  // Items read before the font joined the list learn its handle now.
  for (auto& Item : Font->Items)
    if (Item) Item->SetExfont(Font->Handle);
  Fonts.push_back(std::move(Font));
  return Fonts.back().get();
}

TExFont* ExFontManager::AddNew() { return Append(std::make_unique<TExFont>()); }

// The stream holds a 4 byte length followed by that many bytes of font file. Items are read at
// once along with the header, because such a font has no file to fetch them from later. Any
// failure throws before Append, so the list is left unchanged.
TExFont* ExFontManager::LoadFontFromStream(QIODevice& Stream, bool Hidden) {
  const QString ReadError = QStringLiteral("Ошибка чтения из потока");
  int32_t Length = 0;
  if (Stream.read(reinterpret_cast<char*>(&Length), 4) != 4) throw EExFontFileError(ReadError);
  // The length comes from a script: check it against the stream before
  // anything is allocated.
  const qint64 Left = Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
  // The lower bound also turns away negative lengths, which would otherwise pass the comparison
  // with Left.
  if (Length < MinExFontFileSize || Length > Left) throw EExFontFileError(ReadError);
  QByteArray Image = Stream.read(Length);
  if (Image.size() != Length) throw EExFontFileError(QStringLiteral("Ошибка записи в поток"));

  auto Font = std::make_unique<TExFont>();
  QBuffer Buffer(&Image);
  Buffer.open(QIODevice::ReadOnly);
  Font->OpenHeaderFromStream(Buffer);
  Font->LoadItemsFromStream(Buffer);
  Font->Hidden = Hidden;

  // The cut to 126 characters leaves room for an underscore and a digit within DescriptionWidth.
  const QString Base = Font->FCaps.Description.left(126);
  QString Candidate = Base;
  // The lookup is made with Flags 1 so that an unknown name gives ExFontNone, which is below 0 and
  // ends the loop, and not a standard set. If "Pipes" is taken the font becomes "Pipes_1", and if
  // that is taken too, "Pipes_2".
  for (int Number = 1; GetExFontHandle(Candidate, 1) >= 0; ++Number)
    Candidate = Base + u'_' + QString::number(Number);
  Font->FCaps.Description = Candidate.left(DescriptionWidth);
  return Append(std::move(Font));
}

// Adds the font to the list without registering it. Null means there is no such file, or that the
// header could not be read, in which case OpenHeader has already shown the message. Opening a file
// twice gives two fonts with different handles.
TExFont* ExFontManager::OpenExFont(const QString& FileName) {
  if (!QFileInfo(FileName).isFile()) return nullptr;
  auto Font = std::make_unique<TExFont>();
  if (!Font->OpenHeader(FileName)) return nullptr;
  return Append(std::move(Font));
}

// Reads the description from the file, writes it with the path into both registry roots, then
// brings the list into line. Returns true when at least one root was written. With
// ShowErrorMessage off, errors are thrown to the caller, which RegisterExFontByMask relies on to
// collect them.
bool ExFontManager::RegisterExFont(const QString& FileName, bool ShowErrorMessage,
                                   TOverrideExistingExFont OverrideExistingFont) {
  if (!QFileInfo(FileName).isFile()) return false;
  const QString FullName = QFileInfo(FileName).absoluteFilePath();
  bool Written = false;
  try {
    // This font serves to learn the description and does not join the list. It is read through
    // OpenHeaderFromStream so that a bad file ends in the catch below.
    TExFont Header;
    {
      QFile F(FullName);
      if (!F.open(QIODevice::ReadOnly)) throw EExFontFileError(F.errorString());
      Header.OpenHeaderFromStream(F);
    }
    const QString Description = Header.FCaps.Description;
    for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      try {
        TRegistry Reg(Root);
        // The key is created if it does not exist; a root where it cannot be opened is passed
        // over.
        if (!Reg.OpenKey(QString::fromUtf8(ExFontsRegistryKey), true)) continue;
        if (Reg.ValueExists(Description)) {
          const QString Old = Reg.ReadString(Description);
          if (Old.compare(FullName, Qt::CaseInsensitive) != 0) {
            if (OverrideExistingFont == oefAsk) {
              const QString Question =
                  QStringLiteral("Ex-шрифт \"%1\" уже был зарегистрирован из файла \"%2\". Изменить регистрацию на новый "
                                 "Ex-шрифт, находящийся в файле \"%3\"")
                      .arg(Description, Old, FullName);
              // The answer replaces the parameter, so the question comes up at most once in a call
              // and the reply given for the user's root also holds for the machine's.
              OverrideExistingFont = ui::MessageDlg(Question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes ? oefYes : oefNo;
            }
            if (OverrideExistingFont == oefNo) continue;
            // The font the old registration named is no longer registered.
            for (auto& Font : List())
              if (Font->Registered && Font->FCaps.Description.compare(Description, Qt::CaseInsensitive) == 0 &&
                  Font->FileName.compare(FullName, Qt::CaseInsensitive) != 0) {
                // The replaced font gives up its items but keeps its place in the list, so handles
                // to it and to the fonts after it do not change.
                if (Font->FCaps.Flag == 1) Font->UnloadItems();
                Font->Registered = false;
              }
          }
        }
        Reg.WriteString(Description, FullName);
        Written = true;
      } catch (const Exception&) {
        // The machine's root is often not writable: only the user's counts.
        if (Root == HKEY_CURRENT_USER) throw;
      }
    }
    if (Written) {
      // One font per file: registering it again rereads its header.
      TExFont* Known = nullptr;
      for (auto& Font : List())
        if (Font->FCaps.Description.compare(Description, Qt::CaseInsensitive) == 0 &&
            Font->FileName.compare(FullName, Qt::CaseInsensitive) == 0)
          Known = Font.get();
      // The known font is refreshed in place and keeps its handle. Its items, password and hidden
      // mark are dropped first, since they were set for the file as it was read earlier.
      if (Known) {
        Known->Items.clear();
        Known->Password.clear();
        Known->Hidden = false;
        Known->OpenHeader(FullName);
        Known->Registered = true;
      } else {
        auto Font = std::make_unique<TExFont>();
        Font->OpenHeader(FullName);
        Font->Registered = true;
        Append(std::move(Font));
      }
    }
  } catch (const Exception& E) {
    const QString Text = WithFileName(E.Message(), FullName);
    if (!ShowErrorMessage) throw EExFontFileError(Text);
    ShowExFontError(Text);
  }
  return Written;
}

// A file that fails does not stop the rest: its message is added to Errors, and they are reported
// together at the end. If they are thrown, the fonts registered before stay registered.
// OverrideExistingFont is passed by value, so oefAsk can bring up a question for several files.
bool ExFontManager::RegisterExFontByMask(const QString& FileNameMask, bool ShowErrorMessage,
                                         TOverrideExistingExFont OverrideExistingFont) {
  const QFileInfo Mask(FileNameMask);
  const QDir Folder = Mask.dir();
  bool Any = false;
  QString Errors;
  for (const QFileInfo& File : Folder.entryInfoList({Mask.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    // The mask may be as wide as *.*, so the suffix decides, in upper or lower case.
    const QString Suffix = File.suffix().toUpper();
    if (Suffix != QLatin1String("XFS") && Suffix != QLatin1String("XFL") && Suffix != QLatin1String("XFP")) continue;
    try {
      // The call stands on the left of || so that it runs for every file; the other way round,
      // registering would stop after the first success.
      Any = RegisterExFont(File.absoluteFilePath(), false, OverrideExistingFont) || Any;
    } catch (const Exception& E) {
      Errors += E.Message() + u'\r';
    }
  }
  if (!Errors.isEmpty()) {
    if (!ShowErrorMessage) throw EExFontFileError(Errors);
    ShowExFontError(Errors);
  }
  return Any;
}

// Removes the name from both roots and returns true if either had it. The fonts stay in the list
// with their handles and items and merely lose the Registered mark. A message is shown for the
// user's root alone, as the machine's may well lack the name or refuse the change.
bool ExFontManager::UnregisterExFont(const QString& ExFontName, bool ShowMsg) {
  bool Deleted = false;
  for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    bool Here = false;
    try {
      TRegistry Reg(Root);
      // The key is opened without creating it, and && skips the deletion when there is none.
      Here = Reg.OpenKey(QString::fromUtf8(ExFontsRegistryKey), false) && Reg.DeleteValue(ExFontName);
    } catch (const Exception&) {
      Here = false;
    }
    if (Here) {
      Deleted = true;
      for (auto& Font : List())
        if (Font->FCaps.Description.compare(ExFontName, Qt::CaseInsensitive) == 0) Font->Registered = false;
    } else if (Root == HKEY_CURRENT_USER && ShowMsg) {
      ShowExFontError(QStringLiteral("Не удалось удалить \"%1\" из реестра").arg(ExFontName));
    }
  }
  return Deleted;
}

void ExFontManager::InitExFonts(bool ShowErrorMessage) {
  // The registry is read into an empty list and not merged into a filled one. A font added earlier
  // by another route therefore turns the call into a no-op.
  if (!List().empty()) return;
  QString Missing;
  for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    try {
      TRegistry Reg(Root);
      if (!Reg.OpenKey(QString::fromUtf8(ExFontsRegistryKey), Root == HKEY_CURRENT_USER)) continue;
      for (const QString& Name : Reg.GetValueNames()) {
        // The user's root is read first, so where both roots hold a name the user's entry is the
        // one listed.
        if (GetExFontHandle(Name, 1) >= 0) continue;
        const QString File = Reg.ReadString(Name);
        auto Font = std::make_unique<TExFont>();
        if (QFileInfo(File).isFile()) {
          Font->OpenHeader(File);
          const QString Description = Font->FCaps.Description;
          // The file's description may have changed since it was registered. The new value is
          // written before the old one is deleted, so an error between the two leaves the font
          // registered twice and not lost.
          if (Font->FCaps.Flag != 2 && Description != Name) {
            try {
              Reg.WriteString(Description, File);
              Reg.DeleteValue(Name);
            } catch (const Exception&) {
              // The old name stays; the font is listed by its description.
            }
          }
          // A second check is needed because the description can differ from the value's name
          // tested above, and a font with it may already be listed.
          if (GetExFontHandle(Description, 1) >= 0) continue;
        } else {
          // A font whose file is gone is listed all the same, so that its name still leads to a
          // handle and its path can be shown. Flag 2 keeps it out of EnumerateExFonts.
          Font->FCaps.Description = Name.left(DescriptionWidth);
          Font->FileName = File;
          Font->FCaps.Flag = 2;
          Missing += QStringLiteral("\r\"%1\" (%2)").arg(Name, File);
        }
        Font->Registered = true;
        Append(std::move(Font));
      }
    } catch (const Exception&) {
      // Failure to read the user's root is passed on to the caller; the machine's root may be
      // closed to the user and is then ignored.
      if (Root == HKEY_CURRENT_USER) throw;
    }
  }
  if (ShowErrorMessage && !Missing.isEmpty())
    ShowExFontError(QStringLiteral("Ошибка инициализации ex-шрифтов:\r%1").arg(Missing));
}

bool ExFontManager::IsRegisteredExFont(HExFont ExFont) {
  const TExFont* Font = GetExFontPointer(ExFont);
  return Font && Font->Registered;
}

// RequiredExFontTypes is a set of type bits, so several kinds can be asked for at once. The walk
// goes by index and reads Count() anew at each step, so a callback that appends a font does not
// upset it.
void ExFontManager::EnumerateExFonts(const TExFontCallback& ExFontCallback, int RequiredExFontTypes, void* Data) {
  for (int i = 0; i < Count(); ++i) {
    const TExFont& Font = *List()[i];
    if ((Font.FCaps.ExFontType & RequiredExFontTypes) != 0 && !Font.Hidden && Font.FCaps.Flag != 2)
      ExFontCallback(i, Font.FCaps.Description, Font.FCaps.ExFontType, Data);
  }
}

bool ExFontManager::ValidExFontHandle(HExFont Handle) { return GetExFontPointer(Handle) != nullptr; }

// Gives null for the handles of the standard sets as well as for unknown ones, so callers that
// support those sets must deal with them separately.
TExFont* ExFontManager::GetExFontPointer(HExFont Handle) {
  return Handle >= 0 && Handle < Count() ? List()[static_cast<size_t>(Handle)].get() : nullptr;
}

// Looks for a standard name, then for the first listed font with this description regardless of
// case. When nothing matches, a nonzero Flags gives ExFontNone, while 0 falls back to the standard
// set of DefaultExFontType. An empty name skips the list, as a font whose header failed may have
// no description.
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

// The name is compared as given. OpenHeader stores absolute paths, so a relative one will not
// match a font opened through it. Fonts that are not registered are passed over.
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

// A listed font gives a copy of its caps. For the standard sets they are made up here, with the
// highest code as SymbolNumber: fills run from 0 to 8, which agrees with the limit of 9 in
// IsExSymbolBackColorFixed.
TExFontCaps ExFontManager::GetExFontCapsByHandle(HExFont Handle) {
  TExFontCaps Caps;
  if (const TExFont* Font = GetExFontPointer(Handle)) return Font->FCaps;
  // The range test needs the constants of the three standard sets to lie next to each other, with
  // fills lowest and lines highest.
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

bool ExFontManager::CanModifyExFont(HExFont Handle) {
  TExFont* Font = GetExFontPointer(Handle);
  return Font && Font->CanModify();
}

bool ExFontManager::NeedReloadExFont(HExFont Handle) {
  TExFont* Font = GetExFontPointer(Handle);
  return Font && Font->CheckSizeDateTimeOfFile();
}

void ExFontManager::UnLoadExFontItems(HExFont Handle) {
  TExFont* Font = GetExFontPointer(Handle);
  // Flag 2 must survive: UnloadItems sets the flag to 0, which would make an unreadable font look
  // like one that is merely not loaded. Pointers to the items taken earlier are dead after this.
  if (Font && Font->FCaps.Flag == 1) Font->UnloadItems();
}

void ExFontManager::UnLoadAllExFontItems() {
  for (int i = 0; i < Count(); ++i) UnLoadExFontItems(i);
}

// Loads the font's items if need be, so even a simple query may read the file. Null stands for an
// unknown or standard handle, a code out of range and an empty slot alike. The item remains the
// font's own and lasts until the font is unloaded.
TExFontItem* ExFontManager::GetExFontItemPointer(HExFont Handle, int ItemCode) {
  TExFont* Font = GetExFontPointer(Handle);
  if (!Font) return nullptr;
  Font->LoadItemsFromFile();
  return ItemCode >= 0 && ItemCode < Font->ItemCount() ? Font->Items[ItemCode].get() : nullptr;
}

void ExFontManager::CopySymbolsToClipboard(HExFont Handle, const TEFSelectedItems& SelectedItems) {
  if (TExFont* Font = GetExFontPointer(Handle)) Font->CopyItemsToClipboard(SelectedItems);
}

bool ExFontManager::PasteSymbolsFromClipBoard(HExFont Handle, int StartItemNumber, TEFSelectedItems& SelectedItems) {
  TExFont* Font = GetExFontPointer(Handle);
  return Font && Font->PasteItemsFromClipBoard(StartItemNumber, SelectedItems);
}

void ExFontManager::DeleteSymbols(HExFont Handle, const TEFSelectedItems& SelectedItems) {
  if (TExFont* Font = GetExFontPointer(Handle)) Font->DeleteItems(SelectedItems);
}

// Returns the type found if the caller asked for it, otherwise 0. The first format present
// decides: with symbols on the clipboard a query for lines gives 0 without looking further.
int ExFontManager::IsExFontSymbolsInClipboard(int ExFontType) {
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  if (!Mime) return 0;
  if (Mime->hasFormat(ExFontClipboardFormat(ExFontTypeSymbols))) return ExFontType & ExFontTypeSymbols;
  if (Mime->hasFormat(ExFontClipboardFormat(ExFontTypeLines))) return ExFontType & ExFontTypeLines;
  if (Mime->hasFormat(ExFontClipboardFormat(ExFontTypeFills))) return ExFontType & ExFontTypeFills;
  return 0;
}

// Goes from item to scale to state, checking both indexes, and returns null as soon as one of the
// steps has nothing to offer.
TCustomSymbol* ExFontManager::_GetExFontItemStatePointer(HExFont Handle, int ItemCode, int StateNumber, int ScaleIndex) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  if (!Item || ScaleIndex < 0 || ScaleIndex >= Item->ScaleCount()) return nullptr;
  const TExFontItemScales* Scale = Item->GetScalesList(ScaleIndex);
  return StateNumber >= 0 && StateNumber < Scale->Count() ? Scale->ItemsList[StateNumber].get() : nullptr;
}

namespace {

// For a line these are the period figures; those of its begin and end parts are neither counted
// nor reachable by number through the two methods below.
const TFigures* StateFigures(const TCustomSymbol* State) {
  if (const auto* S = dynamic_cast<const TSymbol*>(State)) return &S->Figures;
  if (const auto* L = dynamic_cast<const TLine*>(State)) return &L->PeriodFigures;
  if (const auto* P = dynamic_cast<const TPolygon*>(State)) return &P->Figures;
  return nullptr;
}

}  // namespace

int ExFontManager::_GetExFontItemStateFigureCount(HExFont Handle, int ItemCode, int StateNumber, int ScaleIndex) {
  const TFigures* Figures = StateFigures(_GetExFontItemStatePointer(Handle, ItemCode, StateNumber, ScaleIndex));
  return Figures ? Figures->Count() : 0;
}

TExFontFigure* ExFontManager::_GetExFontItemStateFigurePointer(HExFont Handle, int ItemCode, int StateNumber,
                                                               int ScaleIndex, int FigureNumber) {
  const TFigures* Figures = StateFigures(_GetExFontItemStatePointer(Handle, ItemCode, StateNumber, ScaleIndex));
  return Figures && FigureNumber >= 0 && FigureNumber < Figures->Count() ? Figures->Items(FigureNumber) : nullptr;
}

// Gathers the colour bits of the chosen states into one set; -1 for StateIndex or ScaleIndex takes
// in all of them. The mask keeps the four lowest bits, the range that the count and number methods
// below walk through.
uint8_t ExFontManager::GetExSymbolAdjustColorSet(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  uint8_t Colors = 0;
  if (!Item) return 0;
  for (int Scale = 0; Scale < Item->ScaleCount(); ++Scale) {
    if (ScaleIndex != -1 && Scale != ScaleIndex) continue;
    const TExFontItemScales* States = Item->GetScalesList(Scale);
    for (int State = 0; State < States->Count(); ++State)
      if (StateIndex == -1 || State == StateIndex) States->ItemsList[State]->GetColorsSet(Colors);
  }
  return Colors & 0x0F;
}

int ExFontManager::GetExSymbolAdjustColorCountEx(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex) {
  const uint8_t Colors = GetExSymbolAdjustColorSet(Handle, ItemCode, StateIndex, ScaleIndex);
  int Count = 0;
  for (int Bit = 0; Bit < 4; ++Bit) Count += (Colors >> Bit) & 1;
  return Count;
}

// Finds the bit number of the Index-th colour in use: for the set 1010 in binary, Index 0 gives 1,
// Index 1 gives 3 and Index 2 gives -1. ScaleIndex comes before StateIndex here, unlike in the two
// methods above; both are int, so swapped arguments compile unnoticed.
int ExFontManager::GetExSymbolAdjustColorNumberEx(HExFont Handle, int ItemCode, int Index, int ScaleIndex,
                                                  int StateIndex) {
  const uint8_t Colors = GetExSymbolAdjustColorSet(Handle, ItemCode, StateIndex, ScaleIndex);
  // Seen goes up for set bits alone, because && does not evaluate its right side for the others.
  for (int Bit = 0, Seen = 0; Bit < 4; ++Bit)
    if ((Colors >> Bit) & 1 && Seen++ == Index) return Bit;
  return -1;
}

bool ExFontManager::GetExSymbolFixedBackColor(HExFont Handle, int ItemCode, int StateIndex, uint32_t& Color,
                                              int ScaleIndex) {
  // Color is set to white before any test, so it has a defined value even when false is returned.
  Color = 0xFFFFFF;
  if (Handle == ExFontNone || GetExFontType(Handle) != ExFontTypeFills) return false;
  const auto* Fill = dynamic_cast<const TPolygon*>(_GetExFontItemStatePointer(Handle, ItemCode, StateIndex, ScaleIndex));
  if (!Fill || !Fill->FixBkColor) return false;
  Color = Fill->BkColor;
  return true;
}

// This is not the mirror of GetExSymbolFixedBackColor: for other kinds of font and for a missing
// fill it answers true, where that method answers false. Among the standard fills, codes below 9
// have a free background.
bool ExFontManager::IsExSymbolBackColorFixed(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex) {
  if (GetExFontType(Handle) != ExFontTypeFills) return true;
  if (Handle == ExFontStandardFills) return ItemCode >= 9;
  const auto* Fill = dynamic_cast<const TPolygon*>(_GetExFontItemStatePointer(Handle, ItemCode, StateIndex, ScaleIndex));
  return !(Fill && !Fill->FixBkColor);
}

QString ExFontManager::GetExSymbolDescription(HExFont Handle, int ItemCode) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->Description : QString();
}

bool ExFontManager::GetExSymbolCaps(HExFont Handle, int ItemCode, TExFontItemCaps& ExFontItemCaps) {
  ExFontItemCaps = TExFontItemCaps();
  // ExFontNone leads to no item, so the method goes on to return false, but the caller still
  // receives a radius of 20.
  if (Handle == ExFontNone) ExFontItemCaps.Radius = 20;
  if (Handle == ExFontStandardSymbols) return GetBuiltInSymbolCaps(ItemCode, ExFontItemCaps);
  if (Handle == ExFontStandardLines) return GetBuiltInLineCaps(ItemCode, ExFontItemCaps);
  if (Handle == ExFontStandardFills) return GetBuiltInFillCaps(ItemCode, ExFontItemCaps);
  TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  if (!Item) return false;
  ExFontItemCaps = Item->Caps;
  // The radius is asked of the item afresh and replaces the one copied with its caps.
  ExFontItemCaps.Radius = Item->GetCapsRadius();
  return true;
}

QString ExFontManager::GetExSymbolStateName(HExFont Handle, int ItemCode, int Number) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  // State names are read from the first scale, so Number is checked against that scale's states.
  if (!Item || Item->ScaleCount() == 0 || Number < 0 || Number >= Item->GetScalesList(0)->Count()) return {};
  return Item->GetItems(0, Number)->StateDescription;
}

int ExFontManager::GetExSymbolStateCount(HExFont Handle, int ItemCode) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->Caps.StateNumber : 0;
}

int ExFontManager::GetExSymbolContactCount(HExFont Handle, int ItemCode) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->Caps.ContactNumber : 0;
}

QString ExFontManager::GetExSymbolContactDescription(HExFont Handle, int ItemCode, int Number) {
  if (GetExFontType(Handle) != ExFontTypeSymbols) return {};
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  // value() returns an empty string for a number outside the list, so Number needs no check of its
  // own.
  return Item ? Item->ContactNames.value(Number) : QString();
}

// Contacts are named by Latin letters in either case: A and a are 0, C is 2. Other characters give
// -1, which the two ByName methods treat as no contact.
int ExFontManager::ContactNumberOfName(QChar Name) {
  const char16_t C = Name.unicode();
  if (C >= u'A' && C <= u'Z') return C - u'A';
  if (C >= u'a' && C <= u'z') return C - u'a';
  return -1;
}

QString ExFontManager::GetExSymbolContactDescriptionByName(HExFont Handle, int ItemCode, QChar Name) {
  const int Number = ContactNumberOfName(Name);
  return Number < 0 ? QString() : GetExSymbolContactDescription(Handle, ItemCode, Number);
}

// Uses the first state of the first scale, whatever state the record names. The outputs are left
// untouched when false is returned.
bool ExFontManager::GetExSymbolContactPos(HExFont Handle, double X, double Y, int Number, TExDrawParams& DrawRecord,
                                         double& XContactPos, double& YContactPos, double DeviceScale,
                                         bool RecalcScale) {
  if (GetExFontType(Handle) != ExFontTypeSymbols) return false;
  TExFontItem* Item = GetExFontItemPointer(Handle, DrawRecord.SignIndex);
  if (!Item || Item->ScaleCount() == 0 || Item->GetScalesList(0)->Count() == 0) return false;
  // The call below multiplies by Size again, so for an item linked to the map scale Size cancels
  // out: ratio 8 and size 4 give 8 / 4 * 10 = 20, and 20 * 4 = 80. A size of 0 would divide by
  // zero and keeps the given scale.
  if (RecalcScale && Item->MapScaleLinked && DrawRecord.Size != 0)
    DeviceScale = Item->MapScaleRatio / DrawRecord.Size * 10;
  auto* State = dynamic_cast<TSymbol*>(Item->GetItems(0, 0));
  if (!State) return false;
  const int Count = State->Figures.Count();
  if (Number < 0 || Number >= Count) return false;
  // Contacts are numbered from the back of the figure list: with 7 figures contact 0 is figure 6
  // and contact 1 is figure 5. Adding another figure after them would shift the numbers, and the
  // test of the kind turns away a number that reaches past the contacts.
  const TExFontFigure* Figure = State->Figures.Items(Count - 1 - Number);
  if (Figure->FigureKind != fkContact) return false;
  const TSinglePoint& P = static_cast<const TPointFigure*>(Figure)->Pos;
  SymbolPointToModel(DrawRecord.Mirror, XContactPos, YContactPos, X, Y, DrawRecord.Rotation, DeviceScale * DrawRecord.Size,
                     P.x, P.y);
  return true;
}

bool ExFontManager::GetExSymbolContactPosByName(HExFont Handle, double X, double Y, QChar Name,
                                               TExDrawParams& DrawRecord, double& XContactPos, double& YContactPos,
                                               double DeviceScale, bool RecalcScale) {
  const int Number = ContactNumberOfName(Name);
  return Number >= 0 &&
         GetExSymbolContactPos(Handle, X, Y, Number, DrawRecord, XContactPos, YContactPos, DeviceScale, RecalcScale);
}

// A stored item gives its own bounds as they are. Where there is none, as with the standard sets,
// a fixed box for the kind of font is enlarged by size and rotation.
TSingleRect ExFontManager::GetExSymbolSymbolBounds(HExFont Handle, const TExDrawParams& DrawRecord) {
  if (TExFontItem* Item = GetExFontItemPointer(Handle, DrawRecord.SignIndex))
    if (DrawRecord.ScaleIndex < Item->ScaleCount() &&
        DrawRecord.StateIndex < Item->GetScalesList(DrawRecord.ScaleIndex)->Count())
      return Item->GetItems(DrawRecord.ScaleIndex, DrawRecord.StateIndex)->GetBoundsRect();
  // Dividing by 90 and not 180 takes the sine of twice the angle, so the factor is 1 at 0 and 90
  // degrees and 1.4 at 45, close to the diagonal of a square. Size 20 at 45 degrees gives k = 2.8,
  // and a symbol's box reaches from -28 to 28.
  const double k =
      (std::fabs(std::sin(DrawRecord.Rotation * std::numbers::pi / 90.0)) * 0.4 + 1) * DrawRecord.Size / 10.0;
  auto Box = [k](double Left, double Top, double Right, double Bottom) {
    return SingleRect(static_cast<float>(Left * k), static_cast<float>(Top * k), static_cast<float>(Right * k),
                      static_cast<float>(Bottom * k));
  };
  switch (GetExFontType(Handle)) {
    case ExFontTypeSymbols:
      if (DrawRecord.SignIndex == 14 || DrawRecord.SignIndex == 15) return Box(-14, 14, 14, -14);
      return Box(-10, 10, 10, -10);
    case ExFontTypeLines: return Box(0, 10, 20, -10);
    case ExFontTypeFills: return Box(0, 10, 10, 0);
    default: return Box(-5, 5, 5, -5);
  }
}

void ExFontManager::GetExSymbolBoundsRect(HExFont Handle, TExDrawParams& DrawRecord, double DeviceScale, TRect& ARect) {
  const TSingleRect R = GetExSymbolSymbolBounds(Handle, DrawRecord);
  // lround takes halves away from zero, so with the half pixel added the box grows outwards: at
  // scale 1 a left edge of -10 becomes -11 and a right edge of 10 becomes 11.
  auto Round = [](double V) { return static_cast<int32_t>(std::lround(V)); };
  ARect.Left = Round(R.Left * DeviceScale - 0.5);
  ARect.Top = Round(-R.Bottom * DeviceScale + 0.5);
  ARect.Right = Round(R.Right * DeviceScale + 0.5);
  ARect.Bottom = Round(-R.Top * DeviceScale - 0.5);
}

namespace {

// Pads the names with empty ones up to Number, then sets it; a change, so
// the font's lock is asked first.
bool SetExSymbolName(TExFontItem* Item, QStringList TExFontItem::*Names, int Number, const QString& Description) {
  // The limit of 255 bounds the padding below. With two names present, setting number 4 adds three
  // empty ones and then fills the last. The lock is asked last, once the request itself is known
  // to be valid.
  if (!Item || Number < 0 || Number > 255 || !Item->CheckCanModify()) return false;
  QStringList& List = Item->*Names;
  while (List.size() <= Number) List.append(QString());
  List[Number] = Description;
  return true;
}

}  // namespace

bool ExFontManager::SetExSymbolContactDescription(HExFont Handle, int ItemCode, int Number, const QString& Description) {
  if (GetExFontType(Handle) != ExFontTypeSymbols) return false;
  return SetExSymbolName(GetExFontItemPointer(Handle, ItemCode), &TExFontItem::ContactNames, Number, Description);
}

QString ExFontManager::GetExSymbolColorDescription(HExFont Handle, int ItemCode, int Number) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->ColorNames.value(Number) : QString();
}

bool ExFontManager::SetExSymbolColorDescription(HExFont Handle, int ItemCode, int Number, const QString& Description) {
  return SetExSymbolName(GetExFontItemPointer(Handle, ItemCode), &TExFontItem::ColorNames, Number, Description);
}

// Without an item the answer is one scale, and GetExSymbolScaleValue gives 1.0 for it, so a caller
// looping over scales also works for the standard sets.
int ExFontManager::GetExSymbolScaleCount(HExFont Handle, int ItemCode) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->ScaleCount() : 1;
}

double ExFontManager::GetExSymbolScaleValue(HExFont Handle, int ItemCode, int Number) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item && Number >= 0 && Number < Item->ScaleCount() ? Item->GetScalesList(Number)->Scale : 1.0;
}

int ExFontManager::GetExSymbolTextCount(HExFont Handle, int ItemCode) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->GetTextCount(GetExFontType(Handle)) : 0;
}

int ExFontManager::GetExSymbolTextNumber(HExFont Handle, int ItemCode, int Index) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->GetTextNumber(GetExFontType(Handle), Index) : 0;
}

int ExFontManager::GetExSymbolTextCountEx(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->GetTextCount(GetExFontType(Handle), StateIndex, ScaleIndex) : 0;
}

int ExFontManager::GetExSymbolTextNumberEx(HExFont Handle, int ItemCode, int Index, int StateIndex, int ScaleIndex) {
  const TExFontItem* Item = GetExFontItemPointer(Handle, ItemCode);
  return Item ? Item->GetTextNumber(GetExFontType(Handle), Index, StateIndex, ScaleIndex) : 0;
}

// False covers both an unknown handle and a cancelled file dialog; a failed write arrives as an
// exception from TExFont::SaveToFile.
bool ExFontManager::SaveToFile(HExFont Handle, const QString& FileName) {
  TExFont* Font = GetExFontPointer(Handle);
  return Font && Font->SaveToFile(FileName);
}

}  // namespace tavex
