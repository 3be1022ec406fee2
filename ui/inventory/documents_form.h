#pragma once
// "Документы": the files attached to a network object or a work, listed
// with their sizes; a document is edited through a file of its own in a
// private temporary folder and brought back into the database on request.

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/automation/unknown.h"

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerDocument;
class IPowerDocumentSet;
class IPowerObject;

class TDocumentsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDocumentsForm(IPowerDocumentSet* DocSet, QWidget* Parent = nullptr);
  ~TDocumentsForm() override;

  QTreeWidget* DocsView() const { return FDocsView; }
  QToolButton* Button(const char* Name) const;
  IPowerDocument* CurDoc() const { return FCurDoc.get(); }
  bool Modified() const { return FModified; }
  const QString& TmpFileName() const { return FTmpFileName; }
  const QStringList& UnclosedFiles() const { return FUnclosedFiles; }

  void RefreshButtonClick();
  void AddButtonClick();
  // Opens the current document in its program, or in the given one.
  void EditCurDoc(const QString& AppName);
  void EditButtonClick() { EditCurDoc(QString()); }
  void EditWithButtonClick();
  void SaveToDBButtonClick();
  void DeleteButtonClick();
  void DeleteCurDoc();
  void SaveButtonClick();
  void SaveCurDoc(const QString& FileName);
  // The new caption of the current document (its extension kept).
  void DocsViewEdited(const QString& Text);
  void SetModified(bool Value);
  // Deletes the temporary files that could not be deleted before.
  void DeleteUnclosedFiles();

 protected:
  void done(int Result) override;

 private:
  void CurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous);
  // The current document's changes, when there are any, stored or dropped.
  void DocsViewChanging(QTreeWidgetItem* Previous);
  void UpdateButtons();
  QTreeWidgetItem* AddItem(IPowerDocument* Document);
  void DropTmpFile();
  bool AskToSave();

  ComPtr<IPowerDocumentSet> FDocSet;
  ComPtr<IPowerDocument> FCurDoc;
  QTreeWidget* FDocsView = nullptr;
  QString FTmpFileName;
  // The document the temporary file belongs to.
  IPowerDocument* FTmpDocument = nullptr;
  bool FModified = false;
  bool FSwitching = false;
  QStringList FUnclosedFiles;
  // New documents not stored yet (they have no id to look them up by).
  std::vector<ComPtr<IPowerDocument>> FNewDocuments;
};

// The window on the set, modal; the temporary files it could not delete are
// retried as it closes.
void ShowDocumentsForm(IPowerDocumentSet* DocSet);
// Files the user picks added as documents of the object, each named Name
// plus its own extension when Name is given; each stored at once.
void ShowDocuments(IPowerObject* Object, const QString& Name);
// Opens the object's document named Name plus its own extension (the case
// counts): true when there is one.
bool SelectObjectDocument(IPowerObject* Object, const QString& Name);

}  // namespace tavex
