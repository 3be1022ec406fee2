/*
 * Builds a dialog that collects the layout, position and scaling of a raw grid data file, then
 * copies the answers into a grid. The constructor creates the fields with defaults, and Storage
 * overrides these with values kept from an earlier session. ButtonOkClick is the gate: only a
 * description that passes its checks is saved and accepted. EditGridProperties runs the dialog
 * modally, touches the grid only after acceptance, and starts the load once every property is set.
 */
#include "framework/triangulation/trn_grid_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "controls/edits/file_edits.h"
#include "controls/edits/numeric_edits.h"
#include "core/storage/storage.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The finite limits of ±1e300 are the ones the restore callback below tests stored numbers
// against, so both places have to change together.
TFloatEdit* FloatField(QWidget* Parent, double Value) {
  auto* e = new TFloatEdit(Parent);
  e->SetMinValue(-1e300);
  e->SetMaxValue(1e300);
  e->SetValue(Value);
  return e;
}

// A group of two labelled fields.
QGroupBox* Pair(QWidget* Parent, const QString& Caption, const QString& First, QWidget* A, const QString& Second,
                QWidget* B) {
  // Adding A and B to the box's layout makes the box their parent, although they were created as
  // children of the dialog. The box itself belongs to Parent, so nothing here needs deleting by
  // hand.
  auto* box = new QGroupBox(Caption, Parent);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(First, box), 0, 0);
  grid->addWidget(A, 0, 1);
  grid->addWidget(new QLabel(Second, box), 1, 0);
  grid->addWidget(B, 1, 1);
  return box;
}

}  // namespace

TAddGridFileForm::TAddGridFileForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("AddGridFileForm"));
  setWindowTitle(QStringLiteral("Добавление файла регулярных данных"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Файл с регулярными данными:"), this));
  FilenameEdit = new TFileEdit(this);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FilenameEdit->DialogTitle = QStringLiteral("Выбор файла регулярных отчётов");
  FilenameEdit->DialogOptions |= ofFileMustExist | ofPathMustExist;
  layout->addWidget(FilenameEdit);

  auto* types = new QGroupBox(QStringLiteral("Тип данных в файле"), this);
  auto* typeGrid = new QGridLayout(types);
  RadioGroupDataType = new QButtonGroup(this);
  const char* const kTypes[] = {"Беззнаков. целые (1 байт)", "Знаковые целые (2 байта)", "Знаковые целые (4 байта)",
                                "Вещест. Single (4 байта)",  "Вещест. Double (8 байт)",  "Вещест. Extended (10 байт)"};
  // The index becomes the button's id, and EditGridProperties casts that id straight to
  // TGridDataType. The captions must therefore stay in the order of the enum's values. Index 4,
  // the Double caption, lands in row 1 of the second column.
  for (int i = 0; i < 6; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kTypes[i]), types);
    RadioGroupDataType->addButton(b, i);
    typeGrid->addWidget(b, i % 3, i / 3);  // two columns
  }
  RadioGroupDataType->button(gdDouble)->setChecked(true);
  layout->addWidget(types);

  EditCountX = new TIntegerEdit(this);
  EditCountY = new TIntegerEdit(this);
  // A count of at least 1 rules out an empty grid, and the upper limit still fits in int32_t,
  // whose maximum is 2147483647.
  for (TIntegerEdit* e : {EditCountX, EditCountY}) {
    e->SetMinValue(1);
    e->SetMaxValue(2000000000);
    e->SetValue(100);
  }
  const QString horizontal = QStringLiteral("По горизонтали:"), vertical = QStringLiteral("По вертикали:");
  layout->addWidget(Pair(this, QStringLiteral("Количество отчётов"), horizontal, EditCountX, vertical, EditCountY));
  EditStepX = FloatField(this, 1);
  EditStepY = FloatField(this, 1);
  layout->addWidget(Pair(this, QStringLiteral("Шаг отчётов"), horizontal, EditStepX, vertical, EditStepY));
  EditLeft = FloatField(this, 0);
  EditTop = FloatField(this, 0);
  layout->addWidget(Pair(this, QStringLiteral("Координаты левого верхнего угла"), QStringLiteral("Слева:"), EditLeft,
                         QStringLiteral("Сверху:"), EditTop));
  EditCellFactor = FloatField(this, 1);
  EditCellOffset = FloatField(this, 0);
  layout->addWidget(Pair(this, QStringLiteral("Масштабирование значений"), QStringLiteral("Множитель:"),
                         EditCellFactor, QStringLiteral("Смещение:"), EditCellOffset));

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The size is frozen only after the last widget is in the layout, because sizeHint() is computed
  // from what the layout holds at this moment.
  setFixedSize(sizeHint());

  HelpLink.SetLink(QStringLiteral("Chapter22-2.htm#pic-22-2"));
  Storage = new TStorage(this);
  Storage->SetOptions(soPosition);
  // checkedId() gives -1 when no button is checked, and the max turns that into 0, so a negative
  // type is never stored.
  Storage->OnSave = [this](TStorage* S) {
    S->WriteString(QStringLiteral("FileName"), FilenameEdit->FileName().trimmed());
    S->WriteInteger(QStringLiteral("DataType"), std::max(RadioGroupDataType->checkedId(), 0));
    S->WriteInteger(QStringLiteral("CountX"), EditCountX->Value());
    S->WriteInteger(QStringLiteral("CountY"), EditCountY->Value());
    S->WriteDouble(QStringLiteral("Left"), EditLeft->Value());
    S->WriteDouble(QStringLiteral("Top"), EditTop->Value());
    S->WriteDouble(QStringLiteral("StepX"), EditStepX->Value());
    S->WriteDouble(QStringLiteral("StepY"), EditStepY->Value());
  };
  // Apart from the data type, which falls back to gdDouble, each read passes the field's current
  // value as its default. A key that is absent thus leaves the field as the constructor set it.
  Storage->OnRestore = [this](TStorage* S) {
    FilenameEdit->SetFileName(S->ReadString(QStringLiteral("FileName"), FilenameEdit->FileName()));
    // A stored value outside its field's range keeps the default.
    const int type = S->ReadInteger(QStringLiteral("DataType"), gdDouble);
    // An id outside 0 to 5 has no button, so button() returns null and the default choice stays
    // checked.
    if (QAbstractButton* b = RadioGroupDataType->button(type)) b->setChecked(true);
    for (auto [edit, name] : {std::pair{EditCountX, "CountX"}, std::pair{EditCountY, "CountY"}}) {
      const int32_t v = S->ReadInteger(QString::fromLatin1(name), edit->Value());
      if (v >= 1 && v <= 2000000000) edit->SetValue(v);
    }
    for (auto [edit, name] : {std::pair{EditLeft, "Left"}, std::pair{EditTop, "Top"}, std::pair{EditStepX, "StepX"},
                              std::pair{EditStepY, "StepY"}}) {
      const double v = S->ReadDouble(QString::fromLatin1(name), edit->Value());
      // NaN and both infinities are skipped along with finite values beyond FloatField's limits.
      if (std::isfinite(v) && std::fabs(v) <= 1e300) edit->SetValue(v);
    }
  };
  // Restoring has to wait until the fields exist and OnRestore is assigned, since that callback
  // writes into the fields.
  try {
    Storage->Restore();
  } catch (const Exception&) {
    // Unreadable stored values leave the defaults.
  }
}

