#include "ui/cards/protection/defence_param_choice.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/inspector/property_tree.h"
#include "controls/properties/flag_kinds.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/dialogs.h"

namespace tavex {

TDefenceParamChoiceFrm::TDefenceParamChoiceFrm(IPowerDefence* Defence, bool Settings) {
  setObjectName(QStringLiteral("DefenceParamChoiceFrm"));
  setWindowTitle(Settings ? QStringLiteral("Выбор используемых уставок") : QStringLiteral("Выбор используемых параметров"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(231, 193);
  ui::SetFormPosition(this, ui::poOwnerFormCenter);
  auto* layout = new QVBoxLayout(this);
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("Memo"));
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setPlainText((Settings ? QStringLiteral("Отметьте уставки, ") : QStringLiteral("Отметьте дополнительные параметры, ")) +
                     QStringLiteral("\nзначения которых будут задаваться:"));
  memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 3);
  layout->addWidget(memo);
  FList = new TPropertyTree(this);
  FList->setObjectName(QStringLiteral("ParamUsesPropList"));
  layout->addWidget(FList, 1);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const QString& Caption, const char* Name) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(QString::fromLatin1(Name));
    buttons->addWidget(b);
    return b;
  };
  QPushButton* all = button(QStringLiteral("Выбрать все"), "SelectAll");
  QPushButton* none = button(QStringLiteral("Очистить все"), "ClearAll");
  buttons->addStretch(1);
  QPushButton* ok = button(QStringLiteral("ОК"), "Ok");
  QPushButton* cancel = button(QStringLiteral("Отмена"), "Cancel");
  ok->setDefault(true);
  layout->addLayout(buttons);
  connect(all, &QPushButton::clicked, this, [this] { SelectAllClick(); });
  connect(none, &QPushButton::clicked, this, [this] { ClearAllClick(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  TTreeProperties* rows = FList->Properties();
  rows->BeginUpdate();
  const int count = Settings ? Defence->SettingCount() : Defence->AdditionalParamCount();
  for (int i = 0; i < count; ++i) {
    const TVariant index{int32_t(i)};
    const QString name =
        Settings ? Defence->SettingNames(index) : Defence->AdditionalParamDescs(index).ParamName;
    const bool used = Settings ? Defence->SettingUses(index) : Defence->AdditionalParamUses(index);
    rows->AddBoolean(name, used, {i + 1});
  }
  rows->EndUpdate(false);
}

QList<bool> TDefenceParamChoiceFrm::Checked() const {
  QList<bool> checked;
  TTreeProperties* rows = FList->Properties();
  for (int i = 0; i < rows->Count(); ++i)
    if (auto* box = dynamic_cast<TPropertyBoolean*>((*rows)[i])) checked << box->Value();
  return checked;
}

void TDefenceParamChoiceFrm::CheckAll(bool Value) {
  TTreeProperties* rows = FList->Properties();
  rows->BeginUpdate();
  for (int i = 0; i < rows->Count(); ++i)
    if (auto* box = dynamic_cast<TPropertyBoolean*>((*rows)[i])) box->SetValue(Value);
  rows->EndUpdate(true);
}

int ShowDefenceParamChoice(IPowerDefence* Defence, bool Settings) {
  if (!Defence) return QDialog::Rejected;
  TDefenceParamChoiceFrm form(Defence, Settings);
  const int result = ui::ShowModal(form);
  if (result != QDialog::Accepted) return result;
  const QList<bool> checked = form.Checked();
  for (int i = 0; i < checked.size(); ++i) {
    const TVariant index{int32_t(i)};
    if (Settings)
      Defence->SetSettingUses(index, checked[i]);
    else
      Defence->SetAdditionalParamUses(index, checked[i]);
  }
  return result;
}

}  // namespace tavex
