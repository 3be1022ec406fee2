#pragma once
// The page "Телеметрия" of the circuit breaker card: the breaker's code in
// the telemetry system FDST (unique among the telemetry objects), its three
// identifiers in the telemetry system Омь, and how the received values of
// its position signal read as on, off, unknown and error.

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tavex {

class IPowerObject;
class ITelemetryObject;
class TIntegerEdit;

// The part of a telemetry settings text after Key ("On=", "Off=",
// "Unknown=", "Error=") up to the next ";"; empty when the key is missing.
QString TelemetrySettingValue(const QString& Settings, const QString& Key);

// The signal kind a stored text stands for: 0 the simple signal, 1 four
// states (each exactly its fixed text), 2 the user's values.
int TelemetrySignalKind(const QString& Settings);

class TSwitchTelemetryPage : public QWidget {
 public:
  // Marks the card on a user's edit; ShowPage brings the page to the front.
  // Without Signals (an object that is no switch) the page has no signal
  // kinds, writes no settings text, and a ticked box proposes no code.
  TSwitchTelemetryPage(std::function<void()> Marked, std::function<void()> ShowPage, QWidget* Parent = nullptr,
                       bool Signals = true);

  QCheckBox* UseTelemetryBox() const { return FUse; }
  TIntegerEdit* FDSTEdit() const { return FCode; }
  QRadioButton* SignalButton(int Kind) const { return FKinds[Kind]; }
  QLineEdit* ValueEdit(int Part) const { return FValues[Part]; }

  // Shows the object's stored values; the stored code as it is.
  void Load(IPowerObject* Object);
  // The code check of a save: a code another object uses asks whether a
  // new one is to be given; a failed query is shown and refuses.
  bool Check(IPowerObject* Object);
  // Writes what differs from the object.
  void Write(IPowerObject* Object);

 private:
  void UpdateEnabling();
  void KindClick(int Kind);
  void UseClick();
  QString SettingsText() const;

  std::function<void()> FMarked;
  std::function<void()> FShowPage;
  TIntegerEdit* FId;
  QLineEdit* FGUID;
  QCheckBox* FUse;
  TIntegerEdit* FCode;
  QRadioButton* FKinds[3];
  QLineEdit* FValues[4];
  TIntegerEdit* FOMShema;
  QLineEdit* FOMVar;
  TIntegerEdit* FOMObject;
  QString FStored;
  int32_t FObjectId = 0;
  bool FLoading = false;
  bool FSignals = true;
};

}  // namespace tavex
