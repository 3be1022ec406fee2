#pragma once
// The input-mask editor: an edit mask in the "mask;save;blank" form, the
// sample masks (built in, or loaded from a ".dem" file of "name | sample |
// mask" lines) and a test field that takes the mask.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavex {

// The parts of an edit mask: the mask before its first field separator ";"
// (a "\;" is a literal), whether formatting characters are stored (the
// second part is not "0"), and the blank character (third part, else "_").
QString EditMaskPart(const QString& Mask);
bool EditMaskSaveLiterals(const QString& Mask);
QChar EditMaskBlank(const QString& Mask);
// Mask part + ";" + "1" or "0" + ";" + the first character of Blanks, or the
// mask's own blank character when Blanks is empty.
QString ComposeEditMask(const QString& Mask, bool SaveLiterals, const QString& Blanks);
// The mask of a sample line: the text after the second "|", one blank after
// it skipped; empty for a line without two "|".
QString GetSampleMask(const QString& Line);
// Value laid into the mask's character positions, literals in between.
QString FormatMaskText(const QString& Mask, const QString& Value);
// The same mask in Qt's input-mask form, for a line edit.
QString QtInputMask(const QString& Mask);
// The thirteen built-in sample lines.
QStringList DefaultMaskSamples();
// The sample lines of a file (empty lines dropped); raises "Неверная маска"
// for a line without a mask, the last one too.
QStringList ReadMaskSamples(const QString& FileName);

class TMaskEditForm : public QDialog {
 public:
  explicit TMaskEditForm(QWidget* Parent = nullptr);

  QLineEdit* InputMask;
  QListWidget* Samples;
  QLineEdit* TestEdit;
  QLineEdit* Blanks;
  QCheckBox* SaveMaskCheck;
  QPushButton* LoadButton;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // Replaces the samples with those of the file; the list is kept on error.
  void LoadMaskSamples(const QString& FileName);
  void SetSamples(const QStringList& Lines);
  // The x where a sample's caption column ends.
  static constexpr int CaptionColumnEnd = 230;

 private:
  void InputMaskChange();
  void BlanksOrSaveChange();
  void SampleChosen();
  void LoadClick();
  bool FInEditChange = false;
};

// Opens the editor on Mask; the edited mask on OK, EAbort otherwise.
QString ShowEditMaskEditor(const QString& Mask);

}  // namespace tavex
