/*
 * Turns the properties of QObjects into grid text through Qt's meta-object system. Initialize
 * comes first, because it stores the two borrowed pointers and drops earlier columns; AddColumn
 * then extends the property lists and the grid together, and Reload pushes a row per object.
 * ViewGetCellText instead computes a cell from the live object when the grid asks, so both paths
 * share GetCellText and give the same text.
 */
#include "plugin/tree/rich_grid_reflector.h"

#include <QLocale>
#include <QMetaProperty>
#include <QObject>

#include "plugin/grid/rich_grid.h"

namespace tavex {

namespace {

const QString kError = QStringLiteral("ОШИБКА");

// A floating value as the default float format writes it: up to 15
// significant digits with the locale's decimal separator.
QString FloatText(double value) {
  // QString::number ignores the locale and writes a dot, so the separator is replaced afterwards.
  // The upper case affects the exponent: 1e20 becomes "1E+20".
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text.toUpper();
}

}  // namespace

void TRichGridReflector::Initialize(const QList<QObject*>* ObjList, TRichGrid* View) {
  FObjList = ObjList;
  FView = View;
  FPropList.clear();
  FDisplayPropList.clear();
  if (FView) {
    FView->SetRowCount(0);
    FView->SetColumnCount(0);
  }
}

void TRichGridReflector::AddColumn(const QString& PropName, const QString& DisplayPropName, const QString& Caption) {
  FPropList.append(PropName);
  FDisplayPropList.append(DisplayPropName);
  if (FView) FView->AddColumn(Caption);
}

QString TRichGridReflector::GetCellText(int Row, int Column) const {
  if (!FObjList || Row < 0 || Row >= FObjList->size() || Column < 0 || Column >= FDisplayPropList.size())
    return kError;
  const QObject* object = FObjList->at(Row);
  if (!object) return kError;
  // The property is looked up by name in each object's own class, so in a mixed list one column
  // can show values in some rows and the error text in others.
  const QMetaObject* meta = object->metaObject();
  const int index = meta->indexOfProperty(FDisplayPropList[Column].toUtf8().constData());
  if (index < 0) return kError;
  const QMetaProperty property = meta->property(index);
  const QVariant value = property.read(object);
  if (!value.isValid()) return kError;
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
      return FloatText(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Char:
    case QMetaType::QChar:
      return value.toString();
    default:
      // A readable value of another kind, such as a bool, gives an empty cell, which keeps it
      // distinct from the error text.
      return QString();
  }
}

void TRichGridReflector::Reload() {
  if (!FView || !FObjList) return;
  FView->SetRowCount(int(FObjList->size()));
  // The inner loop stops at the shorter of the property list and the grid's columns.
  for (int row = 0; row < FObjList->size(); ++row)
    for (int column = 0; column < FDisplayPropList.size() && column < FView->ColumnCount(); ++column)
      FView->SetCells(column, row, GetCellText(row, column));
  FView->viewport()->update();
}

void TRichGridReflector::ViewGetCellText(TRichGrid*, int Row, int Column, QString& Text) const {
  Text = GetCellText(Row, Column);
}

}  // namespace tavex
