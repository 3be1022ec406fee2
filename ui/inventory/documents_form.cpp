/*
 * Lists the documents of one set and lets the user add, edit, rename, export, store and delete
 * them. The selected row decides FCurDoc, on which nearly all actions work, while FModified says
 * that it has changes not yet stored. Editing goes through a temporary file: EditCurDoc writes it
 * and starts a program, and SaveToDBButtonClick reads it back before posting the document. Leaving
 * a changed row or closing the window asks whether to store. FSwitching and signal blockers keep
 * the code's own changes to the tree from being taken for the user's. The list is empty until
 * RefreshButtonClick is called.
 */
#include "ui/inventory/documents_form.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/product/temporal.h"
#include "core/storage/storage.h"
#include "objects/model/documents.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/launcher.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/power_services.h"

namespace tavex {

namespace {

// The same number as Qt::UserRole. A row keeps its document's id here, while a document not stored
// yet is kept as a pointer under Qt::UserRole + 10.
constexpr int kDocIdRole = 0x0100;
// Captions and masks alternate between the bars; semicolons separate the masks within one entry.
const QString kFilter = QStringLiteral(
    "Все документы Word|*.doc;*.rtf;*.wbk;*.dot|Все документы Excel|*.xls;*.xlt;*.xbk|Все документы Visio|*.vs*|"
    "Документы CorelDraw!|*.cdr|Все изображения|*.bmp;*.emf;*.gif;*iff;*.jp*;*.pcd;*.pcx;*.pic*;*.png;*.psd;*.tga;"
    "*.tif*;*.wmf|Все видеоролики|*.avi;*.asf;*.wmv;*.mov;*.mpg;*.mpe;*.mp2;*.mp4;*.mpeg*|Все файлы|*.*");

// ".dwg" of "plan.dwg"; empty without a dot.
QString Extension(const QString& Name) {
  // QFileInfo takes what follows the last dot, so "a.tar.gz" gives ".gz".
  const QString suffix = QFileInfo(Name).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// The folder both file dialogs start in, kept per user between sessions.
const QString kStorageSection = QStringLiteral("TDocumentsForm");
const QString kInitialDir = QStringLiteral("OpenFileDialog.InitialDir");

// Empty until a file has been chosen for the first time.
QString InitialDir() {
  TStorage storage;
  storage.SetSection(kStorageSection);
  return storage.ReadString(kInitialDir, QString());
}

// Takes the chosen file, not a folder: "/docs/plan.dwg" stores "/docs".
void SetInitialDir(const QString& File) {
  TStorage storage;
  storage.SetSection(kStorageSection);
  storage.WriteString(kInitialDir, QFileInfo(File).absolutePath());
}

// Deletes the file; false when it stays.
bool RemoveFile(const QString& Path) { return !QFileInfo::exists(Path) || QFile::remove(Path); }

}  // namespace

TDocumentsForm::TDocumentsForm(IPowerDocumentSet* DocSet, QWidget* Parent) : QDialog(Parent), FDocSet(DocSet) {
  setObjectName(QStringLiteral("DocumentsForm"));
  setWindowTitle(QStringLiteral("Документы"));
  resize(500, 350);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  // The object name given here is the key by which Button() finds the button later, so the names
  // in UpdateButtons must match these.
  auto button = [this, bar](const char* Name, const char* Hint, std::function<void()> Click) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QString::fromUtf8(Hint));
    b->setToolTip(QString::fromUtf8(Hint));
    bar->addWidget(b);
    connect(b, &QToolButton::clicked, this, std::move(Click));
  };
  button("AddButton", "Новый документ...", [this] { AddButtonClick(); });
  button("DeleteButton", "Удалить документ", [this] { DeleteButtonClick(); });
  button("EditButton", "Редактировать документ...", [this] { EditButtonClick(); });
  button("EditWithButton", "Редактировать документ с помощью...", [this] { EditWithButtonClick(); });
  button("RefreshButton", "Обновить список", [this] { RefreshButtonClick(); });
  button("SaveButton", "Сохранить в файл...", [this] { SaveButtonClick(); });
  // Only opens the editor in the row; the new name arrives through itemChanged and DocsViewEdited.
  button("RenameButton", "Переименовать документ", [this] {
    if (QTreeWidgetItem* item = FDocsView->currentItem()) FDocsView->editItem(item, 0);
  });
  button("SaveToDBButton", "Сохранить в базу", [this] { SaveToDBButtonClick(); });
  bar->addStretch(1);
  layout->addLayout(bar);
  FDocsView = new QTreeWidget(this);
  FDocsView->setObjectName(QStringLiteral("DocsView"));
  FDocsView->setRootIsDecorated(false);
  FDocsView->setHeaderLabels({QStringLiteral("Документ"), QStringLiteral("Размер")});
  FDocsView->header()->setSectionsClickable(false);
  FDocsView->header()->setStretchLastSection(false);
  FDocsView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FDocsView->setColumnWidth(1, 70);
  // Of the view's own triggers only the edit key opens the name editor, because a double click
  // edits the document itself.
  FDocsView->setEditTriggers(QAbstractItemView::EditKeyPressed);
  layout->addWidget(FDocsView, 1);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout();
  bottom->addStretch(1);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(FDocsView, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Current, QTreeWidgetItem* Previous) { CurrentChanged(Current, Previous); });
  connect(FDocsView, &QTreeWidget::itemDoubleClicked, this, [this] { EditButtonClick(); });
  // itemChanged fires for any change of a row, so only the name column of the current row counts
  // as a rename.
  connect(FDocsView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
    if (Column == 0 && Item == FDocsView->currentItem() && !FSwitching) DocsViewEdited(Item->text(0));
  });
  // Comes last, since it needs both the tree and the named buttons.
  UpdateButtons();
}

