// The ex-font as a document: its items read from the file on first use,
// the edit lock, and the clipboard.
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstring>

#include "core/widgets/input_password.h"
#include "framework/fonts/exfont_file.h"
#include "framework/fonts/exfont_password.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Ms counts from the Unix epoch; the text shows local time.
QString ExFontFileTimeText(int64_t Ms) {
  return QDateTime::fromMSecsSinceEpoch(Ms).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

}  // namespace

// Each font kind has its own format, so items copied from a line font are not offered to a symbol
// font. Any type other than symbols and lines gets the fill format.
QString ExFontClipboardFormat(int32_t ExFontType) {
  // Fixed for the process, beside the shape figures' format.
  static const QString Symbols = QStringLiteral("application/x-tavexexfont-symbol");
  static const QString Lines = QStringLiteral("application/x-tavexexfont-line");
  static const QString Fills = QStringLiteral("application/x-tavexexfont-polygon");
  switch (ExFontType) {
    case ExFontTypeSymbols: return Symbols;
    case ExFontTypeLines: return Lines;
    default: return Fills;
  }
}

QString ExFontFiguresClipboardFormat() {
  static const QString Format = QStringLiteral("application/x-tavexexfont-figures-block");
  return Format;
}

// Does its work only while the flag is 0, so callers may call it before every use of the items.
void TExFont::LoadItemsFromFile() {
  if (FCaps.Flag != 0) return;
  try {
    // Opened before the old items are dropped, so a file that cannot be opened leaves them as they
    // were.
    TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
    UnloadItems();
    // Reading the header also moves the stream to the items, so the two loads must keep this
    // order.
    OpenHeaderFromStream(F);
    LoadItemsFromStream(F);
    for (auto& Item : Items)
      if (Item) Item->SetExfont(Handle);
    FPasswordInputed = false;
  } catch (const Exception&) {
    // The error is not passed on. The nonzero flag also keeps later calls from trying the file
    // again.
    FCaps.Flag = 2;
  }
}

// Returns true whenever the size or time differs from the remembered one, even if the user
// declines to reload. An unnamed or missing file counts as unchanged.
bool TExFont::CheckSizeDateTimeOfFile() {
  const QFileInfo Info(FileName);
  if (FileName.isEmpty() || !Info.isFile()) return false;
  const int64_t Size = Info.size();
  const int64_t Time = Info.lastModified().toMSecsSinceEpoch();
  if (Size == FileSize && Time == FileDateTime) return false;
  const QString Question =
      QStringLiteral("Файл %1 был изменен другим пользователем.\r(Ваш файл изменен: %2\rНовый файл изменен: %3)\rПерегрузить его?")
          .arg(FileName, ExFontFileTimeText(FileDateTime), ExFontFileTimeText(Time));
  if (ui::MessageDlg(Question, ui::mtWarning, ui::mbYesNo) == ui::mrYes) {
    UnloadItems();
    // Kept across OpenHeader so that a reload does not alter whether the font is registered.
    const bool WasRegistered = Registered;
    OpenHeader(FileName);
    Registered = WasRegistered;
  }
  return true;
}

// Stores only a verifier, and locks the font again even if it was unlocked before.
void TExFont::SetPassword(const QString& APassword) {
  Password = MakeExFontPasswordVerifier(APassword);
  FPasswordInputed = false;
}

// Clients may hold the twin longer than the font lives, so it is told to stop using the model.
TExFont::~TExFont() {
  if (FCom) FCom->ModelDestroyed();
}

// Asks only while the font is protected and not yet unlocked, and remembers success. For an
// unprotected font it can return false, so false alone does not mean locked.
bool TExFont::PasswordInputed() {
  if (!FPasswordInputed && Protected()) {
    const QString Stored = Password;
    FPasswordInputed = QueryPasswordByCheck(
        QStringLiteral("Ex-шрифт заблокирован от изменений"),
        [&Stored](const QString& Entry) { return ExFontPasswordMatches(Stored, Entry); }, 3, false);
  }
  return FPasswordInputed;
}

