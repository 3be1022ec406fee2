/*
 * Brings customers from the sales database into the object tables within one transaction, opened
 * by OstreliImport and carried out by TRun. A run first settles towns and streets, then loads or
 * adds the reference keys. It then takes each item through contract, consuming object, consumer
 * and meters, passing the key of one step to the next, and links consumers to their parents last.
 * Keys travel as text, where an empty string means no row. Existing rows are sought first by
 * stored source ids and then by normal forms of names and numbers, with the address narrowing some
 * searches.
 */
#include "ui/dictionaries/customer/customer_import.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "db/transactions/transaction_level.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/customer/customer_matching.h"

namespace tavex {
namespace {

// Marks the placeholder reference rows and is also what they are found by, so changing the text
// would make the next run add new ones.
const QString kImported = QStringLiteral("Импортированный");

void Log(const QString& Text) { LogMessage(QStringLiteral("СбытИмпорт: ") + Text, lpMain); }

// The null keeps a type, so a bound parameter still tells the driver what kind of value is absent.
// The helpers below turn the source's marks for "no value" into such nulls.
QVariant NullOf(QMetaType Type) { return QVariant(Type); }
QVariant Text(const QString& V) { return V.isEmpty() ? NullOf(QMetaType::fromType<QString>()) : QVariant(V); }
// The text "57" becomes the integer 57, and an empty key becomes a null reference instead of 0.
QVariant Key(const QString& V) { return V.isEmpty() ? NullOf(QMetaType::fromType<int>()) : QVariant(V.toInt()); }
// The source marks a missing integer with kNullInteger; stored as it is, it would look like a real
// number.
QVariant Int(int32_t V) { return V == kNullInteger ? NullOf(QMetaType::fromType<int>()) : QVariant(V); }
QVariant Dbl(double V) { return std::isnan(V) ? NullOf(QMetaType::fromType<double>()) : QVariant(V); }
// A missing date is a NaN, which has to be caught before the conversion to QDateTime.
QVariant When(TDateTime V) { return std::isnan(V) ? NullOf(QMetaType::fromType<QDateTime>()) : QVariant(DateTimeToQDateTime(V)); }
QString NewGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Returns the new key as text, the form in which keys are passed between the methods of TRun.
QString Insert(const QString& Table, const QString& KeyField, const QStringList& Columns, const QVariantList& Values) {
  return QString::number(InsertReturningKey(Table, KeyField, Columns, Values));
}

// The texts of the collected field of the rows whose compared field has the
// same normal form as Value. The candidates' LIKE patterns are lower case and
// are matched against the lowered column, as on a case-blind server.
QStringList NormalMatches(const QString& Statement, const QList<TSQLParameter>& Parameters, const QString& Value,
                          const QString& Pattern) {
  // The LIKE pattern in the statement merely narrows the candidates; equality of normal forms
  // decides. The statement must select the compared text first and the collected value second.
  const QString normal = NormalForm(Value, Pattern);
  QStringList found;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, Statement, Parameters);
  for (q.First(); !q.Eof(); q.Next())
    if (NormalForm(q.Fields(0).AsString(), Pattern) == normal) found << q.Fields(1).AsString();
  // The order is that of the statement, so with an ORDER BY on the key a caller that takes the
  // first entry gets the lowest key.
  return found;
}

// Holds the state of a single run. Input and companies are kept by reference and must outlive it.
// The key fields are filled by Run before the first item is handled, and the run also writes into
// the input: Found of the streets and NewID of the meter types.
class TRun {
 public:
  TRun(const TCustomerImportInput& Input, const TReservedCompanies& Companies, const std::function<void()>& Progress)
      : In(Input), FCompanies(Companies), FProgress(Progress) {}
  void Run();

 private:
  // Called once per town, once per street and twice per item, as Nesting goes through the items
  // again. With 2 towns, 5 streets and 10 items a completed run makes 27 calls.
  void Step() {
    if (FProgress) FProgress();
  }
  QString FindOrAdd(const QString& Table, const QString& KeyField, const QString& Column, const QString& Value);
  QString ResolveOrganisation(int32_t OrgID, const QString& Name, const QString& Phone, bool Energo, const QString& Flat,
                              const QString& House, const QString& Socr, const QString& Street, const QString& Town);
  void UpdateOrganisation(const QString& Code, const QString& Phone, const QString& Town, int32_t OrgID,
                          const QString& Flat, const QString& House, const QString& Socr, const QString& Street);
  QString NewAddress(const QString& Town, const QString& Socr, const QString& Street, const QString& House,
                     const QString& Flat);
  void ImportItem(const TOtherGridItem& Item);
  QString Contract(const TOtherGridItem& Item);
  QString ConsumingObject(const TOtherGridItem& Item, const QString& Contract);
  QString Consumer(const TOtherGridItem& Item, const QString& ConsumingObject);
  QString AddImportedConsumer(const QString& ConsumingObject, const QString& Name, int32_t ObjID);
  void ImportMeter(const TCounterData& Meter, const QString& Consumer);
  void EnsureWork(const QString& Object, const QString& WorkType, bool PerDate, TDateTime Date);
  void AddReading(const QString& Device, const QString& DeviceType, const QString& Measurand, int32_t Value, TDateTime Date);
  void Nesting();
  // A consumer (Child) put under another (Parent): the keys, and the
  // source's object ids for the log.
  struct TNestingLink {
    int32_t Parent, Child, ParentObjID, ChildObjID;
  };
  void WriteNesting(const QList<TNestingLink>& Links);
  QString ConsumerOf(int32_t ObjID, bool WithoutOwner);

  const TCustomerImportInput& In;
  const TReservedCompanies& FCompanies;
  std::function<void()> FProgress;
  // FEnergo holds the two configured companies and then the abstract one; Contract picks among
  // them by contract number.
  QString FConsumingObjectType, FConstructionType, FLegalForm, FEnergo[3];
  // Run throws if one of these four is empty, so the later toInt calls on them work on a key that
  // was found.
  QString FConsumerType, FMeterType, FActive, FApparent;
  QString FWorkInstall, FWorkRemove, FWorkCheck, FWorkVerify;
};

// Looks for the exact value and takes the lowest key if it occurs more than once; otherwise adds a
// row with that one column filled.
QString TRun::FindOrAdd(const QString& Table, const QString& KeyField, const QString& Column, const QString& Value) {
  const QString found = FirstImportValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :V ORDER BY %1").arg(KeyField, Table, Column),
                                         {{QStringLiteral("V"), Value}});
  return !found.isEmpty() ? found : Insert(Table, KeyField, {Column}, {Value});
}

