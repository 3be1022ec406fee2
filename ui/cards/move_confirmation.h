#pragma once
// "Подтверждение": the question before an object is copied or moved in the
// catalogue tree, with a details list of the two full paths on demand.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace tavex {

class TMoveObjectConfirmation : public QDialog {
 public:
  explicit TMoveObjectConfirmation(QWidget* Parent = nullptr);
  void SetTexts(const QString& Text, const QString& Line1, const QString& Line2);
  void bDetailsClick();
  bool Detailed() const { return FDetailed; }
  QPushButton* DetailsButton() const { return FDetails; }
  QListWidget* ListBox1() const { return FList; }
  // Shows the details exactly when FDetailed; sizes the dialog to its parts.
  void LayOut();

 private:
  bool FDetailed = false;
  QWidget* FNotDetailed;
  QLabel* FSimpleText;
  QWidget* FButtons;
  QPushButton* FYes;
  QPushButton* FNo;
  QPushButton* FDetails;
  QWidget* FDetailedPanel;
  QListWidget* FList;
};

// 6 when the user confirms, 7 on "Нет", 2 when the window is closed otherwise.
int ConfirmMoveObject(const QString& Text, const QString& Line1, const QString& Line2);

}  // namespace tavex
