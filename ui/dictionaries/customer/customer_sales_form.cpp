/*
 * Lets the user pick a Firebird sales database, filter and preview its objects in a grid, and
 * import them. Show opens the file through Connect, which fills the three filter combos, and then
 * runs the dialog modally; the connection lives only as long as that. UpdateTable reads towns,
 * streets, meter types, objects, meters and readings into the form's lists, and Reload copies the
 * objects to the grid. SaveButtonClick reads everything again and hands the lists to
 * OstreliImport. Refreshing and importing exclude each other through FBusy, which TBusyScope
 * holds.
 */
#include "ui/dictionaries/customer/customer_sales_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "objects/rows/rows.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/customer/customer_import.h"
#include "ui/dictionaries/customer/customer_matching.h"

namespace tavex {
namespace {

const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");
// The user name and the last used folder are both kept in this section.
const QString kSection = QStringLiteral("SalesDB");

// The source readers' null conventions: "" for text, kNullInteger for an
// integer, NaN for a number or a date.
QString Str(const TField& F) { return F.IsNull() ? QString() : F.AsString().trimmed(); }
// A stored 2147483647 cannot be told from a null after this call.
int32_t Int(const TField& F) { return F.IsNull() ? kNullInteger : F.AsInteger(); }
// NaN compares unequal even to itself, so a missing number has to be tested with std::isnan or
// IsNullValue, not with ==.
double Dbl(const TField& F) { return F.IsNull() ? std::nan("") : F.AsFloat(); }
TDateTime Date(const TField& F) { return F.IsNull() ? std::nan("") : F.AsDateTime(); }

// A query on the source connection, closed with its scope.
struct TSourceQuery {
  // The query only borrows the connection, so it must go out of scope before FConnection is reset.
  explicit TSourceQuery(TADOConnection* Connection) { Query.SetConnection(Connection); }
  ~TSourceQuery() { Query.Close(); }
  // Returns the object itself so that opening can be chained with reading.
  TSourceQuery& Open(const QString& Text, const QList<TSQLParameter>& Parameters = {}) {
    OpenRows(Query, Text, Parameters);
    return *this;
  }
  // Callers pass names in upper case, as Firebird reports unquoted column aliases: "as TownName"
  // is read as "TOWNNAME".
  const TField& operator[](const char* Name) const { return Query.FieldByName(QString::fromLatin1(Name)); }
  TADOQuery Query;
};

// Fills a filter combo with First, the "any" entry, on top. With Texts, the first column becomes
// the item text and no identifier is attached, so the caller has to go by index and text;
// otherwise the item shows NAME and SOCR and carries ID as its data.
void FillCombo(QComboBox* Combo, const QString& First, TSourceQuery& Rows, bool Texts) {
  // Without the block, clear, the first addItem and setCurrentIndex would fire currentIndexChanged
  // and run the dependent queries on a half-filled list. The callers therefore refill the
  // dependent combos themselves.
  const QSignalBlocker block(Combo);
  Combo->clear();
  // The data 0 means "no filter"; the queries add a condition only for identifiers above 0.
  Combo->addItem(First, 0);
  for (Rows.Query.First(); !Rows.Query.Eof(); Rows.Query.Next()) {
    if (Texts) Combo->addItem(Str(Rows.Query.Fields(0)));
    else Combo->addItem(Str(Rows["NAME"]) + QLatin1Char(' ') + Str(Rows["SOCR"]), Rows["ID"].AsInteger());
  }
  Combo->setCurrentIndex(0);
}

// An empty combo has no current data, which converts to 0 and so also reads as "any".
int32_t ComboID(const QComboBox* Combo) { return Combo->currentData().toInt(); }

}  // namespace

QString TOtherGridItem::DateDogStr() const { return DateTimeToQDate(DateDog).toString(QStringLiteral("dd.MM.yyyy")); }

QString CustomerSalesUserName() {
  return TRegIniFile(kSettingsKey).ReadString(kSection, QStringLiteral("UserName"), QStringLiteral("SYSDBA"));
}

// Only the name of the file; Connect passes it to ReadPrivatePassword.
QString CustomerSalesPasswordFile() { return QStringLiteral("TavexPower.salesdbpass"); }

TOstreliOrgObjectConvertFrm::TOstreliOrgObjectConvertFrm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Конвертация строковых адресов"));
  resize(586, 565);
  setMinimumHeight(565);
  auto* layout = new QVBoxLayout(this);
  auto* filter = new QGroupBox(QStringLiteral("Фильтр для выбора из Сбытовой базы"), this);
  auto* f = new QGridLayout(filter);
  FTownEdit = new QComboBox(filter);
  FTownEdit->setObjectName(QStringLiteral("DistrTownEdit"));
  FStreetEdit = new QComboBox(filter);
  FStreetEdit->setObjectName(QStringLiteral("DistrStreetEdit"));
  FNDomEdit = new QComboBox(filter);
  FNDomEdit->setObjectName(QStringLiteral("DistrNDomEdit"));
  f->addWidget(new QLabel(QStringLiteral("Населенный пункт:"), filter), 0, 0);
  f->addWidget(FTownEdit, 0, 1);
  f->addWidget(new QLabel(QStringLiteral("Улица:"), filter), 1, 0);
  f->addWidget(FStreetEdit, 1, 1);
  f->addWidget(new QLabel(QStringLiteral("Дом:"), filter), 2, 0);
  f->addWidget(FNDomEdit, 2, 1);
  FRefreshButton = new QPushButton(QStringLiteral("Обновить"), filter);
  f->addWidget(FRefreshButton, 2, 2);
  layout->addWidget(filter);
  // The 14 columns, their labels and the cells built in Reload must agree in number and order.
  FGrid = new QTableWidget(0, 14, this);
  FGrid->setObjectName(QStringLiteral("RichGrid"));
  FGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Наименование объекта"), QStringLiteral("Город"), QStringLiteral("Улица"), QStringLiteral("Дом"),
       QStringLiteral("Квартира"), QStringLiteral("Номер договора"), QStringLiteral("Дата договора"),
       QStringLiteral("Организация"), QStringLiteral("Город (организация)"), QStringLiteral("Улица (организация)"),
       QStringLiteral("Дом (организация)"), QStringLiteral("Квартира (организация)"), QStringLiteral("Орг. телефон"),
       QStringLiteral("Орг. руководитель")});
  // The grid is a view of FItems; a cell edited here would never reach the import.
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(FGrid, 1);
  auto* bottom = new QHBoxLayout;
  FCountLabel = new QLabel(QStringLiteral("? шт."), this);
  FCountLabel->setObjectName(QStringLiteral("CountLabel"));
  FProgress = new QProgressBar(this);
  FProgress->hide();
  FSaveButton = new QPushButton(QStringLiteral("Импорт"), this);
  FCancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
  bottom->addWidget(FCountLabel);
  bottom->addWidget(FProgress, 1);
  bottom->addStretch();
  bottom->addWidget(FSaveButton);
  bottom->addWidget(FCancelButton);
  layout->addLayout(bottom);

  // The filters cascade: a new town refills the streets and, through FillDistrStreets, the houses;
  // a new street refills only the houses.
  connect(FTownEdit, &QComboBox::currentIndexChanged, this, [this] { FillDistrStreets(ComboID(FTownEdit)); });
  connect(FStreetEdit, &QComboBox::currentIndexChanged, this,
          [this] { FillDistrNDoms(ComboID(FStreetEdit), ComboID(FTownEdit)); });
  // A failed query ends in an error box here, since Qt does not support exceptions that leave a
  // slot.
  connect(FRefreshButton, &QPushButton::clicked, this, [this] {
    try {
      UpdateTable();
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  connect(FSaveButton, &QPushButton::clicked, this, [this] {
    try {
      SaveButtonClick();
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  // FBusy is tested in addition to the disabled button, so a click cannot close the dialog in the
  // middle of a read or an import.
  connect(FCancelButton, &QPushButton::clicked, this, [this] {
    if (!FBusy) reject();
  });
}

TOstreliOrgObjectConvertFrm::~TOstreliOrgObjectConvertFrm() = default;

// Opens the file and fills the filters. Exceptions pass to Show, which reports them and drops the
// connection.
void TOstreliOrgObjectConvertFrm::Connect(const QString& FileName) {
  QString password;
  ReadPrivatePassword(CustomerSalesPasswordFile(), password);
  const QString user = CustomerSalesUserName();
  FConnection = std::make_unique<TADOConnection>();
  // No prompt is needed, as the OnWillConnect handler below supplies the login.
  FConnection->SetLoginPrompt(false);
  // The file the user picked in the dialog, opened by the embedded engine.
  FConnection->SetUsersOwnFile(true);
  // The string names only the driver and the file; user and password stay out of it.
  FConnection->SetConnectionString(QStringLiteral("Driver=Firebird/InterBase(r) driver;DbName=") + FileName);
  // Must be set before Open, which it serves. User and password are captured by value because the
  // handler stays with the connection after this method's locals are gone.
  FConnection->OnWillConnect = [user, password](TADOConnection&, QString&, QString& UserID, QString& Password,
                                                TConnectOption&, TEventStatus&) {
    UserID = user;
    Password = password;
  };
  FConnection->Open();
  FillDistrTowns();
}

// Runs the whole session: choose the file, connect, show the dialog, release the connection. A
// cancelled file dialog ends it with nothing changed.
void TOstreliOrgObjectConvertFrm::Show() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Файл базы данных Сбыт");
  options.Filter = ui::VclFilter(QStringLiteral("Базы данных  Firebird|*.fdb"));
  options.DefaultSuffix = QStringLiteral("fdb");
  options.Directory = TRegIniFile(kSettingsKey).ReadString(kSection, QStringLiteral("Folder"), QString());
  const QString file = ui::OpenFileName(options);
  if (file.isEmpty()) return;
  // Stored before connecting, so the folder is remembered even if the file cannot be opened.
  TRegIniFile(kSettingsKey).WriteString(kSection, QStringLiteral("Folder"), QFileInfo(file).absolutePath());
  try {
    Connect(file);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("TOstreliOrgObjectConvertFrm.Show: Ошибка соединения с базой Сбыт: ") + e.Message(), lpMain);
    ui::MessageDlg(QStringLiteral("Ошибка соединения с базой Сбыт: ") + e.Message(), ui::mtError, ui::mbOKOnly);
    // Connect may fail after creating the object, for instance while filling the filters, so a
    // half-made connection is dropped here.
    FConnection.reset();
    return;
  }
  ui::ShowModal(*this);
  // Safe to drop only after the modal loop has ended, because the combo and button handlers query
  // through this connection.
  FConnection.reset();
  FItems.clear();
  FCounterTypes.clear();
}

// Offers only towns with a street that has an object of an organisation with ID_T_POTREBITEL = 1,
// so towns without such objects do not clutter the list.
void TOstreliOrgObjectConvertFrm::FillDistrTowns() {
  TSourceQuery q(FConnection.get());
  q.Open(QStringLiteral("select ID, NAME, SOCR\rfrom TOWN t\rwhere exists\r  (\r    select 1 from STREEt s\r"
                       "    inner join ORG_OBJECT on ID_ADR = s.ID\r    inner join ORG on ORG.ID = ORG_OBJECT.ID_ORG\r"
                       "    where ID_T_POTREBITEL = 1 AND s.ID_TOWN = t.id\r  )\rorder by NAME"));
  FillCombo(FTownEdit, QStringLiteral("(Любой)"), q, false);
  // FillCombo sends no change signal, so the next level is filled by hand, with 0 for any town.
  FillDistrStreets(0);
}

// A TownID of 0 lists the streets of all towns. The condition and its parameter depend on the same
// test, so the text never names :Town without a value bound to it.
void TOstreliOrgObjectConvertFrm::FillDistrStreets(int32_t TownID) {
  TSourceQuery q(FConnection.get());
  q.Open(QStringLiteral("select ID, NAME, SOCR\rfrom STREET s\rwhere %1\rexists(\rselect 1 from ORG_OBJECT\r"
                       "inner join ORG on ORG.ID = ORG_OBJECT.ID_ORG\r"
                       "where ID_T_POTREBITEL = 1 AND ORG_OBJECT.ID_ADR = s.ID)\rorder by NAME, SOCR")
             .arg(TownID > 0 ? QStringLiteral("ID_TOWN = :Town AND") : QString()),
         TownID > 0 ? QList<TSQLParameter>{{QStringLiteral("Town"), TownID}} : QList<TSQLParameter>{});
  FillCombo(FStreetEdit, QStringLiteral("(Любая)"), q, false);
  // The street list has just gone back to "any", so the houses are limited by the town alone.
  FillDistrNDoms(0, TownID);
}

// The street outranks the town: it already determines the town, so with StreetID 15 and TownID 3
// only :Street is bound. With both at 0, the houses of all streets are listed.
void TOstreliOrgObjectConvertFrm::FillDistrNDoms(int32_t StreetID, int32_t TownID) {
  QList<TSQLParameter> params;
  QString where;
  if (StreetID > 0) {
    where = QStringLiteral("AND ORG_OBJECT.ID_ADR = :Street\r");
    params.append({QStringLiteral("Street"), StreetID});
  } else if (TownID > 0) {
    where = QStringLiteral("AND STREET.ID_TOWN = :Town\r");
    params.append({QStringLiteral("Town"), TownID});
  }
  TSourceQuery q(FConnection.get());
  // COALESCE folds a null house into '', so objects without a house number share one blank entry,
  // which UpdateTable can match with the same expression.
  q.Open(QStringLiteral("select distinct COALESCE(ORG_OBJECT.NDOM,'') as NDOM\rfrom ORG_OBJECT\r"
                       "inner join ORG on ORG.ID = ORG_OBJECT.ID_ORG\rinner join STREET on STREET.ID = ORG_OBJECT.ID_ADR\r"
                       "where ID_T_POTREBITEL = 1 ") +
             where + QStringLiteral("order by NDOM"),
         params);
  FillCombo(FNDomEdit, QStringLiteral("(Любой)"), q, true);
}

// Only the three buttons are switched; the filter combos stay enabled.
void TOstreliOrgObjectConvertFrm::SetBusy(bool Busy) {
  FBusy = Busy;
  for (QPushButton* b : {FRefreshButton, FSaveButton, FCancelButton}) b->setEnabled(!Busy);
}

// Marks the form busy for the life of the object. Scopes must not be nested: the inner destructor
// would clear FBusy while the outer one is still working.
TOstreliOrgObjectConvertFrm::TBusyScope::TBusyScope(TOstreliOrgObjectConvertFrm& Form) : FForm(Form) {
  FForm.SetBusy(true);
  FForm.FProgress->show();
}

// Runs on exceptions too, so a failed query does not leave the buttons disabled.
TOstreliOrgObjectConvertFrm::TBusyScope::~TBusyScope() {
  FForm.FProgress->hide();
  FForm.FProgress->setValue(0);
  FForm.SetBusy(false);
}

// Reloads all source lists under the current filters and redraws the grid. The filters narrow the
// objects only; towns, streets and meter types are read in full. Each block closes its query
// before the next one opens.
void TOstreliOrgObjectConvertFrm::UpdateTable() {
  if (FBusy) return;
  TBusyScope busy(*this);
  TADOConnection* c = FConnection.get();
  {
    TSourceQuery q(c);
    // UNION merges the towns of objects with those of organisations and removes duplicates, so
    // each name comes once.
    q.Open(QStringLiteral("Select DISTINCT TOWN.NAME as TownName from TOWN\rjoin STREET on STREET.ID_TOWN = TOWN.ID\r"
                         "join ORG_OBJECT on ORG_OBJECT.ID_ADR = STREET.ID\rUNION\r"
                         "Select DISTINCT TOWN.NAME as TownName from TOWN\rjoin STREET on STREET.ID_TOWN = TOWN.ID\r"
                         "join ORG on ORG.ID_ADR = STREET.ID"));
    FTowns.clear();
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next()) FTowns << Str(q["TOWNNAME"]);
  }
  {
    TSourceQuery q(c);
    // A street is identified by type, name and town name together, so streets of the same name in
    // different towns stay separate entries. The last member of each entry starts as false.
    q.Open(QStringLiteral("Select DISTINCT STREET.NAME as StreetName, STREET.SOCR as Socr, TOWN.NAME as TownName from STREET\r"
                         "inner join TOWN ON STREET.ID_TOWN = TOWN.ID\rjoin ORG_OBJECT on ORG_OBJECT.ID_ADR = STREET.ID\rUNION\r"
                         "Select DISTINCT STREET.NAME as StreetName, STREET.SOCR as Socr, TOWN.NAME as TownName from STREET\r"
                         "inner join TOWN ON STREET.ID_TOWN = TOWN.ID\rjoin ORG on ORG.ID_ADR = STREET.ID"));
    FStreets.clear();
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next())
      FStreets.push_back({Str(q["SOCR"]), Str(q["STREETNAME"]), Str(q["TOWNNAME"]), false});
  }
  {
    TSourceQuery q(c);
    // Nulls keep the readers' conventions here, so a missing PRECIS is kNullInteger and a missing
    // MPI is NaN. The second member starts at 0 and does not come from the source.
    q.Open(QStringLiteral("select * from T_COUNTER order by ID"));
    FCounterTypes.clear();
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next())
      FCounterTypes.push_back({Int(q["ID"]), 0, Str(q["NAME"]), Int(q["PRECIS"]), Int(q["SCALE"]), Dbl(q["MPI"]),
                               Dbl(q["KLST"]), Str(q["TTC"]), Int(q["IND_EL"])});
  }
  FItems.clear();
  const int32_t street = ComboID(FStreetEdit), town = ComboID(FTownEdit);
  QString where;
  QList<TSQLParameter> params;
  if (street > 0) {
    where += QStringLiteral("AND OrgObj.ID_ADR = :Street\r");
    params.append({QStringLiteral("Street"), street});
  }
  // House items carry no data, so the index decides: 0 is "any", while a blank text at a higher
  // index selects the objects without a house number.
  if (FNDomEdit->currentIndex() > 0) {
    // Bound, so a house such as 5'А needs no quoting.
    where += QStringLiteral("AND COALESCE(OrgObj.NDOM, '') = :NDom\r");
    params.append({QStringLiteral("NDom"), FNDomEdit->currentText()});
  }
  // The town counts only while no street is chosen, the same precedence as in FillDistrNDoms.
  if (street == 0 && town > 0) {
    where += QStringLiteral("AND OrgStreet.ID_TOWN = :Town\r");
    params.append({QStringLiteral("Town"), town});
  }
  // Object identifier to position in FItems. Positions stay valid while the vector grows; pointers
  // to its elements would not.
  QHash<int32_t, size_t> byObject;
  {
    TSourceQuery q(c);
    // The inner join drops objects without an organisation, while the left joins keep those
    // without a street or town, whose names then come out empty. Closed objects and objects of
    // closed organisations are left out.
    q.Open(QStringLiteral(
               "select OrgObj.ID as ObjID, OrgObj.NAME as ObjName, OrgObj.ID_ADR as ObjStreetID, ObjTown.Name as ObjTownName, "
               "ObjStreet.Name as ObjStreetName, ObjStreet.Socr as ObjStreetSocr, OrgObj.NDOM as ObjEstate, "
               "OrgObj.NKVART as ObjFlat, OrgObj.PARENT_ID as ParentID, Org.ID as OrgID, Org.NAME as OrgName, "
               "Org.ID_ADR as OrgStreetID, OrgTown.Name as OrgTownName, OrgStreet.Name as OrgStreetName, "
               "OrgStreet.Socr as OrgStreetSocr, Org.NDOM as OrgEstate, Org.NKVART as OrgFlat, Org.NDOG as NDog, "
               "Org.DATE_DOG as DateDog, Org.TELEPH as OrgPhone, Org.BOSS_NAME as OrgBossName\r"
               "from ORG_OBJECT OrgObj\rleft join STREET ObjStreet on ObjStreet.ID = OrgObj.ID_ADR\r"
               "left join TOWN ObjTown on ObjTown.ID = ObjStreet.ID_TOWN\rinner join ORG Org on Org.ID = ID_ORG\r"
               "left join STREET OrgStreet on OrgStreet.ID = Org.ID_ADR\rleft join TOWN OrgTown on OrgTown.ID = OrgStreet.ID_TOWN\r"
               "where ID_T_POTREBITEL = 1\rAND (Org.CLOSE_ORG is NULL) AND (OrgObj.CLOSE_OBJ is NULL)\r") +
               where + QStringLiteral("ORDER BY DateDog DESC, ObjID"),
           params);
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next()) {
      TOtherGridItem i;
      // Reads a null as 0, unlike Int. A null ORGSTREETID becomes 0, whereas a null PARENTID, read
      // with Int below, becomes kNullInteger.
      auto plain = [&](const char* Name) { return q[Name].IsNull() ? 0 : q[Name].AsInteger(); };
      i.ObjID = plain("OBJID");
      i.ObjName = Str(q["OBJNAME"]);
      i.ObjStreetID = plain("OBJSTREETID");
      i.ObjTownName = Str(q["OBJTOWNNAME"]);
      i.ObjStreetName = Str(q["OBJSTREETNAME"]);
      i.ObjStreetSocr = Str(q["OBJSTREETSOCR"]);
      i.ObjEstate = Str(q["OBJESTATE"]);
      i.ObjFlat = Str(q["OBJFLAT"]);
      i.ParentID = Int(q["PARENTID"]);
      i.OrgID = plain("ORGID");
      i.OrgName = Str(q["ORGNAME"]);
      i.OrgStreetID = plain("ORGSTREETID");
      i.OrgTownName = Str(q["ORGTOWNNAME"]);
      i.OrgStreetName = Str(q["ORGSTREETNAME"]);
      i.OrgStreetSocr = Str(q["ORGSTREETSOCR"]);
      i.OrgEstate = Str(q["ORGESTATE"]);
      i.OrgFlat = Str(q["ORGFLAT"]);
      i.NDog = Str(q["NDOG"]);
      // A missing contract date is stored as 0, not as the NaN that Date gives for the meter
      // dates.
      i.DateDog = q["DATEDOG"].IsNull() ? 0 : q["DATEDOG"].AsDateTime();
      i.OrgPhone = Str(q["ORGPHONE"]);
      i.OrgBossName = Str(q["ORGBOSSNAME"]);
      // Must come before the push: the current size is the position the item is about to take, and
      // the move empties i.
      byObject.insert(i.ObjID, FItems.size());
      FItems.push_back(std::move(i));
    }
  }
  FProgress->setRange(0, int(FItems.size()));
  // Sub-objects, meters and readings in one statement each, not per object.
  {
    TSourceQuery q(c);
    // Yields each identifier that occurs as a parent. Those not among the loaded items, for
    // example because of the filter, are skipped.
    q.Open(QStringLiteral("select PARENT_ID from ORG_OBJECT where PARENT_ID is not null group by PARENT_ID"));
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next())
      if (const auto it = byObject.constFind(q.Query.Fields(0).AsInteger()); it != byObject.constEnd()) FItems[*it].HaveSubitems = true;
  }
  // Two positions are needed because the meters sit in a vector inside each item, and both vectors
  // were still growing when positions were handed out.
  QHash<int32_t, std::pair<size_t, size_t>> byCounter;  // item, meter
  {
    TSourceQuery q(c);
    q.Open(QStringLiteral("select * from COUNTERS order by ID"));
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next()) {
      // All meters of the database pass through here; those whose object was not loaded are
      // skipped, and their readings drop out below because byCounter does not know them.
      const auto it = byObject.constFind(q["ID_OBJECT"].IsNull() ? 0 : q["ID_OBJECT"].AsInteger());
      if (it == byObject.constEnd()) continue;
      TCounterData m;
      m.Id = Int(q["ID"]);
      m.TypeId = Int(q["ID_T_COUNTER"]);
      m.Name = Str(q["NAME"]);
      m.Number = Str(q["NCOUNTER"]);
      m.PoverkaDate = Date(q["DATE_POVER"]);
      m.ProverkaDate = Date(q["DATE_PROVERKA"]);
      m.KCALC = Dbl(q["KCALC"]);
      m.UstDate = Date(q["DATE_UST"]);
      m.SntDate = Date(q["DATE_SNT"]);
      m.UstPokaz = Int(q["POKAZ_UST"]);
      m.SntPokaz = Int(q["POKAZ_SNT"]);
      m.Direct = Str(q["DIRECT"]);
      m.Power = Int(q["POWER"]);
      m.Comment = Str(q["COMMENT"]);
      m.NSeal = Str(q["NSEAL"]);
      m.Askue = Int(q["ASKUE"]);
      m.Zone = Int(q["ZONE"]);
      std::vector<TCounterData>& counters = FItems[*it].Counters;
      // As with the objects, the size before the push is the meter's position: the third meter of
      // item 4 is recorded as {4, 2}.
      byCounter.insert(m.Id, {*it, counters.size()});
      counters.push_back(std::move(m));
    }
  }
  {
    TSourceQuery q(c);
    // The sort by date within a meter puts each Registrations list in ascending order of date.
    q.Open(QStringLiteral("select ID_COUNTER, DATE_TEK, POKAZ_TEK from POTREB order by ID_COUNTER, DATE_TEK"));
    for (q.Query.First(); !q.Query.Eof(); q.Query.Next()) {
      const auto it = byCounter.constFind(q.Query.Fields(0).IsNull() ? 0 : q.Query.Fields(0).AsInteger());
      if (it == byCounter.constEnd()) continue;
      FItems[it->first].Counters[it->second].Registrations.push_back({Date(q.Query.Fields(1)), Int(q.Query.Fields(2))});
    }
  }
  FProgress->setValue(int(FItems.size()));
  Reload();
  FCountLabel->setText(QStringLiteral("%1 шт.").arg(FItems.size()));
}

