/*
 * Implements the rows that hold file names, a folder, a computer, a picture or raw bytes.
 * Programmatic file name setters end in ValueChanged, while edits by the user, including clipboard
 * actions, end in Changed(false). Compound folds another row into this one by blanking or
 * resetting what differs, and Assign copies the base part first and then its own fields. The
 * folder and computer buttons reach their dialogs through two process-wide functions, which must
 * be installed before a click has any effect.
 */
#include "controls/properties/file_kinds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/coding/hex_dump.h"

namespace tavex {

QString CommaText(const QStringList& Names) {
  QStringList parts;
  for (const QString& name : Names) {
    // An empty name is quoted too, otherwise it would vanish between the commas: the names a, an
    // empty one and b c give a,"","b c".
    bool quote = name.isEmpty();
    for (QChar c : name)
      if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"')) quote = true;
    if (quote) {
      QString q = name;
      q.replace(QLatin1String("\""), QLatin1String("\"\""));
      parts << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      parts << name;
    }
  }
  return parts.join(QLatin1Char(','));
}

// An empty value means no name at all, so the list is emptied instead of holding one empty string.
void TPropertyFileName::SetFileName(const QString& Value) {
  if (Value.isEmpty()) {
    FFileNames.clear();
  } else if (!(FFileNames.size() == 1 && FFileNames.first() == Value)) {
    FFileNames = QStringList{Value};
  }
  ValueChanged();
}

void TPropertyFileName::SetFileNames(const QStringList& Value) {
  // The option is read at the time of the call: without multi-select only the first name is kept,
  // and setting the option later doesn't bring the others back.
  if (DialogOptions & ofAllowMultiSelect)
    FFileNames = Value;
  else if (Value.isEmpty())
    FFileNames.clear();
  else
    SetFileName(Value.first());
  ValueChanged();
}

void TPropertyFileName::EditorModified(const QStringList& Names) {
  SetFileNames(Names);
  Changed(false);
}

QString TPropertyFileName::AsString() const {
  // A single name is shown as it is, without quotes even if it contains blanks; quoting starts
  // with the second name.
  return FFileNames.size() > 1 ? CommaText(FFileNames) : FileName();
}

bool TPropertyFileName::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  // The cast is unchecked and relies on the base Compound having refused a row of another class.
  auto* s = static_cast<TPropertyFileName*>(Source);
  // The lists are compared in order, so the same names in another order count as different.
  if (FFileNames != s->FFileNames) FFileNames.clear();
  if (DefaultExt != s->DefaultExt) DefaultExt.clear();
  if (Filter != s->Filter) Filter.clear();
  if (InitialDir != s->InitialDir) InitialDir.clear();
  if (DialogTitle != s->DialogTitle) DialogTitle.clear();
  if (FilterIndex != s->FilterIndex) FilterIndex = 1;
  // Options are united, not reset: if either row allows multi-select, the merged row does too.
  DialogOptions |= s->DialogOptions;
  if (Style != s->Style) Style = fnsOpen;
  return true;
}

void TPropertyFileName::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  // A source of another class is allowed; then only the base part is copied.
  if (auto* s = dynamic_cast<const TPropertyFileName*>(Source)) {
    FFileNames = s->FFileNames;
    Style = s->Style;
    DefaultExt = s->DefaultExt;
    Filter = s->Filter;
    FilterIndex = s->FilterIndex;
    InitialDir = s->InitialDir;
    DialogOptions = s->DialogOptions;
    DialogTitle = s->DialogTitle;
  }
}

namespace {
// The holder is created on first use, so it can be set from any start-up code regardless of
// initialization order. It is returned by reference because the setter assigns through it.
TFolderBrowse& FolderBrowse() {
  static TFolderBrowse browse;
  return browse;
}
TComputerBrowse& ComputerBrowse() {
  static TComputerBrowse browse;
  return browse;
}
}  // namespace

// Passing an empty function uninstalls the dialog, and the buttons then do nothing.
void SetFolderBrowse(TFolderBrowse Browse) { FolderBrowse() = std::move(Browse); }
void SetComputerBrowse(TComputerBrowse Browse) { ComputerBrowse() = std::move(Browse); }

TPropertyFolder::TPropertyFolder(TProperties* AParent) : TPropertyFolderComputer(AParent) {
  // The handler works on the row it is clicked for, so copies made by
  // Assign act on their own row.
  AddButton(3069, [](const TPropertyButtonClickData& Data, bool& ForcePropertyChanged) {
    auto* row = dynamic_cast<TPropertyFolder*>(Data.Prop);
    QString chosen;
    // The tests run in this order because calling an empty std::function throws. The dialog writes
    // to a local, so a cancelled dialog leaves the folder untouched.
    if (row && FolderBrowse() && FolderBrowse()(row->Instruction, row->Root, row->Folder, chosen)) {
      row->Folder = chosen;
      // The handler doesn't report the change itself; this flag passes that on to the caller.
      ForcePropertyChanged = true;
    }
  });
}

