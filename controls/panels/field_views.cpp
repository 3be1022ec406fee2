/*
 * Lets the user view and change a picture or a text held in one dataset field, with a shared base
 * form that supplies the bars, the popup menu and record navigation. The Show functions check the
 * field type, reuse or create the window, and hand the field to AttachField, whose Reload reads
 * the value and then refreshes the status line and the enabled actions. A change puts the dataset
 * into edit state and writes the field at once, while the record is posted later, by a navigator
 * button or on closing. Code that moves or closes the dataset must report it through
 * FieldViewsDataChanged, or the windows go on showing the old record.
 */
#include "controls/panels/field_views.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/images/tavex_images.h"
#include "core/storage/storage.h"
#include "platform/data/dataset.h"
#include "platform/system/save_file.h"
#include "platform/ui/dialogs.h"

namespace tavex {

const QString EmptyFieldPrintMessage = QStringLiteral("Поле пустое, печать невозможна");

namespace {

// A QPointer turns null by itself once its window is destroyed, so closing a window needs no code
// here to forget it. The constructors fill these in.
QPointer<TImageFieldViewForm> GImageView;
QPointer<TMemoFieldViewForm> GMemoView;

// Starts with a space because it is appended straight to a finished status text.
const QString ReadOnlySuffix = QStringLiteral(" (только для чтения)");

}  // namespace

// A null field gives false, so callers can pass FField unchecked. ftBlob and ftTypedBinary pass
// both this test and the memo one, since raw bytes may hold either a picture or a text.
bool IsImageFieldType(const TField* F) {
  return F && (F->DataType() == ftBlob || F->DataType() == ftGraphic || F->DataType() == ftTypedBinary);
}

bool IsMemoFieldType(const TField* F) {
  return F && (F->DataType() == ftBlob || F->DataType() == ftMemo || F->DataType() == ftFmtMemo ||
               F->DataType() == ftTypedBinary || F->DataType() == ftWideMemo);
}

// No field counts as read-only, which keeps the writing actions off when nothing is attached.
bool IsFieldReadOnly(const TField* F) { return !F || F->DataSet().LockType() == ltReadOnly; }

// --- TFieldViewForm --------------------------------------------------------------

TFieldViewForm::TFieldViewForm(const QString& Name, bool ToolBarPanelKept)
    : QWidget(nullptr, Qt::Tool), FToolBarKept(ToolBarPanelKept) {
  // The name is also the storage section: the constructor reads the bar settings under Name and
  // the destructor writes them under objectName(), so the two must stay equal.
  setObjectName(Name);
  // The windows have no parent to free them; closing one is what deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(8);
  setFont(F);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FToolBar = new QToolBar(this);
  FNavigator = new QToolBar(this);
  auto* Bars = new QHBoxLayout;
  Bars->setContentsMargins(0, 0, 0, 0);
  Bars->addWidget(FNavigator);
  Bars->addWidget(FToolBar, 1);
  Layout->addLayout(Bars);
  // Not put into the layout here: the derived constructors add their content first and then this
  // bar, which keeps it at the bottom.
  FStatusBar = new QStatusBar(this);
  FStatusBar->setSizeGripEnabled(false);
  // Step codes for Navigate: -2 to 2 move the record, 10 to 12 act on the current one. The names
  // are what SetNavigate and Action() look for.
  const struct {
    const char* Name;
    const char* Hint;
    int Step;
  } Nav[] = {{"First", "Первая запись", -2}, {"Prior", "Предыдущая запись", -1}, {"Next", "Следующая запись", 1},
             {"Last", "Последняя запись", 2},  {"Post", "Сохранить изменения", 10}, {"Cancel", "Отменить изменения", 11},
             {"Refresh", "Обновить данные", 12}};
  for (const auto& N : Nav) {
    QAction* A = FNavigator->addAction(QString::fromUtf8(N.Hint));
    A->setObjectName(QString::fromLatin1(N.Name));
    A->setToolTip(QString::fromUtf8(N.Hint));
    // Copied into a local so that the lambda holds the number itself and not a reference into Nav,
    // which is gone when the constructor returns.
    const int Step = N.Step;
    QObject::connect(A, &QAction::triggered, this, [this, Step] { Navigate(Step); });
  }
  FToolBarItem = new QAction(QStringLiteral("Панель инструментов"), this);
  FToolBarItem->setCheckable(true);
  FStatusBarItem = new QAction(QStringLiteral("Строка статуса"), this);
  FStatusBarItem->setCheckable(true);
  // triggered comes from the user's click and not from setChecked, so the setters can update the
  // check mark without calling themselves again.
  QObject::connect(FToolBarItem, &QAction::triggered, this, [this](bool On) { SetToolBarVisible(On); });
  QObject::connect(FStatusBarItem, &QAction::triggered, this, [this](bool On) { SetStatusBarVisible(On); });
  // Whether Paste is possible depends on the clipboard, which can change at any moment from
  // another program, so the actions are refreshed on each change.
  QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
  // The bars' visibility is kept per window kind.
  TStorage Storage;
  // The picture window restores its toolbar state; the text window passes false for FToolBarKept
  // and starts with the toolbar shown.
  if (FToolBarKept) SetToolBarVisible(Storage.ReadSectionBoolean(Name, QStringLiteral("ToolBarVisible"), true));
  else SetToolBarVisible(true);
  SetStatusBarVisible(Storage.ReadSectionBoolean(Name, QStringLiteral("StatusBarVisible"), true));
}

// Saves the check marks and not the bars' own visibility, because a bar in a closed window is no
// longer visible even when the user left it on. The actions are children of the form and are still
// alive in this body.
TFieldViewForm::~TFieldViewForm() {
  TStorage Storage;
  if (FToolBarKept) Storage.WriteSectionBoolean(objectName(), QStringLiteral("ToolBarVisible"), FToolBarItem->isChecked());
  Storage.WriteSectionBoolean(objectName(), QStringLiteral("StatusBarVisible"), FStatusBarItem->isChecked());
}

// Creates an action owned by the form and registers it there, which is what makes its shortcut
// work even if no toolbar shows it. The name must be unique within the form, as Action() returns
// the first match.
QAction* TFieldViewForm::AddAction(const QString& Name, const QString& Caption, const QString& Hint,
                                   const QKeySequence& Key, int ImageIndex) {
  auto* A = new QAction(Caption, this);
  A->setIcon(GetTavexSmallImages().Icon(ImageIndex));
  A->setObjectName(Name);
  A->setToolTip(Hint);
  A->setShortcut(Key);
  // The key acts while the focus is in this window or one of its children, so both windows can use
  // F2 and F3 for their own commands.
  A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(A);
  return A;
}

// Searches all descendants, so it finds the navigator's buttons as well as the actions made by
// AddAction. An unknown name gives null, and UpdateActions uses the result unchecked, so its names
// must match the created ones exactly.
QAction* TFieldViewForm::Action(const QString& Name) const {
  for (QAction* A : findChildren<QAction*>())
    if (A->objectName() == Name) return A;
  return nullptr;
}

QList<QAction*> TFieldViewForm::NavigatorActions() const {
  QList<QAction*> L;
  for (QAction* A : FNavigator->actions())
    if (A->isVisible()) L.append(A);
  return L;
}

// Hides the four record moves when Navigate is false; Post, Cancel and Refresh stay. That leaves 3
// buttons of 7, for a caller whose record must not be moved from here.
void TFieldViewForm::SetNavigate(bool Navigate) {
  for (QAction* A : FNavigator->actions()) {
    const QString N = A->objectName();
    A->setVisible(Navigate || N == QLatin1String("Post") || N == QLatin1String("Cancel") ||
                  N == QLatin1String("Refresh"));
  }
}

// With FToolBarKept the navigator is hidden together with the toolbar; otherwise it stays, so the
// text window can still post and move.
void TFieldViewForm::SetToolBarVisible(bool Value) {
  FToolBar->setVisible(Value);
  if (FToolBarKept) FNavigator->setVisible(Value);
  FToolBarItem->setChecked(Value);
}

void TFieldViewForm::SetStatusBarVisible(bool Value) {
  FStatusBar->setVisible(Value);
  FStatusBarItem->setChecked(Value);
}

void TFieldViewForm::SetStatus(const QString& Text) { FStatusBar->showMessage(Text); }
QString TFieldViewForm::StatusText() const { return FStatusBar->currentMessage(); }

// Runs one navigator button, with the step codes set in the constructor. Nothing happens without
// an open dataset. Post and Cancel are skipped unless the record is being edited or inserted.
void TFieldViewForm::Navigate(int Step) {
  if (!FDataSet || !FDataSet->Active()) return;
  const bool Editing = FDataSet->State() == dsEdit || FDataSet->State() == dsInsert;
  switch (Step) {
    case 10:
      if (Editing) FDataSet->Post();
      break;
    case 11:
      if (Editing) FDataSet->Cancel();
      break;
    // Pending input is posted first, because rereading the data would lose it. The position is
    // then restored by number and cut to the new count: record 5 of a set that has shrunk to 3
    // becomes record 3.
    case 12: {
      if (Editing) FDataSet->Post();
      const int At = FDataSet->RecNo();
      FDataSet->Requery();
      if (At > 0) FDataSet->SetRecNo(std::min(At, FDataSet->RecordCount()));
      break;
    }
    default:
      // A move keeps what was typed, as leaving a record does.
      if (Editing) FDataSet->Post();
      if (Step == -2) FDataSet->First();
      else if (Step == -1) FDataSet->Prior();
      else if (Step == 1) FDataSet->Next();
      else FDataSet->Last();
  }
  // Reloads this window and also the other one if it shows the same dataset.
  FieldViewsDataChanged(FDataSet);
}

// Asks for the printer and then calls the virtual PrintTo, so each window draws its own content.
// The derived Print handlers check for an empty field before coming here.
void TFieldViewForm::Print() {
  QPrinter Printer;
  QPrintDialog Dialog(&Printer, this);
  if (ui::ShowModal(Dialog) != ui::mrOk) return;
  PrintTo(Printer);
}

// A null entry in FPopup stands for a separator. The menu reuses the toolbar's actions, so enabled
// states and check marks agree in both places.
void TFieldViewForm::contextMenuEvent(QContextMenuEvent* E) {
  QMenu Menu;
  for (QAction* A : FPopup) {
    if (!A) Menu.addSeparator();
    else Menu.addAction(A);
  }
  Menu.addSeparator();
  Menu.addAction(FToolBarItem);
  Menu.addAction(FStatusBarItem);
  Menu.exec(E->globalPos());
}

// Closing keeps pending input, as moving to another record does. Post saves the whole record,
// including fields changed outside this window. It comes before the base handler because the
// window is deleted after an accepted close.
void TFieldViewForm::closeEvent(QCloseEvent* E) {
  if (FDataSet && FDataSet->Active() && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert))
    FDataSet->Post();
  QWidget::closeEvent(E);
}

