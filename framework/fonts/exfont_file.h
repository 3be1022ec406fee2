#pragma once
// The ex-font file (".xfs" point symbols, ".xfl" line styles, ".xfp" fills):
// a 54-byte header text, the size, the format version and a checksum, then
// the 272-byte font caps, the item slots and the edit password; and the
// clipboard block of items copied between fonts.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/fonts/exfont_items.h"
#include "framework/fonts/exfont_selection.h"
#include "platform/system/exception.h"

namespace tavex {

// A file that is no ex-font, or one changed since it was written.
TAVEX_EXCEPTION(EExFontFileError, Exception);

inline constexpr int32_t ExFontFileVersion = 4;
inline constexpr int ExFontHeaderTextLength = 54;
inline constexpr int ExFontChecksumStart = 66;
inline constexpr int ExFontCapsSize = 272;
inline constexpr int ExFontOldCapsSize = 269;  // before version 3
extern const char* const ExFontHeaderText;     // written
extern const char* const ExFontOldHeaderText;  // also accepted

struct TExFontCaps {
  int32_t ExFontType = 0;  // 1 symbols, 2 lines, 4 fills
  QString Description;     // 128 bytes in the file
  QString Copyright;       // 32
  QString Author;          // 64
  uint8_t Day = 0;
  uint8_t Month = 0;
  uint16_t Year = 0;
  int32_t SymbolNumber = 0;  // index of the last present item
  std::array<uint32_t, 8> SymbolMask_{};
  int32_t Flag = 0;  // 0 header read, 1 items loaded, 2 invalid
};

// The sum modulo 2^32 of the complete little-endian 32-bit words of a file
// image from offset 66; a trailing partial word is left out.
uint32_t ExFontChecksum(const QByteArray& FileImage);

class TExFont {
 public:
  explicit TExFont(HExFont AHandle = ExFontNone) : Handle(AHandle) {}
  ~TExFont();
  TExFont(const TExFont&) = delete;
  TExFont& operator=(const TExFont&) = delete;

  // Writes the whole file from the stream's position 0.
  void SaveToStream(QIODevice& S);
  // Checks the header text, size, version and checksum and reads the caps.
  void OpenHeaderFromStream(QIODevice& S);
  // Reads the caps again, the item slots and the password; the font is
  // left as it was when any of it fails.
  void LoadItemsFromStream(QIODevice& S);

  int ItemCount() const { return static_cast<int>(Items.size()); }

  // Writes the font to FileName (asking for a name when it is empty) through
  // a temporary file that is synced and renamed over the target, so a
  // failure at any point leaves the old file whole. False when cancelled.
  bool SaveToFile(const QString& AFileName);
  // Reads the header of a file and remembers its size and time; on an error
  // shows it and marks the font invalid (Flag 2). False on an error.
  bool OpenHeader(const QString& AFileName);
  // Reads the items from the file once (Flag 0); any error marks the font
  // invalid. The password must be entered again afterwards.
  void LoadItemsFromFile();
  // Whether the file changed since it was opened or saved; asks to reload.
  bool CheckSizeDateTimeOfFile();

  // The edit lock. SetPassword stores a verifier of the text (empty
  // removes the lock); CanModify asks once for the password when needed.
  void SetPassword(const QString& APassword);
  bool Protected() const { return !Password.isEmpty(); }
  bool PasswordInputed();
  bool CanModify() { return !Protected() || PasswordInputed(); }
  // CanModify, with a message when the font is locked.
  bool CheckCanModify();

  // Clipboard and deletion of the selected slots.
  void CopyItemsToClipboard(const TEFSelectedItems& SelectedItems);
  bool PasteItemsFromClipBoard(int ItemCode, TEFSelectedItems& SelectedItems);
  void CutItemsToClipBoard(int ItemCode, TEFSelectedItems& SelectedItems);
  void DeleteItems(const TEFSelectedItems& SelectedItems);

  // SymbolNumber := the last present slot (0 when none).
  void SetSymbolNumber();
  void UnloadItems();

  HExFont Handle;
  TExFontCaps FCaps;
  // Item slots; an empty slot holds nothing.
  std::vector<std::unique_ptr<TExFontItem>> Items;
  // The stored edit password (a verifier); kept as it stands when read.
  QString Password;
  bool FPasswordInputed = false;
  // The format version read; new fonts are written in the current one.
  int32_t Version = ExFontFileVersion;

  // The document: its file as last opened or saved.
  QString FileName;
  int64_t FileSize = 0;
  int64_t FileDateTime = 0;  // last write, ms since the epoch
  bool Hidden = false;
  bool Registered = false;
  // The automation companion, made on first request; not owned.
  TExFontComLink* FCom = nullptr;
};

// The clipboard block: an int32 count, then the item records.
// The clipboard format (a MIME type) of a font kind's items.
QString ExFontClipboardFormat(int32_t ExFontType);
QString ExFontFiguresClipboardFormat();

void WriteExFontItemsBlock(QIODevice& S, const std::vector<TExFontItem*>& Items);
std::vector<std::unique_ptr<TExFontItem>> ReadExFontItemsBlock(QIODevice& S, HExFont AExfont, int32_t ExFontType);

}  // namespace tavex