// The order of the stages matters. The towns are checked before anything is written, missing
// streets are added only with consent, and the reference keys are complete before the items, which
// use them without further checks.
void TRun::Run() {
  Log(QStringLiteral("Проверка справочника населенных пунктов"));
  bool failed = false;
  // The loop goes on after a miss, so the log names all unmatched towns before the run is stopped.
  for (const QString& town : In.Towns) {
    // Lets the window repaint and react during a long loop on the same thread.
    ui::ProcessMessages();
    if (FindLocality(town).isEmpty()) {
      Log(QStringLiteral("Не найдено соответствие населенному пункту %1 из базы Сбыт").arg(town));
      failed = true;
    }
    Step();
  }
  if (failed) {
    Log(QStringLiteral("Проверка справочника населенных пунктов провалилась. Импорт прерван"));
    throw Exception(QStringLiteral("Проверка справочника населенных пунктов провалилась. Импорт прерван"));
  }
  Log(QStringLiteral("Проверка справочника населенных пунктов прошла успешно"));

  Log(QStringLiteral("Проверка справочника улиц"));
  bool missing = false;
  for (TStreetRec& s : *In.Streets) {
    ui::ProcessMessages();
    // The result is kept in the caller's record, so the loop that adds streets below need not
    // search again.
    s.Found = !FindStreet(s.Name, s.Socr, FindLocality(s.TownName), true, true).isEmpty();
    if (!s.Found) {
      Log(QStringLiteral("Не найдено соответствие улице %1 %2, %3 из базы Сбыт").arg(s.Socr, s.Name, s.TownName));
      missing = true;
    }
    Step();
  }
  if (!missing) {
    Log(QStringLiteral("Проверка справочника улиц прошла успешно"));
  } else {
    // Asked once for all missing streets. An answer other than yes ends the import with an
    // exception.
    if (ui::MessageDlg(QStringLiteral("Не найдено соответствия для ряда улиц из базы Сбыт. Добавить новые улицы в базу?"),
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes) {
      Log(QStringLiteral("Проверка справочника улиц провалилась. Импорт прерван"));
      throw Exception(QStringLiteral("Проверка справочника улиц провалилась. Импорт прерван"));
    }
    for (TStreetRec& s : *In.Streets)
      if (!s.Found)
        Log(QStringLiteral("В базу добавлена улица %1 %2(ID=%3)")
                .arg(s.Socr, s.Name, AddStreet(s.Name, s.Socr, FindLocality(s.TownName))));
  }

  // Imported rows need a type even though the source gives none; these three placeholder rows
  // supply it and are found again by their text.
  FConsumingObjectType = FindOrAdd(QStringLiteral("ConsumingObjectTypes"), QStringLiteral("TypeID"), QStringLiteral("Description"), kImported);
  FConstructionType = FindOrAdd(QStringLiteral("ConstructionTypes"), QStringLiteral("TypeID"), QStringLiteral("Description"), kImported);
  FLegalForm = FindOrAdd(QStringLiteral("Справочник_организационно_правовых_форм"),
                         QStringLiteral("Код_организационно_правовой_формы"), QStringLiteral("Описание"), kImported);

  const QString names[3] = {FCompanies.Company1, FCompanies.Company2, QStringLiteral("Абстрактная энергосбытовая компания")};
  // The three companies have the reserved source ids -1, -2 and -3. The id is tried before the
  // name, so a company found that way is used even if its name in the settings has changed since.
  for (int k = 0; k < 3; ++k) {
    const QString id = QString::number(-(k + 1));
    FEnergo[k] = FirstImportValue(QStringLiteral("SELECT Код_организации FROM Организация WHERE ") +
                                      IdListCondition(QStringLiteral("OrgID"), QStringLiteral("OrgId")) +
                                      QStringLiteral(" ORDER BY Код_организации"),
                                  IdListParams(QStringLiteral("OrgId"), id));
    if (FEnergo[k].isEmpty())
      FEnergo[k] = ResolveOrganisation(-(k + 1), names[k], QString(), true, QString(), k < 2 ? QStringLiteral("19") : QStringLiteral("6"),
                                       k < 2 ? QStringLiteral("ул") : QStringLiteral("пер"),
                                       k < 2 ? FCompanies.Street12 : FCompanies.Street3, FCompanies.City);
  }

  // Looks up the object type by its class; the lowest key wins if several types share one.
  auto objectType = [](const char* Class) {
    return FirstImportValue(QStringLiteral("SELECT Код_типа_объекта FROM Справочник_типов_объектов STO WHERE STO.Класс_объекта = :C "
                                           "ORDER BY Код_типа_объекта"),
                            {{QStringLiteral("C"), QString::fromUtf8(Class)}});
  };
  FConsumerType = objectType("Энергопринимающее устройство");
  FMeterType = objectType("Измерительное оборудование");
  // Looks up the measured quantity by its unit of measurement, again with the lowest key first.
  auto measurand = [](const char* Unit) {
    return FirstImportValue(QStringLiteral("SELECT Код_измеряемой_характеристики FROM Справочник_измеряемых_характеристик CIH "
                                           "WHERE CIH.Единица_измерения = :U ORDER BY Код_измеряемой_характеристики"),
                            {{QStringLiteral("U"), QString::fromUtf8(Unit)}});
  };
  FActive = measurand("кВт*час");
  FApparent = measurand("кВА*час");
  // A reference row the run only reads must be there.
  for (const auto& [value, what] : {std::pair{FConsumerType, "класс объекта \"Энергопринимающее устройство\""},
                                    std::pair{FMeterType, "класс объекта \"Измерительное оборудование\""},
                                    std::pair{FActive, "единица измерения \"кВт*час\""},
                                    std::pair{FApparent, "единица измерения \"кВА*час\""}})
    if (value.isEmpty()) throw Exception(QStringLiteral("В базе нет записи: ") + QString::fromUtf8(what));

  // Types are matched on the exact description. A type found in the database is used as it stands;
  // the source's digits, accuracy and period are written just for a new one.
  for (TCounterType& t : *In.CounterTypes) {
    QString code = FirstImportValue(QStringLiteral("SELECT Код_типа_прибора FROM Справочник_измерительных_приборов SIP WHERE "
                                                   "SIP.Описание = :Description ORDER BY Код_типа_прибора"),
                                    {{QStringLiteral("Description"), t.Name}});
    if (code.isEmpty()) {
      bool phases = false;
      // TTC is text in the source. It is stored as the number of phases if it is a whole number
      // and as null otherwise.
      const int ttc = t.TTC.toInt(&phases);
      // Four source values fold into two: IND_EL 1 is stored as 0, IND_EL 2 as 1, and a value
      // outside 0 to 3 as null.
      const QVariant kind = t.IND_EL == 0 || t.IND_EL == 1 ? QVariant(0) : t.IND_EL == 2 || t.IND_EL == 3 ? QVariant(1) : NullOf(QMetaType::fromType<int>());
      // The verification period is rounded to the nearest whole number, so an MPI of 7.5 is stored
      // as 8.
      code = Insert(QStringLiteral("Справочник_измерительных_приборов"), QStringLiteral("Код_типа_прибора"),
                    {QStringLiteral("Описание"), QStringLiteral("Разрядность_целая"), QStringLiteral("Разрядность_дробная"),
                     QStringLiteral("Период_поверки"), QStringLiteral("Класс_точности"), QStringLiteral("Количество_фаз"),
                     QStringLiteral("Тип")},
                    {t.Name, Int(t.Precis), Int(t.Scale), std::isnan(t.MPI) ? NullOf(QMetaType::fromType<int>()) : QVariant(int(std::lround(t.MPI))),
                     Dbl(t.KLST), phases ? QVariant(ttc) : NullOf(QMetaType::fromType<int>()), kind});
    }
    // ImportMeter uses this to translate a meter's source type into the database key.
    t.NewID = code.toInt();
  }

  // The search is limited to works on meters, so it has to come after FMeterType has been read and
  // checked.
  auto workType = [this](const char* Name) {
    return FirstImportValue(QStringLiteral("SELECT Код_вида_работы FROM Справочник_видов_работ\rWHERE Код_типа_объекта = :T AND "
                                           "Описание = :D ORDER BY Код_вида_работы"),
                            {{QStringLiteral("T"), FMeterType.toInt()}, {QStringLiteral("D"), QString::fromUtf8(Name)}});
  };
  FWorkInstall = workType("Установка");
  FWorkRemove = workType("Демонтаж");
  FWorkCheck = workType("Проверка");
  FWorkVerify = workType("Поверка");
  // Verification is the one kind of work the run may add by itself; the other three must already
  // exist and are checked below.
  if (FWorkVerify.isEmpty())
    FWorkVerify = Insert(QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
                         {QStringLiteral("Описание"), QStringLiteral("Класс_работы"), QStringLiteral("Код_типа_объекта")},
                         {QStringLiteral("Поверка"), 3, FMeterType.toInt()});
  for (const auto& [value, what] : {std::pair{FWorkInstall, "Установка"}, std::pair{FWorkRemove, "Демонтаж"}, std::pair{FWorkCheck, "Проверка"}})
    if (value.isEmpty()) throw Exception(QStringLiteral("В базе нет вида работ \"%1\" счётчиков").arg(QString::fromUtf8(what)));

  for (const TOtherGridItem& item : *In.Items) {
    ui::ProcessMessages();
    Log(QStringLiteral("Начат импорт строки (ObjId=%1)").arg(item.ObjID));
    ImportItem(item);
    Step();
  }
  // Waits until every item has been handled, because a child may stand before its parent in the
  // list and both consumers must exist to be linked.
  Nesting();
}

// Stores an address as a base part, an extra part with the flat, and a row joining the two. The
// key of the base part is returned, since that is what LegalEntities.AddressID takes.
QString TRun::NewAddress(const QString& Town, const QString& Socr, const QString& Street, const QString& House,
                         const QString& Flat) {
  const QString locality = FindLocality(Town);
  const QString street = FindStreet(Street, Socr, locality, true, true);
  QString estate, fraction;
  // The house text is split into number and fraction; an empty half is stored as null by Text.
  SplitEstate(House, estate, fraction);
  // A town the classifier lacks leaves the locality empty rather than
  // naming a locality that may not exist.
  const QString base = Insert(QStringLiteral("AddressBaseParts"), QStringLiteral("AddressID"),
                              {QStringLiteral("LocalityID"), QStringLiteral("StreetID"), QStringLiteral("Estate"),
                               QStringLiteral("EstateType"), QStringLiteral("Fraction")},
                              {Key(locality), Key(street), Text(estate), 0, Text(fraction)});
  const QString extra = Insert(QStringLiteral("AddressExtraParts"), QStringLiteral("ExtraPartID"), {QStringLiteral("Flat")}, {Text(Flat)});
  // The joining row takes its key from the base part instead of generating one, so both parts have
  // to be inserted before it.
  ExecRows(QStringLiteral("INSERT INTO Addresses(AddressID, ExtraPartID) VALUES(:A, :E)"),
           {{QStringLiteral("A"), base.toInt()}, {QStringLiteral("E"), extra.toInt()}});
  return base;
}

// Looks for a legal entity by name on the same street, then by name alone. Exactly one match is
// used and completed; none or several lead to a new organisation, because a choice among several
// would be a guess.
QString TRun::ResolveOrganisation(int32_t OrgID, const QString& Name, const QString& Phone, bool Energo, const QString& Flat,
                                  const QString& House, const QString& Socr, const QString& Street, const QString& Town) {
  // If the street is not found, Key binds a null. StreetID = NULL holds for no row, so the first
  // search comes back empty and the name alone decides.
  const QString street = FindStreet(Street, Socr, FindLocality(Town), true, true);
  const QString like = NormalLikePattern(Name, kOrganisationNormalPattern);
  QStringList kept = NormalMatches(
      QStringLiteral("SELECT Org.Наименование as ОргНаим,\rOrg.Код_организации as ОргКод\rFROM Организация Org\r"
                     "inner join LegalEntities LE ON Org.Код_организации = LE.LegalEntityID\r"
                     "inner join AddressBaseParts Base ON LE.AddressID = Base.AddressID\r"
                     "WHERE LE.IsIndividual = :No AND lower(Org.Наименование) LIKE :OrgName\rAND Base.StreetID = :StreetId\r"
                     "ORDER BY Org.Код_организации"),
      {{QStringLiteral("No"), false}, {QStringLiteral("OrgName"), like}, {QStringLiteral("StreetId"), Key(street)}}, Name,
      kOrganisationNormalPattern);
  bool byNameOnly = false;
  // The wider search runs only when the first found nothing. Two matches on the same street are
  // kept as they are and end in a new organisation, with both codes in the log.
  if (kept.isEmpty()) {
    byNameOnly = true;
    kept = NormalMatches(QStringLiteral("SELECT Org.Наименование as ОргНаим,\rOrg.Код_организации as ОргКод\rFROM Организация Org\r"
                                        "inner join LegalEntities LE ON Org.Код_организации = LE.LegalEntityID\r"
                                        "WHERE LE.IsIndividual = :No AND lower(Org.Наименование) LIKE :OrgName\rORDER BY Org.Код_организации"),
                         {{QStringLiteral("No"), false}, {QStringLiteral("OrgName"), like}}, Name, kOrganisationNormalPattern);
  }
  // The log marks a match made by name only, so that it can be checked by hand.
  if (kept.size() == 1) {
    UpdateOrganisation(kept[0], Phone, Town, OrgID, Flat, House, Socr, Street);
    Log(QStringLiteral("Найдено соответствие организаций: Power(Код_организации=%1), Сбыт(OrgID=%2)").arg(kept[0]).arg(OrgID) +
        (byNameOnly ? QStringLiteral(" Внимание: соответствие только по названию") : QString()));
    return kept[0];
  }
  const QString base = NewAddress(Town, Socr, Street, House, Flat);
  // This row comes first because its generated key becomes the organisation's own key.
  const QString entity = Insert(QStringLiteral("LegalEntities"), QStringLiteral("LegalEntityID"),
                                {QStringLiteral("IsIndividual"), QStringLiteral("AddressID")}, {false, base.toInt()});
  // Energo makes the new organisation either a seller of electricity or a subscriber, not both.
  // OrgID is stored as text, as the column holds a list of source ids that starts here with one.
  ExecRows(QStringLiteral("INSERT INTO Организация(Код_организации, Наименование, Полное_наименование, "
                          "Код_организационно_правовой_формы, Контактная_информация, OrgID, Является_продавцом_электроэнергии, "
                          "Является_абонентом)\rVALUES(:Code, :OrgName, :OrgName, :Form, :OrgPhone, :OrgID, :IsEnergoCompany, :IsAbonent)"),
           {{QStringLiteral("Code"), entity.toInt()}, {QStringLiteral("OrgName"), Name}, {QStringLiteral("Form"), Key(FLegalForm)},
            {QStringLiteral("OrgPhone"), Text(Phone)}, {QStringLiteral("OrgID"), QString::number(OrgID)},
            {QStringLiteral("IsEnergoCompany"), Energo}, {QStringLiteral("IsAbonent"), !Energo}});
  Log(QStringLiteral("Добавлена новая организация: (%1, OrgID=%2). Причина: ").arg(Name).arg(OrgID) +
      (kept.size() < 2 ? QStringLiteral("Не найдено соответствий")
                       : QStringLiteral("Найдено больше 1 соответствия: ") + kept.join(QStringLiteral(", "))));
  return entity;
}

// Fills gaps in an existing organisation: the source id if the list lacks it, the phone if it is
// null, and the address if there is none. Name, existing phone and existing address are not
// replaced.
void TRun::UpdateOrganisation(const QString& Code, const QString& Phone, const QString& Town, int32_t OrgID,
                              const QString& Flat, const QString& House, const QString& Socr, const QString& Street) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT OrgID, Контактная_информация FROM Организация WHERE Код_организации = :ID"),
           {{QStringLiteral("ID"), Code.toInt()}});
  if (q.Eof()) return;
  const QString list = q.Fields(0).AsString();
  const bool noPhone = q.Fields(1).IsNull();
  // The values needed are copied into locals above, so the query can be closed before the same row
  // is updated.
  q.Close();
  // The source id is appended once: repeated runs must not lengthen the list.
  const QString grown = IdListAppend(list, QString::number(OrgID));
  if (grown != list)
    ExecRows(QStringLiteral("UPDATE Организация SET\rOrgID = :List WHERE Код_организации = :ID"),
             {{QStringLiteral("List"), grown}, {QStringLiteral("ID"), Code.toInt()}});
  // An empty phone from the source is not written, so the column stays null and a later item can
  // still supply one.
  if (noPhone && !Phone.isEmpty())
    ExecRows(QStringLiteral("UPDATE Организация SET\rКонтактная_информация = :OrgPhone WHERE Код_организации = :ID"),
             {{QStringLiteral("OrgPhone"), Phone}, {QStringLiteral("ID"), Code.toInt()}});
  // An empty AddressID can mean a null column or no such legal entity; the second query tells the
  // two apart, so an address is not created for a row that does not exist.
  if (FirstImportValue(QStringLiteral("SELECT AddressID FROM LegalEntities WHERE LegalEntityID = :ID"),
                       {{QStringLiteral("ID"), Code.toInt()}})
          .isEmpty() &&
      !FirstImportValue(QStringLiteral("SELECT LegalEntityID FROM LegalEntities WHERE LegalEntityID = :ID"),
                        {{QStringLiteral("ID"), Code.toInt()}})
           .isEmpty())
    ExecRows(QStringLiteral("UPDATE LegalEntities SET AddressID = :A WHERE LegalEntityID = :ID"),
             {{QStringLiteral("A"), NewAddress(Town, Socr, Street, House, Flat).toInt()}, {QStringLiteral("ID"), Code.toInt()}});
}