// Points the form at a field and shows it. The form owns neither object. Both pointers are set
// before Reload, which reads them; a null dataset or field gives an empty title and an empty
// window.
void AttachField(TFieldViewForm* Form, TDataSet* DataSet, TField* Field) {
  Form->FDataSet = DataSet;
  Form->FField = Field;
  Form->setWindowTitle(Field && DataSet ? QStringLiteral("Поле \"%1\"").arg(Field->FieldName()) : QString());
  Form->Reload();
}

// --- Image window ------------------------------------------------------------------

TImageFieldViewForm::TImageFieldViewForm() : TFieldViewForm(QStringLiteral("ImageFieldViewForm"), true) {
  setMinimumSize(248, 98);
  FScroll = new QScrollArea(this);
  auto* Inner = new QWidget;
  auto* InnerLayout = new QVBoxLayout(Inner);
  FImage = new QLabel(Inner);
  // The label stretches the pixmap to its own size, so ApplyScale can zoom by resizing the label
  // alone.
  FImage->setScaledContents(true);
  FEmpty = new QLabel(QStringLiteral("Запись пустая"), Inner);
  QFont Bold(QStringLiteral("Arial"));
  Bold.setPointSize(10);
  Bold.setBold(true);
  FEmpty->setFont(Bold);
  InnerLayout->addWidget(FImage, 0, Qt::AlignLeft | Qt::AlignTop);
  InnerLayout->addWidget(FEmpty, 0, Qt::AlignLeft | Qt::AlignTop);
  InnerLayout->addStretch(1);
  FScroll->setWidget(Inner);
  FScroll->setWidgetResizable(true);
  // The base constructor made this layout as a QVBoxLayout; the cast is needed because plain
  // QLayout has no stretch argument.
  static_cast<QVBoxLayout*>(layout())->addWidget(FScroll, 1);
  layout()->addWidget(FStatusBar);

  QAction* Load = AddAction("EditLoad", "Загрузить...", "Загрузить\r\nизображение\r\nиз файла", QKeySequence(Qt::Key_F3), 64);
  QAction* Save = AddAction("EditSave", "Сохранить как...", "Сохранить\r\nизображение\r\nв файл", QKeySequence(Qt::Key_F2), 80);
  QAction* Print = AddAction("EditPrint", "Печать...", "Распечатать\r\nизображение", QKeySequence(Qt::CTRL | Qt::Key_P), 144);
  QAction* Fit = AddAction("ViewAdjustWindow", "Подогнать под изображение", "Размер окна\r\nподогнать под\r\nизображение",
                           QKeySequence(), 169);
  const char* ScaleNames[5] = {"4:1", "2:1", "1:1", "1:2", "1:4"};
  QList<QAction*> Scales;
  for (int I = 0; I < 5; ++I) {
    // The colon is replaced to form the action name, so "4:1" becomes View_4_1, the spelling that
    // UpdateActions uses. Keys 1 to 5 follow the same order.
    QAction* A = AddAction(QStringLiteral("View_%1").arg(QString::fromLatin1(ScaleNames[I]).replace(':', '_')),
                           QString::fromLatin1(ScaleNames[I]),
                           QStringLiteral("Масштаб\r\nизображения %1").arg(QString::fromLatin1(ScaleNames[I])),
                           QKeySequence(Qt::Key_1 + I), 1284 + I);
    A->setCheckable(true);
    // Scale numbers start at 1: 4:1 is 1, 1:1 is 3 and 1:4 is 5.
    const int Tag = I + 1;
    QObject::connect(A, &QAction::triggered, this, [this, Tag] { SetScale(Tag); });
    Scales.append(A);
  }
  QAction* Cut = AddAction("EditCut", "Вырезать", "Вырезать", QKeySequence(Qt::SHIFT | Qt::Key_Delete), 4);
  QAction* Copy = AddAction("EditCopy", "Копировать", "Копировать", QKeySequence(Qt::CTRL | Qt::Key_Insert), 5);
  QAction* Paste = AddAction("EditPaste", "Вставить", "Вставить", QKeySequence(Qt::SHIFT | Qt::Key_Insert), 6);
  QAction* Delete = AddAction("EditDelete", "Удалить", "Удалить", QKeySequence(Qt::CTRL | Qt::Key_Delete), 16);
  FToolBar->addActions({Load, Save, Print});
  FToolBar->addSeparator();
  FToolBar->addAction(Fit);
  FToolBar->addActions(Scales);
  FToolBar->addSeparator();
  FToolBar->addActions({Cut, Copy, Paste, Delete});
  FPopup = {Load, Save, Print, nullptr, Cut, Copy, Paste, Delete, nullptr, Fit};
  FPopup.append(Scales);

  QObject::connect(Load, &QAction::triggered, this, [this] {
    ui::TFileDialogOptions O;
    O.Filter = ui::VclFilter(QStringLiteral("Рисунки Windows (*.BMP)|*.BMP"));
    O.DefaultSuffix = QStringLiteral("bmp");
    const QString Name = ui::OpenFileName(O);
    if (!Name.isEmpty()) LoadFromFile(Name);
  });
  // The dialog gives an empty name when the user cancels, and then nothing is written.
  QObject::connect(Save, &QAction::triggered, this, [this] {
    ui::TFileDialogOptions O;
    O.Filter = ui::VclFilter(QStringLiteral("Рисунки Windows (*.BMP)|*.BMP"));
    O.DefaultSuffix = QStringLiteral("bmp");
    const QString Name = ui::SaveFileName(O);
    if (Name.isEmpty()) return;
    // A failed write kept the old file; the user learns why.
    try {
      SaveToFile(Name);
    } catch (const Exception& E) {
      ui::ShowError(E.Message());
    }
  });
  QObject::connect(Print, &QAction::triggered, this, [this] {
    if (!FField || FField->IsNull()) {
      ui::MessageDlg(EmptyFieldPrintMessage, ui::mtError, ui::mbOKOnly);
      return;
    }
    TFieldViewForm::Print();
  });
  QObject::connect(Fit, &QAction::triggered, this, [this] { AdjustWindowToImage(); });
  // The picture goes to the clipboard first, since Reload empties FPicture once the field is
  // cleared. Edit must precede Clear to open the record for changes; the row itself is posted
  // later.
  QObject::connect(Cut, &QAction::triggered, this, [this] {
    QApplication::clipboard()->setImage(FPicture);
    FDataSet->Edit();
    FField->Clear();
    Reload();
  });
  QObject::connect(Copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setImage(FPicture); });
  QObject::connect(Paste, &QAction::triggered, this, [this] { StoreImage(QApplication::clipboard()->image()); });
  QObject::connect(Delete, &QAction::triggered, this, [this] {
    FDataSet->Edit();
    FField->Clear();
    Reload();
  });
  GImageView = this;
}

