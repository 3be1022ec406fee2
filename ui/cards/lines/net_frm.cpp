#include "ui/cards/lines/net_frm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/edits/text_edits.h"
#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/object_cadastre.h"

namespace tavex {

namespace {

struct TClassRow {
  const char* Name;
  const char* Caption;
  int UnomID;
  int Group;
};
// In the order the card reads and writes them: 1 to 5, 12, 6, 7, 8 to 11.
constexpr TClassRow kClasses[] = {
    {"Check1150", "1150 кВ", 1, 0}, {"Check750", "750 кВ", 2, 0}, {"Check500", "500 кВ", 3, 0},
    {"Check330", "330 кВ", 4, 0},   {"Check220", "220 кВ", 5, 0}, {"Check150", "150 кВ", 12, 1},
    {"Check110", "110 кВ", 6, 1},   {"Check35", "35 кВ", 7, 1},   {"Check10", "10 кВ", 8, 2},
    {"Check6", "6 кВ", 9, 2},       {"Check04", "0,4 кВ", 10, 2}, {"Check3", "3 кВ", 11, 2},
};
struct TGroupRow {
  const char* Name;
  const char* Caption;
};
constexpr TGroupRow kGroups[] = {
    {"MainsCheck", "Магистральные"}, {"RegionCheck", "Региональные"}, {"Localcheck", "Районные"}};

IPowerNet* AsNet(IPowerObject* o) { return dynamic_cast<IPowerNet*>(o); }

}  // namespace

TNetFrm::TNetFrm(QWidget* Owner) : TDataFrameForm(QStringLiteral("TNetFrm"), Owner) {
  setObjectName(QStringLiteral("NetFrm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* anchor = new QWidget(this);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  outer->addWidget(anchor);
  SetFaceFloor(anchor, outer, 332, 280);
  auto* layout = new QVBoxLayout(anchor);

  FPageControl = new QTabWidget(anchor);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPageControl);

  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("GeneralPage"));
  auto* grid = new QGridLayout(general);
  grid->addWidget(new QLabel(QStringLiteral("Дисп. наименование:")), 0, 0);
  FNameEdit = new TComplexEdit(general);
  FNameEdit->setObjectName(QStringLiteral("NameEdit"));
  grid->addWidget(FNameEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Главная сеть:")), 1, 0);
  FNetEdit = new TComplexEdit(general);
  FNetEdit->setObjectName(QStringLiteral("NetEdit"));
  FNetEdit->SetButtonShow(true);
  FNetEdit->SetButtonHint(QStringLiteral("Выбор сети, в состав которой входит данная сеть"));
  FNetEdit->SetButtonKeyValue(0x73);  // F4
  FNetEdit->SetEditorEnabled(false);
  FNetEdit->OnButtonClick = [this](TCustomComplexEdit*) { NetEditButtonClick(); };
  grid->addWidget(FNetEdit, 1, 1);

  auto* classes = new QGroupBox(QStringLiteral(" Классы напряжения сети "), general);
  auto* cg = new QGridLayout(classes);
  for (int g = 0; g < 3; ++g) {
    FGroups[g].Box = new QCheckBox(QString::fromUtf8(kGroups[g].Caption), classes);
    FGroups[g].Box->setObjectName(QString::fromLatin1(kGroups[g].Name));
    cg->addWidget(FGroups[g].Box, 0, g);
    QCheckBox* box = FGroups[g].Box;
    QObject::connect(box, &QCheckBox::clicked, this, [this, g](bool) { GroupCheckClick(g); });
  }
  int rows[3] = {1, 1, 1};
  for (const TClassRow& c : kClasses) {
    auto* box = new QCheckBox(QString::fromUtf8(c.Caption), classes);
    box->setObjectName(QString::fromLatin1(c.Name));
    cg->addWidget(box, rows[c.Group]++, c.Group);
    FClassBoxes.append({c.UnomID, box});
    FGroups[c.Group].Members.append(box);
    const int group = c.Group;
    QObject::connect(box, &QCheckBox::toggled, this, [this, group](bool) { UpdateGroup(group); });
  }
  grid->addWidget(classes, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  FPageControl->addTab(general, QStringLiteral("Общие данные"));

  auto* cadastre = new TFrameObjectCadastre;
  FPageControl->addTab(cadastre, QStringLiteral("Кадастр"));

  AddCardButtons(anchor, layout);

  // The fields, in the order PostFrame checks and writes them.
  TCardFields& f = Fields();
  f.ShowPage = [this](int Page) { FPageControl->setCurrentIndex(Page); };
  f.ObjectName = [this](int32_t Id) -> QString {
    if (!DataObj()) return {};
    ComPtr<IPowerInfoSystem> pis = DataObj()->InfoSystem();
    ComPtr<IPowerObject> o = pis ? pis->ObjectByID(Id) : ComPtr<IPowerObject>();
    return o ? o->Name() : QString();
  };
  TCardField name;
  name.Caption = QStringLiteral("Дисп. наименование:");
  name.Kind = cckText;
  name.Control = FNameEdit;
  name.Get = [](IPowerObject* o) -> QVariant { return o->Name(); };
  name.Set = [](IPowerObject* o, const QVariant& v) { o->SetName(v.toString()); };
  name.RequiredMessage = QStringLiteral("Необходимо указать наименование ");
  name.Page = 0;
  f.Add(name);
  TCardField owner;
  owner.Caption = QStringLiteral("Главная сеть:");
  owner.Kind = cckObject;
  owner.Control = FNetEdit;
  owner.Get = [](IPowerObject* o) -> QVariant { return o->OwnerID(); };
  owner.Set = [](IPowerObject* o, const QVariant& v) { o->SetOwnerID(v.toInt()); };
  f.Add(owner);
  for (const auto& [unom, box] : FClassBoxes) {
    TCardField cls;
    cls.Caption = box->text();
    cls.Kind = cckCheck;
    cls.Control = box;
    const int id = unom;
    cls.Get = [id](IPowerObject* o) -> QVariant { return AsNet(o) ? AsNet(o)->Unoms(id) : false; };
    cls.Set = [id](IPowerObject* o, const QVariant& v) {
      if (IPowerNet* n = AsNet(o)) n->SetUnoms(id, v.toBool());
    };
    f.Add(cls);
  }
}

IPowerNet* TNetFrm::Net() const { return AsNet(DataObj()); }

QCheckBox* TNetFrm::ClassBox(int UnomID) const {
  for (const auto& [unom, box] : FClassBoxes)
    if (unom == UnomID) return box;
  return nullptr;
}

void TNetFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  TDataFrameForm::InitFrame(ObjDataForm, Obj, Enabled);
  ReloadFrame();
  FNameEdit->SetEditorEnabled(Enabled);
}

void TNetFrm::ReloadFrame() {
  if (IPowerObject* o = DataObj()) o->Refresh();
  TDataFrameForm::ReloadFrame();
  for (int g = 0; g < 3; ++g) UpdateGroup(g);
}

void TNetFrm::ReloadExtraData() {
  if (IPowerObject* o = DataObj()) {
    SetObjectTag(FNetEdit, o->OwnerID());
    ComPtr<IPowerObject> owner = o->OwnerObject();
    FNetEdit->SetText(owner ? owner->Name() : QString());
  }
  TDataFrameForm::ReloadExtraData();
}

bool TNetFrm::PostFrame() {
  // Text typed over the main network is told before the edit shows the
  // one already stored in the object.
  if (TCardField* owner = Fields().FieldOf(QStringLiteral("NetEdit")); owner && !Fields().CheckTypedText(*owner))
    return false;
  if (IPowerObject* o = DataObj()) {
    SetObjectTag(FNetEdit, o->OwnerID());
    ComPtr<IPowerObject> owner = o->OwnerObject();
    FNetEdit->SetText(owner ? owner->Name() : QString());
  }
  return TDataFrameForm::PostFrame();
}

void TNetFrm::NetEditButtonClick() {
  if (ChooseOwnerNet(FNetEdit, DataObj())) SetModified(true);
}

void TNetFrm::UpdateGroup(int Group) {
  TGroup& g = FGroups[Group];
  int checked = 0;
  for (QCheckBox* b : g.Members) checked += b->isChecked() ? 1 : 0;
  const QSignalBlocker block(g.Box);
  if (checked == 0)
    g.Box->setCheckState(Qt::Unchecked);
  else if (checked == g.Members.size())
    g.Box->setCheckState(Qt::Checked);
  else
    g.Box->setCheckState(Qt::PartiallyChecked);
  // The user's click never makes the grayed state.
  if (g.Box->checkState() != Qt::PartiallyChecked) g.Box->setTristate(false);
}

void TNetFrm::GroupCheckClick(int Group) {
  TGroup& g = FGroups[Group];
  Qt::CheckState state = g.Box->checkState();
  if (state == Qt::PartiallyChecked) state = Qt::Checked;
  for (QCheckBox* b : g.Members) b->setChecked(state == Qt::Checked);
  UpdateGroup(Group);
  SetModified(true);
}

}  // namespace tavex
