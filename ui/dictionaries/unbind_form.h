#pragma once
// TUnBindForm: the one confirmation window of unbinding a figure, binding a
// figure that is bound already, and deleting an object, a document, a work,
// a defect, a measurement or a dictionary record. Each show routine fills
// five caption/value rows with what is about to be lost.

#include <QDialog>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tavex {

class IUnknown;
class IPowerObject;

class TUnBindForm : public QDialog {
 public:
  static constexpr int kRows = 5;
  static constexpr int kRowStep = 22;
  static constexpr int kDesignedHeight = 153;
  static constexpr int kDesignedMinWidth = 250;

  explicit TUnBindForm(QWidget* Parent = nullptr);

  QGroupBox* GroupBox1() const { return FGroupBox; }
  QLabel* Caption(int Row) const { return FCaptions[Row]; }
  QLabel* Value(int Row) const { return FValues[Row]; }
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QPushButton* ShowInfoButton() const { return FShowInfoButton; }
  // Whether a row is shown: made visible and inside the group's height.
  bool RowShown(int Row) const;

  QString FormName;
  QString DictName;
  int32_t KeyValue = 0;

  // The type, name, model, owner and date rows of a network object.
  void FillObjectRows(IPowerObject* Object);
  void SetRow(int Row, const QString& CaptionText, const QString& ValueText, bool Visible = true);
  void Grow(int Pixels);
  void ShowInfoButtonClick();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void LayOut();
  QGroupBox* FGroupBox;
  QLabel* FCaptions[kRows];
  QLabel* FValues[kRows];
  QPushButton* FOkButton;
  QPushButton* FCancelButton;
  QPushButton* FShowInfoButton;
};

bool ConfirmUnbindFigure(IPowerObject* Object);
bool ConfirmRebindFigure(IPowerObject* Object);
// The variant follows the first of IPowerObject, IPowerDocument, IPowerWork,
// IPowerDefect, IPowerMeasure that the item offers; false for none.
bool ConfirmDeletion(IUnknown* Item);
bool ConfirmDictItemDeletion(const QString& TableName, int32_t Key, const QString& DictCaption,
                             const QString& ItemText);

}  // namespace tavex
