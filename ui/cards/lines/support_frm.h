#pragma once
// TSupportFrm: the card of a support of an overhead line (type code 31):
// number, the line or section holding it and its circuit lines, the support
// type with the type's data and drawing, post, anchor plate, crossbar,
// stays, gaps, stubs, knee braces, clearances, its insulators and fittings.
// Loading shows the stored values; the presets of a type (height, anchor
// plate, crossbar, stays, posts) apply only when the user picks a type.

#include <QImage>

#include "ui/cards/base/table_card.h"

namespace tavex {

class TSupportFittingsPage;

// The drawing of a support type from its stored bytes and file type: a
// bitmap (".bmp") or a metafile (".wmf", ".emf") read by the checked
// readers; null for 12 bytes or fewer, another type, or bytes they refuse.
QImage SupportDrawing(const QByteArray& Bytes, const QString& FileType);

class TSupportFrm : public TTableCard {
 public:
  explicit TSupportFrm(QWidget* Owner);
  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadExtraData() override;
  bool PostFrame() override;
  void SaveButtonClick(QObject* Sender) override;

  // The user picked a type: the object takes it and the card its presets.
  void TypeEditChange();
  void ParentEditBoxClick(const QString& BoxName);
  TSupportFittingsPage* FittingsPage() const { return FFittings; }
  const QImage& Drawing() const { return FDrawing; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void SetExtraLines(int32_t CircuitCount);
  void UpdateEnabling();
  QString NoKindsReason(bool Short);
  int32_t ChosenType() const;
  TSupportFittingsPage* FFittings;
  QImage FDrawing;
};

}  // namespace tavex