// Searches by contract number, then narrows the hits by the organisation's source id and, failing
// that, by its name. Without a hit a new contract is added under an organisation that is found or
// created.
QString TRun::Contract(const TOtherGridItem& Item) {
  QStringList candidates = NormalMatches(
      QStringLiteral("SELECT ContractNumber, ContractID FROM SupplyContracts WHERE lower(ContractNumber) Like :NDog ORDER BY ContractID"),
      {{QStringLiteral("NDog"), NormalLikePattern(Item.NDog, kNumberNormalPattern)}}, Item.NDog, kNumberNormalPattern);
  QString contract;
  // The check also protects the statement: an empty list would give "in ()", which is not valid
  // SQL. Keys 12 and 15 give "(12, 15)".
  if (!candidates.isEmpty()) {
    const QString list = QLatin1Char('(') + candidates.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A source id is stronger evidence than a name, so it is tried first. The number alone is not
    // enough, since different organisations may use the same one.
    contract = FirstImportValue(QStringLiteral("SELECT SC.ContractId as ContractId FROM Организация Org\r"
                                               "inner join SupplyContracts SC on SC.LegalEntityID = Org.Код_организации\rWHERE ") +
                                    IdListCondition(QStringLiteral("Org.OrgID"), QStringLiteral("OrgId")) +
                                    QStringLiteral("\rAND SC.ContractID in ") + list + QStringLiteral(" ORDER BY SC.ContractID"),
                                IdListParams(QStringLiteral("OrgId"), QString::number(Item.OrgID)));
    // The first contract of an organisation with the same normal name is taken. On an empty result
    // value(0) gives an empty string, which leads on to the new contract.
    if (contract.isEmpty())
      contract = NormalMatches(QStringLiteral("SELECT Org.Наименование as ОргНаим,\rSC.ContractId as ContractId\rFROM Организация Org\r"
                                              "inner join LegalEntities LE ON Org.Код_организации = LE.LegalEntityID\r"
                                              "inner join SupplyContracts SC on SC.LegalEntityID = Org.Код_организации\r"
                                              "WHERE LE.IsIndividual = :No AND lower(Org.Наименование) LIKE :OrgName AND SC.ContractID in ") +
                                   list + QStringLiteral(" ORDER BY SC.ContractID"),
                               {{QStringLiteral("No"), false},
                                {QStringLiteral("OrgName"), NormalLikePattern(Item.OrgName, kOrganisationNormalPattern)}},
                               Item.OrgName, kOrganisationNormalPattern)
                     .value(0);
  }
  if (!contract.isEmpty()) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT ContractDate, LegalEntityID FROM SupplyContracts WHERE ContractID = :ID"),
             {{QStringLiteral("ID"), contract.toInt()}});
    const bool noDate = q.Fields(0).IsNull();
    const QString organisation = q.Fields(1).AsString();
    q.Close();
    // A stored contract date is kept; the source's date fills in only a missing one.
    if (noDate)
      ExecRows(QStringLiteral("UPDATE SupplyContracts SET\rContractDate = :ContractDate WHERE ContractID = :ID"),
               {{QStringLiteral("ContractDate"), When(Item.DateDog)}, {QStringLiteral("ID"), contract.toInt()}});
    // Works on the contract's own organisation, which may have been found by name. It then
    // receives the source id, and a later search by id finds it directly.
    UpdateOrganisation(organisation, Item.OrgPhone, Item.OrgTownName, Item.OrgID, Item.OrgFlat, Item.OrgEstate,
                       Item.OrgStreetSocr, Item.OrgStreetName);
    return contract;
  }
  // The source id is tried before ResolveOrganisation, so an organisation met in an earlier item
  // is reused even if its name now differs.
  QString organisation = FirstImportValue(QStringLiteral("SELECT Код_организации FROM Организация WHERE\r") +
                                              IdListCondition(QStringLiteral("OrgID"), QStringLiteral("OrgId")) +
                                              QStringLiteral(" ORDER BY Код_организации"),
                                          IdListParams(QStringLiteral("OrgId"), QString::number(Item.OrgID)));
  if (!organisation.isEmpty())
    UpdateOrganisation(organisation, Item.OrgPhone, Item.OrgTownName, Item.OrgID, Item.OrgFlat, Item.OrgEstate,
                       Item.OrgStreetSocr, Item.OrgStreetName);
  else
    organisation = ResolveOrganisation(Item.OrgID, Item.OrgName, Item.OrgPhone, false, Item.OrgFlat, Item.OrgEstate,
                                       Item.OrgStreetSocr, Item.OrgStreetName, Item.OrgTownName);
  bool whole = false;
  // A number that is not a whole one, such as "15-а" or an empty text, becomes -1 and falls
  // outside both ranges below.
  int number = Item.NDog.toInt(&whole);
  if (!whole) number = -1;
  // The length of the number decides the seller: 4521 goes to the first company, 120 and 10500 to
  // the second, 100000 and -1 to the abstract one.
  const QString energo = number >= 1000 && number <= 9999                               ? FEnergo[0]
                         : (number >= 0 && number <= 999) || (number >= 10000 && number <= 99999) ? FEnergo[1]
                                                                                                  : FEnergo[2];
  return Insert(QStringLiteral("SupplyContracts"), QStringLiteral("ContractID"),
                {QStringLiteral("ContractNumber"), QStringLiteral("LegalEntityID"), QStringLiteral("EnergoCompanyID"),
                 QStringLiteral("ContractDate")},
                {Text(Item.NDog), organisation.toInt(), energo.toInt(), When(Item.DateDog)});
}

