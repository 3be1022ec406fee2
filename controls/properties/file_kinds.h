#pragma once
// File names, folders, computers, pictures and bytes.

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include "controls/properties/text_kinds.h"

namespace tavex {

class TPropertyFileName : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyFileName, TProperty)
 public:
  using TProperty::TProperty;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  // More than one name: the comma text of the list; else the name.
  QString AsString() const override;
  // The editor's list: applied and reported, changed or not.
  void EditorModified(const QStringList& Names);

  QString FileName() const { return FFileNames.isEmpty() ? QString() : FFileNames.first(); }
  void SetFileName(const QString& Value);
  const QStringList& FileNames() const { return FFileNames; }
  void SetFileNames(const QStringList& Value);
  TFilenameStyle Style = fnsOpen;
  QString DefaultExt;
  QString Filter;
  int32_t FilterIndex = 1;
  QString InitialDir;
  TOpenOptions DialogOptions = ofHideReadOnly | ofEnableSizing;
  QString DialogTitle;

 private:
  QStringList FFileNames;
};

// The platform's comma text: names with a blank, control character, comma or
// double quote are quoted, inner quotes doubled.
QString CommaText(const QStringList& Names);

// The browse dialogs of the folder and computer rows: Execute answers true
// and the chosen value when the user chose one. The inspector installs them.
using TFolderBrowse =
    std::function<bool(const QString& Instruction, const QString& Root, const QString& Folder, QString& Chosen)>;
using TComputerBrowse = std::function<bool(const QString& Instruction, const QString& Computer, QString& Chosen)>;
void SetFolderBrowse(TFolderBrowse Browse);
void SetComputerBrowse(TComputerBrowse Browse);

class TPropertyFolderComputer : public TPropertyTextCustom {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyFolderComputer, TPropertyTextCustom)
 public:
  using TPropertyTextCustom::TPropertyTextCustom;
  // The text editor's completed modification.
  virtual void EditModified(const QString& EditorText) = 0;
};

class TPropertyFolder : public TPropertyFolderComputer {
  TAVEX_PROPERTY_CLASS(TPropertyFolder, TPropertyFolderComputer)
 public:
  explicit TPropertyFolder(TProperties* AParent);
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return Folder; }
  void EditModified(const QString& EditorText) override;
  QString Folder;
  QString Instruction;
  QString Root;
};

class TPropertyComputer : public TPropertyFolderComputer {
  TAVEX_PROPERTY_CLASS(TPropertyComputer, TPropertyFolderComputer)
 public:
  explicit TPropertyComputer(TProperties* AParent);
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return Computer; }
  void EditModified(const QString& EditorText) override;
  QString Computer;
  QString Instruction;
};

class TPropertyPicture : public TPropertyMultirow {
  TAVEX_PROPERTY_CLASS(TPropertyPicture, TPropertyMultirow)
 public:
  using TPropertyMultirow::TPropertyMultirow;
  bool DrawsSelectedValue() override { return true; }
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  void Assign(const TProperty* Source) override;
  // The target rectangle of the picture in a cell: proportions kept, at the top left.
  static QRect FitRect(const QSize& Picture, const QRect& Cell);

  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& Value) { FPicture = Value; }
  void Clear();
  void Copy() const;
  void Cut();
  // Raises when the clipboard holds no picture; the row is left unchanged then.
  void Paste();

 private:
  QImage FPicture;
};

class TPropertyBinary : public TPropertyMultirow {
  TAVEX_PROPERTY_CLASS(TPropertyBinary, TPropertyMultirow)
 public:
  using TPropertyMultirow::TPropertyMultirow;
  bool DrawsSelectedValue() override { return true; }
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  void Assign(const TProperty* Source) override;
  // The hex dump lines that fit a cell of Height pixels (10 pixels a line).
  QStringList DumpLines(int32_t Height) const;

  const QByteArray& Binary() const { return FBinary; }
  void SetBinary(const QByteArray& Value) { FBinary = Value; }

 private:
  QByteArray FBinary;
};

}  // namespace tavex
