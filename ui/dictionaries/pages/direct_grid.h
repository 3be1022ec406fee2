#pragma once
// A grid of the child rows of one dictionary record with a navigator ("+"
// and "-"): each row is written as it is edited, inserted with the owner's
// key, deleted at once. The pages of meter types (limits) and wire models
// (parameters) use it.

#include <QList>
#include <functional>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace tavex {

struct TDirectGridColumn {
  QString Column;
  QString Caption;
  bool Text = false;  // otherwise a number; an empty cell writes NULL
  // A key looked up in another table: the cell shows that row's text and is
  // chosen from a list of them (an empty choice writes NULL).
  QString LookupTable, LookupKey, LookupText;
};

class TDirectRowGrid : public QWidget {
 public:
  TDirectRowGrid(const QString& Table, const QString& KeyColumn, const QString& OwnerColumn,
                 std::vector<TDirectGridColumn> Columns, QWidget* Parent = nullptr);

  // Shows the rows of the owner; without one (0) the grid is empty and off.
  void Load(int32_t Owner);
  QTableWidget* Grid() const { return FGrid; }
  QWidget* Navigator() const { return FNavigator; }
  void AddRow();
  void DeleteCurrentRow();
  // When set, every write of a row runs inside it (the page's record taken
  // first, the version it raises counted as the editor's own).
  std::function<void(const std::function<void()>& Write)> WriteAround;
  // The keys and texts a lookup column offers (read on each Load).
  const QList<std::pair<int32_t, QString>>& LookupRows(int Column) const { return FLookups.at(size_t(Column)); }

 private:
  void Edited(QTableWidgetItem* Item);
  void Written(const std::function<void()>& Write);

  QString FTable, FKeyColumn, FOwnerColumn;
  std::vector<TDirectGridColumn> FColumns;
  std::vector<QList<std::pair<int32_t, QString>>> FLookups;
  int32_t FOwner = 0;
  QTableWidget* FGrid;
  QWidget* FNavigator;
};

}  // namespace tavex