// Looks for the object by its source id, then by building, name and flat. If neither succeeds a
// new object is added, along with its building when the address has none.
QString TRun::ConsumingObject(const TOtherGridItem& Item, const QString& Contract) {
  const QString objId = QString::number(Item.ObjID);
  QString object = FirstImportValue(QStringLiteral("SELECT ID FROM ConsumingObjects WHERE\r") +
                                        IdListCondition(QStringLiteral("OrgObjectID"), QStringLiteral("OOId")) +
                                        QStringLiteral(" ORDER BY ID"),
                                    IdListParams(QStringLiteral("OOId"), objId));
  // A missing contract or date counts as day 0, so a contract with a later date takes precedence
  // over an undated one.
  auto contractDate = [](const QString& ID) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT ContractDate FROM SupplyContracts WHERE ContractID = :ID"), {{QStringLiteral("ID"), ID.toInt()}});
    return q.Eof() || q.Fields(0).IsNull() ? TDateTime(0) : q.Fields(0).AsDateTime();
  };
  auto contractOf = [](const QString& ID) {
    return FirstImportValue(QStringLiteral("SELECT SupplyContractID FROM ConsumingObjects WHERE ID = :ID"), {{QStringLiteral("ID"), ID.toInt()}});
  };
  if (!object.isEmpty()) {
    const QString current = contractOf(object);
    const TDateTime date = std::isnan(Item.DateDog) ? 0 : Item.DateDog;
    // A known object is moved if it has no contract or if its current one is older than the
    // item's. An undated item counts as day 0 and so does not displace a contract dated after
    // that.
    if (current.isEmpty() || (current != Contract && contractDate(current) < date))
      ExecRows(QStringLiteral("UPDATE ConsumingObjects SET SupplyContractID = :C WHERE ID = :ID"),
               {{QStringLiteral("C"), Contract.toInt()}, {QStringLiteral("ID"), object.toInt()}});
    return object;
  }
  QString locality = FindLocality(Item.ObjTownName);
  const QString street = FindStreet(Item.ObjStreetName, Item.ObjStreetSocr, locality, true, true);
  QString estate, fraction;
  SplitEstate(Item.ObjEstate, estate, fraction);
  // A street that was not found turns into 0 through toInt, the value COALESCE gives a building
  // without a street, so those two can meet. An unknown locality is bound as null and matches no
  // building.
  QString building = FirstImportValue(
      QStringLiteral("SELECT B.BuildingID FROM Buildings B\rINNER JOIN AddressBaseParts AP ON AP.AddressId = B.AddressId\r"
                     "WHERE AP.LocalityID = :TownId AND COALESCE(AP.StreetID, 0) = :Street AND COALESCE(AP.Estate, '') = :Estate "
                     "AND COALESCE(AP.Fraction, '') = :Fraction ORDER BY B.BuildingID"),
      {{QStringLiteral("TownId"), Key(locality)}, {QStringLiteral("Street"), street.toInt()}, {QStringLiteral("Estate"), estate},
       {QStringLiteral("Fraction"), fraction}});
  QString match;
  if (!building.isEmpty()) {
    // An empty flat is bound as null and matches nothing, so objects without a flat are not merged
    // on the strength of their names. CO.AddressID points to the extra part that holds the flat.
    const QStringList found = NormalMatches(
        QStringLiteral("SELECT CO.Name as ObjName, CO.ID as ObjId FROM ConsumingObjects CO\r"
                       "inner join AddressExtraParts Extr ON CO.AddressID = Extr.ExtraPartID\r"
                       "WHERE CO.BuildingID = :B AND lower(CO.Name) LIKE :ObjName AND Extr.Flat = :Flat AND Extr.Flat IS NOT NULL ORDER BY CO.ID"),
        {{QStringLiteral("B"), building.toInt()}, {QStringLiteral("ObjName"), NormalLikePattern(Item.ObjName, kNumberNormalPattern)},
         {QStringLiteral("Flat"), Text(Item.ObjFlat)}},
        Item.ObjName, kNumberNormalPattern);
    if (!found.isEmpty()) {
      // A match is used if it has no contract or has this one. If it belongs to another contract,
      // it is left alone and a new object is added in the same building.
      const QString current = contractOf(found[0]);
      if (current.isEmpty()) {
        const QString list = FirstImportValue(QStringLiteral("SELECT OrgObjectID FROM ConsumingObjects WHERE ID = :ID"),
                                              {{QStringLiteral("ID"), found[0].toInt()}});
        // A match without a contract takes over the contract and the source id together, so the
        // search by id at the top finds it next time.
        ExecRows(QStringLiteral("UPDATE ConsumingObjects SET OrgObjectID = :List, SupplyContractID = :C WHERE ID = :ID"),
                 {{QStringLiteral("List"), IdListAppend(list, objId)}, {QStringLiteral("C"), Contract.toInt()},
                  {QStringLiteral("ID"), found[0].toInt()}});
        match = found[0];
      } else if (current == Contract) {
        match = found[0];
      }
    }
  } else {
    // No building stands at this address yet, so its address, construction and building rows are
    // created here.
    const QString address = Insert(QStringLiteral("AddressBaseParts"), QStringLiteral("AddressID"),
                                   {QStringLiteral("LocalityID"), QStringLiteral("StreetID"), QStringLiteral("Estate"),
                                    QStringLiteral("EstateType"), QStringLiteral("Fraction")},
                                   {Key(locality), Key(street), Text(estate), 0, Text(fraction)});
    building = Insert(QStringLiteral("Constructions"), QStringLiteral("ConstructionID"),
                      {QStringLiteral("TypeID"), QStringLiteral("Этажность")}, {FConstructionType.toInt(), 0});
    // A building is a construction with an address: it shares the key just generated for the
    // construction.
    ExecRows(QStringLiteral("INSERT INTO Buildings(BuildingID, AddressID)\rVALUES(:B, :A)"),
             {{QStringLiteral("B"), building.toInt()}, {QStringLiteral("A"), address.toInt()}});
  }
  if (!match.isEmpty()) return match;
  // A new object gets its own row for the flat, even if the flat is empty, since AddressID has to
  // point to one.
  const QString flat = Insert(QStringLiteral("AddressExtraParts"), QStringLiteral("ExtraPartID"), {QStringLiteral("Flat")}, {Text(Item.ObjFlat)});
  return Insert(QStringLiteral("ConsumingObjects"), QStringLiteral("ID"),
                {QStringLiteral("BuildingID"), QStringLiteral("TypeID"), QStringLiteral("Name"), QStringLiteral("AddressID"),
                 QStringLiteral("OrgObjectID"), QStringLiteral("SupplyContractID")},
                {building.toInt(), FConsumingObjectType.toInt(), Item.ObjName, flat.toInt(), objId, Contract.toInt()});
}

