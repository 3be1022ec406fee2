#pragma once
// TCardGridPage: an editable table of a card over a TRichGrid. The grid
// draws its cells from the page's value table, which keeps one id per row
// beside it, so table, ids and grid rows always agree. With hints for them
// a tool bar adds and deletes rows; a numbered table keeps its first column
// counting rows from 1.

#include <QList>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAction;
class QToolBar;

namespace tavex {

class TRichGrid;

struct TCardGridColumn {
  QString Caption;
  int Width = -1;  // -1: fills the width
};

class TCardGridPage : public QWidget {
 public:
  TCardGridPage(const QString& Name, const QList<TCardGridColumn>& Columns, bool Numbered, QWidget* Parent);

  TRichGrid* Grid() const { return FGrid; }
  // Adds the tool bar with add and delete; Add appends the rows (AddRow)
  // and answers whether it did.
  void AddToolBar(const QString& AddHint, const QString& DeleteHint, std::function<bool()> Add);
  QAction* AddAction() const { return FAdd; }
  QAction* DeleteAction() const { return FDelete; }
  // After a row was added or deleted through the tool bar.
  std::function<void()> OnChanged;

  int Count() const { return int(FValues.size()); }
  QString Value(int Row, int Column) const;
  void SetValue(int Row, int Column, const QString& Text);
  int32_t Id(int Row) const { return Row >= 0 && Row < FIds.size() ? FIds[Row] : 0; }
  void SetId(int Row, int32_t Id);
  const QList<int32_t>& Ids() const { return FIds; }

  void Clear();
  // A numbered table puts the number in front of Texts.
  void AddRow(const QStringList& Texts, int32_t Id);
  // The grid shows the table again.
  void Show();

  void AddClick();
  // Removes the current row, accepting an edit in progress.
  void DeleteClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TRichGrid* FGrid;
  QToolBar* FToolBar = nullptr;
  QAction* FAdd = nullptr;
  QAction* FDelete = nullptr;
  std::function<bool()> FAddRows;
  bool FNumbered;
  QList<QStringList> FValues;
  QList<int32_t> FIds;
};

}  // namespace tavex
