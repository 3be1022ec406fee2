#pragma once
// The progress window of long operations: caption, explanatory text, status
// line, bar and a Cancel button. Not modal: the operation runs on the UI
// thread, lets pending events through between its steps and reads
// BreakFlag at its own checkpoints. One instance lives as long as the module.

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

namespace tavex {

class TTextLabel;
namespace ui {
class TImageList;
}

class TProgress : public QWidget {
  Q_OBJECT

 public:
  explicit TProgress(QWidget* Parent = nullptr);
  ~TProgress() override;

  // Clears the break flag, sets the texts and the bar (maximum, position 0)
  // and shows the window; on a shown window it starts over.
  void BeginProgress(const QString& ACaption, const QString& AText, const QString& AStatus, int AMaxPosition,
                     int AIconIndex, int AImageIndex);
  // Clears the break flag and hides the window.
  void EndProgress();

  QString GetText() const;
  void SetText(const QString& Value);
  QString GetStatus() const;
  void SetStatus(const QString& Value);
  int GetPosition() const;
  // A position beyond the maximum shows a full bar.
  void SetPosition(int Value);
  bool BreakFlag() const { return FBreakFlag; }

  // The Cancel button: the flag is set, the window stays until the operation
  // ends it.
  void Button1Click();

  QPushButton* Button1() const { return FButton1; }
  QProgressBar* ProgressBar() const { return FProgressBar; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void PlaceControls();

  QLabel* FImage = nullptr;
  QLabel* FMemo = nullptr;
  QProgressBar* FProgressBar = nullptr;
  TTextLabel* FTextLabel = nullptr;
  QFrame* FBevel1 = nullptr;
  QPushButton* FButton1 = nullptr;
  std::unique_ptr<ui::TImageList> FBigImageList;
  bool FBreakFlag = false;
};

}  // namespace tavex