TImageFieldViewForm::~TImageFieldViewForm() = default;

bool TImageFieldViewForm::EmptyLabelShown() const { return !FEmpty->isHidden(); }

QSize TImageFieldViewForm::PictureSize() const { return FImage->isHidden() ? QSize() : FImage->size(); }

// Decodes the field's bytes into FPicture and shows either the picture or the empty label, never
// both. A missing dataset, a closed one, a wrong field type and a NULL all end in the empty label.
void TImageFieldViewForm::Reload() {
  FPicture = QImage();
  bool Shown = false;
  if (FDataSet && FDataSet->Active() && IsImageFieldType(FField) && !FField->IsNull()) {
    // A picture in an unknown format shows as an empty record.
    Shown = FPicture.loadFromData(FField->AsBytes());
    if (!Shown) FPicture = QImage();
  }
  FEmpty->setVisible(!Shown);
  FImage->setVisible(Shown);
  FImage->setPixmap(Shown ? QPixmap::fromImage(FPicture) : QPixmap());
  // Sizes the label from the new picture at the current scale, so the chosen zoom carries over
  // from record to record.
  ApplyScale();
  UpdateStatus();
  UpdateActions();
}

// Values outside 1 to 5 are brought to the nearest end: 0 becomes 1 and 9 becomes 5.
void TImageFieldViewForm::SetScale(int Value) {
  FScale = std::clamp(Value, 1, 5);
  ApplyScale();
  UpdateStatus();
  UpdateActions();
}