// Finds a consumer by the source id in its ImportedIDs list, lowest key first. WithoutOwner leaves
// out those already placed in the object tree, so that nesting does not move them.
QString TRun::ConsumerOf(int32_t ObjID, bool WithoutOwner) {
  return FirstImportValue(QStringLiteral("SELECT Код_потребителя FROM Потребитель\r") +
                              (WithoutOwner ? QStringLiteral("inner join Объект Obj ON Потребитель.Код_потребителя = Obj.Код_объекта\r"
                                                             "WHERE (Код_объекта_владельца IS NULL) AND ")
                                            : QStringLiteral("WHERE ")) +
                              IdListCondition(QStringLiteral("ImportedIDs"), QStringLiteral("ConsId")) +
                              QStringLiteral(" ORDER BY Код_потребителя"),
                          IdListParams(QStringLiteral("ConsId"), QString::number(ObjID)));
}

// A consumer consists of an object row, a consumer row with the same key, and a link to its
// consuming object. ImportedIDs receives the source id, by which ConsumerOf finds the row later.
QString TRun::AddImportedConsumer(const QString& ConsumingObject, const QString& Name, int32_t ObjID) {
  const QString code = Insert(QStringLiteral("Объект"), QStringLiteral("Код_объекта"),
                              {QStringLiteral("Код_типа_объекта"), QStringLiteral("Наименование"), QStringLiteral("GUID"),
                               QStringLiteral("В_проекте")},
                              {FConsumerType.toInt(), Name, NewGuid(), false});
  ExecRows(QStringLiteral("INSERT INTO Потребитель(Код_потребителя, Qnom, Pnom, ImportedIDs)\rVALUES(:C, 0, 0, :Id)"),
           {{QStringLiteral("C"), code.toInt()}, {QStringLiteral("Id"), QString::number(ObjID)}});
  ExecRows(QStringLiteral("INSERT INTO ConsumingObjectConsumers(ConsumingObjectID, ConsumerID)\rVALUES(:O, :C)"),
           {{QStringLiteral("O"), ConsumingObject.toInt()}, {QStringLiteral("C"), code.toInt()}});
  return code;
}

QString TRun::Consumer(const TOtherGridItem& Item, const QString& ConsumingObject) {
  // An item takes part in nesting as a parent or as a child. It then needs a consumer even without
  // meters, because the links are made between consumers.
  const bool nested = Item.HaveSubitems || Item.ParentID != kNullInteger;
  if (Item.Counters.empty() && !nested) return QString();
  // An earlier run's consumer is found again, so a second run adds none.
  QString consumer = ConsumerOf(Item.ObjID, false);
  if (!consumer.isEmpty()) return consumer;
  // With a single meter, the sole consumer of the object can serve if it has no meter yet. If
  // there are several consumers, or the one there has a meter already, a separate consumer is
  // added.
  if (Item.Counters.size() == 1) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT COC.ConsumerID FROM ConsumingObjectConsumers COC\r"
                               "inner join Потребитель Pot ON COC.ConsumerID = Pot.Код_потребителя\rWHERE COC.ConsumingObjectID = :O"),
             {{QStringLiteral("O"), ConsumingObject.toInt()}});
    if (q.RecordCount() == 1) {
      // The key is copied before the query is closed, as the next lookup needs it.
      const QString only = q.Fields(0).AsString();
      q.Close();
      if (FirstImportValue(QStringLiteral("SELECT Код_объекта FROM Объект Obj\rWHERE Obj.Код_объекта_владельца = :C AND "
                                          "Код_типа_объекта = :T"),
                           {{QStringLiteral("C"), only.toInt()}, {QStringLiteral("T"), FMeterType.toInt()}})
              .isEmpty())
        return only;
    }
  }
  return AddImportedConsumer(ConsumingObject, Item.ObjName, Item.ObjID);
}

