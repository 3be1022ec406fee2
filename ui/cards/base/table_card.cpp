#include "ui/cards/base/table_card.h"

#include "controls/edits/complex_edit.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

TTableCard::TTableCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
                       bool Refresh)
    : TDataFrameForm(ClassName, Owner), FRefresh(Refresh) {
  FWidgets = BuildCardFace(this, Face, Rows);
  for (const TCardRow& row : Rows)
    if (row.Flags & crTypical)
      if (TCardField* f = Field(QString::fromUtf8(row.Name))) f->OnChange = [this] { RebuildTypical(); };
}

QWidget* TTableCard::Control(const QString& Name) const { return findChild<QWidget*>(Name); }

void TTableCard::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  TDataFrameForm::InitFrame(ObjDataForm, Obj, Enabled);
  ReloadFrame();
  if (auto* name = dynamic_cast<TCustomComplexEdit*>(NameEdit())) name->SetEditorEnabled(Enabled);
}

void TTableCard::ReloadFrame() {
  if (FRefresh)
    if (IPowerObject* o = DataObj()) o->Refresh();
  BeforeLoad();
  TDataFrameForm::ReloadFrame();
  AfterLoad();
  RebuildTypical();
}

void TTableCard::RebuildTypical() {
  if (!FWidgets.PropList) return;
  TTypicalData data(FWidgets.PropList);
  FillTypical(data);
}

}  // namespace tavex
