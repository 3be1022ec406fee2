/*
 * Implements the fields for file and folder names, with a shared base that decides which drops to
 * take and leaves their use to the derived field. A browse or a drop sets the text, and the Change
 * override then brings the stored names or directory in line with it. A flag in each derived field
 * keeps Change from interfering while an update is under way. User actions that take effect end in
 * CheckModify; cancelled dialogs return before it.
 */
#include "controls/edits/file_edits.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "controls/properties/file_kinds.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// Control characters count as blanks. An unclosed quote runs to the end of the text, and
// characters right after a closing quote join the item, so "a"b reads as ab.
QStringList ReadCommaText(const QString& Text) {
  QStringList result;
  int i = 0;
  const int n = int(Text.size());
  auto separator = [](QChar c) { return c == QLatin1Char(',') || c.unicode() <= ' '; };
  while (i < n) {
    while (i < n && Text[i].unicode() <= ' ') ++i;  // blanks before an item
    if (i >= n) break;
    QString item;
    if (Text[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (Text[i] == QLatin1Char('"')) {
          // A doubled quote stands for one quote inside the item; a single one ends the quoted
          // part.
          if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
      while (i < n && !separator(Text[i])) item += Text[i++];
    } else {
      while (i < n && !separator(Text[i])) item += Text[i++];
    }
    result << item;
    while (i < n && Text[i].unicode() <= ' ') ++i;
    // Takes at most one comma per item, so a,,b yields an empty middle item, while a comma at the
    // very end adds nothing.
    if (i < n && Text[i] == QLatin1Char(',')) ++i;
  }
  return result;
}

namespace {

// The browse button's pictures: a file sheet and a folder.
QPixmap BrowsePicture(bool Folder) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(64, 64, 64));
  if (Folder) {
    p.setBrush(QColor(240, 200, 80));
    // An outlined rectangle covers one pixel more than its size each way, so this one ends exactly
    // on the picture's last column and row.
    p.drawRect(0, 3, 11, 8);
    p.drawRect(0, 1, 5, 2);
  } else {
    p.setBrush(Qt::white);
    p.drawRect(2, 0, 8, 11);
    p.drawLine(4, 3, 8, 3);
    p.drawLine(4, 5, 8, 5);
    p.drawLine(4, 7, 8, 7);
  }
  return pixmap;
}

// The first URL of a drop when it names a local file; web addresses and
// anything else are refused.
QString DroppedLocalFile(const QMimeData* Data) {
  if (!Data || !Data->hasUrls()) return QString();
  const QList<QUrl> urls = Data->urls();
  // The empty string is the refusal that all three drag handlers test for.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return QString();
  return QDir::toNativeSeparators(urls.first().toLocalFile());
}

}  // namespace

TCustomFileDirEdit::TCustomFileDirEdit(QWidget* Parent) : TCustomComplexEdit(Parent) {
  SetText(QString());
  SetButtonShow(true);
  SetButtonHint(QStringLiteral("Выбрать файл в диалоге"));
}

void TCustomFileDirEdit::SetAcceptFiles(bool Value) {
  // The handlers check this flag themselves, besides Qt's own switch, so an event sent straight to
  // the widget is refused too.
  FAcceptFiles = Value;
  setAcceptDrops(Value);
}