// Turns the scale number into a label size, counted from the original picture so that repeated
// changes do not add up. Division drops the remainder: a 10x10 picture at scale 5 is shown as 2x2.
// Without a picture the hidden label keeps its old size, and PictureSize reports an empty one.
void TImageFieldViewForm::ApplyScale() {
  if (FPicture.isNull()) return;
  const int W = FPicture.width(), H = FPicture.height();
  QSize S;
  switch (FScale) {
    case 1: S = QSize(W * 4, H * 4); break;
    case 2: S = QSize(W * 2, H * 2); break;
    case 4: S = QSize(W / 2, H / 2); break;
    case 5: S = QSize(W / 4, H / 4); break;
    default: S = QSize(W, H);
  }
  FImage->setFixedSize(S);
}

// Fits the window to the scaled picture, or to the empty label, plus a small margin and the bars
// in use. A 10x10 picture at 1:1 asks for a width of 14, which the minimum raises to 248.
void TImageFieldViewForm::AdjustWindowToImage() {
  const bool Empty = !FField || FField->IsNull() || FPicture.isNull();
  const int W = (Empty ? FEmpty->sizeHint().width() : FImage->width()) + 4;
  int H = Empty ? FEmpty->sizeHint().height() + 6 : FImage->height() + 4;
  // isHidden tells whether the bar was switched off, even before the window itself is shown. The
  // navigator shares the toolbar's row, so its height is not added again.
  if (!FToolBar->isHidden()) H += FToolBar->sizeHint().height();
  if (!FStatusBar->isHidden()) H += FStatusBar->sizeHint().height();
  resize(std::max(W, minimumWidth()), std::max(H, minimumHeight()));
}