// Every failed check is thrown and ends in the one handler that shows the message and returns
// before accept(), so the user can correct the entry and press OK again.
void TAddGridFileForm::ButtonOkClick() {
  try {
    const QString name = FilenameEdit->FileName().trimmed();
    if (name.isEmpty()) throw EGridDataError(QStringLiteral("Имя файла с данными не задано"));
    // The results are dropped on purpose: reading the numbers here lets an exception from a field
    // reach the handler below before anything is saved or accepted.
    for (TFloatEdit* e : {EditStepX, EditStepY, EditLeft, EditTop, EditCellFactor, EditCellOffset}) e->Value();
    // isFile() is false for a directory as well as for a path that does not exist, so both get
    // this message.
    if (!QFileInfo(name).isFile()) throw EGridDataError(QStringLiteral("Указанный файл с данными не существует"));
  } catch (const Exception& E) {
    ui::ShowError(E.Message());
    return;
  }
  // Saving has its own try block so that a failure falls through to accept() instead of being
  // reported as a bad entry.
  try {
    Storage->Save();
  } catch (const Exception&) {
    // Settings that cannot be written do not keep the grid from loading.
  }
  accept();
}

// The form is a local object that outlives its modal run, so its fields can still be read after it
// closes. Cancelling throws before the first setter, which leaves Grid as it was.
void EditGridProperties(TCustomGridData& Grid) {
  TAddGridFileForm form;
  if (ui::ShowModal(form) != QDialog::Accepted) throw EAbort();
  Grid.SetFileName(form.FilenameEdit->FileName().trimmed());
  Grid.FileNameChanged();
  Grid.SetDataType(TGridDataType(std::max(form.RadioGroupDataType->checkedId(), 0)));
  Grid.SetCountX(form.EditCountX->Value());
  Grid.SetCountY(form.EditCountY->Value());
  Grid.SetLeft(form.EditLeft->Value());
  Grid.SetTop(form.EditTop->Value());
  Grid.SetStepX(form.EditStepX->Value());
  Grid.SetStepY(form.EditStepY->Value());
  Grid.SetCellOffset(form.EditCellOffset->Value());
  Grid.SetCellFactor(form.EditCellFactor->Value());
  // Loading comes last because the cells are read according to the type, counts and file name set
  // above. An exception from it reaches the caller with the new description already in Grid.
  Grid.LoadData(true);
}

}  // namespace tavex