bool TExFont::CheckCanModify() {
  if (CanModify()) return true;
  ui::MessageDlg(QStringLiteral("Ex-шрифт %1 защищен паролем и не может быть изменен").arg(FCaps.Description), ui::mtError,
                 ui::mbOKOnly);
  return false;
}

// The selection holds slot numbers; those out of range or empty are skipped. The data is a 4-byte
// length followed by the items block.
void TExFont::CopyItemsToClipboard(const TEFSelectedItems& SelectedItems) {
  if (SelectedItems.Count() == 0) return;
  std::vector<TExFontItem*> Chosen;
  for (int i = 0; i < SelectedItems.Count(); ++i) {
    const int Slot = SelectedItems[i];
    if (Slot >= 0 && Slot < ItemCount() && Items[Slot]) Chosen.push_back(Items[Slot].get());
  }
  QBuffer Block;
  Block.open(QIODevice::WriteOnly);
  WriteExFontItemsBlock(Block, Chosen);
  QByteArray Data;
  const int32_t Length = static_cast<int32_t>(Block.data().size());
  Data.append(reinterpret_cast<const char*>(&Length), 4);
  Data.append(Block.data());
  auto* Mime = new QMimeData;
  Mime->setData(ExFontClipboardFormat(FCaps.ExFontType), Data);
  // The clipboard takes ownership of Mime, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(Mime);
}

bool TExFont::PasteItemsFromClipBoard(int ItemCode, TEFSelectedItems& SelectedItems) {
  if (!CheckCanModify()) return false;
  // A refused paste keeps the caller's selection; from here on a failure leaves it empty.
  SelectedItems.Clear();
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  const QString Format = ExFontClipboardFormat(FCaps.ExFontType);
  if (!Mime || Format.isEmpty() || !Mime->hasFormat(Format)) return false;
  const QByteArray Data = Mime->data(Format);
  int32_t Length = 0;
  if (Data.size() < 4) return false;
  std::memcpy(&Length, Data.constData(), 4);
  // The stated length may not exceed what follows the 4-byte prefix: 10 bytes of data allow at
  // most 6. Extra bytes are ignored.
  if (Length < 0 || Length > Data.size() - 4) return false;
  QByteArray Body = Data.mid(4, Length);
  QBuffer Block(&Body);
  Block.open(QIODevice::ReadOnly);
  auto Pasted = ReadExFontItemsBlock(Block, Handle, FCaps.ExFontType);
  bool First = true;
  for (auto& Item : Pasted) {
    int Slot = -1;
    // The first item replaces whatever is in slot ItemCode; later ones take the next empty slot
    // after it or are appended. With ItemCode 1, slots 0, 1 and 3 filled and slot 2 empty, three
    // items go to slots 1, 2 and 4.
    if (First && ItemCode >= 0 && ItemCode < ItemCount()) {
      Slot = ItemCode;
    } else {
      for (int i = std::max(ItemCode + 1, 0); i < ItemCount(); ++i)
        if (!Items[i]) {
          Slot = i;
          break;
        }
      if (Slot < 0) {
        Items.emplace_back();
        Slot = ItemCount() - 1;
      }
    }
    First = false;
    Items[Slot] = std::move(Item);
    SelectedItems.Add(Slot);
    SetSymbolNumber();
  }
  return true;
}

void TExFont::CutItemsToClipBoard(int /*ItemCode*/, TEFSelectedItems& SelectedItems) {
  if (!CheckCanModify()) return;
  // Must precede the deletion, which destroys the items being copied.
  CopyItemsToClipboard(SelectedItems);
  DeleteItems(SelectedItems);
}

// Emptied slots stay in the list so that other items keep their numbers. A slot selected twice
// does no harm.
void TExFont::DeleteItems(const TEFSelectedItems& SelectedItems) {
  if (!CheckCanModify()) return;
  for (int i = 0; i < SelectedItems.Count(); ++i) {
    const int Slot = SelectedItems[i];
    if (Slot >= 0 && Slot < ItemCount()) Items[Slot].reset();
  }
  SetSymbolNumber();
}

}  // namespace tavex