// Returns true only if the import was committed; false means that the form was busy or that the
// import failed, in which case the reason has been shown.
bool TOstreliOrgObjectConvertFrm::SaveButtonClick() {
  if (FBusy) return false;
  // Reads the source again, so the import works on the filters as they stand now, not on an older
  // preview. It has to precede the busy scope: with FBusy already set, UpdateTable would return at
  // once and leave old data.
  UpdateTable();
  TBusyScope busy(*this);
  // Objects count twice: 2 towns, 10 objects and 5 streets give 27 steps. Each call of the
  // progress callback below advances the bar by one.
  FProgress->setRange(0, int(FTowns.size() + 2 * FItems.size() + FStreets.size()));
  FProgress->setValue(0);
  QString failure;
  // Streets, meter types and items go in by address, so these lists must stay in place until the
  // call returns.
  const bool committed = OstreliImport({FTowns, &FStreets, &FCounterTypes, &FItems}, TReservedCompanies::FromSettings(),
                                       [this] { FProgress->setValue(FProgress->value() + 1); }, &failure);
  if (!committed) ui::ShowError(failure);
  return committed;
}

// Row r shows FItems[r], in the order of the query. Lowering the row count removes rows left over
// from a longer earlier result.
void TOstreliOrgObjectConvertFrm::Reload() {
  FGrid->setRowCount(int(FItems.size()));
  for (int r = 0; r < int(FItems.size()); ++r) {
    const TOtherGridItem& i = FItems[size_t(r)];
    const QStringList cells{i.ObjName,     i.ObjTownName,   i.ObjStreetName, i.ObjEstate, i.ObjFlat,
                            i.NDog,        i.DateDogStr(),  i.OrgName,       i.OrgTownName, i.OrgStreetName,
                            i.OrgEstate,   i.OrgFlat,       i.OrgPhone,      i.OrgBossName};
    // The table takes ownership of each new item and deletes the one it replaces, so repeated
    // reloads do not pile up cells.
    for (int c = 0; c < cells.size(); ++c) FGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
}

}  // namespace tavex