void TImageFieldViewForm::UpdateStatus() {
  QString S = !FPicture.isNull() && FPicture.width() > 0 && FPicture.height() > 0
                  ? QStringLiteral("Изображение %1x%2").arg(FPicture.width()).arg(FPicture.height())
                  : QStringLiteral("Изображения нет");
  if (FField && IsFieldReadOnly(FField)) S += ReadOnlySuffix;
  SetStatus(S);
}

// Sets the actions from three conditions: an open dataset with a picture field, a value in it, and
// permission to write. Viewing, copying and saving need the value; Load and Paste need write
// access but work on a NULL field; Cut and Delete need both.
void TImageFieldViewForm::UpdateActions() {
  const bool F = FDataSet && FDataSet->Active() && IsImageFieldType(FField);
  const bool P = F && !FField->IsNull();
  const bool Writable = F && !IsFieldReadOnly(FField);
  for (const char* N : {"EditSave", "EditPrint", "ViewAdjustWindow", "EditCopy", "View_4_1", "View_2_1", "View_1_1",
                        "View_1_2", "View_1_4"})
    Action(QString::fromLatin1(N))->setEnabled(P);
  Action("EditDelete")->setEnabled(P && Writable);
  Action("EditCut")->setEnabled(P && Writable);
  const QMimeData* Clip = QApplication::clipboard()->mimeData();
  Action("EditPaste")->setEnabled(Writable && Clip && Clip->hasImage());
  Action("EditLoad")->setEnabled(Writable);
  const char* ScaleNames[5] = {"View_4_1", "View_2_1", "View_1_1", "View_1_2", "View_1_4"};
  // A click on a checkable action flips its mark by itself, so choosing the current scale again
  // would clear it. Setting all five from FScale keeps exactly one marked.
  for (int I = 0; I < 5; ++I) Action(QString::fromLatin1(ScaleNames[I]))->setChecked(FScale == I + 1);
}

