#pragma once
// The owners list: the organisations and individuals in one grid, each with
// its kind and legal form, from which the user checks the owners (or users)
// a filter or a report takes.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPushButton;
class QToolButton;

namespace tavex {

class TRichGrid;
namespace ui {
class TImageList;
}

struct TRowRecord {
  int32_t ID = 0;
  QString Name;
  bool IsIndividual = false;
  QString FormType;
  int32_t FormTypeID = 0;
  // Position in the caller's id list; -1 for an entity the list did not hold.
  int32_t Index = -1;
  bool Checked = false;
};

class TOwnersListFrm : public QDialog {
 public:
  explicit TOwnersListFrm(QWidget* Parent = nullptr);
  ~TOwnersListFrm() override;

  TRichGrid* ItemsGrid() const { return FItemsGrid; }
  QPushButton* OKButton() const { return FOKButton; }
  QToolButton* DictBtn() const { return FDictBtn; }
  const std::vector<TRowRecord>& Rows() const { return FRows; }

  // Reads the organisations and the individuals (one statement each, the
  // legal forms from their dictionary); the ids listed are checked.
  void FillRows(const QList<int32_t>& CheckedIDs);
  void ToggleRow(int Row);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  void DictBtnClick();
  // Closing with anything but OK after a change asks first.
  void done(int Result) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowRows();
  std::vector<TRowRecord> FRows;
  bool FModified = false;
  TRichGrid* FItemsGrid;
  std::unique_ptr<ui::TImageList> FChecks;
  QPushButton* FOKButton;
  QPushButton* FCancelButton;
  QToolButton* FDictBtn;
};

// IDs: the caller's comma-separated list, Names: the text it shows. On OK
// both are replaced by the checked entities (ids joined with ",", names with
// ", ") and the result is true; on Cancel both stay.
bool SelectOwners(QString& IDs, QString& Names);

}  // namespace tavex