void TCustomFileDirEdit::dragEnterEvent(QDragEnterEvent* Event) {
  if (FAcceptFiles && !DroppedLocalFile(Event->mimeData()).isEmpty())
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TCustomFileDirEdit::dragMoveEvent(QDragMoveEvent* Event) {
  if (FAcceptFiles && !DroppedLocalFile(Event->mimeData()).isEmpty())
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TCustomFileDirEdit::dropEvent(QDropEvent* Event) {
  const QString name = FAcceptFiles ? DroppedLocalFile(Event->mimeData()) : QString();
  if (name.isEmpty()) {
    Event->ignore();
    return;
  }
  Event->acceptProposedAction();
  // Runs before OnDropFiles, so the handler sees the field already updated. The handler is called
  // even when the field ignored the name, as a folder field does with a plain file.
  DroppedFile(name);
  if (OnDropFiles) OnDropFiles(this);
}

// --- TFileEdit -------------------------------------------------------------------

TFileEdit::TFileEdit(QWidget* Parent) : TCustomFileDirEdit(Parent) {
  SetArrowsShow(false);
  SetButtonBitmap(BrowsePicture(false));
  SetButtonWidth(18);
}

void TFileEdit::SetFileName(const QString& Value) {
  setText(Value);
  FFileNames = ReadCommaText(Text());
}

// With several names allowed, the comma text quotes names that contain blanks, so reading it back
// gives the same list. Otherwise only the first name is kept.
void TFileEdit::SetFileNames(const QStringList& Value) {
  if (Value.isEmpty())
    setText(QString());
  else if (Multi())
    setText(CommaText(Value));
  else
    setText(Value.first());
  FFileNames = ReadCommaText(Text());
}

// The names follow the text: comma text with several names allowed, else its lines.
void TFileEdit::Change() {
  if (!FInChange) {
    if (Multi())
      FFileNames = ReadCommaText(Text());
    else
      FFileNames = Text().isEmpty() ? QStringList() : Text().split(QLatin1Char('\n'));
  }
  TCustomFileDirEdit::Change();
}

void TFileEdit::DroppedFile(const QString& Name) {
  // Appended before the text is set, because the text is built from the list. The first name goes
  // in as it is; a second one turns the text into comma text.
  FFileNames << Name;
  if (Text().isEmpty())
    setText(Name);
  else
    setText(CommaText(FFileNames));
  CheckModify(mrManual);
}

bool TFileEdit::ValidFileName() const {
  const QString name = FileName();
  if (name.isEmpty()) return false;
  const QString normal = QDir::fromNativeSeparators(name);
  // Without a delimiter this is -1, so the whole text is the file name and the folder is empty.
  // The folder keeps its slash, so a file in the root has the folder "/" and not an empty one.
  const int slash = int(normal.lastIndexOf(QLatin1Char('/')));
  const QString file = normal.mid(slash + 1);
  if (file.isEmpty()) return false;
  const QString folder = slash < 0 ? QString() : normal.left(slash + 1);
  return folder.isEmpty() || QFileInfo(folder).isDir();
}

void TFileEdit::Execute() {
  // The handler changes a copy, so its choice holds for this one dialog and Style stays as set.
  TFilenameStyle style = Style;
  if (OnBeforeDialog) OnBeforeDialog(this, style);
  ui::TFileDialogOptions options;
  options.Caption = DialogTitle;
  options.Filter = Filter.contains(QLatin1Char('|')) ? ui::VclFilter(Filter) : Filter;
  options.DefaultSuffix = DefaultExt;
  const QString text = QDir::fromNativeSeparators(Text());
  if (!text.isEmpty()) {
    const int slash = int(text.lastIndexOf(QLatin1Char('/')));
    options.Directory = slash < 0 ? QString() : text.left(slash + 1);
    options.FileName = text.mid(slash + 1);
  } else {
    options.Directory = InitialDir;
  }
  QStringList chosen;
  switch (style) {
    case fnsSave:
    case fnsSavePicture:
      chosen << ui::SaveFileName(options);
      break;
    default:
      if (Multi())
        chosen = ui::OpenFileNames(options);
      else
        chosen << ui::OpenFileName(options);
      break;
  }
  // A cancelled dialog answers with an empty name; dropping it leaves an empty list.
  chosen.removeAll(QString());
  if (chosen.isEmpty()) return;  // cancelled
  if (chosen.size() > 1) {
    SetFileNames(chosen);
  } else {
    // A single name is shown unquoted, and with several allowed Change would split "/d/b c.txt" at
    // its blank. The flag prevents that, and the list is set directly below.
    FInChange = true;
    setText(chosen.first());
    FInChange = false;
    FFileNames = QStringList{chosen.first()};
  }
  CheckModify(mrManual);
}

// --- TFolderEdit -------------------------------------------------------------------

TFolderEdit::TFolderEdit(QWidget* Parent) : TCustomFileDirEdit(Parent) {
  SetArrowsShow(false);
  SetButtonBitmap(BrowsePicture(true));
  SetButtonWidth(18);
  SetButtonHint(QStringLiteral("Выбрать каталог в диалоге"));
}

void TFolderEdit::SetDirectory(const QString& Value) {
  FDirectory = Value;
  // Setting equal text is skipped, which spares a needless round through Change.
  if (Text() != Value) setText(Value);
}

void TFolderEdit::Change() {
  if (FInChange) return;
  // A change of text made during the base call returns at once above. The directory is read after
  // that call and so picks up the final text. The flag is cleared on an exception too, or later
  // changes would all be ignored.
  FInChange = true;
  try {
    TCustomFileDirEdit::Change();
    FDirectory = Text();
  } catch (...) {
    FInChange = false;
    throw;
  }
  FInChange = false;
}

void TFolderEdit::DroppedFile(const QString& Name) {
  if (!QFileInfo(Name).isDir()) return;
  SetDirectory(Name);
  CheckModify(mrManual);
}

void TFolderEdit::Execute() {
  // The dialog starts in the current directory, or in Root when none is set.
  const QString chosen = ui::SelectDirectory(Instruction, FDirectory.isEmpty() ? Root : FDirectory);
  if (chosen.isEmpty()) return;
  SetDirectory(chosen);
  CheckModify(mrManual);
}

}  // namespace tavex
