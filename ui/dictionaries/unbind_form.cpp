/*
 * Builds one modal window, dresses it for the thing about to be unbound or deleted, and returns
 * true when the user accepts. The Confirm functions create a TUnBindForm on the stack, write its
 * rows through SetRow or FillObjectRows, adjust the height with Grow and end in ShowUnBindForm.
 * Whether a row is seen depends on both its visibility flag and the room LayOut leaves in the
 * group at the current height. The group title must be set before FillObjectRows, which appends to
 * it. For dictionary records the form also carries a table name and key for the info button.
 */
#include "ui/dictionaries/unbind_form.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include "core/images/tavex_images.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr PowerObjectTypesConstants kTrashCanType = potTrashCan;
constexpr int kDeleteIcon = 17;
constexpr int kRebindIcon = 206;
// These numbers decide how many rows fit. At the designed height of 153 the group is 153 - 4 - 36
// = 113 pixels tall, and rows 0 to 3 end at 34, 56, 78 and 100. Row 4 ends at 122, so a fifth row
// needs at least one Grow by kRowStep.
constexpr int kRowTop = 18;
constexpr int kGroupTop = 4;
constexpr int kButtonsHeight = 36;

// The time of day is dropped: the value goes through QDate before the locale formats it.
QString UnbindDateText(double Date) {
  return QLocale().toString(DateTimeToQDate(Date), QLocale::ShortFormat);
}

QIcon UnbindIcon(int Index) { return QIcon(QPixmap::fromImage(GetTavexSmallImages().Image(Index))); }

// No row when the object lies below the trash can. The GUID is bound; only
// a stored object can be there.
bool InTrashCan(IPowerObject* Object) {
  // An object without a positive ID has no row to look up, so the query is skipped and the answer
  // is no.
  if (Object->Id() <= 0) return false;
  const auto dialect = SQLDialect();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_объекта FROM Объект WHERE (GUID = :GUID)\rAND (") + dialect->SQLFuncSchema +
               QStringLiteral("BelongsToObj(Код_объекта,(SELECT Код_объекта FROM Объект \r\nWHERE Код_типа_объекта = ") +
               QString::number(ObjectKindNumber(kTrashCanType)) + QStringLiteral(")) = ") + dialect->SQLFalse +
               QStringLiteral(")"),
           {{QStringLiteral("GUID"), Object->GUID()}});
  // The query selects the object when it does not belong to the trash can, so an empty result
  // means it does. The inner SELECT serves as a single value and therefore relies on one object of
  // the trash can type.
  return q.IsEmpty();
}

// Any result other than mrOk counts as a refusal.
bool ShowUnBindForm(TUnBindForm& Form) { return ui::ShowModal(Form) == ui::mrOk; }

// Replaces the group title as a whole, so it has to run before FillObjectRows, or the trash can
// mark would be lost.
void SetDeletionLook(TUnBindForm& Form, const QString& Caption, const QString& Group, const QString& Name) {
  Form.setWindowTitle(Caption);
  Form.GroupBox1()->setTitle(Group);
  Form.FormName = Name;
  Form.setWindowIcon(UnbindIcon(kDeleteIcon));
  Form.OkButton()->setText(QStringLiteral("Удалить"));
}

// The state selects which date is shown, so a planned work gives its planning date and an accepted
// one its actual end date. A work in none of the four states gets the default text without a date.
QString WorkStatusText(IPowerWork* Work) {
  switch (Work->Status()) {
    case wsPlanned: return QStringLiteral("Запланирована ") + UnbindDateText(Work->PlanningDate());
    case wsApproved: return QStringLiteral("Утверждена ") + UnbindDateText(Work->ApprovalDate());
    case wsRunning: return QStringLiteral("Начата ") + UnbindDateText(Work->StartDateReal());
    case wsAccepted: return QStringLiteral("Закончена ") + UnbindDateText(Work->EndDateReal());
    default: return QStringLiteral("Неопределенное состояние");
  }
}

// A missing object gives an empty value, so the row still appears with its caption.
QString ObjectNameOf(const ComPtr<IPowerObject>& Object) { return Object ? Object->Name() : QString(); }

