#pragma once
// The plain-text editor TPropertyTree shows for TPropertyMemo rows.

#include <QPlainTextEdit>

#include "controls/properties/text_kinds.h"

namespace tavex {

class TMemoInProperty : public QPlainTextEdit {
 public:
  TMemoInProperty(TPropertyMemo* Property, QWidget* Parent);
  // Shows Text without reporting it back as an edit.
  void Load(const QString& Text, int32_t MaxLength);
  TPropertyMemo* Property() const { return FProperty; }

 protected:
  bool event(QEvent* Event) override;

 private:
  void TextEdited();
  TPropertyMemo* FProperty;
  int32_t FMaxLength = 0;
  bool FLoading = false;
};

// Lets TPropertyMemo rows make their editors (TPropertyTree installs it).
void InstallMemoEditor();

}  // namespace tavex
