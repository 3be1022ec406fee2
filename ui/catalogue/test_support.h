#pragma once
// Test support of the catalogue: a plain card with a name field for the kinds
// whose card is not written yet. (Header only; tests.) The catalogue's
// fixture, which opens the stand-in host, is testing/catalogue_fixture.h.

#include <QPushButton>
#include <QVBoxLayout>

#include "controls/edits/text_edits.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/data_frame_form.h"

namespace tavex::catalogue_test {

// A card with a name field and a save button, for any kind.
class TNameCard : public TDataFrameForm {
 public:
  explicit TNameCard(QWidget* Owner) : TDataFrameForm(QStringLiteral("TTestNameCard"), Owner) {
    auto* layout = new QVBoxLayout(this);
    FName = new TComplexEdit(this);
    FName->setObjectName(QStringLiteral("NameEdit"));
    layout->addWidget(FName);
    auto* save = new QPushButton(QStringLiteral("Записать"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    layout->addWidget(save);
  }
  void InitFrame(ICardHost* Host, const ComPtr<IPowerObject>& Obj, bool Enabled) override {
    TDataFrameForm::InitFrame(Host, Obj, Enabled);
    Load();
  }
  void ReloadFrame() override {
    TDataFrameForm::ReloadFrame();
    Load();
  }
  bool PostFrame() override {
    if (DataObj()) DataObj()->SetName(FName->text());
    return TDataFrameForm::PostFrame();
  }
  TComplexEdit* Name() const { return FName; }

 private:
  void Load() {
    const bool was = Modified();
    FName->setText(DataObj() ? DataObj()->Name() : QString());
    SetModified(was);
  }
  TComplexEdit* FName;
};

}  // namespace tavex::catalogue_test
