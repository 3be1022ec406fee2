/*
 * Edits a power object's telemetry code, its identifiers in the system Омь and the text that maps
 * received signal values to switch positions. Load copies the object into the controls, the click
 * and edit handlers adjust them and mark the card, and Write puts the differences back. Check has
 * to pass before Write, which does not test the code for uniqueness itself. FLoading holds back
 * the change callbacks while Load and UseClick set the numeric fields, and FStored keeps the
 * settings text as it was loaded.
 */
#include "ui/cards/switching/switch_telemetry_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "core/log/log.h"
#include "db/services/database_services.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_face.h"

namespace tavex {

namespace {

// The order is the part index used across the page: 0 on, 1 off, 2 unknown, 3 error, the same in
// FValues, kindEnables and the presets of KindClick. Each key includes its "=", so the value
// starts right after the match.
const char* const kKeys[] = {"On=", "Off=", "Unknown=", "Error="};
// The fixed texts of the simple and the four-state signal.
const QString kSimple = QStringLiteral("On=1;Off=0;Unknown=;Error=");
// Both fixed texts are compared whole with the stored one. Changing a character here would make
// objects stored with the present text read as kind 2, the user's values.
const QString kFour = QStringLiteral("On=1;Off=2;Unknown=0;Error=3");

// The name matters beyond lookup: UpdateEnabling hands it to SetCardRowEnabled to pick the row.
TIntegerEdit* IntegerEdit(const char* Name, int32_t Min, int32_t Max, QWidget* Parent) {
  auto* e = new TIntegerEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetMinValue(Min);
  e->SetMaxValue(Max);
  return e;
}

}  // namespace

int TelemetrySignalKind(const QString& Settings) { return Settings == kSimple ? 0 : Settings == kFour ? 1 : 2; }

// In "On=5;Off=;Unknown=;Error=6" the key "Off=" is found at 5, so the value starts at 9, where
// the next ";" already stands: the result is empty. "Error=" has no ";" after it, and the length
// -1 makes mid take the rest, "6".
QString TelemetrySettingValue(const QString& Settings, const QString& Key) {
  const qsizetype at = Settings.indexOf(Key);
  if (at < 0) return QString();
  const qsizetype from = at + Key.size();
  const qsizetype end = Settings.indexOf(QLatin1Char(';'), from);
  return Settings.mid(from, end < 0 ? -1 : end - from);
}

TSwitchTelemetryPage::TSwitchTelemetryPage(std::function<void()> Marked, std::function<void()> ShowPage,
                                           QWidget* Parent, bool Signals)
    : QWidget(Parent), FMarked(std::move(Marked)), FShowPage(std::move(ShowPage)), FSignals(Signals) {
  setObjectName(QStringLiteral("TeleSheet"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  FId = IntegerEdit("IdEdit", 0, 2147483647, this);
  FId->SetReadOnly(true);
  FId->SetArrowsShow(false);
  FId->setFocusPolicy(Qt::NoFocus);
  AddFormRow(top, QStringLiteral("Код в базе OrvistaPower:"), FId);
  FGUID = new QLineEdit(this);
  FGUID->setObjectName(QStringLiteral("GUIDEdit"));
  FGUID->setReadOnly(true);
  FGUID->setFocusPolicy(Qt::NoFocus);
  AddFormRow(top, QStringLiteral("Уникальный идентификатор:"), FGUID);
  FUse = new QCheckBox(QStringLiteral("Используются телеизмерения"), this);
  FUse->setObjectName(QStringLiteral("UseTelemetryBox"));
  top->addWidget(FUse, top->rowCount(), 0, 1, 3);
  // The range starts at 1 because 0 in the object means that telemetry is not used; that is the
  // checkbox's business.
  FCode = IntegerEdit("FDSTEdit", 1, 65535, this);
  FCode->SetRangeCheck(true);
  AddFormRow(top, QStringLiteral("Код в системе ММО FDST:"), FCode);
  layout->addLayout(top);

  auto* signal = new QGroupBox(QStringLiteral(" Вид сигнала о состоянии коммутатора "), this);
  signal->setObjectName(QStringLiteral("SignalTypeBox"));
  auto* grid = new QGridLayout(signal);
  const char* kindNames[] = {"SimpleSignalButton", "FourSignalButton", "UserSignalButton"};
  const QString kindTexts[] = {QStringLiteral("Простой сигнал (1 датчик положения)"),
                               QStringLiteral("4 состояния (2 отдельных датчика положений \"ВКЛ\" и \"ОТКЛ\")"),
                               QStringLiteral("Произвольные значения (настройка пользователя)")};
  // The three buttons share one parent, so Qt keeps them exclusive. They are connected through
  // clicked, which setChecked does not emit; otherwise Load would run KindClick and overwrite the
  // values. k is captured by value since the loop variable is gone by the time of a click.
  for (int k = 0; k < 3; ++k) {
    FKinds[k] = new QRadioButton(kindTexts[k], signal);
    FKinds[k]->setObjectName(QString::fromLatin1(kindNames[k]));
    grid->addWidget(FKinds[k], grid->rowCount(), 0, 1, 3);
    QObject::connect(FKinds[k], &QRadioButton::clicked, this, [this, k] { KindClick(k); });
  }
  const char* valueNames[] = {"VKLNumsEdit", "OTKLNumsEdit", "UNKNumsEdit", "ERRNumsEdit"};
  const QString valueCaptions[] = {QStringLiteral("Значения для положения \"ВКЛ\":"),
                                   QStringLiteral("Значения для положения \"ОТКЛ\":"),
                                   QStringLiteral("Значения для неизвестного положения:"),
                                   QStringLiteral("Значения для ошибочного положения:")};
  for (int p = 0; p < 4; ++p) {
    FValues[p] = new QLineEdit(signal);
    FValues[p]->setObjectName(QString::fromLatin1(valueNames[p]));
    AddFormRow(grid, valueCaptions[p], FValues[p]);
    // textEdited comes from typing alone, not from setText, so these fields need no FLoading test.
    QObject::connect(FValues[p], &QLineEdit::textEdited, this, [this] { FMarked(); });
  }
  layout->addWidget(signal);
  // Without signals the group is hidden but still built, so Load and UpdateEnabling can use FKinds
  // and FValues without checks.
  signal->setVisible(FSignals);

  auto* om = new QGroupBox(QStringLiteral(" Параметры в системе телеметрии Омь"), this);
  om->setObjectName(QStringLiteral("OMGroupBox"));
  auto* omGrid = new QGridLayout(om);
  FOMShema = IntegerEdit("OMShemaIdEdit", 0, 2147483647, om);
  AddFormRow(omGrid, QStringLiteral("Идентификатор схемы:"), FOMShema);
  FOMVar = new QLineEdit(om);
  FOMVar->setObjectName(QStringLiteral("OMVarNameEdit"));
  AddFormRow(omGrid, QStringLiteral("Идентификатор переменной объекта схемы:"), FOMVar);
  FOMObject = IntegerEdit("OMObjectIdEdit", 0, 2147483647, om);
  AddFormRow(omGrid, QStringLiteral("Идентификатор объекта схемы:"), FOMObject);
  layout->addWidget(om);
  layout->addStretch();

  for (TIntegerEdit* e : {FCode, FOMShema, FOMObject})
    e->OnChange = [this](TCustomComplexEdit*) {
      if (!FLoading) FMarked();
    };
  QObject::connect(FOMVar, &QLineEdit::textEdited, this, [this] { FMarked(); });
  QObject::connect(FUse, &QCheckBox::clicked, this, [this] { UseClick(); });
}

// An object without ITelemetryObject, or none, leaves the page as it is.
void TSwitchTelemetryPage::Load(IPowerObject* Object) {
  auto* tele = dynamic_cast<ITelemetryObject*>(Object);
  if (!Object || !tele) return;
  FLoading = true;
  FObjectId = Object->Id();
  FId->SetValue(Object->Id());
  FGUID->setText(Object->GUID());
  // There is no separate flag for the use of telemetry: a positive code is the flag, and Write
  // stores 0 for an unticked box.
  FUse->setChecked(tele->FDSTID() > 0);
  FCode->SetValue(tele->FDSTID());
  FOMShema->SetValue(tele->OMShemaId());
  FOMObject->SetValue(tele->OMObjectId());
  FOMVar->setText(tele->OMVarName());
  FStored = tele->TelemetrySettings();
  // The kind has to be set before UpdateEnabling, which reads it from the buttons.
  FKinds[TelemetrySignalKind(FStored)]->setChecked(true);
  for (int p = 0; p < 4; ++p) FValues[p]->setText(TelemetrySettingValue(FStored, QString::fromLatin1(kKeys[p])));
  UpdateEnabling();
  FLoading = false;
}

void TSwitchTelemetryPage::UpdateEnabling() {
  const bool use = FUse->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{FCode, FKinds[0], FKinds[1], FKinds[2], FOMShema, FOMVar, FOMObject})
    SetCardRowEnabled(this, w->objectName(), use);
  // Rows are the signal kinds, columns the parts. The simple signal has no unknown or error value,
  // so its last two fields are greyed.
  const bool kindEnables[3][4] = {{true, true, false, false}, {true, true, true, true}, {true, true, true, true}};
  // With no button checked, the user's values are assumed.
  int kind = 2;
  for (int k = 0; k < 3; ++k)
    if (FKinds[k]->isChecked()) kind = k;
  for (int p = 0; p < 4; ++p) SetCardRowEnabled(this, FValues[p]->objectName(), use && kindEnables[kind][p]);
}

// Puts the preset of the kind into the fields: four states give 1, 2, 0, 3, matching kFour, and
// the user's kind starts with all four empty. setText sends no textEdited, so the card is marked
// explicitly at the end.
void TSwitchTelemetryPage::KindClick(int Kind) {
  const QStringList values[3] = {{QStringLiteral("1"), QStringLiteral("0"), QString(), QString()},
                                 {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3")},
                                 {QString(), QString(), QString(), QString()}};
  for (int p = 0; p < 4; ++p) FValues[p]->setText(values[Kind][p]);
  UpdateEnabling();
  FMarked();
}

// A ticked box proposes a new code when another object uses the one shown;
// a failed query is shown and leaves the code as it is.
void TSwitchTelemetryPage::UseClick() {
  if (FUse->isChecked() && FSignals) {
    try {
      if (!TelemetryCodeFree(FObjectId, FCode->Value())) {
        // Suppresses the change callback for the proposed code; the click marks the card once, at
        // the end.
        FLoading = true;
        FCode->SetValue(NextTelemetryCode(FObjectId));
        FLoading = false;
      }
    } catch (const std::exception& e) {
      // NextTelemetryCode may throw while FLoading is set. Left set, it would keep later edits of
      // the numeric fields from marking the card.
      FLoading = false;
      ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOKOnly);
    }
  }
  UpdateEnabling();
  for (int p = 0; p < 4; ++p) FValues[p]->setText(TelemetrySettingValue(FStored, QString::fromLatin1(kKeys[p])));
  FMarked();
}

// True lets the save go on. With a taken code 12, Yes puts the next code into the field and
// returns true, No returns false with the focus in the code field, and Cancel just returns false.
bool TSwitchTelemetryPage::Check(IPowerObject* Object) {
  if (!FUse->isChecked() || !Object) return true;
  const int32_t id = Object->Id();
  try {
    if (TelemetryCodeFree(id, FCode->Value())) return true;
    // The page comes to the front first, so the user sees the code in question and the field can
    // take the focus.
    FShowPage();
    const int answer = ui::MessageDlg(QStringLiteral("Код ММО, равный ") + QString::number(FCode->Value()) +
                                          QStringLiteral(" уже используется в системе.\nЗадать автоматически новый код?"),
                                      ui::mtError, ui::mbYesNoCancel);
    if (answer == ui::mrYes) {
      FCode->SetValue(NextTelemetryCode(id));
      return true;
    }
    if (answer == ui::mrNo) FCode->setFocus();
    return false;
  } catch (const std::exception& e) {
    // A failed query is no answer: nothing is stored from it.
    LogMessage(QStringLiteral("Проверка кода телеметрии: ") + QString::fromUtf8(e.what()));
    FShowPage();
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOKOnly);
    FCode->setFocus();
    return false;
  }
}

// Writes the user's values in the form TelemetrySettingValue reads back: 5 for on and 6 for error,
// the others empty, give "On=5;Off=;Unknown=;Error=6".
QString TSwitchTelemetryPage::SettingsText() const {
  if (FKinds[0]->isChecked()) return kSimple;
  if (FKinds[1]->isChecked()) return kFour;
  return QStringLiteral("On=") + FValues[0]->text() + QStringLiteral(";Off=") + FValues[1]->text() +
         QStringLiteral(";Unknown=") + FValues[2]->text() + QStringLiteral(";Error=") + FValues[3]->text();
}

void TSwitchTelemetryPage::Write(IPowerObject* Object) {
  auto* tele = dynamic_cast<ITelemetryObject*>(Object);
  if (!tele) return;
  // An unticked box stores 0 whatever the greyed field still shows.
  const int32_t code = FUse->isChecked() ? FCode->Value() : 0;
  if (tele->FDSTID() != code) tele->SetFDSTID(code);
  if (tele->OMShemaId() != FOMShema->Value()) tele->SetOMShemaId(FOMShema->Value());
  if (tele->OMObjectId() != FOMObject->Value()) tele->SetOMObjectId(FOMObject->Value());
  if (tele->OMVarName() != FOMVar->text()) tele->SetOMVarName(FOMVar->text());
  if (!FSignals) return;
  // An unset text stays unset until the user picks a kind.
  const QString settings = SettingsText();
  // For an object with an empty text Load selects kind 2 with four empty fields, which
  // SettingsText turns into "On=;Off=;Unknown=;Error=". That differs from the empty text, and the
  // second condition keeps it from being written.
  if (settings != tele->TelemetrySettings() && !(FStored.isEmpty() && settings == QStringLiteral("On=;Off=;Unknown=;Error=")))
    tele->SetTelemetrySettings(settings);
}

}  // namespace tavex
