#include "ui/cards/base/card_fields.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include "controls/edits/complex_edit.h"
#include "controls/edits/numeric_edits.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {
const char* const kTag = "Tag";
}

int32_t ObjectTag(const QWidget* Edit) { return Edit ? Edit->property(kTag).toInt() : 0; }
void SetObjectTag(QWidget* Edit, int32_t Id) {
  if (Edit) Edit->setProperty(kTag, Id);
}

int32_t SetChosenObject(QWidget* Edit, int32_t ChosenID, IPowerInfoSystem* Info) {
  if (ChosenID == -1) return ObjectTag(Edit);
  ComPtr<IPowerObject> chosen = Info && ChosenID > 0 ? Info->ObjectByID(ChosenID) : ComPtr<IPowerObject>();
  const int32_t tag = chosen && chosen->Id() > 0 ? ChosenID : -1;
  SetObjectTag(Edit, tag);
  const QString name = tag > 0 ? chosen->Name() : QString();
  if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Edit))
    edit->SetText(name);
  else if (auto* line = dynamic_cast<QLineEdit*>(Edit))
    line->setText(name);
  return tag;
}

int32_t OwnerVoltageClass(IPowerObject* Object) {
  ComPtr<IPowerObject> owner = Object ? Object->OwnerObject() : ComPtr<IPowerObject>();
  if (!owner) return 0;
  if (const int32_t unom = owner->UnomID()) return unom;
  ComPtr<IPowerObject> upper = owner->OwnerObject();
  return upper ? upper->UnomID() : 0;
}

TCardField& TCardFields::Add(TCardField Field) {
  FFields.append(std::move(Field));
  FLoaded.append(QVariant());
  Hook(FFields.last());
  if (!FFields.last().Hint.isEmpty() && FFields.last().Control) FFields.last().Control->setToolTip(FFields.last().Hint);
  return FFields.last();
}

// Every field the card writes marks it on a user's edit; setting a control
// from code does not (the engine loads with FLoading set, and the edits'
// own setters are silent).
void TCardFields::Hook(TCardField& Field) {
  if (Field.FilterOnly || !Field.Control) return;
  auto mark = [this] {
    if (!FLoading && OnModified) OnModified();
  };
  if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control)) {
    TNotifyEvent previous = edit->OnChange;
    edit->OnChange = [previous, mark](TCustomComplexEdit* Sender) {
      if (previous) previous(Sender);
      mark();
    };
  } else if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) {
    QObject::connect(box, &QAbstractButton::toggled, box, [mark](bool) { mark(); });
  } else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control)) {
    QObject::connect(line, &QLineEdit::textEdited, line, [mark](const QString&) { mark(); });
  }
}

QVariant TCardFields::ControlValue(const TCardField& Field) {
  switch (Field.Kind) {
    case cckText:
      if (auto* edit = dynamic_cast<QLineEdit*>(Field.Control)) return edit->text();
      return QString();
    case cckCheck:
      if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) return box->isChecked();
      return false;
    case cckObject:
      return ObjectTag(Field.Control);
    case cckInteger:
      if (auto* edit = dynamic_cast<TCustomIntegerEdit*>(Field.Control)) return edit->Value();
      return 0;
  }
  return {};
}

void TCardFields::SetControlValue(const TCardField& Field, const QVariant& Value) {
  const bool loading = FLoading;
  FLoading = true;
  switch (Field.Kind) {
    case cckText:
      if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control))
        edit->SetText(Value.toString());
      else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control))
        line->setText(Value.toString());
      break;
    case cckCheck:
      if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) box->setChecked(Value.toBool());
      break;
    case cckObject: {
      const int32_t id = Value.toInt();
      SetObjectTag(Field.Control, id);
      const QString name = id > 0 && ObjectName ? ObjectName(id) : QString();
      if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control))
        edit->SetText(name);
      else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control))
        line->setText(name);
      break;
    }
    case cckInteger:
      if (auto* edit = dynamic_cast<TCustomIntegerEdit*>(Field.Control)) edit->SetValue(Value.toInt());
      break;
  }
  FLoading = loading;
}

void TCardFields::Reload(IPowerObject* Object) {
  FLoading = true;
  for (int i = 0; i < FFields.size(); ++i) {
    const TCardField& f = FFields[i];
    FLoaded[i] = f.Get ? f.Get(Object) : QVariant();
    SetControlValue(f, FLoaded[i]);
  }
  FLoading = false;
}

bool TCardFields::Post(IPowerObject* Object) {
  for (const TCardField& f : FFields) {
    if (f.RequiredMessage.isEmpty()) continue;
    const QVariant v = ControlValue(f);
    const bool missing = f.Kind == cckObject ? v.toInt() <= 0 : f.Kind == cckText && v.toString().isEmpty();
    if (!missing) continue;
    ui::MessageDlg(f.RequiredMessage, ui::mtError, ui::mbOKOnly);
    if (f.Page >= 0 && ShowPage) ShowPage(f.Page);
    if (f.Control) f.Control->setFocus();
    return false;
  }
  for (int i = 0; i < FFields.size(); ++i) {
    const TCardField& f = FFields[i];
    if (!f.Set) continue;
    const QVariant v = ControlValue(f);
    if (v == FLoaded[i]) continue;
    f.Set(Object, v);
    FLoaded[i] = v;
  }
  return true;
}

}  // namespace tavex