void TPropertyFolder::EditModified(const QString& EditorText) {
  // Leaving the editor without a change must not be reported as a modification.
  if (EditorText == Folder) return;
  Folder = EditorText;
  Changed(false);
}

bool TPropertyFolder::Compound(TProperty* Source) {
  if (!TPropertyFolderComputer::Compound(Source)) return false;
  auto* s = static_cast<TPropertyFolder*>(Source);
  if (Folder != s->Folder) Folder.clear();
  if (Root != s->Root) Root.clear();
  if (Instruction != s->Instruction) Instruction.clear();
  return true;
}

void TPropertyFolder::Assign(const TProperty* Source) {
  TPropertyFolderComputer::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyFolder*>(Source)) {
    Folder = s->Folder;
    Root = s->Root;
    Instruction = s->Instruction;
  }
}

TPropertyComputer::TPropertyComputer(TProperties* AParent) : TPropertyFolderComputer(AParent) {
  // Works like the folder button, but there is no root to pass on.
  AddButton(3068, [](const TPropertyButtonClickData& Data, bool& ForcePropertyChanged) {
    auto* row = dynamic_cast<TPropertyComputer*>(Data.Prop);
    QString chosen;
    if (row && ComputerBrowse() && ComputerBrowse()(row->Instruction, row->Computer, chosen)) {
      row->Computer = chosen;
      ForcePropertyChanged = true;
    }
  });
}

void TPropertyComputer::EditModified(const QString& EditorText) {
  if (EditorText == Computer) return;
  Computer = EditorText;
  Changed(false);
}

bool TPropertyComputer::Compound(TProperty* Source) {
  if (!TPropertyFolderComputer::Compound(Source)) return false;
  auto* s = static_cast<TPropertyComputer*>(Source);
  if (Computer != s->Computer) Computer.clear();
  if (Instruction != s->Instruction) Instruction.clear();
  return true;
}

void TPropertyComputer::Assign(const TProperty* Source) {
  TPropertyFolderComputer::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyComputer*>(Source)) {
    Computer = s->Computer;
    Instruction = s->Instruction;
  }
}

void TPropertyPicture::Assign(const TProperty* Source) {
  TPropertyMultirow::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyPicture*>(Source)) FPicture = s->FPicture;
}

// Compares the proportions by cross-multiplying, which avoids rounding; 64-bit operands keep the
// products from overflowing. The tighter side fills the cell and the other is scaled: 400x100 in a
// 100x42 cell gives 400*42 = 16800 against 100*100 = 10000, so the width is 100 and the height
// 100*100/400 = 25. Small pictures are enlarged as well: 10x10 becomes 42x42.
QRect TPropertyPicture::FitRect(const QSize& Picture, const QRect& Cell) {
  const int64_t gw = Picture.width(), gh = Picture.height(), w = Cell.width(), h = Cell.height();
  // Besides giving an empty rectangle for an empty picture, this keeps the divisors below from
  // being zero.
  if (gw < 1 || gh < 1) return QRect();
  if (gw * h < gh * w) return QRect(Cell.left(), Cell.top(), int(std::lround(double(gw) * h / gh)), int(h));
  return QRect(Cell.left(), Cell.top(), int(w), int(std::lround(double(gh) * w / gw)));
}

void TPropertyPicture::Clear() {
  if (FPicture.isNull()) return;
  FPicture = QImage();
  Changed(false);
}

void TPropertyPicture::Copy() const {
  if (FPicture.isNull()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(FPicture);
}

void TPropertyPicture::Cut() {
  if (FPicture.isNull()) return;
  // The copy must come first, since the next step drops the picture.
  Copy();
  FPicture = QImage();
  Changed(false);
}

void TPropertyPicture::Paste() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  // Thrown before the picture is assigned, which is what keeps the old one in place.
  if (!data || !data->hasImage())
    throw EPropertyError(QStringLiteral("Буфер обмена не содержит изображения"));
  FPicture = clipboard->image();
  Changed(false);
}

QStringList TPropertyBinary::DumpLines(int32_t Height) const {
  QStringList lines;
  // No bytes give no lines at all, not a cell full of blank ones.
  if (FBinary.isEmpty()) return lines;
  // The comparison is strict: a height of 42 gives 4 lines (10, 20, 30, 40), but 40 gives only 3.
  // The count follows from the height alone, so lines past the last byte are added as empty
  // strings.
  for (int32_t k = 0; 10 * (k + 1) < Height; ++k) {
    // Widened before multiplying so that the offset can't overflow 32 bits. The last slice may be
    // shorter than 16, as mid stops at the end of the data.
    const qsizetype from = qsizetype(k) * 16;
    lines << (from < FBinary.size()
                  ? HexDumpLine(int32_t(from), int32_t(FBinary.size()), 16, bvoShowAsText | bvoCtrlCharAsDots,
                                FBinary.mid(from, 16))
                  : QString());
  }
  return lines;
}

void TPropertyBinary::Assign(const TProperty* Source) {
  TPropertyMultirow::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyBinary*>(Source)) FBinary = s->FBinary;
}

}  // namespace tavex
