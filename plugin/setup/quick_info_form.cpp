/*
 * Builds and shows a modal dialog that sums up one power object: type with voltage, name, model or
 * transformer ratings, owners and creation date. ShowQuickInfo creates the form, has Fill load the
 * values, then runs it. The constructor lays out the rows at fixed coordinates with the optional
 * ones hidden; Fill reveals those that have data, and each revealed row makes the dialog taller.
 * No layout manager is involved, so the helpers that change the size also move the close button.
 * Widening comes last, because it measures the finished texts.
 */
#include "plugin/setup/quick_info_form.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/images/tavex_images.h"
#include "core/storage/storage.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/helptopics/help_routing.h"

namespace tavex {

namespace {

// Distance between rows; the tops used below (18, 40, 62, 84, 106) follow it, so a change here has
// to be carried into them.
constexpr int kRowStep = 22;
constexpr int kLabelLeft = 12;
constexpr int kValueLeft = 112;
constexpr int kValueWidth = 260;
constexpr int32_t kQuickInfoImage = 206;

// The flag picks the column: captions take the 100 pixels from 12 to 112, values start at 112. The
// parent widget owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int top, bool value) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(value ? kValueLeft : kLabelLeft, top, value ? kValueWidth : kValueLeft - kLabelLeft, 17);
  return label;
}

// The platform's default number text: as short as exact, the module's
// decimal separator.
QString NumberText(double Value) {
  // QString::number writes a point whatever the locale, so replacing that one character is enough:
  // 0.4 becomes "0,4" where the separator is a comma.
  QString text = QString::number(Value, 'g', 15);
  return text.replace(QLatin1Char('.'), PowerFormatSettings().DecimalSeparator);
}

}  // namespace

