#pragma once
// Multi-row, owner-painted and text rows. Their in-place editors are made by
// the inspector's editor family; the rows hold the values.

#include <QPointer>
#include <QStringList>

#include "controls/properties/properties.h"

namespace tavex {

// A row the user may give 1..20 text rows of height.
class TPropertyMultirow : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyMultirow, TProperty)
 public:
  explicit TPropertyMultirow(TProperties* AParent);
  bool Compound(TProperty* Source) override;
  void GetRowNumberRange(int32_t& MinRowNumber, int32_t& MaxRowNumber) override;
  void Assign(const TProperty* Source) override;

  int32_t MinRowNumber() const { return FMinRowNumber; }
  void SetMinRowNumber(int32_t Value);
  int32_t MaxRowNumber() const { return FMaxRowNumber; }
  void SetMaxRowNumber(int32_t Value);

 private:
  void ClampRowNumber();
  int32_t FMinRowNumber = 3;
  int32_t FMaxRowNumber = 3;
};

using TPropertyGetFocusRectEvent = std::function<void(TPropertyCustom* Prop, QPainter* Canvas, QRect& FocusRect)>;

// A row its owner paints: the value cell, or with SourcePaint the whole row.
class TPropertyCustom : public TPropertyMultirow {
  TAVEX_PROPERTY_CLASS(TPropertyCustom, TPropertyMultirow)
 public:
  using TPropertyMultirow::TPropertyMultirow;
  bool HasValueArea() override { return !SourcePaint; }
  void GetDrawOptions(TTreeDrawOptions& Options) override;
  void AdjustFocusRect(QPainter* Canvas, QRect& FocusRect) override;
  bool DrawsSelectedValue() override { return true; }
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;

  bool SourcePaint = false;
  TPropertyPaintEvent OnPaint;
  TPropertyGetFocusRectEvent OnGetFocusRect;
};

class TPropertyTextCustom : public TProperty {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyTextCustom, TProperty)
 public:
  using TProperty::TProperty;
};

class TPropertyText : public TPropertyTextCustom {
  TAVEX_PROPERTY_CLASS(TPropertyText, TPropertyTextCustom)
 public:
  using TPropertyTextCustom::TPropertyTextCustom;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return FDisplayText.isEmpty() ? FText : FDisplayText; }
  // The drop-down items of the editor; none here.
  virtual void FillComboItems(QStringList& Items) { (void)Items; }
  // Hook after the default item height.
  virtual void MeasureItem(int32_t Index, int32_t& Height) {
    (void)Index;
    (void)Height;
  }

  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  // The user's edit: clears DisplayText, stores the text, reports the change.
  void EditorChange(const QString& EditorText);
  const QString& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const QString& Value) { FDisplayText = Value; }
  QString EditMask;
  int32_t MaxLength = 0;
  bool Interactive = true;
  Qt::Alignment Alignment = Qt::AlignLeft;

 private:
  QString FText;
  QString FDisplayText;
};

class TPropertyTextCombo : public TPropertyText {
  TAVEX_PROPERTY_CLASS(TPropertyTextCombo, TPropertyText)
 public:
  using TPropertyText::TPropertyText;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  void FillComboItems(QStringList& Items) override { Items << FItems; }
  const QStringList& Items() const { return FItems; }
  void SetItems(const QStringList& Value) { FItems = Value; }

 private:
  QStringList FItems;
};

class TPropertyTextComboUser : public TPropertyText {
  TAVEX_PROPERTY_CLASS(TPropertyTextComboUser, TPropertyText)
 public:
  using TPropertyText::TPropertyText;
  // Never merged: such a row is not shown for a multiple selection.
  bool Compound(TProperty*) override { return false; }
  void FillComboItems(QStringList& Items) override {
    if (OnGetItems) OnGetItems(this, Items);
  }
  TOnGetComboItems OnGetItems;
};

class TPropertyMemo : public TPropertyMultirow {
  TAVEX_PROPERTY_CLASS(TPropertyMemo, TPropertyMultirow)
 public:
  using TPropertyMultirow::TPropertyMultirow;
  ~TPropertyMemo() override;
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  // The editor widget comes from the inspector (SetMemoEditorShow); the row owns it.
  void ShowEditor(QWidget* Parent, const QRect& Rect, bool Focus) override;
  void HideEditor() override;
  QObject* Editor() const { return FMemo.data(); }
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return FText; }

  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  void EditorChange(const QString& EditorText);
  int32_t MaxLength = 0;

 private:
  QString FText;
  QPointer<QObject> FMemo;
};

// Makes (when Editor is empty) or reloads the memo's editor and places it.
using TMemoEditorShow = void (*)(TPropertyMemo* Row, QPointer<QObject>& Editor, QWidget* Parent, const QRect& Rect,
                                 bool Focus);
void SetMemoEditorShow(TMemoEditorShow Show);

// The merge of two maximum lengths: equal stays, 0 (no limit) wins, else the larger.
int32_t MergeMaxLength(int32_t A, int32_t B);

}  // namespace tavex
