/*
 * Keeps the documents attached to an object, a work or the dictionary, each kind in its own table
 * described by DocumentTableOf. A TPowerDocumentSet knows its owner and the ids of its documents;
 * a TPowerDocument holds one document's name, content and icon and reaches the owner through its
 * set. Edits stay in memory with modified marks until Post writes them in one transaction level,
 * after which the set reads its list again. Saving and deleting both lock the owner's object
 * before the document's row and write an audit row in the same level.
 */
#include "objects/model/documents.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/automation/handles.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

constexpr int kIconSide = 32;

QString SelectRowText(const TDocumentTable& t) {
  return QStringLiteral("SELECT * FROM ") + t.Table + QStringLiteral(" WHERE ") + t.KeyColumn +
         QStringLiteral(" = :DocID");
}

}  // namespace

// Maps an owner kind to the table and column names used to build the SQL below. An empty column
// name means the table has no such column, and callers test for that before using it.
const TDocumentTable& DocumentTableOf(int32_t OwnerType) {
  // The kind is used as the index, so the entries must stay in the order of the owner type values:
  // object, work, dictionary.
  static const TDocumentTable kTables[] = {
      {QStringLiteral("Документы_объекта"), QStringLiteral("Код_документа"), QStringLiteral("Код_объекта"),
       QStringLiteral("Наименование"), QStringLiteral("Документ"), QStringLiteral("Иконка"),
       QStringLiteral("Документы_объекта - удаление!")},
      {QStringLiteral("Документы_работы"), QStringLiteral("Код_документа"), QStringLiteral("Код_работы"),
       QStringLiteral("Наименование"), QStringLiteral("Документ"), QStringLiteral("Иконка"),
       QStringLiteral("Документы_работы - удаление!")},
      // A deleted dictionary document is named after its own table.
      {QStringLiteral("DictDocuments"), QStringLiteral("ID"), QString(), QStringLiteral("Name"),
       QStringLiteral("DataImage"), QString(), QStringLiteral("DictDocuments - удаление!")},
  };
  if (OwnerType < dotObject || OwnerType > dotDictionary)
    throw Exception(QStringLiteral("Неизвестный тип владельца документов: %1").arg(OwnerType));
  return kTables[OwnerType];
}

// Tries the icon of the file's type, then the generic file icon, then the one of the application's
// style, and draws a sheet itself when none of them is there.
QImage DocumentFileIcon(const QString& FileName) {
  QIcon icon = QFileIconProvider().icon(QFileInfo(FileName));
  if (icon.isNull()) icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  if (icon.isNull())
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && app->style())
      icon = app->style()->standardIcon(QStyle::SP_FileIcon);
  QSize size(kIconSide, kIconSide);
  if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
    // The first size on offer is taken if it fits: 16x16 stays as it is, while 48x48 is cut down
    // to 32x32.
    size = icon.availableSizes().constFirst();
    if (size.width() > kIconSide || size.height() > kIconSide) size = QSize(kIconSide, kIconSide);
  }
  // A bitmap without alpha, as the stored BMP form keeps it.
  QImage image(size, QImage::Format_RGB888);
  // A new QImage has undefined pixels, and transparent parts of the icon show whatever lies
  // beneath them.
  image.fill(Qt::white);
  QPainter painter(&image);
  if (!icon.isNull()) {
    painter.drawPixmap(0, 0, icon.pixmap(size));
  } else {
    // A sheet with a folded corner.
    const int w = size.width(), h = size.height();
    painter.setPen(Qt::black);
    // For a side of 32 the corners are (5,1), (21,1), (26,5), (26,30) and (5,30); the slanted edge
    // from (21,1) to (26,5) is the fold.
    painter.drawPolygon(QPolygon({QPoint(w / 6, 1), QPoint(w * 2 / 3, 1), QPoint(w * 5 / 6, h / 6),
                                  QPoint(w * 5 / 6, h - 2), QPoint(w / 6, h - 2)}));
  }
  painter.end();
  return image;
}

// ---- TPowerDocumentSet ----

const TDispatchTable& TPowerDocumentSet::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDocumentSet, IPowerDocumentSet>();
}

