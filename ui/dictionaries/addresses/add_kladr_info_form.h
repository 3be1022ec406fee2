#pragma once
// "Добавление информации из КЛАДР": the classifier's locality tree, loaded
// level by level as it opens, where the user marks the localities whose rows
// and streets are imported.

#include <QDialog>
#include <memory>
#include <vector>

#include "ui/dictionaries/addresses/kladr_classifier.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QPushButton;
class QProgressBar;
class QWidget;

namespace tavex {

class TAddKLADRInfoFrm : public QDialog {
 public:
  TAddKLADRInfoFrm(const TKladrClassifier& Classifier, QWidget* Parent = nullptr);
  ~TAddKLADRInfoFrm() override;

  // Checks the folder and its files (raising before any window is shown),
  // writes the kinds, and shows the window modally.
  static void Show(const QString& KLADRPath, QWidget* Owner = nullptr);

  QTreeWidget* LocalitiesTreeView() const { return FTree; }
  // Marks or unmarks a node as a click on it does.
  void SetMarked(QTreeWidgetItem* Node, bool Marked);
  void AddButtonClick();

 private:
  void LoadLevel(QTreeWidgetItem* Parent);
  void Expand(QTreeWidgetItem* Node);
  void SetChildrenState(QTreeWidgetItem* Node, bool Marked);
  void NodeChanged(QTreeWidgetItem* Node);
  void ShowNode(QTreeWidgetItem* Node);
  TKladrNode& NodeOf(QTreeWidgetItem* Item);

  const TKladrClassifier& FClassifier;
  std::vector<TKladrNode> FItems;
  QTreeWidget* FTree = nullptr;
  QLabel* FCodeLabel = nullptr;
  QPushButton* FProcessChildrenButton = nullptr;
  QWidget* FProgressPanel = nullptr;
  QLabel* FCountLabel = nullptr;
  QProgressBar* FProgressBar = nullptr;
  bool FUpdating = false;
};

}  // namespace tavex