// Every value of the measurement as "name = value unit".
QString MeasureValuesText(IPowerMeasure* Measure) {
  // Values 40 with unit °C and 2.5 without a unit become "A = 40 °C; B = 2.5", with the decimal
  // sign of the locale. The separator is a semicolon, which stays distinct from a decimal comma.
  QStringList parts;
  const int32_t count = Measure->ValueCount();
  for (int32_t i = 0; i < count; ++i) {
    QString part = Measure->ValueNames(i) + QStringLiteral(" = ") + QLocale().toString(Measure->Values(i));
    const QString unit = Measure->ValueUnits(i);
    if (!unit.isEmpty()) part += QLatin1Char(' ') + unit;
    parts << part;
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace

// All children are created before the sizes are set, because LayOut, also reached from
// resizeEvent, uses every one of them. They have Qt parents, so the form needs no destructor to
// free them.
TUnBindForm::TUnBindForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("UnBindForm"));
  setWindowTitle(QStringLiteral("Удаление связи"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  FGroupBox = new QGroupBox(QStringLiteral(" Фигура связана с объектом: "), this);
  FGroupBox->setObjectName(QStringLiteral("GroupBox1"));
  static const char* const captions[kRows] = {"Тип объекта:", "Наименование:", "Марка:", "Владелец:",
                                              "Дата создания:"};
  // Object names belong to positions, not to contents. For an object that is not equipment,
  // FillObjectRows puts the owner in row 2, which is the label named ModelLabel.
  static const char* const valueNames[kRows] = {"TypeLabel", "NameLabel", "ModelLabel", "OwnerLabel", "DateLabel"};
  for (int i = 0; i < kRows; ++i) {
    FCaptions[i] = new QLabel(QString::fromUtf8(captions[i]), FGroupBox);
    FCaptions[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    FValues[i] = new QLabel(FGroupBox);
    FValues[i]->setObjectName(QString::fromLatin1(valueNames[i]));
    // Names come from the database. Plain text keeps QLabel from reading something like "<b>" in a
    // name as formatting.
    FValues[i]->setTextFormat(Qt::PlainText);
    // Hides the model and date rows from the start. Code that fills the form must hide row 3
    // itself if it has no use for it, while row 4 stays hidden until set.
    const bool shown = i != 2 && i != 4;
    FCaptions[i]->setVisible(shown);
    FValues[i]->setVisible(shown);
  }
  FOkButton = new QPushButton(QStringLiteral("ОК"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FShowInfoButton = new QPushButton(this);
  FShowInfoButton->setObjectName(QStringLiteral("ShowInfoButton"));
  FShowInfoButton->setIcon(UnbindIcon(427));
  // An explicit hide survives showing the dialog, so the button appears just where
  // ConfirmDictItemDeletion calls show on it.
  FShowInfoButton->hide();
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FShowInfoButton, &QPushButton::clicked, this, [this] { ShowInfoButtonClick(); });
  setMinimumWidth(kDesignedMinWidth);
  setFixedHeight(kDesignedHeight);
  resize(360, kDesignedHeight);
  // Qt holds back resize events for a widget that is not yet shown, so the first layout is done
  // directly.
  LayOut();
}

// Tests isHidden rather than isVisible, so the answer does not depend on the dialog being on
// screen. bottom() is the last pixel inside the label: row 4 ends at 122, out of view in a group
// of 113 and in view in one of 135.
bool TUnBindForm::RowShown(int Row) const {
  return !FValues[Row]->isHidden() && FValues[Row]->geometry().bottom() < FGroupBox->height();
}

// Caption and value are shown or hidden together. The height is left alone, so a caller that needs
// more room calls Grow as well.
void TUnBindForm::SetRow(int Row, const QString& CaptionText, const QString& ValueText, bool Visible) {
  FCaptions[Row]->setText(CaptionText);
  FValues[Row]->setText(ValueText);
  FCaptions[Row]->setVisible(Visible);
  FValues[Row]->setVisible(Visible);
}

// Adds to the current height, so calls accumulate, and a negative number shrinks the window.
// LayOut is called here because the resize event may not arrive until the window is shown.
void TUnBindForm::Grow(int Pixels) {
  setFixedHeight(height() + Pixels);
  LayOut();
}

// The height is fixed, so a user's drag changes the width. LayOut moves the children but never
// resizes the dialog, so it cannot trigger this event again.
void TUnBindForm::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  LayOut();
}

// The group is anchored on all sides: its rows come into view as the window
// grows.
void TUnBindForm::LayOut() {
  const int w = width();
  const int h = height();
  FGroupBox->setGeometry(8, kGroupTop, w - 16, h - kGroupTop - kButtonsHeight);
  const int captionWidth = 100;
  for (int i = 0; i < kRows; ++i) {
    const int y = kRowTop + i * kRowStep;
    FCaptions[i]->setGeometry(8, y, captionWidth, 17);
    // In a window 360 wide the group is 344 and a value gets 344 - 100 - 16 = 228, leaving 8
    // pixels on either side of the row.
    FValues[i]->setGeometry(8 + captionWidth, y, FGroupBox->width() - captionWidth - 16, 17);
  }
  const int by = h - kButtonsHeight + 6;
  FShowInfoButton->setGeometry(8, by, 25, 25);
  FCancelButton->setGeometry(w - 8 - 75, by, 75, 25);
  // The buttons are placed from the right edge: at width 360 Cancel starts at 277 and OK at 196, 6
  // pixels apart.
  FOkButton->setGeometry(w - 8 - 75 - 6 - 75, by, 75, 25);
}

// Call it once per form, after the group title is set: both the trash can mark and Grow add to
// what is already there. The window ends at 153 pixels, plus 22 for equipment and 22 for a known
// creation date.
void TUnBindForm::FillObjectRows(IPowerObject* Object) {
  if (InTrashCan(Object)) FGroupBox->setTitle(FGroupBox->title() + QStringLiteral("(в корзине!) "));
  SetRow(0, FCaptions[0]->text(),
         GetObjectTypeName(Object->ObjectTypeID(), true) + QLatin1Char(' ') +
             QLocale().toString(VoltageClassToKV(Object->UnomID())) + QStringLiteral(" кВ"));
  QString name = Object->Name();
  // An owner ID of 0 means there is no owner, and the name then stands without parentheses.
  if (Object->OwnerID() != 0) name += QStringLiteral(" (") + Object->OwnerName() + QStringLiteral(")");
  SetRow(1, FCaptions[1]->text(), name);
  // The owner and date rows follow the model row when there is one, else
  // they move up by one.
  int ownerRow = 2;
  ComPtr<IPowerEquipment> equipment = ComPtr<IPowerObject>(Object).As<IPowerEquipment>();
  if (equipment) {
    SetRow(2, QStringLiteral("Марка:"), equipment->ModelString());
    Grow(kRowStep);
    ownerRow = 3;
  }
  const double created = Object->GetCreationDate();
  QString owners;
  if (ComPtr<IPowerObjectOwnerSet> set = Object->Owners()) owners = set->StringList();
  SetRow(ownerRow, QStringLiteral("Владелец:"), owners);
  // Zero stands for an unknown creation date; the row is hidden and the window does not grow for
  // it.
  if (created != 0) {
    SetRow(ownerRow + 1, QStringLiteral("Дата создания:"), UnbindDateText(created));
    Grow(kRowStep);
  } else {
    SetRow(ownerRow + 1, QStringLiteral("Дата создания:"), QString(), false);
  }
  // Without a model row the owner and date take rows 2 and 3, which leaves row 4 over. For
  // equipment row 4 is the date and must not be touched here.
  if (!equipment) SetRow(4, QString(), QString(), false);
}

// Reads DictName and KeyValue, which must be set before the window is shown. The confirmation
// stays open behind the message.
void TUnBindForm::ShowInfoButtonClick() {
  QStringList lines;
  GetRowReferences(DictName, KeyValue, lines);
  if (lines.isEmpty()) ui::ShowMessage(QStringLiteral("Запись нигде не используется!"));
  else ui::ShowMessage(lines.join(QLatin1Char('\r')));
}

bool ConfirmUnbindFigure(IPowerObject* Object) {
  TUnBindForm form;
  form.FillObjectRows(Object);
  return ShowUnBindForm(form);
}

bool ConfirmRebindFigure(IPowerObject* Object) {
  TUnBindForm form;
  // Set ahead of FillObjectRows so that the trash can mark is appended to this title and not
  // overwritten by it.
  form.GroupBox1()->setTitle(QStringLiteral(" Фигура уже связана с объектом: "));
  form.FillObjectRows(Object);
  form.FormName = QStringLiteral("TConfirmRebindForm");
  form.setWindowTitle(QStringLiteral("Связать с другим объектом?"));
  form.setWindowIcon(UnbindIcon(kRebindIcon));
  return ShowUnBindForm(form);
}

bool ConfirmDeletion(IUnknown* Item) {
  if (!Item) return false;
  TUnBindForm form;
  {
    // The inner block ends the hourglass before the modal window opens, so it covers just the
    // gathering of data.
    ui::THourglass hourglass;
    ComPtr<IUnknown> item(Item);
    if (auto object = item.As<IPowerObject>()) {
      SetDeletionLook(form, QStringLiteral("Удалить объект?"), QStringLiteral(" Подтвердите удаление объекта: "),
                      QStringLiteral("TConfirmObjectDeleteForm"));
      form.FillObjectRows(object.get());
    } else {
      // The other variants show three rows; the owner and date rows stay
      // below the group's visible height.
      if (auto document = item.As<IPowerDocument>()) {
        SetDeletionLook(form, QStringLiteral("Удалить документ?"),
                        QStringLiteral(" Подтвердите удаление документа: "),
                        QStringLiteral("TConfirmDocumentDeleteForm"));
        form.SetRow(0, QStringLiteral("Имя документа:"), document->Name());
        form.SetRow(1, QStringLiteral("Размер, байт:"), QString::number(document->Size()));
        ComPtr<IPowerDocumentSet> set = document->DocumentSet();
        ComPtr<IDispatch> owner = set ? set->Owner() : ComPtr<IDispatch>();
        // A nonzero owner type means the document belongs to a work; otherwise, or without a
        // document set, the row is captioned as an object. An owner that is not a work leaves the
        // value empty.
        if (set && set->OwnerType() != 0) {
          ComPtr<IPowerWork> work = owner.As<IPowerWork>();
          form.SetRow(2, QStringLiteral("Работа:"), work ? work->WorkType().Description : QString());
        } else {
          form.SetRow(2, QStringLiteral("Объект:"), ObjectNameOf(owner.As<IPowerObject>()));
        }
      } else if (auto work = item.As<IPowerWork>()) {
        SetDeletionLook(form, QStringLiteral("Удалить работу?"), QStringLiteral(" Подтвердите удаление работы: "),
                        QStringLiteral("TConfirmWorkDeleteForm"));
        form.SetRow(0, QStringLiteral("Тип работы:"), work->WorkType().Description);
        form.SetRow(1, QStringLiteral("Объект:"), ObjectNameOf(work->PowerObject()));
        form.SetRow(2, QStringLiteral("Состояние:"), WorkStatusText(work.get()));
      } else if (auto defect = item.As<IPowerDefect>()) {
        SetDeletionLook(form, QStringLiteral("Удалить неисправность?"),
                        QStringLiteral(" Подтвердите удаление неисправности: "),
                        QStringLiteral("TConfirmDefectDeleteForm"));
        form.SetRow(0, QStringLiteral("Тип неисправн.:"), defect->DefectTypeString());
        form.SetRow(1, QStringLiteral("Обнаружено для:"), ObjectNameOf(defect->PowerObject()));
        form.SetRow(2, QStringLiteral("Состояние:"),
                    defect->RepairedNow() ? QStringLiteral("устранена") : QStringLiteral("не устранена"));
      } else if (auto measure = item.As<IPowerMeasure>()) {
        SetDeletionLook(form, QStringLiteral("Удалить измерение?"),
                        QStringLiteral(" Подтвердите удаление измерения: "),
                        QStringLiteral("TConfirmMeasureDeleteForm"));
        form.SetRow(0, QStringLiteral("Тип измерения:"), measure->MeasureTypeString());
        form.SetRow(1, QStringLiteral("Произведено для:"), ObjectNameOf(measure->PowerObject()));
        form.SetRow(2, QStringLiteral("Значение:"), MeasureValuesText(measure.get()));
      } else {
        // Leaves before ShowUnBindForm, so an unsupported item is refused without a window.
        return false;
      }
      form.SetRow(3, form.Caption(3)->text(), QString(), false);
      form.SetRow(4, form.Caption(4)->text(), QString(), false);
    }
  }
  return ShowUnBindForm(form);
}

bool ConfirmDictItemDeletion(const QString& TableName, int32_t Key, const QString& DictCaption,
                             const QString& ItemText) {
  TUnBindForm form;
  {
    ui::THourglass hourglass;
    form.DictName = TableName;
    form.KeyValue = Key;
    form.ShowInfoButton()->show();
    form.ShowInfoButton()->setToolTip(QStringLiteral("Показать список использующих запись таблиц"));
    form.SetRow(0, QStringLiteral("Справочник:"), DictCaption);
    form.SetRow(1, QStringLiteral("Запись:"), ItemText);
    form.SetRow(2, form.Caption(2)->text(), QString(), false);
    form.SetRow(3, form.Caption(3)->text(), QString(), false);
    // Two rows remain, ending at 56, so the window shrinks from 153 to 131 and the group to 91.
    form.Grow(-TUnBindForm::kRowStep);
    form.setMinimumWidth(form.minimumWidth() + 30);
    SetDeletionLook(form, QStringLiteral("Удалить элемент справочника?"),
                    QStringLiteral(" Подтвердите удаление элемента справочника: "),
                    QStringLiteral("TConfirmDictItemDeleteForm"));
  }
  return ShowUnBindForm(form);
}

}  // namespace tavex