bool TPowerDocumentSet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDocumentSet::IID) {
    *obj = static_cast<IPowerDocumentSet*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// The weak reference is set in either case; KeepAlive adds a counted one. An owner that itself
// holds this set should be passed without KeepAlive, or the two would keep each other alive.
void TPowerDocumentSet::SetOwner(IDispatch* Value, bool KeepAlive) {
  // No reference is taken for a weak owner: the object sets this up while
  // it is being made.
  FOwner = TWeakComRef(dynamic_cast<TComObject*>(Value));
  FOwnerHold = KeepAlive ? ComPtr<IDispatch>(Value) : ComPtr<IDispatch>();
}

// Empty when no owner was set or when a weakly held owner is already gone, so callers must test
// the result.
ComPtr<IDispatch> TPowerDocumentSet::Owner() {
  if (FOwnerHold) return FOwnerHold;
  ComPtr<IUnknown> owner = FOwner.Lock();
  return owner ? owner.As<IDispatch>() : ComPtr<IDispatch>();
}

void TPowerDocumentSet::SetOwnerType(int32_t Value) {
  // Called for its check alone: it throws before the field changes, so FOwnerType keeps its former
  // value.
  DocumentTableOf(Value);  // refuses a kind that names no table
  FOwnerType = TDocumentOwnerType(Value);
}

// The id is asked from the live owner on every call and not cached, so an owner that gets its id
// later is still followed. A missing owner and one of the wrong class raise the same error; the
// dictionary has no owner and gives 0.
int32_t TPowerDocumentSet::OwnerID() const {
  ComPtr<IDispatch> owner = const_cast<TPowerDocumentSet*>(this)->Owner();
  if (FOwnerType == dotObject) {
    if (ComPtr<IPowerObject> object = owner ? owner.As<IPowerObject>() : ComPtr<IPowerObject>()) return object->Id();
    throw EIntfCastError(QStringLiteral("Владелец набора документов не является объектом электрических сетей"));
  }
  if (FOwnerType == dotWork) {
    if (ComPtr<IPowerWork> work = owner ? owner.As<IPowerWork>() : ComPtr<IPowerWork>()) return work->WorkID();
    throw EIntfCastError(QStringLiteral("Владелец набора документов не является работой"));
  }
  return 0;
}

// Call it inside an open transaction level and before touching the document's row, as WriteRow and
// DeleteDocument do. Dictionary documents have no owning object, so nothing is locked for them.
void TPowerDocumentSet::LockOwnerObject() const {
  // A document's row belongs to its object (a work's, to the work's
  // object): the object is taken first and the raise of its version noted
  // as this program's own, so its open card is not refused for it.
  if (FOwnerType == dotObject) {
    LockObjectsForOwnItems({OwnerID()});
  } else if (FOwnerType == dotWork) {
    QList<int32_t> objects;
    TRowsQuery q;
    TQueryGuard close{q};
    // A work without an object gives no rows here, and the list of objects to lock stays empty.
    OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Работа WHERE Код_работы = :WorkID AND Код_объекта IS NOT NULL"),
             {{QStringLiteral("WorkID"), OwnerID()}});
    for (q.First(); !q.Eof(); q.Next()) objects << q.Fields(0).AsInteger();
    q.Close();
    LockObjectsForOwnItems(objects);
  }
}

void TPowerDocumentSet::RefreshDocuments() {
  // Cleared before anything can fail: after an exception the list is empty and does not show the
  // ids of an earlier owner or moment.
  FDocList.clear();
  // Dictionary entries refer to their documents by id: the set never lists.
  if (FOwnerType == dotDictionary) return;
  const TDocumentTable& t = DocumentTableOf(FOwnerType);
  const int32_t ownerID = OwnerID();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT ") + t.KeyColumn + QStringLiteral(" FROM ") + t.Table + QStringLiteral(" WHERE ") +
                     t.OwnerColumn + QStringLiteral(" = :OwnerID ORDER BY ") + t.KeyColumn,
                 {{QStringLiteral("OwnerID"), ownerID}});
  // Ids are gathered apart and assigned once the whole result is read, so a failure midway leaves
  // no partial list. Their order by key is what gives Documents its index.
  QList<int32_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
  FDocList = ids;
}

// Makes a new object on every call, so two calls with one id give two independent copies whose
// edits do not see each other.
ComPtr<IPowerDocument> TPowerDocumentSet::DocumentByID(int32_t Id) {
  ComPtr<TPowerDocument> doc = MakeComObject<TPowerDocument>();
  doc->SetDocumentSet(ComPtr<IPowerDocumentSet>(static_cast<IPowerDocumentSet*>(this)));
  doc->SetDocID(Id);
  doc->Refresh();
  // Refresh sets the id to 0 when the row is not there, and the caller then gets an empty pointer.
  if (doc->DocID() == 0) return {};
  return ComPtr<IPowerDocument>(doc.get());
}

// The index runs from 0 to the list's size less one. The list is a snapshot, so a document deleted
// since the last refresh passes the range check and still comes back empty.
ComPtr<IPowerDocument> TPowerDocumentSet::Documents(int32_t Index) {
  if (Index < 0 || Index >= FDocList.size()) WorksListIndexError(Index);
  return DocumentByID(FDocList[Index]);
}