// Records a dated work on an object in one of two ways. With PerDate a work is added for each new
// date, as for checks and verifications; without it there is one work of the kind and its date is
// corrected, as for installation and removal. A missing date writes nothing.
void TRun::EnsureWork(const QString& Object, const QString& WorkType, bool PerDate, TDateTime Date) {
  if (std::isnan(Date)) return;
  const QDateTime when = DateTimeToQDateTime(Date);
  // A work's audit row is its version: a card of the work open meanwhile
  // is refused rather than writing its own copy back over the import's.
  auto insert = [&] {
    const QString work =
        Insert(QStringLiteral("Работа"), QStringLiteral("Код_работы"),
               {QStringLiteral("Код_объекта"), QStringLiteral("Код_вида_работы"), QStringLiteral("Дата_окончания_по_факту"),
                QStringLiteral("GUID_работы"), QStringLiteral("Примечание")},
               {Object.toInt(), WorkType.toInt(), when, NewGuid(), QStringLiteral("Импортировано из базы Сбыт")});
    WriteAuditRow(QStringLiteral("Работа"), work.toInt());
  };
  // A work of this kind with the same completion date counts as already imported.
  if (PerDate) {
    if (FirstImportValue(QStringLiteral("SELECT Код_работы FROM Работа\rWHERE Код_объекта = :O AND Код_вида_работы = :W AND "
                                        "Дата_окончания_по_факту = :EndDate"),
                         {{QStringLiteral("O"), Object.toInt()}, {QStringLiteral("W"), WorkType.toInt()}, {QStringLiteral("EndDate"), when}})
            .isEmpty())
      insert();
    return;
  }
  TRowsQuery q;
  TQueryGuard close{q};
  // If the object has several works of this kind, the one with the lowest key is compared and
  // updated.
  OpenRows(q, QStringLiteral("SELECT Код_работы, Дата_окончания_по_факту FROM Работа\rWHERE Код_объекта = :O AND Код_вида_работы = :W "
                             "ORDER BY Код_работы"),
           {{QStringLiteral("O"), Object.toInt()}, {QStringLiteral("W"), WorkType.toInt()}});
  if (q.Eof()) {
    q.Close();
    insert();
  } else if (q.Fields(1).IsNull() || q.Fields(1).AsDateTime() != Date) {
    // The key is read before the query is closed; the update and its audit row both need it.
    const int work = q.Fields(0).AsInteger();
    q.Close();
    ExecRows(QStringLiteral("UPDATE Работа SET Дата_окончания_по_факту = :EndDate\rWHERE Код_работы = :W"),
             {{QStringLiteral("EndDate"), when}, {QStringLiteral("W"), work}});
    WriteAuditRow(QStringLiteral("Работа"), work);
  }
}

// Skips a reading without a value or a date. A device keeps one reading per moment, and the first
// one written stays.
void TRun::AddReading(const QString& Device, const QString& DeviceType, const QString& Measurand, int32_t Value, TDateTime Date) {
  if (Value == kNullInteger || std::isnan(Date)) return;
  const QDateTime when = DateTimeToQDateTime(Date);
  // The search is by device and date alone: another value for the same moment neither replaces the
  // stored one nor stands beside it.
  if (!FirstImportValue(QStringLiteral("SELECT Код_показания_прибора FROM Архив_показаний_приборов WHERE Дата = :Date AND Код_прибора = :D"),
                        {{QStringLiteral("Date"), when}, {QStringLiteral("D"), Device.toInt()}})
           .isEmpty())
    return;
  ExecRows(QStringLiteral("INSERT INTO Архив_показаний_приборов(Значение, Код_измеряемой_характеристики, Код_типа_прибора, "
                          "Код_прибора, Дата)\rVALUES (:V, :M, :T, :D, :Date)"),
           {{QStringLiteral("V"), double(Value)}, {QStringLiteral("M"), Measurand.toInt()}, {QStringLiteral("T"), DeviceType.toInt()},
            {QStringLiteral("D"), Device.toInt()}, {QStringLiteral("Date"), when}});
}

// Finds or creates the meter, then adds its works and readings. A meter that is found keeps its
// owner, type and seal; new works and readings are the part that is added to it.
void TRun::ImportMeter(const TCounterData& Meter, const QString& Consumer) {
  // Power 0 means the meter counts active energy; another value is taken as apparent energy.
  const QString measurand = Meter.Power == 0 ? FActive : FApparent;
  QString type;
  // Translates the source's type id into the key that Run stored in NewID.
  for (const TCounterType& t : *In.CounterTypes)
    if (t.ID == Meter.TypeId) type = QString::number(t.NewID);
  // A meter whose type is not in the list is left out entirely, with its works and readings.
  if (type.isEmpty()) return;
  // Makes sure the type is registered for this quantity before a device and readings refer to the
  // pair.
  if (FirstImportValue(QStringLiteral("SELECT Код_типа_прибора FROM Тип_прибора_изм_характеристика TPIH\r"
                                      "WHERE TPIH.Код_типа_прибора = :T AND TPIH.Код_измеряемой_характеристики = :M"),
                       {{QStringLiteral("T"), type.toInt()}, {QStringLiteral("M"), measurand.toInt()}})
          .isEmpty())
    ExecRows(QStringLiteral("INSERT INTO Тип_прибора_изм_характеристика(Код_типа_прибора, Код_измеряемой_характеристики)\rVALUES(:T, :M)"),
             {{QStringLiteral("T"), type.toInt()}, {QStringLiteral("M"), measurand.toInt()}});
  QString device = FirstImportValue(QStringLiteral("SELECT Код_прибора FROM Измерительный_прибор\rWHERE ImportedID = :Id ORDER BY Код_прибора"),
                                    {{QStringLiteral("Id"), Meter.Id}});
  if (device.isEmpty()) {
    // Without a meter carrying the source id, the serial number is compared in normal form among
    // the objects of the meter type.
    const QStringList found = NormalMatches(
        QStringLiteral("SELECT Оборудование.Заводской_номер as Номер, Объект.Код_объекта as Код_счетчика\r"
                       "FROM Оборудование INNER JOIN Объект ON Объект.Код_объекта = Оборудование.Код_оборудования\r"
                       "WHERE Объект.Код_типа_объекта = :T AND lower(Оборудование.Заводской_номер) Like :NCounter"),
        {{QStringLiteral("T"), FMeterType.toInt()}, {QStringLiteral("NCounter"), NormalLikePattern(Meter.Number, kNumberNormalPattern)}},
        Meter.Number, kNumberNormalPattern);
    // Two meters with the same normal number cannot be told apart here, so neither is taken and a
    // new one is created.
    if (found.size() == 1) device = found[0];
  }
  if (device.isEmpty()) {
    // The meter is stored in three tables under one key: the object owned by the consumer, the
    // equipment with the serial number, and the measuring device. The object comes first because
    // it generates the key.
    device = Insert(QStringLiteral("Объект"), QStringLiteral("Код_объекта"),
                    {QStringLiteral("Код_типа_объекта"), QStringLiteral("Код_объекта_владельца"), QStringLiteral("Наименование"),
                     QStringLiteral("GUID"), QStringLiteral("В_проекте"), QStringLiteral("Примечание")},
                    {FMeterType.toInt(), Key(Consumer), Text(Meter.Name), NewGuid(), false, Text(Meter.Comment)});
    ExecRows(QStringLiteral("INSERT INTO Оборудование(Код_оборудования, Заводской_номер)\rVALUES(:D, :Number)"),
             {{QStringLiteral("D"), device.toInt()}, {QStringLiteral("Number"), Text(Meter.Number)}});
    // The direction arrives as text; if it is not a whole number it is stored as null rather than
    // as the 0 that toInt returns on failure.
    bool whole = false;
    const int direction = Meter.Direct.toInt(&whole);
    ExecRows(QStringLiteral("INSERT INTO Измерительный_прибор(Код_прибора, Код_типа_прибора, Код_измеряемой_характеристики, "
                            "Номер_пломбы, Коэффициент_поправки, Направление_учета, Наличие_АСКУЭ, ImportedID)\r"
                            "VALUES(:D, :T, :M, :Nseal, :KCALC, :Direction, :Askue, :Id)"),
             {{QStringLiteral("D"), device.toInt()}, {QStringLiteral("T"), type.toInt()}, {QStringLiteral("M"), measurand.toInt()},
              {QStringLiteral("Nseal"), Text(Meter.NSeal)}, {QStringLiteral("KCALC"), Dbl(Meter.KCALC)},
              {QStringLiteral("Direction"), whole ? QVariant(direction) : NullOf(QMetaType::fromType<int>())},
              {QStringLiteral("Askue"), Int(Meter.Askue)}, {QStringLiteral("Id"), Meter.Id}});
  }
  EnsureWork(device, FWorkInstall, false, Meter.UstDate);
  EnsureWork(device, FWorkRemove, false, Meter.SntDate);
  EnsureWork(device, FWorkVerify, true, Meter.PoverkaDate);
  EnsureWork(device, FWorkCheck, true, Meter.ProverkaDate);
  // The order decides which value stays for a shared date: a registration made at the moment of
  // installation is dropped in favour of the installation reading.
  AddReading(device, type, measurand, Meter.UstPokaz, Meter.UstDate);
  AddReading(device, type, measurand, Meter.SntPokaz, Meter.SntDate);
  for (const TCounterRegistration& r : Meter.Registrations) AddReading(device, type, measurand, r.Value, r.Date);
}