// Puts a clipboard picture into the field as BMP bytes, encoded in memory first. A null image,
// which the clipboard returns when it holds none, changes nothing.
void TImageFieldViewForm::StoreImage(const QImage& Image) {
  if (Image.isNull() || !FField) return;
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  Image.save(&B, "BMP");
  FDataSet->Edit();
  FField->SetAsBytes(Bytes);
  Reload();
}

// Stores the file's bytes as they are, without decoding or converting them. The file is opened
// before Edit, so a file that cannot be read leaves the record untouched.
void TImageFieldViewForm::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удается открыть файл \"%1\"").arg(FileName));
  FDataSet->Edit();
  FField->LoadFromStream(F);
  Reload();
}

void TImageFieldViewForm::SaveToFile(const QString& FileName) {
  // The field's bytes first, so a failed write reports the file's reason.
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  // Takes the stored bytes and not FPicture, so the file equals the field's content and even bytes
  // that Reload could not decode can be saved.
  FField->SaveToStream(B);
  SaveFileContents(FileName, Bytes);
}

// Draws from FPicture, so the zoom on screen does not affect the page. False means there was no
// picture or the printer could not be started or finished.
bool TImageFieldViewForm::PrintTo(QPrinter& Printer) {
  if (FPicture.isNull()) return false;
  QPainter P;
  if (!P.begin(&Printer)) return false;
  P.drawImage(0, 0, FPicture);
  return P.end();
}

// --- Memo window ---------------------------------------------------------------------