ComPtr<IPowerDocument> TPowerDocumentSet::AddDocument() {
  ComPtr<TPowerDocument> doc = MakeComObject<TPowerDocument>();
  doc->SetDocumentSet(ComPtr<IPowerDocumentSet>(static_cast<IPowerDocumentSet*>(this)));
  // Id 0 marks a document not stored yet. It has no row and no place in the set's list until its
  // Post succeeds.
  doc->SetDocID(0);
  return ComPtr<IPowerDocument>(doc.get());
}

void TPowerDocumentSet::DeleteDocument(int32_t Id) {
  const TDocumentTable& t = DocumentTableOf(FOwnerType);
  // The row and its audit row go together or not at all.
  TTransactionLevel level(ObjectsTransactions());
  try {
    LockOwnerObject();
    TRowsQuery q;
    TQueryGuard close{q};
    ExecRows(q, QStringLiteral("DELETE FROM ") + t.Table + QStringLiteral(" WHERE ") + t.KeyColumn +
                              QStringLiteral(" = :DocID"),
                       {{QStringLiteral("DocID"), Id}});
    WriteAuditRow(t.DeletionLabel, Id);
    level.Commit();
  } catch (...) {
    level.Rollback();
    throw;
  }
  // Done only after the commit, so a delete that failed leaves the id in the list.
  FDocList.removeAll(Id);
}

// ---- TPowerDocument ----

TPowerDocument::TPowerDocument() { FIconHandle = AutomationHandles().Add<QImage>(&FIcon); }

// The registered handle points at the FIcon member itself, so it must be withdrawn before that
// member is destroyed.
TPowerDocument::~TPowerDocument() { AutomationHandles().Remove(FIconHandle); }

const TDispatchTable& TPowerDocument::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDocument, IPowerDocument>();
}

bool TPowerDocument::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDocument::IID) {
    *obj = static_cast<IPowerDocument*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// The concrete class is needed because LockOwnerObject and OwnerID are called on it; an empty
// pointer or another implementation of the interface ends in the exception.
TPowerDocumentSet& TPowerDocument::Set() const {
  auto* set = dynamic_cast<TPowerDocumentSet*>(FDocumentSet.get());
  if (!set) throw Exception(QStringLiteral("Документ не принадлежит набору документов"));
  return *set;
}

void TPowerDocument::SetName(const QString& Value) {
  // Setting the same name again leaves the mark alone, so a Post after it has nothing to write.
  if (Value == FName) return;
  FName = Value;
  FNameModified = true;
}

// Expects the transaction level that Post has opened and changes no member, so a rollback leaves
// the document as it was. Returns the key of the stored row.
int32_t TPowerDocument::WriteRow(const TDocumentTable& t) {
  TPowerDocumentSet& set = Set();
  set.LockOwnerObject();
  // A stored document whose row has gone is not written again as a new
  // row (it would lack the name when only the content changed). Looked for
  // under its lock, after the owner's (the order a delete takes them): a
  // delete of another user still open is waited for, and refuses the save.
  LockStoredItem(t.Table, t.KeyColumn, FDocID,
                 QStringLiteral("Документ с кодом %1 удалён другим пользователем%2: сохранить его нельзя").arg(FDocID));
  TObjModifyQuery row(t.Table, t.KeyColumn, FDocID);
  // Dictionary documents have no owner column, and OwnerID is not asked for them.
  if (!t.OwnerColumn.isEmpty()) row.AddFKAttribute(t.OwnerColumn, set.OwnerID());
  if (FNameModified) row.AddStrAttribute(t.NameColumn, FName);
  if (!t.IconColumn.isEmpty()) {
    // Written on every save; an empty picture is stored as an empty value.
    QByteArray bmp;
    if (!FIcon.isNull()) {
      QBuffer buffer(&bmp);
      buffer.open(QIODevice::WriteOnly);
      if (!FIcon.save(&buffer, "BMP")) throw Exception(QStringLiteral("Не удалось записать иконку документа"));
    }
    row.AddBlobAttribute(t.IconColumn, bmp);
  }
  // Content goes into the statement only when it was replaced, so renaming a stored document does
  // not send its bytes again. A document with id 0 must bring content: with a name alone it is
  // refused.
  if (FDataModified && !FDocumentStream.isEmpty())
    row.AddBlobAttribute(t.ContentColumn, FDocumentStream);
  else if (FDocID < 1)
    throw Exception(QStringLiteral("Отсутствуют данные нового документа"));
  // Unlike a class row, a new document gets its key from the insert, and that key comes back here
  // for the audit row and for Post.
  const int32_t key = row.Exec(false, true);
  WriteAuditRow(t.Table, key);
  return key;
}

void TPowerDocument::Post() {
  if (!FNameModified && !FDataModified) return;
  const TDocumentTable& t = DocumentTableOf(Set().OwnerType());
  TTransactionLevel level(ObjectsTransactions());
  // The new key waits in a local until the commit: were FDocID set earlier, a rolled-back insert
  // would leave the document pointing at a row that does not exist.
  int32_t key = FDocID;
  try {
    key = WriteRow(t);
    level.Commit();
  } catch (const std::exception& e) {
    // The document keeps its key and its marks: nothing was stored, and a
    // retry stores it.
    level.Rollback();
    LogMessage(QStringLiteral("TPowerDocument.Post: Не удалось сохранить Документ! Откат транзакции вызван следующим "
                              "исключением: ") +
                   QString::fromUtf8(e.what()),
               lpMain);
    const QString errors = level.Manager().ADOConnectionErrors();
    if (!errors.isEmpty())
      LogMessage(QStringLiteral("В данной транзакции произошли следующие ошибки:\n") + errors, lpMain);
    throw;
  }
  FDocID = key;
  if (FDataModified) FTempSize = int32_t(FDocumentStream.size());
  FNameModified = false;
  FDataModified = false;
  // The document is stored: a set that cannot re-read its list is logged,
  // not reported as a failed save (a retry would store it twice).
  try {
    Set().RefreshDocuments();
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TPowerDocument.Post: список документов не обновлён: ") + QString::fromUtf8(e.what()),
               lpMain);
  }
}

