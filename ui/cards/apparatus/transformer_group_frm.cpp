/*
 * Builds the cards for a group of current transformers and a group of voltage transformers: a few
 * edit rows above a list with one line per member. The shared constructor lets the table card base
 * create the rows, then adds the list to the same grid. Each load refills that list from the
 * loaded object's children of the member type, and the concrete card supplies the last column
 * through CheckText. The voltage card also has a button that needs a stored object, so its state
 * is set again after both loading and saving.
 */
#include "ui/cards/apparatus/transformer_group_frm.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include "objects/typelib/interfaces.h"
#include "core/widgets/header_widths.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/system/datetime.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/protection/object_defences.h"

namespace tavex {

namespace trans_group_rows {

using G = IPowerCurrentTransGroup;

const TCardFace kCurrentFace{"CurrentTransGroupFrm", 420, 300, {{"", "CommonSheet"}}};
const TCardFace kVoltageFace{"VoltageTransGroupFrm", 420, 240, {{"", "CommonSheet"}}};

// Every winding row picks from the same lookup table, so a row passes in only its caption, control
// name and accessors.
constexpr TCardRow Scheme(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set,
          .Table = "Справочник_схем_обмоток_ТТ", .Key = "Код_схемы_обмотки", .Texts = "Описание"};
}

// The constructor looks up "NameEdit" and "ModelsEdit" by these names, so a renamed row must be
// renamed there too. The models row has no Set.
const TCardRow kCurrentRows[] = {
    NameRow(0),
    // Shown only: the members' models.
    {.Caption = "Марки ТТ:", .Name = "ModelsEdit", .Kind = cckText, .Get = MemberGet<&IPowerEquipment::ModelString>},
    InColumn(Scheme("Схема включения обмотки 1:", "SchEdit1", MemberGet<&G::WindingScheme1ID>, MemberSet<&G::SetWindingScheme1ID>),
             "Группа_ТТ.Код_схемы_обмотки_1"),
    InColumn(Scheme("Обмотка 2:", "SchEdit2", MemberGet<&G::WindingScheme2ID>, MemberSet<&G::SetWindingScheme2ID>),
             "Группа_ТТ.Код_схемы_обмотки_2"),
    InColumn(Scheme("Обмотка 3:", "SchEdit3", MemberGet<&G::WindingScheme3ID>, MemberSet<&G::SetWindingScheme3ID>),
             "Группа_ТТ.Код_схемы_обмотки_3"),
    InColumn(Scheme("Обмотка 4:", "SchEdit4", MemberGet<&G::WindingScheme4ID>, MemberSet<&G::SetWindingScheme4ID>),
             "Группа_ТТ.Код_схемы_обмотки_4"),
    InColumn(Scheme("Обмотка 5:", "SchEdit5", MemberGet<&G::WindingScheme5ID>, MemberSet<&G::SetWindingScheme5ID>),
             "Группа_ТТ.Код_схемы_обмотки_5"),
};

// The name row cannot be dropped, since the constructor finds the page through its control.
const TCardRow kVoltageRows[] = {NameRow(0)};

}  // namespace trans_group_rows

// Values below 1 count as no date, so 0 and 0.75 both give an empty cell. The time is added only
// when it isn't midnight.
QString GroupDateText(double Date) {
  if (Date < 1) return QString();
  const QDateTime at = DateTimeToQDateTime(Date);
  const QLocale locale;
  QString text = locale.toString(at.date(), QLocale::ShortFormat);
  if (at.time() != QTime(0, 0)) text += QLatin1Char(' ') + locale.toString(at.time(), QLocale::ShortFormat);
  return text;
}

TTransGroupCard::TTransGroupCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face,
                                 std::span<const TCardRow> Rows, PowerObjectTypesConstants MemberType)
    : TTableCard(ClassName, Owner, Face, Rows, false), FMemberType(MemberType) {
  // The list must share the page and grid of the rows, and the name field's parent leads to both.
  // The static_cast relies on that page having a QGridLayout.
  QWidget* page = Control(QStringLiteral("NameEdit"))->parentWidget();
  auto* grid = static_cast<QGridLayout*>(page->layout());
  grid->setRowStretch(grid->rowCount() - 1, 0);
  FPhaseList = new QTreeWidget(page);
  FPhaseList->setObjectName(QStringLiteral("rgPhaseList"));
  FPhaseList->setHeaderLabels({QStringLiteral("Фаза"), QStringLiteral("Заводской №"), QStringLiteral("Инвентарный №"),
                               QStringLiteral("Дата изготовления"), QStringLiteral("Дата ввода в эксплуатацию"),
                               QStringLiteral("Дата поверки")});
  // One width per header label; the loop bound of 6 must change along with both.
  const int widths[] = {100, 100, 100, 120, 120, 100};
  for (int c = 0; c < 6; ++c) FPhaseList->setColumnWidth(c, widths[c]);
  WidenSectionsToCaptions(FPhaseList->header());
  FPhaseList->setRootIsDecorated(false);
  FPhaseList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // rowCount() is read before the insertion here and after it on the next line. With 7 rows the
  // list goes into row 7, the count becomes 8, and the stretch lands on row 7 again, giving the
  // list the spare height.
  grid->addWidget(FPhaseList, grid->rowCount(), 0, 1, 3);
  grid->setRowStretch(grid->rowCount() - 1, 1);
  if (auto* models = dynamic_cast<TCustomComplexEdit*>(Control(QStringLiteral("ModelsEdit")))) models->SetReadOnly(true);
}

