#pragma once
// The system set-up dialog "Настройка Orvista/Power": the database
// connection, the maps of the current project (map tools, layers,
// toolbars), general switches, the telemetry client and the paths of the
// report templates and the execution log, on five pages.
//
// The connection fields go into the information system while the user
// types (without reconnecting: the connection is made again when the dialog
// closes); everything else is written on OK.

#include <QDialog>
#include <vector>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TStorage;

// The connection string as the dialog shows it: the value of the first
// "Password=" (exact case) up to the next ";" replaced by eight asterisks,
// whatever its length, the other parameters kept in place.
QString MaskConnectionPasswordText(const QString& ConnectionString);

// The provider names of the five items of the provider list, in order.
extern const char* const kSetupProviders[5];

class TSetupSystemForm : public QDialog {
 public:
  explicit TSetupSystemForm(QWidget* parent = nullptr);
  ~TSetupSystemForm() override;

  // The state the handlers work on.
  IPowerInfoSystem* PIS = nullptr;
  ComPtr<host::IProject> Proj;
  ComPtr<host::IProjectMap> PMap;
  bool IsNewMap = false;

  QTabWidget* PageControl1 = nullptr;
  int PageControl1Tag = 0;
  // "Подключение"
  QComboBox* ProviderEdit = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* ServerEdit = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* DBNameEdit = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* UserNameEdit = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QCheckBox* RememberPasswordBox = nullptr;
  QCheckBox* LoginPromptBox = nullptr;
  // PostgreSQL over the network: the TLS mode (its item's data is libpq's
  // name) and the root certificate; the warning when the mode checks no
  // certificate.
  QLabel* SslModeLabel = nullptr;
  QComboBox* SslModeEdit = nullptr;
  QLabel* RootCertLabel = nullptr;
  QLineEdit* RootCertEdit = nullptr;
  QLabel* UnprotectedLabel = nullptr;
  QRadioButton* NTAuthorizationButton = nullptr;
  QRadioButton* SQLAuthorizationButton = nullptr;
  QLabel* ADOStringLabel = nullptr;
  QCheckBox* UseRegistryDBSettingsBox = nullptr;
  QPushButton* BuildADOButton = nullptr;
  QPushButton* CheckConnectionButton = nullptr;
  // "ГИС"
  QWidget* GISPage = nullptr;
  QLabel* ProjectNameLabel = nullptr;
  QTreeWidget* MapSelectorEdit = nullptr;
  QTreeWidget* ModesView = nullptr;
  QPushButton* LayersButton = nullptr;
  QPushButton* DocPanelsButton = nullptr;
  // "Прочее"
  QCheckBox* StoreTreePosBox = nullptr;
  QCheckBox* ShowReminderBox = nullptr;
  QCheckBox* ShowAcceptedWorksBox = nullptr;
  QCheckBox* UseExistingObjectsOnlyBox = nullptr;
  QCheckBox* aucbUseOpenOfficeForReports = nullptr;
  QWidget* PanelGISSwitches = nullptr;
  QCheckBox* FlashEditedBox = nullptr;
  QCheckBox* CenterFlashBox = nullptr;
  QCheckBox* ShowClrFeederDialogBox = nullptr;
  QCheckBox* ShowClrUnomDialogBox = nullptr;
  QCheckBox* AutoUpdateMeters = nullptr;
  QCheckBox* AutoUpdateFeeders = nullptr;
  QCheckBox* UpdateFeederColorsBox = nullptr;
  QCheckBox* AutoCheckBox = nullptr;
  // "Телеметрия"
  QCheckBox* AutoStartFDST = nullptr;
  QLineEdit* FDSTSourceAddressEdit = nullptr;
  QComboBox* FDSTSourcePortEdit = nullptr;
  QPushButton* StartFDSTButton = nullptr;
  QPushButton* StopFDSTButton = nullptr;
  QLabel* FDSTStatePanel = nullptr;
  QGroupBox* TeleobjNotifPanel = nullptr;
  QCheckBox* FlashTeleobjectBox = nullptr;
  QCheckBox* BeepTelemetryBox = nullptr;
  QCheckBox* RescanFeaturesBox = nullptr;
  QSpinBox* AutoRescanPeriod = nullptr;
  QPushButton* ShowJournalButton = nullptr;
  QPushButton* SetupJournalButton = nullptr;
  // "Настройка путей"
  QLineEdit* FolderEdit = nullptr;
  QLineEdit* LogFolder = nullptr;
  QComboBox* LogPrecisionEdit = nullptr;
  QPushButton* ShowLogButton = nullptr;
  QPushButton* DelButton = nullptr;

  QPushButton* OkButton = nullptr;
  QPushButton* Button2 = nullptr;
  QTimer* Timer1 = nullptr;

  // Filling from the settings, as the opening does.
  void Fill();
  // The provider name of the list: the item's, or the text typed.
  QString ChosenProvider() const;
  // The help topic of the active page; empty when it has none.
  QString HelpTopic() const;

  // The handlers (public: the tests drive them as the controls do).
  void ProviderEditChange();
  void ConnectionFieldChange(QLineEdit* Field);
  void SslFieldChange();
  void AuthorizationClick();
  void BuildADOButtonClick();
  void CheckConnectionButtonClick();
  void UseRegistryDBSettingsBoxClick();
  void MapSelectorEditChange();
  void ModesViewClick();
  void LayersButtonClick();
  void DocPanelsButtonClick();
  void RescanFeaturesBoxClick();
  void TeleobjNotifPanelClick();
  void StartFDSTButtonClick();
  void StopFDSTButtonClick();
  void Timer1Timer();
  void ShowLogButtonClick();
  void DelButtonClick();
  // The OK checks in their order; false (with the page, message and focus)
  // at the first that fails.
  bool Validate();
  // What OK writes, in its order.
  void ApplySettings();

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildConnectionPage(QWidget* Page);
  void BuildGISPage(QWidget* Page);
  void BuildOtherPage(QWidget* Page);
  void BuildTelemetryPage(QWidget* Page);
  void BuildPathsPage(QWidget* Page);
  void FillProvider();
  void RefreshADOString();
  // The TLS fields from the settings; over the network with no mode set,
  // verify-full is chosen.
  void RefreshTlsFields();
  void FillMapSelector();
  void AddMapNodes(QTreeWidgetItem* Parent, const ComPtr<IDispatch>& Item, int Depth);
  void LoadConnectionFromProject();
  void LoadConnectionFromRegistry();
  void SetConnectionFields(const QString& Provider, const QString& Server, const QString& DBName,
                           const QString& User, bool SavePassword, const QString& Password, bool UseNT);
  void Fail(int Page, const QString& Message, QWidget* Focus);

  TStorage* FStorage = nullptr;
  // The map items of the chooser's nodes (a node's data is its index).
  std::vector<ComPtr<host::IProjectMap>> FMapItems;
  ComPtr<host::IProjectMap> FActiveMapItem;
  bool FFilling = false;
  bool FFixedHeight = false;
};

// Shows the dialog for the information system and applies it: true when
// closed with OK. IsNewMap offers every map tool on the chosen map.
bool ShowSetupForm(IPowerInfoSystem* PIS, bool IsNewMap);
// Whether the dialog is open now.
bool SetupFormShowing();

// Lends the information system the set-up dialogs of this folder (this
// one, the use-map question and the layer set-up), and takes them back.
void InstallSetupServices();
void UninstallSetupServices();

}  // namespace tavex