TMemoFieldViewForm::TMemoFieldViewForm() : TFieldViewForm(QStringLiteral("MemoFieldViewForm"), false) {
  setMinimumSize(341, 200);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo"));
  static_cast<QVBoxLayout*>(layout())->addWidget(FMemo, 1);
  layout()->addWidget(FStatusBar);
  QAction* Load = AddAction("EditLoad", "Загрузить...", "Загрузить\r\nтекст\r\nиз файла", QKeySequence(Qt::Key_F3), 64);
  QAction* Save = AddAction("EditSave", "Сохранить как...", "Сохранить\r\nтекст\r\nв файл", QKeySequence(Qt::Key_F2), 80);
  QAction* Print = AddAction("EditPrint", "Печать...", "Распечатать\r\nтекст", QKeySequence(Qt::CTRL | Qt::Key_P), 144);
  QAction* Cut = AddAction("EditCut", "Вырезать", "Вырезать", QKeySequence(Qt::SHIFT | Qt::Key_Delete), 4);
  QAction* Copy = AddAction("EditCopy", "Копировать", "Копировать", QKeySequence(Qt::CTRL | Qt::Key_Insert), 5);
  QAction* Paste = AddAction("EditPaste", "Вставить", "Вставить", QKeySequence(Qt::SHIFT | Qt::Key_Insert), 6);
  QAction* Delete = AddAction("EditDelete", "Удалить", "Удалить", QKeySequence(Qt::CTRL | Qt::Key_Delete), 16);
  QAction* Undo = AddAction("EditUndo", "Отменить", "Отменить", QKeySequence(Qt::ALT | Qt::Key_Backspace), 8);
  QAction* All = AddAction("EditSelectAll", "Выделить все", "Выделить все", QKeySequence(Qt::CTRL | Qt::Key_A), 1247);
  FToolBar->addActions({Load, Save, Print});
  FToolBar->addSeparator();
  FToolBar->addActions({Cut, Copy, Paste, Delete});
  // Select All and Undo are offered in this menu and by their keys, but have no toolbar button.
  FPopup = {Load, Save, Print, nullptr, Cut, Copy, Paste, Delete, nullptr, All, Undo};
  QObject::connect(Load, &QAction::triggered, this, [this] {
    ui::TFileDialogOptions O;
    O.Filter = ui::VclFilter(QStringLiteral("Текстовые файлы (*.txt)|*.TXT|Все файлы (*.*)|*.*"));
    O.DefaultSuffix = QStringLiteral("txt");
    const QString Name = ui::OpenFileName(O);
    if (!Name.isEmpty()) LoadFromFile(Name);
  });
  QObject::connect(Save, &QAction::triggered, this, [this] {
    ui::TFileDialogOptions O;
    O.Filter = ui::VclFilter(QStringLiteral("Текстовые файлы (*.txt)|*.TXT|Все файлы (*.*)|*.*"));
    O.DefaultSuffix = QStringLiteral("txt");
    const QString Name = ui::SaveFileName(O);
    if (Name.isEmpty()) return;
    // A failed write kept the old file; the user learns why.
    try {
      SaveToFile(Name);
    } catch (const Exception& E) {
      ui::ShowError(E.Message());
    }
  });
  QObject::connect(Print, &QAction::triggered, this, [this] {
    if (!FField || FField->IsNull() || FMemo->toPlainText().isEmpty()) {
      ui::MessageDlg(EmptyFieldPrintMessage, ui::mtWarning, ui::mbOKOnly);
      return;
    }
    TFieldViewForm::Print();
  });
  // The editing commands act on the editor alone. The field follows through textChanged, which
  // leads to MemoChange, so typing, pasting and undoing share one path into the dataset.
  QObject::connect(Cut, &QAction::triggered, FMemo, &QPlainTextEdit::cut);
  QObject::connect(Copy, &QAction::triggered, FMemo, &QPlainTextEdit::copy);
  QObject::connect(Paste, &QAction::triggered, FMemo, &QPlainTextEdit::paste);
  // textCursor() returns a copy, but removing text through it still changes the editor's document.
  QObject::connect(Delete, &QAction::triggered, FMemo, [this] { FMemo->textCursor().removeSelectedText(); });
  QObject::connect(Undo, &QAction::triggered, FMemo, &QPlainTextEdit::undo);
  QObject::connect(All, &QAction::triggered, FMemo, &QPlainTextEdit::selectAll);
  QObject::connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
  QObject::connect(FMemo, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
  QObject::connect(FMemo, &QPlainTextEdit::undoAvailable, this, [this] { UpdateActions(); });
  GMemoView = this;
}

TMemoFieldViewForm::~TMemoFieldViewForm() = default;

// Fills the editor from the field, or empties it when no suitable field is attached.
void TMemoFieldViewForm::Reload() {
  // Setting the text emits textChanged at once. This flag makes MemoChange ignore it; otherwise
  // just showing a record would put the dataset into edit state and write the value back.
  Changing = true;
  struct TClear {
    // Clears the flag on every way out, an exception included. Left set, it would stop all later
    // typing from reaching the field.
    bool& F;
    ~TClear() { F = false; }
  } Clear{Changing};
  if (FDataSet && FDataSet->Active() && IsMemoFieldType(FField)) {
    FMemo->setReadOnly(IsFieldReadOnly(FField));
    // If the field cannot be given as text, the editor is emptied so that the previous record's
    // text does not stay on screen.
    try {
      FMemo->setPlainText(FField->AsString());
    } catch (...) {
      FMemo->clear();
      FMemo->setReadOnly(true);
    }
  } else {
    FMemo->clear();
    FMemo->setReadOnly(true);
  }
  UpdateStatus();
  UpdateActions();
}

// Copies the whole text into the field after each change, so the field is up to date before any
// Post. Typing " plus" after "Первая" runs this once per key and ends with "Первая plus".
void TMemoFieldViewForm::MemoChange() {
  if (Changing || !FField || !FDataSet) return;
  Editing = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } Clear{Editing};
  // Edit is called only from browse state; a record already being edited or inserted just takes
  // the new value.
  if (FDataSet->State() == dsBrowse) FDataSet->Edit();
  const QString Text = FMemo->toPlainText();
  // An emptied text is no text at all.
  if (Text.isEmpty()) FField->Clear();
  else FField->SetAsString(Text);
  UpdateStatus();
  UpdateActions();
}

// Without a field the text counts as read-only, so a detached window shows 0 characters with the
// suffix.
void TMemoFieldViewForm::UpdateStatus() {
  QString S = QStringLiteral("В тексте %1 символов").arg(FMemo->toPlainText().size());
  if (!FField || IsFieldReadOnly(FField)) S += ReadOnlySuffix;
  SetStatus(S);
}

