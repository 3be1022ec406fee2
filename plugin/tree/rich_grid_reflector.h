#pragma once
// Fills a TRichGrid with one row per object of a list and one column per
// published property (Q_PROPERTY) of the objects.

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace tavex {

class TRichGrid;

class TRichGridReflector {
 public:
  TRichGridReflector() = default;

  // Borrows the list and the grid; the grid is emptied.
  void Initialize(const QList<QObject*>* ObjList, TRichGrid* View);
  // One column: the property it stands for, the property whose value it
  // shows, and its caption.
  void AddColumn(const QString& PropName, const QString& DisplayPropName, const QString& Caption);
  // Integers and floating values as numbers, texts as they are, other kinds
  // empty; "ОШИБКА" when the value cannot be read.
  QString GetCellText(int Row, int Column) const;
  void Reload();
  // The shape of the grid's OnGetCellText.
  void ViewGetCellText(TRichGrid* Sender, int Row, int Column, QString& Text) const;

  const QStringList& PropList() const { return FPropList; }
  const QStringList& DisplayPropList() const { return FDisplayPropList; }

 private:
  const QList<QObject*>* FObjList = nullptr;
  TRichGrid* FView = nullptr;
  QStringList FPropList;
  QStringList FDisplayPropList;
};

}  // namespace tavex
