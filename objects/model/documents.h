#pragma once
// Documents: whole files kept in the database with their name and a picture
// of their type's icon, attached to a network object, a work or the
// dictionaries. A set lists the documents of one owner and makes, loads and
// deletes them; a document holds one file and stores it.
//
// The owner kind decides every table and column; the names come from one
// fixed table below, never from outside input, and every value is bound.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "objects/typelib/interfaces.h"

namespace tavex {

enum TDocumentOwnerType { dotObject, dotWork, dotDictionary };

// The tables and columns of one owner kind; an empty column name means the
// kind has no such column.
struct TDocumentTable {
  QString Table;
  QString KeyColumn;
  QString OwnerColumn;
  QString NameColumn;
  QString ContentColumn;
  QString IconColumn;
  QString DeletionLabel;
};
// Raises for a value outside the three kinds.
const TDocumentTable& DocumentTableOf(int32_t OwnerType);

class TPowerDocumentSet : public TAutoObject, public virtual IPowerDocumentSet {
 public:
  const TDispatchTable& DispatchTable() const override;

  // The owner the set lists documents of. The network object's own set keeps
  // it weakly (the object holds the set); a set made for a work or by a
  // caller may keep its owner alive (KeepAlive).
  void SetOwner(IDispatch* Value, bool KeepAlive);
  TDocumentOwnerType DocumentOwnerType() const { return FOwnerType; }
  // The owner's id through the owner kind's interface; raises without one.
  int32_t OwnerID() const;
  // Inside a writer's transaction, before it writes: the object the
  // documents belong to taken, its raise noted as this program's own.
  void LockOwnerObject() const;
  // The ids the last RefreshDocuments read, less those deleted since.
  const QList<int32_t>& DocList() const { return FDocList; }

  // IPowerDocumentSet
  ComPtr<IDispatch> Owner() override;
  int32_t OwnerType() override { return FOwnerType; }
  void SetOwnerType(int32_t Value) override;
  int32_t Count() override { return int32_t(FDocList.size()); }
  ComPtr<IPowerDocument> Documents(int32_t Index) override;
  ComPtr<IPowerDocument> AddDocument() override;
  void RefreshDocuments() override;
  ComPtr<IPowerDocument> DocumentByID(int32_t Id) override;
  void DeleteDocument(int32_t Id) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TWeakComRef FOwner;
  ComPtr<IDispatch> FOwnerHold;
  TDocumentOwnerType FOwnerType = dotObject;
  QList<int32_t> FDocList;
};

class TPowerDocument : public TAutoObject, public virtual IPowerDocument {
 public:
  TPowerDocument();
  ~TPowerDocument() override;
  const TDispatchTable& DispatchTable() const override;

  // What the set sets directly.
  void SetDocumentSet(const ComPtr<IPowerDocumentSet>& Value) { FDocumentSet = Value; }
  void SetDocID(int32_t Value) { FDocID = Value; }
  const QByteArray& Content() const { return FDocumentStream; }
  const QImage& IconImage() const { return FIcon; }
  bool NameModified() const { return FNameModified; }
  bool DataModified() const { return FDataModified; }

  // IPowerDocument
  QString Name() override { return FName; }
  void SetName(const QString& Value) override;
  int32_t DocID() override { return FDocID; }
  int32_t Size() override { return FTempSize; }
  TAutomationHandle Icon() override { return FIconHandle; }
  void Post() override;
  void Refresh() override;
  void EditData() override { FDataModified = true; }
  bool LoadFromFile(const QString& FileName) override;
  void SaveToFile(const QString& FileName) override;
  ComPtr<IPowerDocumentSet> DocumentSet() override { return FDocumentSet; }
  void RefreshName() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TPowerDocumentSet& Set() const;
  // Writes the row inside the caller's level; the key written.
  int32_t WriteRow(const TDocumentTable& Table);

  ComPtr<IPowerDocumentSet> FDocumentSet;
  int32_t FDocID = 0;
  QString FName;
  QByteArray FDocumentStream;
  int32_t FTempSize = 0;
  bool FNameModified = false;
  bool FDataModified = false;
  QImage FIcon;
  uint32_t FIconHandle = 0;
};

// The picture of a file type's icon as the document keeps it: the icon the
// desktop gives the file, drawn on white; a plain file picture when the
// desktop has none.
QImage DocumentFileIcon(const QString& FileName);

}  // namespace tavex