TQuickInfoForm::TQuickInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QuickInfoForm"));
  setWindowTitle(QStringLiteral("Краткая информация"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  GroupBox1 = new QGroupBox(QStringLiteral(" Объект "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 4, kValueLeft + kValueWidth + 16, 134);
  Label1 = MakeLabel(GroupBox1, "Label1", QStringLiteral("Тип объекта:"), 18, false);
  TypeLabel = MakeLabel(GroupBox1, "TypeLabel", QString(), 18, true);
  Label2 = MakeLabel(GroupBox1, "Label2", QStringLiteral("Наименование:"), 40, false);
  NameLabel = MakeLabel(GroupBox1, "NameLabel", QString(), 40, true);
  Label3 = MakeLabel(GroupBox1, "Label3", QStringLiteral("Марка:"), 62, false);
  ModelLabel = MakeLabel(GroupBox1, "ModelLabel", QString(), 62, true);
  Label4 = MakeLabel(GroupBox1, "Label4", QStringLiteral("Владелец:"), 84, false);
  OwnerLabel = MakeLabel(GroupBox1, "OwnerLabel", QString(), 84, true);
  Label5 = MakeLabel(GroupBox1, "Label5", QStringLiteral("Дата создания:"), 106, false);
  DateLabel = MakeLabel(GroupBox1, "DateLabel", QString(), 106, true);
  // These rows depend on the object; Fill shows them once it has something to put there.
  for (QLabel* hidden : {Label3, ModelLabel, Label5, DateLabel}) hidden->setVisible(false);
  CancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setDefault(true);
  QObject::connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumSize(GroupBox1->width() + 16, 120);
  resize(minimumSize());
  // Placed after the resize, since the position is taken from the dialog's current size.
  CancelButton->setGeometry(width() - 96, height() - 32, 88, 25);
  Storage1 = new TStorage(this);
  Storage1->SetSection(QStringLiteral("TQuickInfoForm"));
}

TQuickInfoForm::~TQuickInfoForm() = default;

// F1 is accepted here so that it goes no further; other keys reach QDialog, which closes the
// dialog on Escape.
void TQuickInfoForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    bool callHelp = true;
    HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, QStringLiteral("TQuickInfoForm"));
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Moves only the owner and date rows, vertically: to 62 and 84 when the third row stays hidden, to
// 84 and 106 when it is shown.
void TQuickInfoForm::PlaceRows(int OwnerTop, int DateTop) {
  Label4->move(Label4->x(), OwnerTop);
  OwnerLabel->move(OwnerLabel->x(), OwnerTop);
  Label5->move(Label5->x(), DateTop);
  DateLabel->move(DateLabel->x(), DateTop);
}

// Adds one row's height per call, so it must run once for each revealed row: from 120 to 142 with
// one, to 164 with two. The button keeps its 32 pixels from the bottom edge.
void TQuickInfoForm::GrowMinimumHeight() {
  setMinimumHeight(minimumHeight() + kRowStep);
  if (height() < minimumHeight()) resize(width(), minimumHeight());
  CancelButton->move(CancelButton->x(), height() - 32);
}

QList<int64_t> SubstationTransformerPowers(IPowerInfoSystem* InfoSystem, int32_t SubstationID) {
  // A query of its own: the objects loaded below use the module's queries.
  TADOQuery query;
  query.SetConnection(ObjectsModule().ADOConnection());
  QList<int32_t> ids;
  OpenRows(query,
                  QStringLiteral("select id from ") + SQLDialect()->SQLFuncSchema +
                      QStringLiteral("Дерево_объекта(:ObjectID, 7) WHERE ObjType IN (%1,%2,%3,%4)")
                          .arg(ObjectKindNumber(potTransformer2W))
                          .arg(ObjectKindNumber(potTransformer3W))
                          .arg(ObjectKindNumber(potTransformerSW))
                          .arg(ObjectKindNumber(potAutoTransformer)),
                  {{QStringLiteral("ObjectID"), SubstationID}});
  // The keys are gathered and the query closed before the first object is loaded.
  for (query.First(); !query.Eof(); query.Next()) ids << query.Fields(0).AsInteger();
  query.Close();
  QList<int64_t> powers;
  for (int32_t id : ids) {
    ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
    // An id that yields no object, or one without the transformer interface, is skipped rather
    // than failing the list.
    ComPtr<IPowerTransformer> transformer = object ? object.As<IPowerTransformer>() : nullptr;
    if (!transformer) continue;
    const double snom = transformer->Snom();
    // Rounding rather than truncating keeps a product that lands just under a whole number from
    // losing one: 0.63 gives 630. Ratings of zero or less are left out.
    if (snom > 0) powers << int64_t(std::nearbyint(snom * 1000));
  }
  return powers;
}

// Meant for one call on a fresh form: the height grows cumulatively and revealed rows are not
// hidden again.
void TQuickInfoForm::Fill(IPowerInfoSystem* InfoSystem, IPowerObject* Object) {
  ComPtr<IPowerObject> object(Object);
  // A type named with its voltage ("ВЛ 10 кВ") does not say it twice.
  QString type = GetObjectTypeName(Object->ObjectTypeID(), true);
  const QString voltage = NumberText(VoltageClassToKV(Object->UnomID())) + QStringLiteral(" кВ");
  if (!type.contains(voltage)) type += QLatin1Char(' ') + voltage;
  TypeLabel->setText(type);
  QString name = Object->Name();
  if (Object->OwnerID() != 0) name += QStringLiteral(" (") + Object->OwnerName() + QLatin1Char(')');
  NameLabel->setText(name);
  // Equipment is tested first, so an object offering both interfaces shows its model, not its
  // transformers.
  if (ComPtr<IPowerEquipment> equipment = object.As<IPowerEquipment>()) {
    ModelLabel->setText(equipment->ModelString());
    Label3->setVisible(true);
    ModelLabel->setVisible(true);
    GrowMinimumHeight();
    PlaceRows(84, 106);
  } else if (object.As<IPowerSubStation>()) {
    const QList<int64_t> powers = SubstationTransformerPowers(InfoSystem, Object->Id());
    // Without a rated transformer the third row stays hidden and the rows below close up.
    if (powers.isEmpty()) {
      PlaceRows(62, 84);
    } else {
      QStringList texts;
      // Two transformers read, for example, as "630 + 400".
      for (int64_t p : powers) texts << QString::number(p);
      ModelLabel->setText(texts.join(QStringLiteral(" + ")));
      Label3->setText(QStringLiteral("Трансформаторы:"));
      Label3->setVisible(true);
      ModelLabel->setVisible(true);
      GrowMinimumHeight();
      PlaceRows(84, 106);
    }
  } else {
    PlaceRows(62, 84);
  }
  const double created = Object->GetCreationDate();
  // Zero stands for no date; the row then stays hidden and adds no height.
  if (created != 0) {
    DateLabel->setText(QLocale().toString(DateTimeToQDateTime(created).date(), QLocale::ShortFormat));
    Label5->setVisible(true);
    DateLabel->setVisible(true);
    GrowMinimumHeight();
  }
  ComPtr<IPowerObjectOwnerSet> owners = Object->Owners();
  OwnerLabel->setText(owners ? owners->StringList() : QString());
  WidenToValues();
}

void TQuickInfoForm::WidenToValues() {
  // A long name reads whole: the values' column grows to the widest text,
  // at most to the screen's width.
  int need = kValueWidth;
  // isHidden tells whether a label was hidden explicitly; isVisible would be false for every label
  // here, as the dialog is not yet on screen.
  for (QLabel* value : {TypeLabel, NameLabel, ModelLabel, OwnerLabel, DateLabel})
    if (!value->isHidden()) need = std::max(need, value->fontMetrics().horizontalAdvance(value->text()) + 4);
  if (const QScreen* screen = this->screen())
    need = std::min(need, screen->availableGeometry().width() - kValueLeft - 48);
  // The value labels share one width, so TypeLabel speaks for all; the column only ever widens.
  if (need <= TypeLabel->width()) return;
  for (QLabel* value : {TypeLabel, NameLabel, ModelLabel, OwnerLabel, DateLabel})
    value->resize(need, value->height());
  GroupBox1->resize(kValueLeft + need + 16, GroupBox1->height());
  setMinimumWidth(GroupBox1->width() + 16);
  if (width() < minimumWidth()) resize(minimumWidth(), height());
  CancelButton->move(width() - 96, CancelButton->y());
}

void ShowQuickInfo(IPowerInfoSystem* InfoSystem, IPowerObject* Object) {
  TQuickInfoForm form;
  TTavexSmallImages images;
  form.setWindowIcon(images.Icon(kQuickInfoImage));
  // Filled before it is shown, so the dialog opens at its final size.
  form.Fill(InfoSystem, Object);
  ui::ShowModal(form);
}

}  // namespace tavex