// An empty consumer comes back only for an item without meters, and then the loop has nothing to
// do. ImportMeter therefore receives the key of a consumer.
void TRun::ImportItem(const TOtherGridItem& Item) {
  const QString contract = Contract(Item);
  const QString object = ConsumingObject(Item, contract);
  const QString consumer = Consumer(Item, object);
  for (const TCounterData& m : Item.Counters) ImportMeter(m, consumer);
}

// Collects the parent and child pairs of consumers and leaves the locking, checking and writing to
// WriteNesting. It relies on the items having been imported, as both ends are looked up by source
// id.
void TRun::Nesting() {
  Log(QStringLiteral("начат импорт связей между ЭПУ"));
  // The items under each parent, in the order of the list, found in one pass.
  QHash<int32_t, QList<const TOtherGridItem*>> children;
  // The map holds pointers into the input list, which must not change while they are in use.
  for (const TOtherGridItem& c : *In.Items)
    if (c.ParentID != kNullInteger) children[c.ParentID] << &c;
  QList<TNestingLink> links;
  for (const TOtherGridItem& p : *In.Items) {
    Step();
    ui::ProcessMessages();
    if (!p.HaveSubitems) continue;
    const QString parent = ConsumerOf(p.ObjID, false);
    if (parent.isEmpty()) continue;
    for (const TOtherGridItem* c : children.value(p.ObjID)) {
      // The pointers are equal when an item names itself as its parent. It is logged and skipped,
      // while its other children are still linked.
      if (c == &p) {
        Log(QStringLiteral("Внимание! Объект электроснабжения(ObjId=%1) ссылается сам на себя как на родителя").arg(p.ObjID));
        continue;
      }
      // A consumer that already has an owner gives an empty key here, so a link made earlier or by
      // hand stays as it is.
      const QString child = ConsumerOf(c->ObjID, true);
      if (child.isEmpty()) continue;
      links << TNestingLink{parent.toInt(), child.toInt(), p.ObjID, c->ObjID};
    }
  }
  WriteNesting(links);
}

namespace {
// Builds the text of a PostgreSQL array, {12,15} for two keys and {} for none, so that a varying
// number of keys fits into one parameter.
QString KeyArray(const QList<int32_t>& Keys) {
  QStringList texts;
  for (const int32_t key : Keys) texts << QString::number(key);
  return u'{' + texts.join(u',') + u'}';
}
}  // namespace