// Runs after text, selection, undo and clipboard changes, as each of them can switch an action.
// Save and Print need some text, Copy a selection, and Cut and Delete a selection in a writable
// field.
void TMemoFieldViewForm::UpdateActions() {
  // A null text can be typed into and loaded (only a read-only one cannot).
  const bool F = FDataSet && FDataSet->Active() && IsMemoFieldType(FField);
  const bool T = F && !FMemo->toPlainText().isEmpty();
  const bool S = T && FMemo->textCursor().hasSelection();
  const bool Writable = F && !IsFieldReadOnly(FField);
  Action("EditSave")->setEnabled(T);
  Action("EditPrint")->setEnabled(T);
  Action("EditSelectAll")->setEnabled(T);
  Action("EditDelete")->setEnabled(S && Writable);
  Action("EditCut")->setEnabled(S && Writable);
  Action("EditCopy")->setEnabled(S);
  const QMimeData* Clip = QApplication::clipboard()->mimeData();
  Action("EditPaste")->setEnabled(Writable && Clip && Clip->hasText());
  FMemo->setEnabled(F);
  FMemo->setReadOnly(!Writable);
  Action("EditLoad")->setEnabled(Writable);
  Action("EditUndo")->setEnabled(Writable && FMemo->document()->isUndoAvailable());
}

// Reads the file as UTF-8. Changing is off here, so setPlainText reaches the field through
// MemoChange. It also clears the undo history, so Undo does not bring the earlier text back.
void TMemoFieldViewForm::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удается открыть файл \"%1\"").arg(FileName));
  FMemo->setPlainText(QString::fromUtf8(F.readAll()));
}

// Writes the text as shown, in the same UTF-8 that LoadFromFile reads.
void TMemoFieldViewForm::SaveToFile(const QString& FileName) {
  SaveFileContents(FileName, FMemo->toPlainText().toUtf8());
}

// The document splits itself into pages. The window title, which names the field, becomes the
// print job's name.
bool TMemoFieldViewForm::PrintTo(QPrinter& Printer) {
  if (FMemo->toPlainText().isEmpty()) return false;
  Printer.setDocName(windowTitle());
  FMemo->document()->print(&Printer);
  return true;
}

// --- The windows ------------------------------------------------------------------------

TImageFieldViewForm* ImageFieldView() { return GImageView; }
TMemoFieldViewForm* MemoFieldView() { return GMemoView; }

// Reuses the open window or creates one, whose constructor registers it in GImageView. A field of
// the wrong type, or null, returns null and leaves an open window in place but empty, because
// Reload shows nothing without a dataset.
TImageFieldViewForm* ShowImageFieldView(TDataSet* DataSet, TField* Field, bool Navigate) {
  if (!IsImageFieldType(Field)) {
    if (GImageView) AttachField(GImageView, nullptr, Field);
    return nullptr;
  }
  TImageFieldViewForm* W = GImageView ? GImageView.data() : new TImageFieldViewForm;
  W->SetNavigate(Navigate);
  AttachField(W, DataSet, Field);
  W->show();
  return W;
}

TMemoFieldViewForm* ShowMemoFieldView(TDataSet* DataSet, TField* Field, bool Navigate) {
  if (!IsMemoFieldType(Field)) {
    if (GMemoView) AttachField(GMemoView, nullptr, nullptr);
    return nullptr;
  }
  TMemoFieldViewForm* W = GMemoView ? GMemoView.data() : new TMemoFieldViewForm;
  W->SetNavigate(Navigate);
  // The dataset is taken from the field itself, so FDataSet and FField belong together whatever
  // was passed in.
  AttachField(W, &Field->DataSet(), Field);
  W->Memo()->setEnabled(true);
  W->show();
  return W;
}

// Reloads whichever windows show this dataset; missing windows and those on another dataset are
// skipped. A closed dataset detaches its windows, which stay open and empty.
void FieldViewsDataChanged(TDataSet* DataSet) {
  for (TFieldViewForm* W : std::initializer_list<TFieldViewForm*>{GImageView.data(), GMemoView.data()}) {
    if (!W || W->DataSet() != DataSet) continue;
    if (!DataSet || !DataSet->Active()) {
      AttachField(W, nullptr, nullptr);
      continue;
    }
    W->Reload();
  }
}

}  // namespace tavex
