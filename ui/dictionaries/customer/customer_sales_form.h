#pragma once
// The conversion window of one customer's sales database ("Сбыт", a
// Firebird file): the source's objects of electricity supply with their
// organisations, contracts and meters, filtered by town, street and house.
// It only reads the source.

#include <QDialog>
#include <memory>
#include <vector>

#include "platform/system/datetime.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tavex {

class TADOConnection;

struct TStreetRec {
  QString Socr, Name, TownName;
  bool Found = false;
};

struct TCounterRegistration {
  TDateTime Date = 0;
  int32_t Value = 0;
};

struct TCounterData {
  int32_t Id = 0, TypeId = 0;
  QString Name, Number;
  TDateTime PoverkaDate = 0, ProverkaDate = 0;
  double KCALC = 0;
  TDateTime UstDate = 0, SntDate = 0;
  int32_t UstPokaz = 0, SntPokaz = 0;
  QString Direct;
  int32_t Power = 0;
  QString Comment, NSeal;
  int32_t Askue = 0, Zone = 0;
  std::vector<TCounterRegistration> Registrations;
};

struct TCounterType {
  int32_t ID = 0, NewID = 0;
  QString Name;
  int32_t Precis = 0, Scale = 0;
  double MPI = 0, KLST = 0;
  QString TTC;
  int32_t IND_EL = 0;
};

// One object of supply with its organisation.
struct TOtherGridItem {
  int32_t ObjID = 0;
  QString ObjName;
  int32_t ObjStreetID = 0;
  QString ObjTownName, ObjStreetName, ObjStreetSocr, ObjEstate, ObjFlat;
  int32_t OrgID = 0;
  QString OrgName;
  int32_t OrgStreetID = 0;
  QString OrgTownName, OrgStreetName, OrgStreetSocr, OrgEstate, OrgFlat, NDog;
  TDateTime DateDog = 0;
  QString OrgPhone, OrgBossName;
  int32_t ParentID = 0;
  bool HaveSubitems = false;
  std::vector<TCounterData> Counters;
  QString DateDogStr() const;
};

class TOstreliOrgObjectConvertFrm : public QDialog {
 public:
  explicit TOstreliOrgObjectConvertFrm(QWidget* Parent = nullptr);
  ~TOstreliOrgObjectConvertFrm() override;

  // Asks for the file, connects and shows the window modally; nothing is
  // shown when the user cancels or the connection fails.
  void Show();
  // Connects to the file (the user from the settings, the password from
  // the user's private file) and fills the town list; raises on failure.
  void Connect(const QString& FileName);

  void UpdateTable();
  // "Импорт": a fresh load with the current filter, then the import run;
  // true when it committed.
  bool SaveButtonClick();
  void FillDistrTowns();
  void FillDistrStreets(int32_t TownID);
  void FillDistrNDoms(int32_t StreetID, int32_t TownID);

  QComboBox* DistrTownEdit() const { return FTownEdit; }
  QComboBox* DistrStreetEdit() const { return FStreetEdit; }
  QComboBox* DistrNDomEdit() const { return FNDomEdit; }
  QTableWidget* RichGrid() const { return FGrid; }
  QLabel* CountLabel() const { return FCountLabel; }
  QPushButton* RefreshButton() const { return FRefreshButton; }
  QPushButton* SaveButton() const { return FSaveButton; }

  const std::vector<TOtherGridItem>& Items() const { return FItems; }
  const std::vector<TCounterType>& CounterTypes() const { return FCounterTypes; }
  const QStringList& Towns() const { return FTowns; }
  const std::vector<TStreetRec>& Streets() const { return FStreets; }

 private:
  // While a load or a run goes on, the buttons are off and the progress
  // bar shows.
  class TBusyScope {
   public:
    explicit TBusyScope(TOstreliOrgObjectConvertFrm& Form);
    ~TBusyScope();

   private:
    TOstreliOrgObjectConvertFrm& FForm;
  };
  void SetBusy(bool Busy);
  void Reload();

  std::unique_ptr<TADOConnection> FConnection;
  std::vector<TOtherGridItem> FItems;
  std::vector<TCounterType> FCounterTypes;
  QStringList FTowns;
  std::vector<TStreetRec> FStreets;
  bool FBusy = false;
  QComboBox* FTownEdit = nullptr;
  QComboBox* FStreetEdit = nullptr;
  QComboBox* FNDomEdit = nullptr;
  QTableWidget* FGrid = nullptr;
  QLabel* FCountLabel = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FRefreshButton = nullptr;
  QPushButton* FSaveButton = nullptr;
  QPushButton* FCancelButton = nullptr;
};

// The registry value and private file the source's login is kept in.
QString CustomerSalesUserName();
QString CustomerSalesPasswordFile();

}  // namespace tavex