void TRun::WriteNesting(const QList<TNestingLink>& Links) {
  if (Links.isEmpty()) return;
  // A link is a move of the consumer under another: its rows, the new
  // owners' chains to the root and the consumers are held until the
  // import's commit (a move or delete of them by another user waits), the
  // chains read again once held; a link that would put a consumer under
  // its own descendant is refused, and each link written gets its owner
  // history and audit row.
  QList<int32_t> parents, consumers;
  {
    // A parent with several children is listed once. The lists keep the order of first appearance,
    // and the sets serve to test for repeats.
    QSet<int32_t> seenParents, seenConsumers;
    for (const TNestingLink& l : Links) {
      if (!seenParents.contains(l.Parent)) {
        seenParents.insert(l.Parent);
        parents << l.Parent;
      }
      if (!seenConsumers.contains(l.Child)) {
        seenConsumers.insert(l.Child);
        consumers << l.Child;
      }
    }
  }
  const bool postgres = ServerType() == kPostgreSQL;
  // An owner of 0 marks a root. A key missing from the map means the row was not found at the last
  // read.
  QHash<int32_t, int32_t> owners;  // as the chains read them
  QHash<int32_t, QString> names;
  // Each row read with its depth below the root: the rows are locked by
  // depth, then by key, as a move and a delete take theirs, so that none of
  // them waits for the import in a circle while the import waits for it.
  QList<std::pair<int32_t, int32_t>> rows;  // depth, key
  // Grows over the rounds of the loop below and is not cleared with the chains, since a lock once
  // taken lasts until the transaction ends.
  QSet<int32_t> held;
  auto readChains = [&] {
    // Starting afresh makes rows deleted in the meantime drop out of the map, which is how the
    // checks further down notice them.
    owners.clear();
    rows.clear();
    QSet<int32_t> read;
    // The count of the parents' list includes the object itself, hence the subtraction: a root has
    // depth 0 and its direct child depth 1.
    const QString depth = QStringLiteral("(SELECT count(*) FROM ") + SQLDialect()->SQLFuncSchema +
                          QStringLiteral("GetObjectParents(o.Код_объекта, 2147483646)) - 1");
    // Adds the rows that satisfy the given condition to the maps and the lock list. Chains that
    // share ancestors repeat them, so a key already read is passed over.
    auto take = [&](const QString& Text, const QList<TSQLParameter>& Parameters) {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q,
               QStringLiteral("SELECT o.Код_объекта, o.Код_объекта_владельца, o.Наименование, ") + depth +
                   QStringLiteral(" FROM Объект o WHERE ") + Text,
               Parameters);
      for (q.First(); !q.Eof(); q.Next()) {
        const int32_t key = q.Fields(0).AsInteger();
        if (read.contains(key)) continue;
        read.insert(key);
        owners.insert(key, q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger());
        names.insert(key, q.Fields(2).AsString());
        rows << std::pair{q.Fields(3).AsInteger(), key};
      }
    };
    if (postgres) {
      // One statement covers the chains of all new owners and the consumers, so the number of
      // links does not multiply the queries.
      take(QStringLiteral("o.Код_объекта IN (SELECT p.id FROM unnest(CAST(:Parents AS integer[])) s(start) CROSS JOIN "
                          "LATERAL GetObjectParents(s.start, 2147483646) p) OR o.Код_объекта = ANY (CAST(:Consumers AS "
                          "integer[]))"),
           {{QStringLiteral("Parents"), KeyArray(parents)}, {QStringLiteral("Consumers"), KeyArray(consumers)}});
      return;
    }
    // Elsewhere a read per new owner's chain and one per consumer.
    for (const int32_t parent : parents)
      take(QStringLiteral("o.Код_объекта IN (SELECT id FROM ") + SQLDialect()->SQLFuncSchema +
               QStringLiteral("GetObjectParents(:Start, 2147483646))"),
           {{QStringLiteral("Start"), parent}});
    // The consumers are read separately because they need not lie on a new owner's chain.
    for (const int32_t consumer : consumers)
      take(QStringLiteral("o.Код_объекта = :Consumer"), {{QStringLiteral("Consumer"), consumer}});
  };
  // The first read takes no locks; it serves to learn which rows have to be locked.
  readChains();
  auto allHeld = [&] {
    return std::all_of(rows.begin(), rows.end(), [&](const std::pair<int32_t, int32_t>& Row) {
      return held.contains(Row.second);
    });
  };
  // Waiting for a lock gives others time to change a chain. If 5 lies under 3 and 3 is moved under
  // 8 during the wait, the next read brings in 8, which is not held, and another round follows.
  // The loop ends when a read shows no row outside the held set.
  while (!allHeld()) {
    // Those held already stay held; the whole set goes in order again.
    LockObjectRowsByDepth(rows);
    for (const auto& row : rows) held.insert(row.second);
    readChains();
  }
  // The links one after another, each seeing those before it.
  QList<int32_t> children, newOwners;
  QList<TNestingLink> written;
  // Each accepted link is entered in owners before the next is examined, so the checks see the
  // tree as it will be and not as it was read.
  for (const TNestingLink& l : Links) {
    if (!owners.contains(l.Parent)) {
      Log(QStringLiteral("связь между ЭПУ не записана: СуперЭПУ(Id=%1) удалён другим пользователем").arg(l.Parent));
      continue;
    }
    // Owners also holds the links accepted above, so a second link for the same consumer stops
    // here too.
    if (!owners.contains(l.Child) || owners.value(l.Child) > 0) {
      Log(QStringLiteral("связь между ЭПУ не записана: ПодЭПУ(Id=%1) удалён или перемещён другим пользователем").arg(l.Child));
      continue;
    }
    bool below = false;
    QSet<int32_t> seen;
    // Climbs from the new owner to the root looking for the consumer. Once 9 has been put under 7,
    // a link of 7 under 9 climbs 9, then 7, and is refused. The set of visited keys ends the climb
    // if the stored chain is circular.
    for (int32_t up = l.Parent; up > 0 && !seen.contains(up); up = owners.value(up)) {
      if (up == l.Child) below = true;
      seen.insert(up);
    }
    if (below) {
      Log(OwnerIsDescendantText(names.value(l.Child), names.value(l.Parent)) +
          QStringLiteral(": связь между ЭПУ (OrgObjectId=%1 - OrgObjectId=%2) не записана").arg(l.ParentObjID).arg(l.ChildObjID));
      continue;
    }
    // This entry lets the climb for later links pass through the new one.
    owners[l.Child] = l.Parent;
    children << l.Child;
    newOwners << l.Parent;
    written << l;
  }
  if (written.isEmpty()) return;
  const QString comment = QStringLiteral("Импорт связей между ЭПУ");
  if (!postgres) {
    // The next order number is asked for after the previous link has been written, so two
    // consumers under one owner get successive numbers.
    for (const TNestingLink& l : written) {
      const int32_t number = GetNewChildOrderNumber(l.Parent, RowObjectKind(FConsumerType.toInt()));
      ExecRows(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = :ParentID, Порядковый_номер = :Number "
                              "WHERE Код_объекта = :ObjectID"),
               {{QStringLiteral("ParentID"), l.Parent},
                {QStringLiteral("Number"), number},
                {QStringLiteral("ObjectID"), l.Child}});
      WriteOwnerHistory(l.Child, 0, 0, comment);
      WriteAuditRow(QStringLiteral("Объект"), l.Child);
    }
  }
  // One statement for every link: the owner, the next numbers among the new
  // owner's children of the consumer's type, the history and the audit rows.
  QList<int32_t> order;
  // Carries the position of each link into the statement, where it orders the rows of one owner.
  // If the highest number there is 4, two new children get 5 and 6; with no children yet they get
  // 0 and 1.
  for (qsizetype i = 0; i < children.size(); ++i) order << int32_t(i);
  // The subquery for the highest number sees the table as it was before the statement, so k has to
  // spread the siblings. History and audit rows are fed from the rows the update returns, so a row
  // that was not updated gets neither.
  if (postgres)
    ExecRows(QStringLiteral(
               "WITH v AS (SELECT v.child, v.parent, row_number() OVER (PARTITION BY v.parent ORDER BY v.n) AS k "
               "FROM unnest(CAST(:Children AS integer[]), CAST(:Owners AS integer[]), CAST(:Order AS integer[])) "
               "v(child, parent, n)), "
               "u AS (UPDATE Objects o SET Код_объекта_владельца = v.parent, Порядковый_номер = COALESCE((SELECT "
               "max(s.Порядковый_номер) + 1 FROM Объект s WHERE s.Код_объекта_владельца = v.parent AND "
               "s.Код_типа_объекта = o.Код_типа_объекта), 0) + v.k - 1 FROM v WHERE o.Код_объекта = v.child "
               "RETURNING o.Код_объекта AS id), "
               "h AS (INSERT INTO История_изменения_владельца (Код_объекта, Дата_изменения, Код_бывшего_владельца, "
               "Пользователь, Комментарий) SELECT id, now(), NULL, :HistoryUser, :Comment FROM u) "
               "INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) SELECT now(), :AuditUser, "
               "'Объект', id FROM u"),
           {{QStringLiteral("Children"), KeyArray(children)},
            {QStringLiteral("Owners"), KeyArray(newOwners)},
            {QStringLiteral("Order"), KeyArray(order)},
            {QStringLiteral("HistoryUser"), AuditUserName()},
            {QStringLiteral("Comment"), comment},
            {QStringLiteral("AuditUser"), AuditUserName()}});
  // Logged after the writes, so the log does not announce links that failed to be written.
  for (const TNestingLink& l : written)
    Log(QStringLiteral("добавлена связь между ЭПУ: СуперЭПУ(Id=%1,OrgObjectId=%2)-ПодЭПУ(Id=%3,OrgObjectId=%4)")
            .arg(l.Parent)
            .arg(l.ParentObjID)
            .arg(l.Child)
            .arg(l.ChildObjID));
}

}  // namespace

// A value absent from the settings comes back empty. OstreliImport refuses an empty company name
// or city, while the two street names may be left out.
TReservedCompanies TReservedCompanies::FromSettings() {
  const TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  const QString section = QStringLiteral("SalesDB");
  TReservedCompanies c;
  c.Company1 = ini.ReadString(section, QStringLiteral("EnergoCompany1"), QString());
  c.Company2 = ini.ReadString(section, QStringLiteral("EnergoCompany2"), QString());
  c.City = ini.ReadString(section, QStringLiteral("EnergoCity"), QString());
  c.Street12 = ini.ReadString(section, QStringLiteral("EnergoStreet"), QString());
  c.Street3 = ini.ReadString(section, QStringLiteral("EnergoLane"), QString());
  return c;
}

// Reports an Exception by returning false and its message instead of passing it on. Failure may be
// null if the caller does not need the text.
bool OstreliImport(const TCustomerImportInput& Input, const TReservedCompanies& Companies, const std::function<void()>& OnProgress,
                   QString* Failure) {
  Log(QStringLiteral("Импорт начат"));
  // Opened before the settings are checked, so a refusal there and an error in the middle of the
  // run take the same way out through the rollback.
  TTransactionLevel level(ObjectsTransactions());
  try {
    if (Companies.Company1.isEmpty() || Companies.Company2.isEmpty() || Companies.City.isEmpty())
      throw Exception(QStringLiteral("Не заданы энергосбытовые компании заказчика (раздел настроек SalesDB)"));
    // The temporary lives until the end of this statement, and so does its use of the input and
    // company references.
    TRun(Input, Companies, OnProgress).Run();
    level.Commit();
  } catch (const Exception& e) {
    // The whole run is undone, including streets and reference rows added before the first item.
    // Changes made to the caller's lists in memory, such as NewID, are not.
    level.Rollback();
    Log(QStringLiteral("Не удалось произвести импорт! Откат ADO-транзакции вызван следующим исключением: ") + e.Message());
    Log(QStringLiteral("Импорт закончен"));
    if (Failure) *Failure = e.Message();
    return false;
  }
  Log(QStringLiteral("Импорт закончен"));
  // Shown after the commit, so that the transaction and its locks do not wait for the user to
  // close the message.
  ui::MessageDlg(QStringLiteral("Импорт закончен успешно"), ui::mtInformation, ui::mbOKOnly);
  return true;
}

}  // namespace tavex