// A group without a positive id leaves the list empty. Updates are switched off during the refill,
// so an early return added here must switch them on again.
void TTransGroupCard::AfterLoad() {
  FPhaseList->setUpdatesEnabled(false);
  FPhaseList->clear();
  if (IPowerObject* group = DataObj(); group && group->Id() > 0) {
    group->RefreshChildren();
    const int32_t count = group->ChildrenCount(FMemberType);
    for (int32_t i = 0; i < count; ++i) {
      // The ComPtr holds the member for this pass; the interface pointers cast from it are
      // borrowed and must not outlive it.
      ComPtr<IPowerObject> member = group->Children(FMemberType, i);
      auto* equipment = dynamic_cast<IPowerEquipment*>(member.get());
      if (!equipment) continue;
      QString phase;
      if (auto* c = dynamic_cast<IPowerCurrentTransformer*>(member.get()))
        phase = c->Phase();
      else if (auto* v = dynamic_cast<IPowerVoltageTransformer*>(member.get()))
        phase = v->Phase();
      // Constructing the item with the tree as parent appends it and hands over ownership; clear()
      // deletes it on the next load.
      new QTreeWidgetItem(FPhaseList, {QStringLiteral("Фаза ") + phase, equipment->FactoryNumber(),
                                       member->InventoryNumber(), GroupDateText(equipment->MadeDate()),
                                       GroupDateText(member->GetCreationDate()), CheckText(member.get())});
    }
  }
  FPhaseList->setUpdatesEnabled(true);
}

TCurrentTransGroupFrm::TCurrentTransGroupFrm(QWidget* Owner)
    : TTransGroupCard(QStringLiteral("TCurrentTransGroupFrm"), Owner, trans_group_rows::kCurrentFace,
                      trans_group_rows::kCurrentRows, potCurrentTransformer) {}

// The type's check period, a number of years.
QString TCurrentTransGroupFrm::CheckText(IPowerObject* Member) {
  auto* ct = dynamic_cast<IPowerCurrentTransformer*>(Member);
  return ct ? QString::number(ct->CurrentTransType().CheckPeriod) : QString();
}

TVoltageTransGroupFrm::TVoltageTransGroupFrm(QWidget* Owner)
    : TTransGroupCard(QStringLiteral("TVoltageTransGroupFrm"), Owner, trans_group_rows::kVoltageFace,
                      trans_group_rows::kVoltageRows, potVoltageTransformer) {
  FDefences = new QPushButton(QStringLiteral("УРЗА..."), this);
  FDefences->setObjectName(QStringLiteral("DefencesButton"));
  FWidgets.Buttons->insertWidget(0, FDefences);
  // The object is read at click time, so the button follows whatever the card holds then.
  QObject::connect(FDefences, &QPushButton::clicked, this, [this] {
    if (DataObj() && DataObj()->Id() > 0) ShowObjectDefences(DataObj());
  });
}

void TVoltageTransGroupFrm::AfterLoad() {
  TTransGroupCard::AfterLoad();
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

// Saving can change whether the object has a positive id, so the button is checked again once the
// base has finished.
void TVoltageTransGroupFrm::SaveButtonClick(QObject* Sender) {
  TTransGroupCard::SaveButtonClick(Sender);
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

// The end of the latest verification work, empty without one.
QString TVoltageTransGroupFrm::CheckText(IPowerObject* Member) {
  ComPtr<IPowerWork> check = Member->GetLastWork(WorkClassesConstants(10));
  return check ? QLocale().toString(DateTimeToQDateTime(double(check->EndDateReal())).date(), QLocale::ShortFormat)
               : QString();
}

}  // namespace tavex
