/*
 * Builds a card from its face and row table and wraps the base form's load and save with the parts
 * the table does not cover. A load runs in a fixed order: the object's refresh if asked for,
 * BeforeLoad, the fields, the comment, AfterLoad, the address, then the typical data page. The
 * address edit, net chooser and comment memo are optional and do nothing until a card hooks them
 * in. The memo is not a table field, so its last saved text is kept in FSavedComment and compared
 * in OwnEditsChanged.
 */
#include "ui/cards/base/table_card.h"

#include <QLineEdit>

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "controls/edits/text_edits.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_services.h"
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
  // A new object has no row to read again: what is set on it stays.
  if (FRefresh)
    if (IPowerObject* o = DataObj(); o && o->Id() > 0) o->Refresh();
  // This has to precede the field load, since the lists the fields select from may depend on what
  // the card sets here.
  BeforeLoad();
  TDataFrameForm::ReloadFrame();
  ShowComment();
  AfterLoad();
  ShowAddress();
  RebuildTypical();
}

void TTableCard::ReloadExtraData() {
  if (!FNetEdit.isEmpty()) ShowOwner(FNetEdit);
  ShowComment();
  TDataFrameForm::ReloadExtraData();
}

bool TTableCard::PostFrame() {
  if (!FNetEdit.isEmpty()) {
    // Text typed over the chosen net is told before the edit shows the
    // owner again.
    if (TCardField* net = Field(FNetEdit); net && !Fields().CheckTypedText(*net)) return false;
    ShowOwner(FNetEdit);
  }
  return TDataFrameForm::PostFrame();
}

QPlainTextEdit* TTableCard::AddCommentMemo(int Page, const QString& Caption, const char* Name) {
  // A card without tabs counts as one page. If the page has no grid layout, no memo is made and
  // the caller gets null.
  QWidget* page = FWidgets.PageControl ? FWidgets.PageControl->widget(Page) : this;
  auto* grid = dynamic_cast<QGridLayout*>(page ? page->layout() : nullptr);
  if (!grid) return nullptr;
  FCommentMemo = new QPlainTextEdit(page);
  FCommentMemo->setObjectName(QString::fromLatin1(Name));
  FCommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The grid's closing stretch moves below the memo.
  grid->setRowStretch(grid->rowCount() - 1, 0);
  AddFormRow(grid, Caption, FCommentMemo);
  LimitMemoToColumn(FCommentMemo, QStringLiteral("Объект.Примечание"));
  QObject::connect(FCommentMemo, &QPlainTextEdit::textChanged, this, [this] {
    // A redisplay of the stored comment also raises textChanged; without this guard it would be
    // written back as if the user had typed it.
    if (FLoadingMemo || !DataObj()) return;
    DataObj()->SetComment(FCommentMemo->toPlainText());
    // Like a field: a text edited back (Ctrl+Z) leaves nothing to save.
    FieldEdited();
  });
  return FCommentMemo;
}

bool TTableCard::OwnEditsChanged() const { return FCommentMemo && FCommentMemo->toPlainText() != FSavedComment; }

void TTableCard::SetModified(bool Value) {
  // Clearing the mark takes the memo's present text as saved, so OwnEditsChanged turns false.
  if (!Value && FCommentMemo) FSavedComment = FCommentMemo->toPlainText();
  TDataFrameForm::SetModified(Value);
}

void TTableCard::ShowComment() {
  if (!FCommentMemo || !DataObj()) return;
  FLoadingMemo = true;
  FCommentMemo->setPlainText(DataObj()->Comment());
  FLoadingMemo = false;
  // While the card has unsaved edits the reference text stays, so showing the comment again midway
  // does not hide a change that still has to be saved.
  if (!Modified()) FSavedComment = FCommentMemo->toPlainText();
}

void TTableCard::HookAddressEdit(const QString& EditName, std::function<ComPtr<IBaseAddress>()> Address) {
  auto* edit = dynamic_cast<TComplexEdit*>(Control(EditName));
  if (!edit) return;
  FAddressEdit = EditName;
  FAddress = std::move(Address);
  edit->SetButtonHint(QStringLiteral("Задать параметры поиска адреса"));
  edit->SetButtonKeyValue(0x73);  // F4
  edit->OnButtonClick = [this](TCustomComplexEdit*) { AddressEditButtonClick(); };
  // The address is written in its own window only: the field takes no
  // typing, and says where the address is changed.
  edit->QLineEdit::setReadOnly(true);
  edit->setPlaceholderText(QStringLiteral("Адрес задаётся кнопкой справа (F4)"));
  edit->setToolTip(QStringLiteral("Адрес не вводится здесь: кнопка справа или F4 открывает окно адреса"));
}

void TTableCard::ShowAddress() {
  if (!FAddress) return;
  // The address is asked for anew at each show; a null one empties the edit.
  ComPtr<IBaseAddress> address = FAddress();
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(FAddressEdit))) edit->SetText(address ? address->FullView() : QString());
}

// The address window edits the stored address; a cancelled window changes
// nothing.
void TTableCard::AddressEditButtonClick() {
  ComPtr<IBaseAddress> address = FAddress ? FAddress() : ComPtr<IBaseAddress>();
  if (!address) return;
  if (DictionaryWindows().EditAddress(address->AddressID()) == -1) return;
  // The window works on the stored address by its id, so this object has to be read again before
  // its text is shown.
  address->Refresh();
  ShowAddress();
  SetModified(true);
}

void TTableCard::HookNetChooser(const QString& EditName, const QString& Hint, bool KeepOnZero) {
  auto* edit = dynamic_cast<TComplexEdit*>(Control(EditName));
  if (!edit) return;
  FNetEdit = EditName;
  edit->SetButtonHint(Hint);
  edit->SetButtonKeyValue(0x73);  // F4
  edit->OnButtonClick = [this, edit, KeepOnZero](TCustomComplexEdit*) {
    if (ChooseOwnerNet(edit, DataObj(), KeepOnZero)) SetModified(true);
  };
}

void TTableCard::ShowOwner(const QString& EditName) {
  if (TCardField* f = Field(EditName))
    if (IPowerObject* o = DataObj()) Fields().SetControlValue(*f, o->OwnerID());
}

void TTableCard::RebuildTypical() {
  if (!FWidgets.PropList) return;
  // The rows are closed and made read-only when data goes out of scope, after FillTypical has
  // returned.
  TTypicalData data(FWidgets.PropList);
  FillTypical(data);
}

}  // namespace tavex
