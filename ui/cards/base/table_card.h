#pragma once
// TTableCard: a card made from its description table (card_face.h). It
// builds the face, loads and writes the fields through the card base, and
// keeps the "Типовые данные" page of the chosen type: a card fills it in
// FillTypical, and it is rebuilt after each load and each change of a field
// whose OnChange is RebuildTypical.

#include "ui/cards/base/card_face.h"
#include "ui/cards/base/data_frame_form.h"

namespace tavex {

class TTypicalData;

class TTableCard : public TDataFrameForm {
 public:
  // Refresh: the object is re-read from the database before each load.
  TTableCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
             bool Refresh);

  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadFrame() override;

  QTabWidget* PageControl() const { return FWidgets.PageControl; }
  TPropertyTree* PropList() const { return FWidgets.PropList; }
  // The control of that object name.
  QWidget* Control(const QString& Name) const;
  TCardField* Field(const QString& ControlName) { return Fields().FieldOf(ControlName); }

  // Refills the typical data page (nothing without one); marks nothing.
  void RebuildTypical();

 protected:
  // Before the fields load: a card sets what its lists depend on.
  virtual void BeforeLoad() {}
  // After the fields loaded.
  virtual void AfterLoad() {}
  virtual void FillTypical(TTypicalData& Data) { (void)Data; }
  TCardFaceWidgets FWidgets;

 private:
  bool FRefresh;
};

}  // namespace tavex