// Replaces name and content with the stored ones and drops unsaved changes. When the row is gone
// only the id changes, to 0, which DocumentByID relies on.
void TPowerDocument::Refresh() {
  const TDocumentTable& t = DocumentTableOf(Set().OwnerType());
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, SelectRowText(t), {{QStringLiteral("DocID"), FDocID}});
  if (q.IsEmpty()) {
    FDocID = 0;
    return;
  }
  q.First();
  FName = q.FieldByName(t.NameColumn).AsString();
  FDocumentStream = q.FieldByName(t.ContentColumn).AsBytes();
  FTempSize = int32_t(FDocumentStream.size());
  if (!t.IconColumn.isEmpty()) {
    // A picture that does not read leaves the icon as it was.
    try {
      const QByteArray bmp = q.FieldByName(t.IconColumn).AsBytes();
      if (bmp.isEmpty()) {
        FIcon = QImage();
      } else {
        // Loaded into a local first, so that a picture that fails to decode does not wipe the
        // present icon.
        QImage image;
        if (image.loadFromData(bmp, "BMP")) FIcon = image;
      }
    } catch (const std::exception&) {
    }
  }
  FNameModified = false;
  FDataModified = false;
}

// Reads the name column alone, which spares fetching the content. Content loaded but not yet saved
// keeps its mark.
void TPowerDocument::RefreshName() {
  const TDocumentTable& t = DocumentTableOf(Set().OwnerType());
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT ") + t.NameColumn + QStringLiteral(" FROM ") + t.Table + QStringLiteral(" WHERE ") +
                     t.KeyColumn + QStringLiteral(" = :DocID"),
                 {{QStringLiteral("DocID"), FDocID}});
  if (q.IsEmpty()) {
    FDocID = 0;
    return;
  }
  q.First();
  FName = q.Fields(0).AsString();
  FNameModified = false;
}

// A missing file, a folder or an empty name gives false; a file that is there but cannot be opened
// or read raises. In both cases the document stays unchanged, because the members are set only
// after the whole file has been read.
bool TPowerDocument::LoadFromFile(const QString& FileName) {
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists() || !info.isFile()) return false;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(FileName, file.errorString()));
  QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Exception(QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(FileName, file.errorString()));
  // Only an unnamed document takes its name and icon from the file: loading "/tmp/report.pdf"
  // names it "report.pdf". One that has a name keeps both and gets new content only.
  if (FName.isEmpty()) {
    FName = info.fileName();
    FIcon = DocumentFileIcon(FileName);
    FNameModified = true;
  }
  FDocumentStream = std::move(content);
  FTempSize = int32_t(FDocumentStream.size());
  FDataModified = true;
  return true;
}

void TPowerDocument::SaveToFile(const QString& FileName) {
  // The database is read only when no content is in memory, so a file loaded but not yet posted is
  // what gets written out.
  if (FDocumentStream.isEmpty()) Refresh();
  SaveFileContents(FileName, FDocumentStream);
}

}  // namespace tavex