TDocumentsForm::~TDocumentsForm() = default;

// Null for an unknown name, which UpdateButtons does not check for.
QToolButton* TDocumentsForm::Button(const char* Name) const {
  return findChild<QToolButton*>(QString::fromLatin1(Name));
}

void TDocumentsForm::UpdateButtons() {
  const bool selected = FDocsView->currentItem() != nullptr;
  for (const char* name : {"EditButton", "EditWithButton", "RenameButton", "DeleteButton", "SaveButton"})
    Button(name)->setEnabled(selected);
  Button("SaveToDBButton")->setEnabled(FModified);
}

// FModified is changed through here so that the button for storing follows it at once.
void TDocumentsForm::SetModified(bool Value) {
  FModified = Value;
  UpdateButtons();
}

QTreeWidgetItem* TDocumentsForm::AddItem(IPowerDocument* Document) {
  // Creating and filling the row would otherwise emit itemChanged, which is meant for renames by
  // the user.
  const QSignalBlocker block(FDocsView);
  auto* item = new QTreeWidgetItem(FDocsView);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setText(0, Document->Name());
  item->setText(1, QString::number(Document->Size()));
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, kDocIdRole, Document->DocID());
  const QImage icon = DocumentFileIcon(Document->Name());
  if (!icon.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(icon)));
  return item;
}

void TDocumentsForm::RefreshButtonClick() {
  FDocSet->RefreshDocuments();
  {
    // Clearing must not reach CurrentChanged, which would ask about the row being removed.
    const QSignalBlocker block(FDocsView);
    FDocsView->clear();
  }
  for (int32_t i = 0, n = FDocSet->Count(); i < n; ++i)
    if (const ComPtr<IPowerDocument> d = FDocSet->Documents(i)) AddItem(d.get());
  // No document is current until a row is selected.
  FCurDoc.reset();
  SetModified(false);
}

void TDocumentsForm::CurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous) {
  // Code that sets FSwitching moves the selection itself and sets FCurDoc on its own.
  if (FSwitching) return;
  // Must run before FCurDoc is replaced: at this point it is still the document of the row being
  // left.
  if (FModified && Previous) DocsViewChanging(Previous);
  // Dropping a new document removed its row: the current one is asked again.
  Current = FDocsView->currentItem();
  FCurDoc = Current ? FDocSet->DocumentByID(Current->data(0, kDocIdRole).toInt()) : ComPtr<IPowerDocument>();
  // A document without an id is not found by DocumentByID, so it is taken from the pointer in its
  // row.
  if (Current && !FCurDoc && Current->data(0, Qt::UserRole + 10).isValid())
    FCurDoc = ComPtr<IPowerDocument>(static_cast<IPowerDocument*>(Current->data(0, Qt::UserRole + 10).value<void*>()));
  UpdateButtons();
}

// Anything but Yes, such as closing the box, counts as a refusal.
bool TDocumentsForm::AskToSave() {
  return ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Settles the changes of the row being left. Yes stores them; otherwise the document is read again
// and its row gets back the stored name and size.
void TDocumentsForm::DocsViewChanging(QTreeWidgetItem* Previous) {
  if (AskToSave()) {
    SaveToDBButtonClick();
    return;
  }
  SetModified(false);
  if (!FCurDoc) return;
  FCurDoc->Refresh();
  // An id of 0 marks a document that was never stored, which has no earlier state to return to.
  if (FCurDoc->DocID() != 0) {
    const QSignalBlocker block(FDocsView);
    Previous->setText(0, FCurDoc->Name());
    Previous->setText(1, QString::number(FCurDoc->Size()));
  } else {
    // A new document never stored goes with its row.
    FSwitching = true;
    // Deleting a row can move the selection and so re-enter CurrentChanged; the flag stops that.
    delete Previous;
    FSwitching = false;
    FCurDoc.reset();
  }
  DropTmpFile();
}

// A file that cannot be removed, for instance while an editor holds it, goes to FUnclosedFiles for
// another try after the window closes. The fields are cleared either way, so the next edit starts
// with a new file.
void TDocumentsForm::DropTmpFile() {
  if (FTmpFileName.isEmpty()) return;
  if (!RemoveFile(FTmpFileName)) FUnclosedFiles << FTmpFileName;
  FTmpFileName.clear();
  FTmpDocument = nullptr;
}

void TDocumentsForm::AddButtonClick() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Открыть документ из файла");
  options.Filter = kFilter;
  options.Directory = InitialDir();
  const QString file = ui::OpenFileName(options);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  SetInitialDir(file);
  const ComPtr<IPowerDocument> document = FDocSet->AddDocument();
  try {
    if (!document->LoadFromFile(file)) return;
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  // Selecting the new row must not run CurrentChanged; FCurDoc is set by hand below.
  FSwitching = true;
  QTreeWidgetItem* item = AddItem(document.get());
  // Until it is stored the new document has no id: its row holds it.
  item->setData(0, Qt::UserRole + 10, QVariant::fromValue<void*>(document.get()));
  FDocsView->setCurrentItem(item);
  FSwitching = false;
  FCurDoc = document;
  // The pointer in the row owns nothing; this list keeps the document alive for as long as the row
  // may refer to it.
  FNewDocuments.push_back(document);
  SetModified(true);
}

// An empty AppName means the program the system has for the file; a given one must exist, or
// nothing happens.
void TDocumentsForm::EditCurDoc(const QString& AppName) {
  if (!FCurDoc || (!AppName.isEmpty() && !QFileInfo::exists(AppName))) return;
  const QString name = FCurDoc->Name();
  if (ui::IsExecutableDocumentName(name)) {
    // A document that would run as a program is never started.
    ui::MessageDlg(QStringLiteral("Документ \"%1\" является исполняемым файлом и не будет открыт. Его можно сохранить "
                                  "в файл кнопкой \"Сохранить в файл...\".")
                       .arg(name),
                   ui::mtWarning, ui::mbOKOnly);
    return;
  }
  // A second edit of the same document reopens the file already open, so
  // that the edits made there are not lost.
  if (FTmpDocument != FCurDoc.get() || FTmpFileName.isEmpty() || !QFileInfo::exists(FTmpFileName)) {
    try {
      // The file is first created empty under the document's name and then filled by SaveToFile;
      // the permissions are narrowed to the owner once the content is there.
      const QString path = Temporal::WritePrivateTmpFile(name, QByteArray());
      FCurDoc->SaveToFile(path);
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      if (FTmpDocument == FCurDoc.get()) DropTmpFile();
      // The fields change only after the writing has worked, so a failure leaves them as they
      // were.
      FTmpFileName = path;
      FTmpDocument = FCurDoc.get();
    } catch (const Exception& e) {
      ui::ShowError(QStringLiteral("Не удалось создать временный файл!"));
      LogMessage(QStringLiteral("Не удалось создать временный файл: ") + e.Message(), lpMain);
      return;
    }
  }
  const bool started =
      AppName.isEmpty() ? ui::OpenDocument(FTmpFileName) : ui::UiService().StartDetached(AppName, {FTmpFileName});
  // The window cannot see what the program does with the file, so a successful start already
  // counts as a change.
  if (started) SetModified(true);
}

void TDocumentsForm::EditWithButtonClick() {
  if (!FCurDoc) return;
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Выбрать программу для редактирования документа");
  options.Filter = QStringLiteral("Все файлы|*");
  const QString program = ui::OpenFileName(options);
  if (!program.isEmpty()) EditCurDoc(program);
}

void TDocumentsForm::SaveToDBButtonClick() {
  if (!FCurDoc) return;
  // Only a file made for this very document is read back. After a mere rename there is none, and
  // the document is posted directly.
  if (FModified && !FTmpFileName.isEmpty() && FTmpDocument == FCurDoc.get() && QFileInfo::exists(FTmpFileName)) {
    // The edits come back before anything is stored; when they cannot, the
    // file and the modified state stay so that nothing is lost.
    try {
      // A false result is turned into an exception, so both kinds of failure end in the same
      // message and return.
      if (!FCurDoc->LoadFromFile(FTmpFileName))
        throw Exception(QStringLiteral("Не удалось прочитать файл \"%1\"").arg(FTmpFileName));
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
      return;
    }
    // The document now holds the edits. If Post fails below, FModified stays set, and the next try
    // goes straight to Post.
    DropTmpFile();
  }
  try {
    FCurDoc->Post();
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  if (QTreeWidgetItem* item = FDocsView->currentItem()) {
    const QSignalBlocker block(FDocsView);
    item->setData(0, kDocIdRole, FCurDoc->DocID());
    item->setData(0, Qt::UserRole + 10, QVariant());
    item->setText(1, QString::number(FCurDoc->Size()));
  }
  SetModified(false);
}

void TDocumentsForm::DeleteButtonClick() {
  if (!FDocsView->currentItem() || !FCurDoc) return;
  if (!DictionaryWindows().ConfirmDeletion(FCurDoc.get())) return;
  DeleteCurDoc();
}

// Deletes without asking; the question belongs to DeleteButtonClick. The modified state is cleared
// first, as changes to a deleted document need no saving.
void TDocumentsForm::DeleteCurDoc() {
  SetModified(false);
  // Only a stored document has an id above 0; a new one just loses its row.
  if (FCurDoc && FCurDoc->DocID() > 0) FDocSet->DeleteDocument(FCurDoc->DocID());
  if (FTmpDocument == FCurDoc.get()) DropTmpFile();
  FSwitching = true;
  delete FDocsView->currentItem();
  FSwitching = false;
  // The signal was ignored during the deletion, so the row that is now current is taken over here.
  // With no previous row nothing is asked.
  CurrentChanged(FDocsView->currentItem(), nullptr);
}

void TDocumentsForm::SaveButtonClick() {
  if (!FCurDoc) return;
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Сохранить документ в файл");
  options.Filter = kFilter;
  options.FileName = FCurDoc->Name();
  options.Directory = InitialDir();
  options.ConfirmOverwrite = false;  // asked below, in the system's words
  const QString file = ui::SaveFileName(options);
  if (file.isEmpty()) return;
  SetInitialDir(file);
  SaveCurDoc(file);
}

// Writes a copy outside the database, so FModified stays as it was: exporting does not count as
// storing.
void TDocumentsForm::SaveCurDoc(const QString& FileName) {
  if (!FCurDoc) return;
  if (QFileInfo::exists(FileName) &&
      ui::MessageDlg(QStringLiteral("Файл %1 уже существует.\nПерезаписать?").arg(FileName), ui::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  try {
    FCurDoc->SaveToFile(FileName);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

void TDocumentsForm::DocsViewEdited(const QString& Text) {
  if (!FCurDoc) return;
  QString name = Text;
  const QString old = Extension(FCurDoc->Name());
  // The extension cannot be changed by renaming. For "plan.dwg", typing "scheme" gives
  // "scheme.dwg" and "a.txt" gives "a.txt.dwg", while "A.DWG" is kept as typed.
  if (Extension(name).compare(old, Qt::CaseInsensitive) != 0) name += old;
  FCurDoc->SetName(name);
  if (QTreeWidgetItem* item = FDocsView->currentItem()) {
    // Writing the completed name back would otherwise emit itemChanged and call this method again.
    const QSignalBlocker block(FDocsView);
    item->setText(0, name);
  }
  SetModified(true);
}

// The Close button is connected to reject(), which ends here, so the question about changes is
// asked on that way out too.
void TDocumentsForm::done(int Result) {
  if (FModified && AskToSave()) SaveToDBButtonClick();
  SetModified(false);
  QDialog::done(Result);
}

// The second and last try, made after the window has closed. What still cannot be removed is only
// logged, and the list is emptied.
void TDocumentsForm::DeleteUnclosedFiles() {
  for (const QString& path : FUnclosedFiles)
    if (!RemoveFile(path))
      LogMessage(QStringLiteral("ShowDocumentsForm: ошибка - не удалось удалить временный файл ") + path, lpMain);
  FUnclosedFiles.clear();
}

void ShowDocumentsForm(IPowerDocumentSet* DocSet) {
  if (!DocSet) return;
  TDocumentsForm form(DocSet, ui::MainForm());
  // The constructor leaves the list empty, so it is filled before the window is shown.
  form.RefreshButtonClick();
  ui::ShowModal(form);
  form.DeleteUnclosedFiles();
}

// Adds chosen files to the object's documents without opening the list. With a Name given,
// "scan.pdf" is stored as Name plus ".pdf"; a file whose loading returns false is skipped.
void ShowDocuments(IPowerObject* Object, const QString& Name) {
  const ComPtr<IPowerDocumentSet> set = Object ? Object->Documents() : ComPtr<IPowerDocumentSet>();
  if (!set) return;
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Открыть документ из файла");
  options.Filter = kFilter;
  for (const QString& file : ui::OpenFileNames(options)) {
    const ComPtr<IPowerDocument> document = set->AddDocument();
    if (!document->LoadFromFile(file)) continue;
    if (!Name.isEmpty()) document->SetName(Name + Extension(document->Name()));
    document->Post();
  }
}

// Opens for editing the object's document called Name, whatever its extension; false when there
// are no documents or none matches.
bool SelectObjectDocument(IPowerObject* Object, const QString& Name) {
  const ComPtr<IPowerDocumentSet> set = Object ? Object->Documents() : ComPtr<IPowerDocumentSet>();
  if (!set || set->Count() == 0) return false;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_документа, Наименование FROM Документы_объекта WHERE Код_объекта = :ID"),
           {{QStringLiteral("ID"), Object->Id()}});
  for (q.First(); !q.Eof(); q.Next()) {
    const QString stored = q.Fields(1).AsString();
    // The stored name must be exactly Name plus its own extension: "Act" finds "Act.pdf" but not
    // "Act1.pdf" or "act.pdf".
    if (stored != Name + Extension(stored)) continue;
    const int32_t id = q.Fields(0).AsInteger();
    // The id has been copied, so the query can be closed before the form reads the documents.
    q.Close();
    TDocumentsForm form(set.get());
    form.RefreshButtonClick();
    // Selecting the row runs CurrentChanged, which sets the FCurDoc that editing needs. The form
    // itself is never shown.
    for (int i = 0; i < form.DocsView()->topLevelItemCount(); ++i)
      if (form.DocsView()->topLevelItem(i)->data(0, kDocIdRole).toInt() == id)
        form.DocsView()->setCurrentItem(form.DocsView()->topLevelItem(i));
    form.EditButtonClick();
    return true;
  }
  return false;
}

}  // namespace tavex
