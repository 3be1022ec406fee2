// The XML exchange against the test PostgreSQL: a fixture network exported,
// checked by xmllint, imported into a second database and exported again;
// older files, refused values, Cancel and unknown types.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QRegularExpression>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/dictionaries/dict_info.h"
#include "db/services/database_services.h"
#include "db/services/references.h"
#include "db/types/object_kinds.h"
#include "objects/apparatus/dictionary_texts.h"
#include "objects/fittings/power_fittings.h"
#include "host/model/application.h"
#include "objects/model/object_services.h"
#include "objects/model/xml_document_file.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/regular_file.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/datetime.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/peer_tools.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"
#include "ui/inventory/inventory_services.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"
#include "ui/inventory/exchange/progress_form.h"
#include "ui/inventory/exchange/xml_exchange.h"

namespace tavex {
namespace {

struct TNetwork {
  int32_t Net = 0, SubStation = 0, Cell1 = 0, Cell2 = 0, Line = 0, Support1 = 0, Support2 = 0, OtherLine = 0,
          OtherSupport = 0;
};

QByteArray FileBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Property values that differ between two databases holding the same
// objects: row ids and dates of creation. (A support of a one-circuit kind
// keeps no second line in its row, which the fixture wrote there directly:
// neither its GUID nor its name, the support's second "Наименование".)
bool DatabaseOwn(const QString& Property) {
  return Property == QStringLiteral("Код") || Property == QStringLiteral("Код_владельца") ||
         Property == QStringLiteral("Дата_создания") || Property.startsWith(QStringLiteral("Код_линии_")) ||
         Property == QStringLiteral("GUID_линии_2") || Property == QStringLiteral("Наименование#2");
}

// Object GUID -> (owner GUID, name, type, property values but the database's own).
using TFlatDocument = QMap<QString, QStringList>;
void Flatten(const TExchangeObject& Object, TFlatDocument& Out) {
  QStringList values{Object.OwnerGUID, Object.Name, QString::number(ObjectKindNumber(Object.TypeID))};
  QMap<QString, int> seen;
  for (const TExchangeEntry& e : Object.Entries) {
    if (e.Object) {
      Flatten(*e.Object, Out);
      continue;
    }
    // A name given twice is told apart by its place.
    const int n = ++seen[e.Name];
    const QString name = n > 1 ? e.Name + QStringLiteral("#%1").arg(n) : e.Name;
    if (!DatabaseOwn(name)) values << name + QLatin1Char('=') + e.Value;
  }
  Out.insert(Object.GUID, values);
}
TFlatDocument Flatten(const QString& Text) {
  const TExchangeDocument d = ReadExchangeDocument(Text.toUtf8());
  TFlatDocument out;
  for (const auto& o : d.Objects) Flatten(*o, out);
  return out;
}
// The objects and values in which two documents differ, one a line.
std::string Differences(const TFlatDocument& A, const TFlatDocument& B) {
  QStringList out;
  for (auto it = A.begin(); it != A.end(); ++it) {
    const QStringList other = B.value(it.key());
    for (const QString& v : it.value())
      if (!other.contains(v)) out << it.key() + QStringLiteral(" first only: ") + v;
    for (const QString& v : other)
      if (!it.value().contains(v)) out << it.key() + QStringLiteral(" second only: ") + v;
  }
  for (auto it = B.begin(); it != B.end(); ++it)
    if (!A.contains(it.key())) out << it.key() + QStringLiteral(" missing in first");
  return out.join(u'\n').toStdString();
}

class XmlExchangeTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    UseServices(InstallInventoryServices, UninstallInventoryServices);
    Connect(testing::SuiteDatabaseName());
  }
  // The databases a test made go with it: a suite makes dozens.
  void TearDown() override {
    CloseInfoSystem();
    FApp.reset();
    for (const QString& name : FFresh) {
      for (const QString& connection : {QStringLiteral("exchange_") + name, QStringLiteral("exchange_target")})
        if (QSqlDatabase::contains(connection)) {
          QSqlDatabase::database(connection, false).close();
          QSqlDatabase::removeDatabase(connection);
        }
      QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("exchange_admin"));
      QSqlQuery q(admin);
      if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)))
        std::printf("%s: %s\n", qPrintable(name), qPrintable(q.lastError().text()));
    }
    testing::TPluginTest::TearDown();
  }

  // A fresh host and information system on the database.
  void Connect(const QString& Database) {
    CloseInfoSystem();
    FApp.reset();
    FDatabase = Database;
    OpenInfoSystem();
    FInfo->SetDBConnectionString(testing::AdoConnectionString(Database));
    ASSERT_TRUE(TryConnectDatabase());
  }

  // A new database of the test cluster with the schema and nothing in it.
  QString FreshDatabase() {
    static int counter = 0;
    const QString name = testing::SuiteDatabaseName() + QStringLiteral("_b%1").arg(++counter);
    const testing::PgServer& pg = testing::Postgres();
    auto open = [&](const QString& connection, const QString& database, const QString& user) {
      QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
      db.setHostName(pg.SocketDir);
      db.setPort(pg.Port);
      db.setUserName(user);
      db.setDatabaseName(database);
      EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
      return db;
    };
    {
      QSqlDatabase admin = open(QStringLiteral("exchange_admin"), QStringLiteral("postgres"), pg.Admin);
      QSqlQuery q(admin);
      EXPECT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, pg.User)))
          << q.lastError().text().toStdString();
    }
    // A connection of its own: one opened before stays on its database.
    if (QSqlDatabase::contains(QStringLiteral("exchange_target"))) {
      QSqlDatabase::database(QStringLiteral("exchange_target"), false).close();
      QSqlDatabase::removeDatabase(QStringLiteral("exchange_target"));
    }
    QSqlDatabase target = open(QStringLiteral("exchange_target"), name, pg.User);
    CreateDatabaseSchema(target);
    FFresh << name;
    return name;
  }

  // A query on the database the information system is connected to.
  QSqlDatabase Current() {
    const QString connection = QStringLiteral("exchange_") + FDatabase;
    if (QSqlDatabase::contains(connection)) return QSqlDatabase::database(connection);
    const testing::PgServer& pg = testing::Postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(pg.User);
    db.setDatabaseName(FDatabase);
    EXPECT_TRUE(db.open());
    return db;
  }
  void Exec(const QString& Sql) {
    QSqlQuery q(Current());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
  }
  int Scalar(const QString& Sql) {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Tables the schema names as dictionaries, listed by the editor or not.
  static bool IsDictionaryName(const QString& Table) {
    return Table.startsWith(QStringLiteral("Справочник_"), Qt::CaseInsensitive) ||
           Table.startsWith(QStringLiteral("Спр_"), Qt::CaseInsensitive) ||
           Table.startsWith(QStringLiteral("Dict"), Qt::CaseInsensitive);
  }
  // The description column of a dictionary the editor does not list, by
  // its name (lower case); empty when it has none.
  QString DescriptionColumnOf(const QString& Table) {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT lower(column_name) FROM information_schema.columns WHERE table_schema = "
                                      "current_schema() AND lower(table_name) = lower('%1')")
                           .arg(Table)));
    QStringList columns;
    while (q.next()) columns << q.value(0).toString();
    for (const char* name : {"описание", "наименование", "description", "name"})
      if (columns.contains(QString::fromUtf8(name))) return QString::fromUtf8(name);
    return QString();
  }
  // What a failed or cancelled import must leave as it was.
  QString Snapshot() {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT (SELECT count(*) FROM Объект) || '/' || (SELECT count(*) FROM "
                                      "Архив_изменений) || '/' || coalesce((SELECT string_agg(GUID || ':' || "
                                      "coalesce(Наименование, ''), ',' ORDER BY GUID) FROM Объект), '')")));
    return q.next() ? q.value(0).toString() : QString();
  }

  ComPtr<IPowerObject> Make(PowerObjectTypesConstants Type, const QString& Name, int32_t Owner) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(Type));
    EXPECT_TRUE(o) << ObjectKindNumber(Type);
    if (!o) return o;
    o->SetName(Name);
    if (Owner > 0) o->SetOwnerID(Owner);
    return o;
  }
  int32_t Store(const ComPtr<IPowerObject>& Object) {
    Object->Post();
    return Object->Id();
  }

  TNetwork BuildNetwork() {
    TNetwork n;
    n.Net = Store(Make(potPowerNet, QStringLiteral("Сеть обмена"), 0));
    ComPtr<IPowerObject> ss = Make(potSubStation, QStringLiteral("ПС «Обмен» №1"), n.Net);
    ss->SetProperties(TVariant(QStringLiteral("Номинальный_ток")), TVariant(12.5));
    ss->SetProperties(TVariant(QStringLiteral("Примечание")), TVariant(QStringLiteral("строка\r\nвторая & <три>")));
    ss->SetProperties(TVariant(QStringLiteral("Альтернативное имя")), TVariant(QStringLiteral("Обменная")));
    n.SubStation = Store(ss);
    n.Cell1 = Store(Make(potCell, QStringLiteral("Ячейка 1"), n.SubStation));
    n.Cell2 = Store(Make(potCell, QStringLiteral("Ячейка 2"), n.SubStation));
    n.Line = Store(Make(potLine10, QStringLiteral("ВЛ обмена"), n.Net));
    n.Support1 = Store(Make(potSupport, QStringLiteral("Опора 1"), n.Line));
    n.Support2 = Store(Make(potSupport, QStringLiteral("Опора 2"), n.Line));
    n.OtherLine = Store(Make(potLine10, QStringLiteral("ВЛ другая"), n.Net));
    n.OtherSupport = Store(Make(potSupport, QStringLiteral("Опора чужая"), n.OtherLine));
    // The other line's support carries this line too: it is listed among its children.
    Exec(QStringLiteral("UPDATE Опора SET Код_линии_2 = %1 WHERE Код_опоры = %2").arg(n.Line).arg(n.OtherSupport));
    return n;
  }

  QString ExportText(int32_t Id) {
    ComPtr<IPowerObject> o = FInfo->ObjectByID(Id);
    EXPECT_TRUE(o);
    return ExportObjectsToXml(o.get(), InfoSystemProgress(FInfo.get()));
  }
  // A protection device "МТЗ Ф-1" of type "МТЗ" with Count parameters,
  // the k-th of value k, described as Description followed by k.
  int32_t DeviceWithParameters(int Count, const QString& Description) {
    Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ')"));
    Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) SELECT k, 1, "
                        "'%1' || k, 0 FROM generate_series(1, %2) AS k")
             .arg(Description)
             .arg(Count));
    const int32_t id = Store(Make(potDefence, QStringLiteral("МТЗ Ф-1"), 0));
    Exec(QStringLiteral("UPDATE УРЗА SET Код_типа_УРЗА = 1 WHERE Код_УРЗА = %1").arg(id));
    Exec(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Выведен) SELECT %1, k, "
                        "k, false FROM generate_series(1, %2) AS k")
             .arg(id)
             .arg(Count));
    return id;
  }
  // The export of Id refuses to write a file, with a message holding each of Parts.
  void ExpectExportRefused(int32_t Id, std::initializer_list<QString> Parts) {
    try {
      const QString text = ExportText(Id);
      ADD_FAILURE() << "exported: " << text.toStdString();
    } catch (const EXmlExchangeError& e) {
      for (const QString& part : Parts)
        EXPECT_TRUE(e.Message().contains(part)) << part.toStdString() << " in " << e.Message().toStdString();
    }
  }
  // As a database brought up from an earlier version keeps it: Table's key
  // Column into Dictionary's Key not validated, and Dictionary's rows Where
  // holds (all of them when empty) gone.
  void DeleteUnderAnUnvalidatedKey(const QString& Table, const QString& Column, const QString& Dictionary,
                                   const QString& Key, const QString& Where = {}) {
    QSqlQuery q(Current());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = '%1'::regclass AND contype = "
                                      "'f' AND confrelid = '%2'::regclass")
                           .arg(Table.toLower(), Dictionary.toLower())));
    ASSERT_TRUE(q.next());
    const QString constraint = q.value(0).toString();
    Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(Table, constraint));
    Exec(QStringLiteral("DELETE FROM %1%2").arg(Dictionary, Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Where));
    Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" FOREIGN KEY (%3) REFERENCES %4 (%5) NOT VALID")
             .arg(Table, constraint, Column, Dictionary, Key));
  }
  QString WriteFile(const QString& Name, const QByteArray& Bytes) {
    const QString path = FSettings.Path(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
  }
  QStringList Log() { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  ui::ScriptedAnswers FAnswers;
  QString FDatabase;
  QStringList FFresh;
};

TEST_F(XmlExchangeTest, ExportWritesTheSubtreeOnceThatAnXmlToolReads) {
  const TNetwork n = BuildNetwork();
  ASSERT_TRUE(InfoSystemProgress(FInfo.get()));
  const QString text = ExportText(n.Net);
  const QString file = FSettings.Path(QStringLiteral("сеть.xml"));
  WriteXmlDocumentFile(file, text);
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  const auto lint = testing::RunPeer(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  EXPECT_TRUE(lint.Ok()) << lint.Failure();

  const TExchangeDocument d = ReadExchangeDocument(text.toUtf8());
  const int subtree = Scalar(QStringLiteral("SELECT count(*)+1 FROM Объект WHERE BelongsToObj(Код_объекта, %1)").arg(n.Net));
  EXPECT_EQ(subtree, 9);
  EXPECT_EQ(d.ObjectCount, subtree);
  EXPECT_EQ(d.ObjectsRead, subtree);
  // Every object once, the other line's support under its own line only.
  const TFlatDocument flat = Flatten(text);
  EXPECT_EQ(flat.size(), subtree);
  const ComPtr<IPowerObject> ss = FInfo->ObjectByID(n.SubStation);
  const ComPtr<IPowerObject> net = FInfo->ObjectByID(n.Net);
  ASSERT_TRUE(flat.contains(ss->GUID()));
  const QStringList values = flat.value(ss->GUID());
  EXPECT_EQ(values[0], net->GUID());
  EXPECT_EQ(values[1], "ПС «Обмен» №1");
  EXPECT_TRUE(values.contains("Номинальный_ток=12.5")) << values.join('|').toStdString();
  EXPECT_TRUE(values.contains("Примечание=строка\r\nвторая & <три>"));
  EXPECT_TRUE(values.contains("Альтернативное_имя=Обменная"));
  EXPECT_EQ(flat.value(net->GUID())[0], "{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

  // The line alone: its supports, not the other line's support it lists.
  const TExchangeDocument line = ReadExchangeDocument(ExportText(n.Line).toUtf8());
  EXPECT_EQ(line.ObjectCount, 3);
  EXPECT_EQ(line.ObjectsRead, 3);
  EXPECT_EQ(FInfo->ObjectByID(n.Line)->ChildrenCount(potUnknown), 3);

  // The object's own member, called by name, writes the same file.
  const QString byName = FSettings.Path(QStringLiteral("by_name.xml"));
  ComPtr<IDispatch> dispatch = net.As<IDispatch>();
  OleCallMethod(dispatch.get(), QStringLiteral("ExportXML"), {TVariant(byName)});
  EXPECT_EQ(FileBytes(byName), FileBytes(file));
  EXPECT_TRUE(Log().contains(QStringLiteral("Экспорт в XML: 9 объектов")));
}

TEST_F(XmlExchangeTest, CancelInTheProgressWindowEndsTheExportWithWhatWasWritten) {
  const TNetwork n = BuildNetwork();
  TProgress* progress = InfoSystemProgress(FInfo.get());
  ASSERT_TRUE(progress);
  QTimer::singleShot(0, progress, [progress] { progress->Button1()->click(); });
  const TExchangeDocument d = ReadExchangeDocument(ExportText(n.Net).toUtf8());
  EXPECT_EQ(d.ObjectCount, 9);
  EXPECT_EQ(d.ObjectsRead, 1);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(progress->BreakFlag());
}

// A row of a kind this version has no name for (a later version's, a
// hand-made type) is written with its stored number and its whole subtree;
// a script asking for it is told the number; the import leaves it out,
// named, with what it holds.
TEST_F(XmlExchangeTest, AnObjectOfAKindTheProgramDoesNotNameIsExportedWithItsSubtree) {
  // The kind's row stays in its database: one of its own.
  Connect(FreshDatabase());
  const TNetwork n = BuildNetwork();
  const int32_t breaker = Store(Make(potVacuumSwitch, QStringLiteral("Выключатель Я-2"), n.Cell2));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (14, 'Ячейка новой "
                      "версии') ON CONFLICT (Код_типа_объекта) DO UPDATE SET Описание = EXCLUDED.Описание"));
  Exec(QStringLiteral("UPDATE Объект SET Код_типа_объекта = 14 WHERE Код_объекта = %1").arg(n.Cell2));
  const QString cellGuid = FInfo->ObjectByID(n.Cell2)->GUID();
  const QString breakerGuid = FInfo->ObjectByID(breaker)->GUID();

  const QString text = ExportText(n.Net);
  const TExchangeDocument d = ReadExchangeDocument(text.toUtf8());
  EXPECT_EQ(d.ObjectCount, 10);
  EXPECT_EQ(d.ObjectsRead, 10);
  const TFlatDocument flat = Flatten(text);
  ASSERT_TRUE(flat.contains(cellGuid)) << text.toStdString();
  ASSERT_TRUE(flat.contains(breakerGuid)) << text.toStdString();
  EXPECT_EQ(flat.value(cellGuid)[1], QStringLiteral("Ячейка 2"));
  EXPECT_EQ(flat.value(breakerGuid)[0], cellGuid);
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"Ячейка 2\" TypeID=\"14\""))) << text.toStdString();

  // A script gets no object of that kind, and is told why.
  {
    const ComPtr<IDispatch> dispatch = ComPtr<IUnknown>(static_cast<IPowerInfoSystem*>(FInfo.get())).As<IDispatch>();
    const struct {
      TDispID Id;
      TVariant Key;
    } calls[] = {{0xd5, TVariant(n.Cell2)}, {0x100, TVariant(cellGuid)}};
    for (const auto& call : calls) {
      TVariant result;
      TExcepInfo excep;
      EXPECT_EQ(dispatch->Invoke(call.Id, DISPATCH_PROPERTYGET, {call.Key}, &result, &excep), DISP_E_EXCEPTION);
      EXPECT_EQ(excep.Description,
                QStringLiteral("Объект \"Ячейка 2\" (код %1) не загружен: неизвестный тип объекта 14").arg(n.Cell2));
    }
    // Its child, of a kind the program knows, is a script's as before.
    TVariant result;
    EXPECT_EQ(dispatch->Invoke(0xd5, DISPATCH_PROPERTYGET, {TVariant(breaker)}, &result, nullptr), S_OK);
  }

  Connect(FreshDatabase());
  FAnswers.Answer(ui::mrOk);
  const qsizetype asked = FAnswers.Questions().size();
  FInfo->ImportXML(WriteFile(QStringLiteral("новый-тип.xml"), text.toUtf8()));
  ASSERT_GT(FAnswers.Questions().size(), asked);
  EXPECT_TRUE(FAnswers.Questions()[asked].Text.contains(
      QStringLiteral("\"Ячейка 2\" %1: неизвестный тип объекта 14").arg(cellGuid)))
      << FAnswers.Questions()[asked].Text.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 8);
  EXPECT_FALSE(FInfo->ObjectByGUID(breakerGuid));
}

// The header's count against the objects the file holds: a file cut short
// or edited is named before anything is written, and what it holds imports.
TEST_F(XmlExchangeTest, AnImportOfAFileWhoseHeaderCountsOtherObjectsSaysByHowMany) {
  const TNetwork n = BuildNetwork();
  const QString text = ExportText(n.Net);
  ASSERT_TRUE(text.contains(QStringLiteral("ObjectCount=\"9\"")));
  const struct {
    const char* Count;
    const char* Told;
  } cases[] = {
      {"11", "В заголовке файла указано объектов: 11, а в файле их 9 - на 2 меньше."},
      {"8", "В заголовке файла указано объектов: 8, а в файле их 9 - на 1 больше."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    Connect(FreshDatabase());
    QString edited = text;
    edited.replace(QStringLiteral("ObjectCount=\"9\""), QStringLiteral("ObjectCount=\"%1\"").arg(QLatin1String(c.Count)));
    FAnswers.Answer(ui::mrOk);
    const qsizetype asked = FAnswers.Questions().size();
    FInfo->ImportXML(WriteFile(QStringLiteral("счёт.xml"), edited.toUtf8()));
    ASSERT_GT(FAnswers.Questions().size(), asked);
    EXPECT_EQ(FAnswers.Questions()[asked].Type, ui::mtWarning);
    EXPECT_TRUE(FAnswers.Questions()[asked].Text.startsWith(QString::fromUtf8(c.Told)))
        << FAnswers.Questions()[asked].Text.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
  }
}

TEST_F(XmlExchangeTest, ImportIntoAnotherDatabaseRecreatesTheTreeAndExportsTheSame) {
  const TNetwork n = BuildNetwork();
  const QString source = ExportText(n.Net);
  const QString file = FSettings.Path(QStringLiteral("сеть.xml"));
  WriteXmlDocumentFile(file, source);
  const QString subStation = ExportText(n.SubStation);
  const QString ssGuid = FInfo->ObjectByID(n.SubStation)->GUID();
  const QString netGuid = FInfo->ObjectByID(n.Net)->GUID();

  Connect(FreshDatabase());
  FInfo->ImportXML(file);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
  const ComPtr<IPowerObject> ss = FInfo->ObjectByGUID(ssGuid);
  ASSERT_TRUE(ss);
  EXPECT_EQ(ss->GUID(), ssGuid);
  EXPECT_EQ(ss->OwnerObject()->GUID(), netGuid);
  EXPECT_EQ(ss->Properties(TVariant(QStringLiteral("Номинальный_ток"))).ToDouble(), 12.5);
  EXPECT_EQ(ss->AlternativeName(), "Обменная");
  EXPECT_FALSE(FInfo->ObjectByGUID(netGuid)->OwnerObject());

  // Exported here, the same objects with the same values.
  const int32_t net = FInfo->ObjectByGUID(netGuid)->Id();
  EXPECT_EQ(Differences(Flatten(ExportText(net)), Flatten(source)), "");
  const QStringList log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral(">>>Импорт из XML")));
  EXPECT_TRUE(log.contains(QStringLiteral("Импорт из XML: 9 объектов...")));
  EXPECT_TRUE(log.contains(QStringLiteral("Импорт из XML: ") + ssGuid + QStringLiteral(" \"ПС «Обмен» №1\" - OK")));
  EXPECT_TRUE(log.contains(QStringLiteral("<<<Импорт из XML: записано объектов: 9")));

  // Again: the substation is there under the same owner, so the one question
  // is whether to update it; No changes nothing.
  const QString before = Snapshot();
  const QString again = WriteFile(QStringLiteral("пс.xml"), subStation.toUtf8());
  FAnswers.Answer(ui::mrNo);
  FInfo->ImportXML(again);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.LastText(), "Объект \"ПС «Обмен» №1\" уже описан в системе.\"\nОн относится к объекту \"Сеть "
                                 "обмена\".\nОбновить информацию по объекту?");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(FAnswers.Problems().isEmpty());

  // The whole file again, Yes to the question about the net, which has no
  // owner here nor in the file: no object changed its owner, so no move is
  // recorded.
  const QString moves = QStringLiteral("SELECT count(*) FROM История_изменения_владельца");
  ASSERT_EQ(Scalar(moves), 0);
  FAnswers.Answer(ui::mrYes);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_TRUE(FAnswers.LastText().startsWith("Объект \"Сеть обмена\" уже описан в системе.")) << FAnswers.LastText().toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
  EXPECT_FALSE(FInfo->ObjectByGUID(netGuid)->OwnerObject());
  EXPECT_EQ(Scalar(moves), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
}

TEST_F(XmlExchangeTest, AnOlderFileInTheCodePageWithCommaAndDayFirstDateImportsTheSameValues) {
  const QString text = QStringLiteral(
      "<?xml version=\"1.0\"?>\r\n<OrvistaPowerDocument Version=\"1.0\" ObjectCount=\"3\">"
      "<PowerObject GUID=\"{0A000000-0000-0000-0000-000000000001}\" Name=\"ПС старая\" TypeID=\"11\" "
      "OwnerGUID=\"{00000000-0000-0000-0000-000000000000}\"><Код>77</Код><Наименование>ПС старая</Наименование>"
      "<Код_владельца>5</Код_владельца><Номинальный_ток>12,5</Номинальный_ток>"
      "<PowerObject GUID=\"{0A000000-0000-0000-0000-000000000002}\" Name=\"Ячейка старая\" TypeID=\"55\" "
      "OwnerGUID=\"{0A000000-0000-0000-0000-000000000001}\"><Наименование>Ячейка старая</Наименование>"
      "<PowerObject GUID=\"{0a000000-0000-0000-0000-000000000003}\" Name=\"Доп\" TypeID=\"60\" "
      "OwnerGUID=\"{0A000000-0000-0000-0000-000000000002}\"><Наименование>Доп</Наименование>"
      "<Дата_изготовления>05.03.2024</Дата_изготовления></PowerObject></PowerObject></PowerObject>"
      "</OrvistaPowerDocument>\r\n");
  const QString file = WriteFile(QStringLiteral("old.xml"), StringToAnsi(text));
  FInfo->ImportXML(file);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  const ComPtr<IPowerObject> ss = FInfo->ObjectByGUID(QStringLiteral("{0A000000-0000-0000-0000-000000000001}"));
  ASSERT_TRUE(ss);
  EXPECT_EQ(ss->Name(), "ПС старая");
  EXPECT_EQ(ss->Properties(TVariant(QStringLiteral("Номинальный_ток"))).ToDouble(), 12.5);
  EXPECT_NE(ss->Id(), 77);
  EXPECT_FALSE(ss->OwnerObject());
  const ComPtr<IPowerObject> extra = FInfo->ObjectByGUID(QStringLiteral("{0A000000-0000-0000-0000-000000000003}"));
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->OwnerObject()->Name(), "Ячейка старая");
  EXPECT_EQ(extra->Properties(TVariant(QStringLiteral("Дата_изготовления"))).ToDate(),
            QDateToDateTime(QDate(2024, 3, 5)));

  // The same values written today come back the same.
  const TFlatDocument now = Flatten(ExportText(ss->Id()));
  EXPECT_TRUE(now.value(QStringLiteral("{0A000000-0000-0000-0000-000000000001}")).contains("Номинальный_ток=12.5"));
  EXPECT_TRUE(now.value(QStringLiteral("{0A000000-0000-0000-0000-000000000003}"))
                  .contains("Дата_изготовления=2024-03-05"));
}

TEST_F(XmlExchangeTest, ARefusedValueOrACancelLeavesTheDatabaseAsItWas) {
  auto object = [](const char* Guid, const char* Owner, PowerObjectTypesConstants Type, const QString& Body) {
    return QStringLiteral("<PowerObject GUID=\"%1\" Name=\"%2\" TypeID=\"%3\" OwnerGUID=\"%4\">%5</PowerObject>")
        .arg(QString::fromLatin1(Guid), QString::fromLatin1(Guid).mid(1, 8))
        .arg(ObjectKindNumber(Type))
        .arg(QString::fromLatin1(Owner), Body);
  };
  const char* null = "{00000000-0000-0000-0000-000000000000}";
  const QString cells =
      object("{0B000000-0000-0000-0000-000000000003}", "{0B000000-0000-0000-0000-000000000002}", potCell, "") +
      object("{0B000000-0000-0000-0000-000000000004}", "{0B000000-0000-0000-0000-000000000002}", potCell, "") +
      object("{0B000000-0000-0000-0000-000000000005}", "{0B000000-0000-0000-0000-000000000002}", potCell,
             "<Inom_присоединения>много</Inom_присоединения>");
  const QString document = QStringLiteral("<OrvistaPowerDocument ObjectCount=\"5\">") +
                           object("{0B000000-0000-0000-0000-000000000001}", null, potPowerNet,
                                  object("{0B000000-0000-0000-0000-000000000002}",
                                         "{0B000000-0000-0000-0000-000000000001}", potSubStation, cells)) +
                           QStringLiteral("</OrvistaPowerDocument>");
  BuildNetwork();
  const QString before = Snapshot();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(WriteFile(QStringLiteral("bad.xml"), document.toUtf8()));
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.LastText().startsWith("Не удалось произвести импорт из XML: ")) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtError);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(InfoSystemProgress(FInfo.get())->isVisible());

  // Q6: a new object whose owner exists but is not the current object. The
  // object before it was saved; Cancel takes it back too.
  const TNetwork n = BuildNetwork();
  const ComPtr<IPowerObject> current = FInfo->ObjectByID(n.SubStation);
  const QString otherOwner = FInfo->ObjectByID(n.Net)->GUID();
  const QByteArray q6 =
      (QStringLiteral("<OrvistaPowerDocument ObjectCount=\"2\">") +
       object("{0C000000-0000-0000-0000-000000000001}", null, potCell, "") +
       object("{0C000000-0000-0000-0000-000000000002}", otherOwner.toLatin1().constData(), potCell, "") +
       QStringLiteral("</OrvistaPowerDocument>"))
          .toUtf8();
  const QString beforeQ6 = Snapshot();
  FAnswers.Answer(ui::mrCancel).Answer(ui::mrOk);
  ImportObjectsFromXml(FInfo.get(), q6, current.get(), InfoSystemProgress(FInfo.get()));
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_TRUE(FAnswers.Questions()[1].Text.startsWith("Для нового объекта \"0C000000\" уже существует объект-владелец"));
  EXPECT_TRUE(FAnswers.Questions()[1].Text.endsWith("\"Нет\" - импортировать в старого владельца, \n\"Отмена\" - "
                                                    "прекратить процедуру импорта."))
      << FAnswers.Questions()[1].Text.toStdString();
  EXPECT_EQ(FAnswers.Questions()[2].Type, ui::mtInformation);
  EXPECT_EQ(Snapshot(), beforeQ6);

  // Answered Yes, both go under the current object.
  FAnswers.Answer(ui::mrYes);
  ImportObjectsFromXml(FInfo.get(), q6, current.get(), InfoSystemProgress(FInfo.get()));
  EXPECT_EQ(FAnswers.Questions().size(), 4);
  for (const char* guid : {"{0C000000-0000-0000-0000-000000000001}", "{0C000000-0000-0000-0000-000000000002}"}) {
    const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(QString::fromLatin1(guid));
    ASSERT_TRUE(o) << guid;
    EXPECT_EQ(o->OwnerID(), current->Id());
  }

  // A new object whose owner is nowhere: No skips it.
  FAnswers.Answer(ui::mrNo);
  ImportObjectsFromXml(
      FInfo.get(),
      (QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\">") +
       object("{0C000000-0000-0000-0000-000000000003}", "{0C000000-0000-0000-0000-0000000000FF}", potCell, "") +
       QStringLiteral("</OrvistaPowerDocument>"))
          .toUtf8(),
      nullptr, InfoSystemProgress(FInfo.get()));
  ASSERT_EQ(FAnswers.Questions().size(), 5);
  EXPECT_EQ(FAnswers.LastText(),
            "Новый объект \"0C000000\" еще не описан в системе.\nПо новым сведениям он относится к неизвестному "
            "объекту.\nНажмите \"Да\", чтобы создать объект без владельца, \"Нет\" - не импортировать объект, \n"
            "\"Отмена\" - прекратить процедуру импорта.");
  EXPECT_FALSE(FInfo->ObjectByGUID(QStringLiteral("{0C000000-0000-0000-0000-000000000003}")));
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

// Damaged files are told in the user's words: no class name, no English
// text of the XML reader (that goes to the log with the class); a file cut
// short, also inside a letter, is told as cut short.
TEST_F(XmlExchangeTest, DamagedFilesAreToldInTheUsersWordsAndTheDetailIsLogged) {
  const TNetwork n = BuildNetwork();
  const QByteArray whole = ExportText(n.Net).toUtf8();
  // Cut inside a two-byte letter: the first byte of "Опора" kept alone.
  const qsizetype letter = whole.indexOf(QStringLiteral("Опора").toUtf8());
  ASSERT_GT(letter, 0);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Expected;  // a part of the message
  };
  const TCase cases[] = {
      {"text.xml", "это не XML", "нарушена разметка XML"},
      {"half.xml", whole.left(whole.size() / 2), "обрывается"},
      {"letter.xml", whole.left(letter + 1), "обрывается"},
      {"empty.xml", "", "обрывается"},
      {"tags.xml", "<OrvistaPowerDocument ObjectCount=\"0\"></Other>", "нарушена разметка XML"},
      {"guid.xml",
       "<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"нет\" TypeID=\"1000\"/></OrvistaPowerDocument>",
       "GUID"},
  };
  const QRegularExpression className(QStringLiteral("\\(E[A-Z][a-zA-Z]+\\)"));
  // Latin words a user may read: the names of formats and of the file's own attributes.
  const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
  const QSet<QString> allowed{"XML", "GUID", "OwnerGUID", "TypeID"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(WriteFile(QString::fromLatin1(c.Name), c.Bytes));
    const QString text = FAnswers.LastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось произвести импорт из XML: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Expected))) << text.toStdString();
    EXPECT_FALSE(text.contains(className)) << text.toStdString();
    for (auto it = latinWord.globalMatch(text); it.hasNext();) {
      const QString word = it.next().captured();
      EXPECT_TRUE(allowed.contains(word)) << word.toStdString() << " in " << text.toStdString();
    }
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  // The log keeps the class and the reader's own words.
  FlushLog();
  const QStringList log = Log();
  EXPECT_GE(log.filter(QStringLiteral("(EXmlExchangeError)")).size(), 6) << log.join(u'\n').toStdString();
  EXPECT_FALSE(log.filter(QStringLiteral("Импорт из XML: разбор XML: ")).isEmpty()) << log.join(u'\n').toStdString();
}

// What this process has read through system calls so far ("rchar").
qint64 BytesReadByProcess() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// A file over the limit is refused before it is read: a sparse 300 MB file,
// and what the process reads meanwhile counted. A device, a fifo or a folder
// is refused before it is opened (a fifo would wait for a writer).
TEST_F(XmlExchangeTest, AFileOverTheLimitAndWhatIsNoFileAreRefusedBeforeTheyAreRead) {
  BuildNetwork();
  const QString before = Snapshot();
  const QString huge = FSettings.Path(QStringLiteral("huge.xml"));
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<OrvistaPowerDocument ObjectCount=\"1\">");
    ASSERT_TRUE(f.resize(300'000'000));
  }
  FAnswers.Answer(ui::mrOk);
  const qint64 readBefore = BytesReadByProcess();
  ASSERT_GE(readBefore, 0) << "/proc/self/io is not readable";
  FInfo->ImportXML(huge);
  const qint64 read = BytesReadByProcess() - readBefore;
  std::printf("bytes read while refusing a 300 MB file: %lld\n", static_cast<long long>(read));
  EXPECT_LT(read, 1 << 20);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("Файл обмена слишком велик"))) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Snapshot(), before);

  const QString fifo = FSettings.Path(QStringLiteral("pipe.xml"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {QStringLiteral("/dev/zero"), fifo, FSettings.Path(QString())}) {
    try {
      FInfo->ImportXML(path);
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const EFOpenError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("не обычный файл"))) << e.Message().toStdString();
    }
  }
  // The reader itself takes no pipe or device, given one open.
  QFile zero(QStringLiteral("/dev/zero"));
  ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
  EXPECT_THROW(ReadExchangeDocument(zero), EXmlExchangeError);
  EXPECT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(XmlExchangeTest, AnElementOfAnUnknownTypeIsSkippedWithItsSubtreeAndItsSiblingsImport) {
  const char* null = "{00000000-0000-0000-0000-000000000000}";
  const QByteArray document =
      QStringLiteral("<OrvistaPowerDocument ObjectCount=\"4\">"
                     "<PowerObject GUID=\"{0D000000-0000-0000-0000-000000000001}\" Name=\"Первая\" TypeID=\"1000\" "
                     "OwnerGUID=\"%1\"/>"
                     "<PowerObject GUID=\"{0D000000-0000-0000-0000-000000000002}\" Name=\"Неизвестная\" "
                     "TypeID=\"2000\" OwnerGUID=\"%1\"><PowerObject GUID=\"{0D000000-0000-0000-0000-000000000003}\" "
                     "Name=\"Внутри\" TypeID=\"1000\" OwnerGUID=\"{0D000000-0000-0000-0000-000000000002}\"/>"
                     "</PowerObject>"
                     "<PowerObject GUID=\"{0D000000-0000-0000-0000-000000000004}\" Name=\"Последняя\" TypeID=\"1000\" "
                     "OwnerGUID=\"%1\"/></OrvistaPowerDocument>")
          .arg(QString::fromLatin1(null))
          .toUtf8();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(WriteFile(QStringLiteral("unknown.xml"), document));
  // The user is told which element is left out and why, before the import.
  ASSERT_GE(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions().front().Text,
            QStringLiteral("Объекты неизвестных системе типов не будут импортированы (вместе с вложенными):\n"
                           "\"Неизвестная\" {0D000000-0000-0000-0000-000000000002}: неизвестный тип объекта 2000"));
  EXPECT_TRUE(FInfo->ObjectByGUID(QStringLiteral("{0D000000-0000-0000-0000-000000000001}")));
  EXPECT_FALSE(FInfo->ObjectByGUID(QStringLiteral("{0D000000-0000-0000-0000-000000000003}")));
  EXPECT_TRUE(FInfo->ObjectByGUID(QStringLiteral("{0D000000-0000-0000-0000-000000000004}")));
  EXPECT_TRUE(Log().contains(QStringLiteral("Импорт из XML: {0D000000-0000-0000-0000-000000000002} \"Неизвестная\" - "
                                            "skipped: неизвестный тип объекта 2000")));
}

TEST_F(XmlExchangeTest, NestedElementsAskOnlyWhereTheirOwnerDiffers) {
  const TNetwork n = BuildNetwork();
  auto guid = [&](int32_t Id) { return FInfo->ObjectByID(Id)->GUID(); };
  auto element = [](const QString& Guid, const QString& Name, PowerObjectTypesConstants Type, const QString& Owner,
                    const QString& Body) {
    return QStringLiteral("<PowerObject GUID=\"%1\" Name=\"%2\" TypeID=\"%3\" OwnerGUID=\"%4\">%5</PowerObject>")
        .arg(Guid, Name)
        .arg(ObjectKindNumber(Type))
        .arg(Owner, Body);
  };
  const QString ss = guid(n.SubStation);
  const QString x1 = QStringLiteral("{0E000000-0000-0000-0000-000000000001}");
  const QString x2 = QStringLiteral("{0E000000-0000-0000-0000-000000000002}");
  const QString x3 = QStringLiteral("{0E000000-0000-0000-0000-000000000003}");
  const QString unknown = QStringLiteral("{0E000000-0000-0000-0000-0000000000FF}");
  const QString body =
      // Another type under an existing GUID: skipped with what it holds.
      element(guid(n.Cell1), QStringLiteral("Не ячейка"), potPowerNet, ss,
              element(x1, QStringLiteral("Внутри"), potCell, guid(n.Cell1), QString())) +
      // An existing cell the document puts under the line: QA, kept where it is.
      element(guid(n.Cell2), QStringLiteral("Ячейка 2"), potCell, guid(n.Line),
              QStringLiteral("<Наименование>Ячейка 2 новая</Наименование>")) +
      // A new object of an unknown owner: QC, not imported, the rest goes on.
      element(x2, QStringLiteral("Без владельца"), potCell, unknown, QString()) +
      element(x3, QStringLiteral("Новая"), potCell, ss, QString());
  const QByteArray document = (QStringLiteral("<OrvistaPowerDocument ObjectCount=\"6\">") +
                               element(ss, QStringLiteral("ПС «Обмен» №1"), potSubStation, guid(n.Net), body) +
                               QStringLiteral("</OrvistaPowerDocument>"))
                                  .toUtf8();
  FAnswers.Answer(ui::mrYes).Answer(ui::mrNo).Answer(ui::mrNo);
  ImportObjectsFromXml(FInfo.get(), document, nullptr, InfoSystemProgress(FInfo.get()));
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_TRUE(FAnswers.Questions()[0].Text.endsWith("Обновить информацию по объекту?"));
  EXPECT_EQ(FAnswers.Questions()[1].Text,
            "Объект \"Ячейка 2\" уже описан в системе.\"\nПо новым сведениям он относится к объекту \"ВЛ обмена\",\n"
            "в то время как в системе он относится к \"ПС «Обмен» №1\".\nНажмите \"Да\", чтобы установить нового "
            "владельца, \"Нет\" - оставить прежнего, \n\"Отмена - не обновлять информацию по объекту вообще.\"");
  EXPECT_TRUE(FAnswers.Questions()[2].Text.endsWith("\"Отмена\" - прекратить процедуру импорта."));
  EXPECT_TRUE(FAnswers.Problems().isEmpty());

  EXPECT_EQ(FInfo->ObjectByID(n.Cell1)->ObjectTypeID(), potCell);
  EXPECT_EQ(FInfo->ObjectByID(n.Cell1)->Name(), "Ячейка 1");
  EXPECT_FALSE(FInfo->ObjectByGUID(x1));
  const ComPtr<IPowerObject> cell2 = FInfo->ObjectByID(n.Cell2);
  EXPECT_EQ(cell2->Name(), "Ячейка 2 новая");
  EXPECT_EQ(cell2->OwnerID(), n.SubStation);
  EXPECT_FALSE(FInfo->ObjectByGUID(x2));
  const ComPtr<IPowerObject> added = FInfo->ObjectByGUID(x3);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->OwnerID(), n.SubStation);
  EXPECT_TRUE(Log().contains(QStringLiteral("Импорт из XML: ") + guid(n.Cell1) + QStringLiteral(" \"Не ячейка\" - skipped")));
}

// The import's questions come before its transaction: while the user thinks
// one over, another user's save under the owner the import adds to is not
// held up (it was: the support added before the question held the line).
// The answer given then is the one the import writes by.
TEST_F(XmlExchangeTest, TheQuestionsComeBeforeTheImportHoldsAnyRow) {
  const TNetwork n = BuildNetwork();
  auto guid = [&](int32_t Id) { return FInfo->ObjectByID(Id)->GUID(); };
  auto element = [](const QString& Guid, const QString& Name, PowerObjectTypesConstants Type, const QString& Owner) {
    return QStringLiteral("<PowerObject GUID=\"%1\" Name=\"%2\" TypeID=\"%3\" OwnerGUID=\"%4\"></PowerObject>")
        .arg(Guid, Name)
        .arg(ObjectKindNumber(Type))
        .arg(Owner);
  };
  const QString added = QStringLiteral("{0E000000-0000-0000-0000-000000000011}");
  const QByteArray document =
      (QStringLiteral("<OrvistaPowerDocument ObjectCount=\"2\">") +
       element(added, QStringLiteral("Опора новая"), potSupport, guid(n.Line)) +
       // An existing support the file puts under the other line: a question.
       element(guid(n.Support2), QStringLiteral("Опора 2"), potSupport, guid(n.OtherLine)) +
       QStringLiteral("</OrvistaPowerDocument>"))
          .toUtf8();
  QString meanwhile;
  FAnswers.Answer(ui::mrNo, [&] {
    // What a save of a new support under the line takes first: the line's row.
    QSqlQuery q(Current());
    q.exec(QStringLiteral("SET lock_timeout = '2s'"));
    meanwhile = q.exec(QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR UPDATE").arg(n.Line))
                    ? QStringLiteral("не ждал")
                    : q.lastError().text();
    q.exec(QStringLiteral("SET lock_timeout = 0"));
  });
  EXPECT_EQ(ImportObjectsFromXml(FInfo.get(), document, nullptr, InfoSystemProgress(FInfo.get())), 2);
  EXPECT_EQ(meanwhile, "не ждал");
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.Questions()[0].Text.startsWith("Объект \"Опора 2\" уже описан в системе."))
      << FAnswers.Questions()[0].Text.toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  const ComPtr<IPowerObject> support = FInfo->ObjectByGUID(added);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->OwnerID(), n.Line);
  EXPECT_EQ(FInfo->ObjectByID(n.Support2)->OwnerID(), n.Line) << "the answer \"Нет\" keeps the owner";
}

// A support of a kind the user added to the kinds' dictionary: the file
// names the kind by its key and description. A database without that kind
// refuses the file whole, saying which entry to add and where; once the
// kind is added there (under its own key), the file imports with every
// object and the support takes the kind by its description.
TEST_F(XmlExchangeTest, ASupportOfAnAddedKindImportsWhereTheKindIsAndIsRefusedWholeWhereItIsNot) {
  const TNetwork n = BuildNetwork();
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Количество_цепей, "
                      "Код_класса_напряжения) VALUES (17, 'П10-новая', 1, 3)"));
  {
    const ComPtr<IPowerObject> support = FInfo->ObjectByID(n.Support1);
    auto* s = dynamic_cast<IPowerSupport*>(support.get());
    ASSERT_TRUE(s);
    s->SetSupportTypeID(17);
    support->Post();
  }
  const QString supportGuid = FInfo->ObjectByID(n.Support1)->GUID();
  const QString file = FSettings.Path(QStringLiteral("линия.xml"));
  WriteXmlDocumentFile(file, ExportText(n.Net));

  Connect(FreshDatabase());
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  const QString text = FAnswers.LastText();
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtError);
  for (const char* part : {"Не удалось произвести импорт из XML: ", "справочник \"Виды опор\" (раздел \"Линии\")",
                           "\"П10-новая\" (код 17", "объект \"Опора 1\"", "Ни один объект не импортирован"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  EXPECT_FALSE(InfoSystemProgress(FInfo.get())->isVisible());

  // The user adds the kind here; the dictionary gives it a key of its own.
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание, Количество_цепей, Код_класса_напряжения) "
                      "VALUES ('другая', 1, 3), ('П10-новая', 1, 3)"));
  const int32_t here = Scalar(QStringLiteral("SELECT Код_вида_опоры FROM Справочник_видов_опор WHERE Описание = "
                                             "'П10-новая'"));
  ASSERT_NE(here, 17);
  FInfo->ImportXML(file);
  EXPECT_EQ(FAnswers.Questions().size(), 1) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
  const ComPtr<IPowerObject> support = FInfo->ObjectByGUID(supportGuid);
  ASSERT_TRUE(support);
  EXPECT_EQ(dynamic_cast<IPowerSupport*>(support.get())->SupportTypeID(), here);
  EXPECT_EQ(support->Properties(TVariant(QStringLiteral("Описание"))).ToString(), "П10-новая");
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

// Both databases number their dictionaries from 1, so a key of the file is
// often taken here by another entry. The file's key is taken only where the
// descriptions agree (compared without blanks at the ends, runs of blanks
// or case); else the entry of that description under its key here (logged);
// else the file is refused whole, naming the dictionary, the file's key and
// description, and the entry that holds the key here.
TEST_F(XmlExchangeTest, ADictionaryEntryIsTakenByItsKeyOnlyWhereTheDescriptionsAgree) {
  const TNetwork n = BuildNetwork();
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Количество_цепей, "
                      "Код_класса_напряжения) VALUES (1, 'П10-1', 1, 3), (2, 'УА10-2 угловая', 1, 3)"));
  Exec(QStringLiteral("INSERT INTO Справочник_марок_тросов (Код_марки_троса, Описание) VALUES (1, 'ТК-35')"));
  {
    const ComPtr<IPowerObject> support = FInfo->ObjectByID(n.Support1);
    auto* s = dynamic_cast<IPowerSupport*>(support.get());
    ASSERT_TRUE(s);
    s->SetSupportTypeID(2);
    s->SetStayRopeTypeID(1);
    support->Post();
  }
  const QString supportGuid = FInfo->ObjectByID(n.Support1)->GUID();
  const QString file = FSettings.Path(QStringLiteral("опоры.xml"));
  WriteXmlDocumentFile(file, ExportText(n.Net));
  ASSERT_TRUE(FileBytes(file).contains(QStringLiteral("<Описание>УА10-2 угловая</Описание>").toUtf8()));

  struct TCase {
    const char* What;
    const char* Kinds;  // rows of the kinds' dictionary here: key, description
    const char* Ropes;  // rows of the ropes' marks
    int Kind;           // the support's kind key here; 0: the file is refused
    int Rope;           // the support's rope mark key here
    const char* Refusal[3];
  } cases[] = {
      {"the same entries under the same keys", "(1, 'П10-1'), (2, 'УА10-2 угловая')", "(1, 'ТК-35')", 2, 1, {}},
      {"renamed in case and blanks only", "(1, 'П10-1'), (2, '  уа10-2   УГЛОВАЯ ')", "(1, 'тк-35')", 2, 1, {}},
      {"the entry under another key", "(1, 'П10-1'), (2, 'СВ-105'), (3, 'УА10-2 угловая')", "(1, 'ТК-35')", 3, 1,
       {}},
      {"under another key, renamed in case", "(2, 'СВ-105'), (5, 'Уа10-2  угловая')", "(1, 'ТК-50'), (7, 'тк-35')",
       5, 7, {}},
      {"the key taken by another entry",
       "(1, 'П10-1'), (2, 'СВ-105')",
       "(1, 'ТК-35')",
       0,
       0,
       {"справочник \"Виды опор\" (раздел \"Линии\")", "\"УА10-2 угловая\" (код 2",
        "здесь код 2 у другой записи, \"СВ-105\""}},
      {"the key free", "(1, 'П10-1')", "(1, 'ТК-35')", 0, 0, {"\"УА10-2 угловая\" (код 2", "объект \"Опора 1\""}},
      {"the rope's key taken by another mark",
       "(2, 'УА10-2 угловая')",
       "(1, 'ТК-50')",
       0,
       0,
       {"\"ТК-35\" (код 1", "здесь код 1 у другой записи, \"ТК-50\"", "Ни один объект не импортирован"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Connect(FreshDatabase());
    Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Количество_цепей, "
                        "Код_класса_напряжения) SELECT k, d, 1, 3 FROM (VALUES %1) AS r (k, d)")
             .arg(QString::fromUtf8(c.Kinds)));
    Exec(QStringLiteral("INSERT INTO Справочник_марок_тросов (Код_марки_троса, Описание) VALUES %1")
             .arg(QString::fromUtf8(c.Ropes)));
    const int asked = FAnswers.Questions().size();
    if (c.Kind == 0) FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(file);
    if (c.Kind == 0) {
      ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
      const QString text = FAnswers.LastText();
      EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtError);
      EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось произвести импорт из XML: "))) << text.toStdString();
      for (const char* part : c.Refusal)
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
      EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
      continue;
    }
    EXPECT_EQ(FAnswers.Questions().size(), asked) << FAnswers.LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
    const ComPtr<IPowerObject> support = FInfo->ObjectByGUID(supportGuid);
    ASSERT_TRUE(support);
    auto* s = dynamic_cast<IPowerSupport*>(support.get());
    EXPECT_EQ(s->SupportTypeID(), c.Kind);
    EXPECT_EQ(s->StayRopeTypeID(), c.Rope);
  }
  // The entry found under another key is logged.
  EXPECT_TRUE(Log().contains(
      QStringLiteral("Импорт из XML: запись \"УА10-2 угловая\" (таблица Справочник_видов_опор) имеет здесь код 3 "
                     "вместо 2")))
      << Log().join(u'\n').toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// An object its owner lists but whose row of its kind is missing (a database
// brought up from an early schema) reads with no id and no GUID: the export
// names it and says why, and writes nothing.
TEST_F(XmlExchangeTest, AnExportThatMeetsAnObjectWithoutAGuidNamesItAndTheReason) {
  const TNetwork n = BuildNetwork();
  Exec(QStringLiteral("DELETE FROM Опора WHERE Код_опоры = %1").arg(n.Support2));
  const ComPtr<IPowerObject> unread = FInfo->ObjectByID(n.Support2);
  ASSERT_TRUE(unread);
  ASSERT_EQ(unread->Id(), 0);
  const QString type = unread->ObjectTypeString();
  ASSERT_FALSE(type.isEmpty());
  QString message;
  try {
    ExportText(n.Net);
  } catch (const Exception& e) {
    message = e.Message();
  }
  for (const QString& part : {QStringLiteral("Объект \"Опора 2\" (%1, код %2)").arg(type).arg(n.Support2),
                              QStringLiteral("нет его строки в таблице сведений"), QStringLiteral("нет GUID")})
    EXPECT_TRUE(message.contains(part)) << part.toStdString() << " in " << message.toStdString();
  EXPECT_FALSE(InfoSystemProgress(FInfo.get())->isVisible());

  // The object's own member, called by name, writes no file and says the same.
  const QString byName = FSettings.Path(QStringLiteral("by_name.xml"));
  try {
    OleCallMethod(FInfo->ObjectByID(n.Net).As<IDispatch>().get(), QStringLiteral("ExportXML"), {TVariant(byName)});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Объект \"Опора 2\""))) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(byName));
}

// A dictionary entry missing here is refused before anything is written,
// whether the file names it by its key alone (an earlier version's file) or
// by its key and description: the message names the dictionary, the key and
// the description.
TEST_F(XmlExchangeTest, AMissingDictionaryEntryIsRefusedUpFrontNamingTheDictionaryAndTheKey) {
  const char* null = "{00000000-0000-0000-0000-000000000000}";
  const QByteArray document =
      QStringLiteral("<OrvistaPowerDocument ObjectCount=\"3\">"
                     "<PowerObject GUID=\"{0F000000-0000-0000-0000-000000000001}\" Name=\"ПС\" TypeID=\"11\" "
                     "OwnerGUID=\"%1\"><PowerObject GUID=\"{0F000000-0000-0000-0000-000000000002}\" Name=\"Ячейка\" "
                     "TypeID=\"55\" OwnerGUID=\"{0F000000-0000-0000-0000-000000000001}\">"
                     "<Код_типа_ячейки>987</Код_типа_ячейки></PowerObject>"
                     "<PowerObject GUID=\"{0F000000-0000-0000-0000-000000000003}\" Name=\"Ячейка вторая\" "
                     "TypeID=\"55\" OwnerGUID=\"{0F000000-0000-0000-0000-000000000001}\">"
                     "<Код_типа_ячейки>988</Код_типа_ячейки><Код_типа_ячейки.Описание>КРУ-нет</Код_типа_ячейки.Описание>"
                     "</PowerObject></PowerObject></OrvistaPowerDocument>")
          .arg(QString::fromLatin1(null))
          .toUtf8();
  const QString before = Snapshot();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(WriteFile(QStringLiteral("cell.xml"), document));
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtError);
  const QString text = FAnswers.LastText();
  for (const char* part : {"Не удалось произвести импорт из XML: в этой базе данных не найдены записи справочников",
                           "(раздел \"", "\"КРУ-нет\" (код 988 в базе, из которой выгружен файл)",
                           "Ни один объект не импортирован"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
  // The entry named by its key alone is found by no description anywhere:
  // no advice to add it (the import would leave that field empty).
  EXPECT_FALSE(text.contains(QStringLiteral("987"))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Типы ячеек")), 1) << text.toStdString();
  EXPECT_EQ(Snapshot(), before);
}

// The question of a second import shows above the progress window: a real
// message box, offscreen, answered by a click while the window is aside.
TEST_F(XmlExchangeTest, TheQuestionOfAnImportIsNotHiddenBehindTheProgressWindow) {
  const TNetwork n = BuildNetwork();
  const QByteArray subStation = ExportText(n.SubStation).toUtf8();
  TProgress* progress = InfoSystemProgress(FInfo.get());
  ASSERT_TRUE(progress);
  int boxes = 0;
  bool progressShown = true;
  QString asked;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      ++boxes;
      asked = box->text();
      progressShown = progress->isVisible();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == ui::ButtonCaption(ui::mbNo)) b->click();
    }
  });
  poll.start(10);
  ui::TUiService* scripted = ui::SetUiService(&ui::QtUiService());
  ImportObjectsFromXml(FInfo.get(), subStation, nullptr, progress);
  ui::SetUiService(scripted);
  poll.stop();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(asked.endsWith(QStringLiteral("Обновить информацию по объекту?"))) << asked.toStdString();
  EXPECT_FALSE(progressShown);
  EXPECT_FALSE(progress->isVisible());
}

// The property names of an object as its elements are named.
QStringList ElementNames(IPowerObject* Object) {
  QStringList names;
  for (int32_t i = 0, n = Object->PropertyCount(); i < n; ++i)
    names << QString(Object->PropertyNames(i)).replace(u' ', u'_');
  return names;
}

// The kinds of objects the program makes, by their codes.
QList<PowerObjectTypesConstants> ObjectTypes(QSqlDatabase Database) {
  QSqlQuery q(Database);
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT Код_типа_объекта FROM Справочник_типов_объектов ORDER BY 1")));
  QList<PowerObjectTypesConstants> types;
  while (q.next()) types << ObjectKindFromCode(q.value(0).toInt());
  return types;
}

// Which properties keep dictionary keys is read from the schema's foreign
// keys and the exchange's list of properties named otherwise than their
// columns: no property of any kind may mean two dictionaries.
TEST_F(XmlExchangeTest, NoPropertyOfAnyKindMeansTwoDictionaries) {
  const TExchangeDictionaries references;
  // "column->dictionary" as some kind of object carries it.
  QSet<QString> carried;
  QStringList ambiguous;
  int kinds = 0;
  for (PowerObjectTypesConstants type : ObjectTypes(Current())) {
    const ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    if (!o) continue;
    ++kinds;
    const QStringList names = ElementNames(o.get());
    for (const QString& a : references.Ambiguous(type, names))
      ambiguous << QStringLiteral("%1: %2").arg(ObjectKindNumber(type)).arg(a);
    for (const QString& name : names)
      if (const TExchangeDictionaryReference* ref = references.Find(type, name))
        carried.insert(ref->Column.toLower() + QStringLiteral("->") + ref->DictionaryTable.toLower());
  }
  EXPECT_GT(kinds, 50);
  // A linear regulator's tapping scheme and a thyristor breaker's model
  // are kept in no table of theirs: they are no references at all, not two.
  EXPECT_TRUE(ambiguous.isEmpty()) << ambiguous.join(u'\n').toStdString();
  EXPECT_FALSE(references.Find(potLinearControl, QStringLiteral("Код_схемы_отпаек")));
  EXPECT_FALSE(references.Find(potTiristorSwitch, QStringLiteral("Код_типа_выключателя")));
  // Which key columns each object carries, and that each comes back as the
  // same entry in a database numbered otherwise, is shown from the server
  // by EveryDictionaryKeyAnObjectKeepsComesBackAsTheSameEntryInADatabaseNumberedOtherwise.
  EXPECT_GT(carried.size(), 100u);
}

// One value that a column of the type takes, for a row made up by the test.
QString FillerValue(const QString& DataType, int Seed) {
  if (DataType.contains(QStringLiteral("char")) || DataType == QStringLiteral("text"))
    return QStringLiteral("'т%1'").arg(Seed);
  if (DataType == QStringLiteral("boolean")) return QStringLiteral("false");
  if (DataType.startsWith(QStringLiteral("timestamp")) || DataType == QStringLiteral("date"))
    return QStringLiteral("'2024-01-01'");
  return QString::number(Seed);
}

// Both databases number their dictionaries from 1. Database A's objects,
// one of every kind that keeps a dictionary key, each name the second of
// two entries added to every dictionary they refer to; database B holds the
// same two entries under swapped keys. The import takes every entry by its
// description. The same file without descriptions (an earlier version's)
// asks first, and No imports nothing; Yes takes the keys as they stand.
TEST_F(XmlExchangeTest, EveryDictionaryEntryIsFoundByItsDescriptionInADatabaseNumberedOtherwise) {
  Connect(FreshDatabase());
  const TExchangeDictionaries references;
  struct TEntries {
    TExchangeDictionaryReference Reference;
    int32_t First = 0;
    QString FirstText, SecondText;
    QStringList Fillers;  // the other columns a row must have, and their values
  };
  QMap<QString, TEntries> dictionaries;
  QStringList problems, refused;
  // Adds two rows to Table under First, First+1 with the two texts given.
  auto addRows = [&](const TEntries& E, const QString& Text1, const QString& Text2) {
    const TExchangeDictionaryReference& r = E.Reference;
    QStringList columns{r.Key, r.Description}, one, two;
    for (int i = 0; i < E.Fillers.size(); i += 2) columns << E.Fillers[i];
    QString values1 = QStringLiteral("%1, %2").arg(E.First).arg(Text1);
    QString values2 = QStringLiteral("%1, %2").arg(E.First + 1).arg(Text2);
    for (int i = 1; i < E.Fillers.size(); i += 2) {
      values1 += QStringLiteral(", ") + E.Fillers[i];
      values2 += QStringLiteral(", ") + E.Fillers[i];
    }
    QSqlQuery q(Current());
    if (!q.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3), (%4)")
                    .arg(r.DictionaryTable, columns.join(QStringLiteral(", ")), values1, values2)))
      problems << r.DictionaryTable + QStringLiteral(": ") + q.lastError().text();
  };
  auto prepare = [&](const TExchangeDictionaryReference& Ref) -> const TEntries* {
    const QString key = Ref.DictionaryTable.toLower();
    if (dictionaries.contains(key)) return &dictionaries[key];
    TEntries e;
    e.Reference = Ref;
    QSqlQuery q(Current());
    const QString columns = QStringLiteral(
        "SELECT column_name, data_type, is_nullable = 'NO' AND column_default IS NULL FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND lower(table_name) = lower('%1')");
    QString descriptionType;
    EXPECT_TRUE(q.exec(columns.arg(Ref.DictionaryTable)));
    while (q.next()) {
      const QString column = q.value(0).toString();
      if (column.compare(Ref.Description, Qt::CaseInsensitive) == 0) descriptionType = q.value(1).toString();
      if (column.compare(Ref.Key, Qt::CaseInsensitive) == 0 || column.compare(Ref.Description, Qt::CaseInsensitive) == 0 ||
          !q.value(2).toBool())
        continue;
      e.Fillers << column << FillerValue(q.value(1).toString(), 1);
    }
    e.First = Scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(Ref.Key, Ref.DictionaryTable));
    const bool text = descriptionType.contains(QStringLiteral("char")) || descriptionType == QStringLiteral("text");
    const int n = dictionaries.size();
    e.FirstText = text ? QStringLiteral("'%1 первая'").arg(Ref.DictionaryTable) : QString::number(9000 + 2 * n);
    e.SecondText = text ? QStringLiteral("'%1 вторая'").arg(Ref.DictionaryTable) : QString::number(9001 + 2 * n);
    addRows(e, e.FirstText, e.SecondText);
    return &*dictionaries.insert(key, e);
  };

  // One object of every kind that keeps a dictionary key, without an owner.
  struct TKept {
    QString GUID;
    int Property;
    QString Name;
    QString Dictionary;
  };
  QList<TKept> kept, posted;
  QList<int32_t> ids;
  QString body;
  int objects = 0;
  for (PowerObjectTypesConstants type : ObjectTypes(Current())) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    if (!o) continue;
    const QStringList names = ElementNames(o.get());
    QList<TKept> own;
    // The model first: it brings its figures and clears its tapping scheme.
    const TObjectKind* kind = FindObjectKind(type);
    const QString model = kind && kind->Dictionary ? QString::fromUtf8(kind->Dictionary).toLower() : QString();
    for (const bool models : {true, false})
      for (int i = 0; i < names.size(); ++i) {
        const TExchangeDictionaryReference* ref = references.Find(type, names[i]);
        // The voltage classes are the program's own rows, the same in every database.
        if (!ref || ref->Description.isEmpty() || ref->Dictionary == pdUnomIDClass) continue;
        if ((ref->DictionaryTable.toLower() == model) != models) continue;
        const TEntries* e = prepare(*ref);
        o->SetProperties(TVariant(int32_t(i)), TVariant(e->First + 1));
        own << TKept{QString(), i, names[i], ref->DictionaryTable.toLower()};
      }
    if (own.isEmpty()) continue;
    o->SetName(QStringLiteral("Объект типа %1").arg(ObjectKindNumber(type)));
    try {
      o->Post();
    } catch (const Exception& x) {
      problems << QStringLiteral("тип %1: %2").arg(ObjectKindNumber(type)).arg(x.Message());
      continue;
    }
    for (TKept& k : own) {
      k.GUID = o->GUID();
      posted << k;
    }
    ids << o->Id();
  }
  // Read again as stored: a key its property does not take (a tap-changer
  // scheme must fit the transformer's model), or its kind does not keep (an
  // oil mark of a breaker without oil), is not taken from a file either.
  Connect(FDatabase);
  for (const TKept& k : posted) {
    const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(k.GUID);
    if (o && o->Properties(TVariant(int32_t(k.Property))).ToInteger() == dictionaries[k.Dictionary].First + 1)
      kept << k;
    else
      refused << QStringLiteral("тип %1: %2").arg(o ? ObjectKindNumber(o->ObjectTypeID()) : 0).arg(k.Name);
  }
  for (int32_t id : ids) {
    const QString text = ExportText(id);
    const qsizetype from = text.indexOf(QStringLiteral("<PowerObject"));
    body += text.mid(from, text.lastIndexOf(QStringLiteral("</OrvistaPowerDocument>")) - from);
    objects += ReadExchangeDocument(text.toUtf8()).ObjectsRead;
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistaPowerDocument "
                                          "Version=\"1.0\" ObjectCount=\"%1\">")
                               .arg(objects) +
                           body + QStringLiteral("</OrvistaPowerDocument>\n");
  // The dictionaries the issue of swapped keys was seen with, among all.
  for (const char* table :
       {"справочник_проводов", "справочник_анкерных_плит", "справочник_ригелей", "справочник_видов_стоек",
        "справочник_двухобм_тр", "справочник_масляных_выключателей", "справочник_типов_приводов",
        "справочник_кабелей", "справочник_заводов_изготовителей", "справочник_марок_масла", "справочник_рубильников",
        "справочник_измерительных_приборов", "справочник_типов_подстанций", "справочник_типов_ячеек",
        "справочник_видов_опор", "справочник_марок_тросов"})
    EXPECT_TRUE(dictionaries.contains(QString::fromUtf8(table))) << table;
  std::printf("dictionaries carried: %lld, keys kept: %lld, objects: %d; keys the properties do not take: %s\n",
              static_cast<long long>(dictionaries.size()), static_cast<long long>(kept.size()), objects,
              qPrintable(refused.join(QStringLiteral(", "))));
  EXPECT_LE(refused.size(), 12);
  ASSERT_TRUE(document.contains(QStringLiteral("<Код_типа_провода.Описание>Справочник_проводов вторая<")))
      << document.left(2000).toStdString();
  const QString described = WriteFile(QStringLiteral("все.xml"), document.toUtf8());
  // The same file as an earlier version wrote it: keys without descriptions.
  QString bare = document;
  bare.remove(QRegularExpression(QStringLiteral("<([^<>/]+)\\.Описание>[^<]*</\\1\\.Описание>")));
  ASSERT_FALSE(bare.contains(QStringLiteral(".Описание>")));
  const QString keysOnly = WriteFile(QStringLiteral("коды.xml"), bare.toUtf8());

  Connect(FreshDatabase());
  for (const TEntries& e : dictionaries) addRows(e, e.SecondText, e.FirstText);
  ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

  // The file without descriptions asks first; No imports nothing.
  const QString before = Snapshot();
  FAnswers.Answer(ui::mrNo);
  FInfo->ImportXML(keysOnly);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtConfirmation);
  const QString asked = FAnswers.LastText();
  for (const char* part : {"В файле нет описаний записей этих справочников", "справочник \"Марки проводов\"",
                           "справочник \"Типы ячеек\"", "Продолжить импорт?"})
    EXPECT_TRUE(asked.contains(QString::fromUtf8(part))) << part << " in " << asked.toStdString();
  // The kinds of supports and ropes' marks were always described.
  EXPECT_FALSE(asked.contains(QStringLiteral("\"Виды опор\""))) << asked.toStdString();
  EXPECT_EQ(Snapshot(), before);

  // With descriptions, no question: every key is the entry of its description here;
  // at the end, what no file carries (a building's structure).
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(described);
  ASSERT_EQ(FAnswers.Questions().size(), 2) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtWarning);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("- строительные сооружения:"))) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), objects);
  QStringList wrong;
  for (const TKept& k : kept) {
    const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(k.GUID);
    if (!o) {
      wrong << k.GUID + QStringLiteral(" не импортирован");
      continue;
    }
    const int32_t value = o->Properties(TVariant(int32_t(k.Property))).ToInteger();
    if (value != dictionaries[k.Dictionary].First)
      wrong << QStringLiteral("%1 %2 = %3").arg(o->Name(), k.Name).arg(value);
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();

  // An earlier version's file, answered Yes: the key is taken as it stands
  // (here the other entry, as the question warned).
  const TEntries& cells = dictionaries[QStringLiteral("справочник_типов_ячеек")];
  const QByteArray old =
      QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"{0D000000-0000-0000-0000-000000000001}\" "
                     "Name=\"Старая ячейка\" TypeID=\"55\" OwnerGUID=\"{00000000-0000-0000-0000-000000000000}\">"
                     "<Код_типа_ячейки>%1</Код_типа_ячейки></PowerObject></OrvistaPowerDocument>")
          .arg(cells.First + 1)
          .toUtf8();
  FAnswers.Answer(ui::mrYes);
  FInfo->ImportXML(WriteFile(QStringLiteral("старая.xml"), old));
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("справочник \"Типы ячеек\" (раздел \"Оборудование / Ячейки\"): "
                                                          "коды %1")
                                               .arg(cells.First + 1)))
      << FAnswers.LastText().toStdString();
  const ComPtr<IPowerObject> cell = FInfo->ObjectByGUID(QStringLiteral("{0D000000-0000-0000-0000-000000000001}"));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Properties(TVariant(QStringLiteral("Код_типа_ячейки"))).ToInteger(), cells.First + 1);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// The one list of references holds every dictionary a card offers an
// entry of and every dictionary an apparatus reads a text from: a key a
// card writes, or an object shows, is a reference the server holds and the
// exchange matches by description.
TEST_F(XmlExchangeTest, TheReferenceListHoldsEveryDictionaryOfTheCardsAndTheObjectsTexts) {
  if (DictInfoList().empty()) InitDictInfo();
  QHash<QString, QStringList> referring;  // dictionary table -> referring columns
  for (const TForeignKeyColumn& k : GetReferenceColumns()) referring[k.RefTable.toLower()] << k.Table + u'.' + k.Column;
  QStringList missing;
  int fields = 0;
  for (const PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    const TCardKind* kind = CardKindOf(type);
    if (!kind || !kind->Create) continue;
    ComPtr<IPowerObject> object = FInfo->AddObject(ObjectKindNumber(type));
    if (!object) continue;
    std::unique_ptr<TDataFrameForm> card = kind->Create(nullptr);
    card->InitFrame(nullptr, object, true);
    for (const TCardField& f : card->Fields().Fields()) {
      QString table = f.Source.Table;
      if (table.isEmpty() && f.Source.Dictionary > 0) table = GetDictInfoByID(f.Source.Dictionary).DSName;
      // A row that only filters another keeps no key.
      if (table.isEmpty() || !f.Set || (f.Kind != cckCombo && f.Kind != cckTreeCombo)) continue;
      // A meter's quantities are offered from those of its type; the key it
      // keeps is the quantity's (Справочник_измеряемых_характеристик).
      if (table.compare(QStringLiteral("Тип_прибора_изм_характеристика"), Qt::CaseInsensitive) == 0) continue;
      ++fields;
      if (!referring.contains(table.toLower()))
        missing << QStringLiteral("тип %1, поле \"%2\": %3").arg(ObjectKindNumber(type)).arg(f.Caption, table);
    }
  }
  for (const TDictionaryText& t : DictionaryTexts()) {
    const QStringList columns = referring.value(QString::fromUtf8(t.Dictionary).toLower());
    const QString pair = QString::fromUtf8(t.Table) + u'.' + QString::fromUtf8(t.Column);
    if (!std::any_of(columns.begin(), columns.end(),
                     [&](const QString& c) { return c.compare(pair, Qt::CaseInsensitive) == 0; }))
      missing << pair + QStringLiteral(" -> ") + QString::fromUtf8(t.Dictionary);
  }
  EXPECT_GT(fields, 50);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();

  // Every key of a dictionary that a table of objects or items keeps is one
  // the exchange matches by description, whether or not the dictionary
  // editor lists the dictionary.
  const TExchangeDictionaries exchange;
  QStringList dropped;
  for (const TForeignKeyColumn& k : GetReferenceColumns()) {
    const bool listed = std::any_of(DictInfoList().begin(), DictInfoList().end(), [&](const TDictInfo& d) {
      return d.pdType != pdNone && d.DSName.compare(k.RefTable, Qt::CaseInsensitive) == 0;
    });
    if (!listed && !IsDictionaryName(k.RefTable)) continue;
    // A dictionary's own references describe its rows.
    if (IsDictionaryName(k.Table) || std::any_of(DictInfoList().begin(), DictInfoList().end(), [&](const TDictInfo& d) {
          return d.DSName.compare(k.Table, Qt::CaseInsensitive) == 0;
        }))
      continue;
    const QString pair = k.Table.toLower() + u'.' + k.Column.toLower();
    if (!exchange.Columns().contains(pair)) dropped << pair + QStringLiteral(" -> ") + k.RefTable;
  }
  EXPECT_TRUE(dropped.isEmpty()) << dropped.join(u'\n').toStdString();
}

// Every dictionary key the database keeps for a network object, in the
// object's own rows and in the rows of the items its properties carry as
// text (insulators, fittings, buses), read from the server's foreign keys:
// database A gives every such column the second of two entries of its
// dictionary, every object is exported, and database B, which holds the
// same entries under swapped keys, imports the file. Every column must
// name the entry of the same description in B; a column the exchange does
// not carry is named below with the reason.
TEST_F(XmlExchangeTest, EveryDictionaryKeyAnObjectKeepsComesBackAsTheSameEntryInADatabaseNumberedOtherwise) {
  Connect(FreshDatabase());
  if (DictInfoList().empty()) InitDictInfo();
  struct TColumn {
    QString Table, Column, Dictionary, DictionaryKey, Description;
  };
  // table -> its columns that keep a key of a described dictionary.
  QMap<QString, QList<TColumn>> columnsOf;
  for (const TForeignKeyColumn& k : GetReferenceColumns()) {
    const TDictInfo* found = nullptr;
    for (const TDictInfo& d : DictInfoList())
      if (d.pdType != pdNone && d.DSName.compare(k.RefTable, Qt::CaseInsensitive) == 0) found = &d;
    QString description;
    bool byRow = false;
    if (found) {
      const TDictInfo& info = *found;
      // The voltage classes are the program's own rows, under the same codes
      // in every database (a line's class follows its kind).
      if (info.pdType == pdUnomIDClass) continue;
      // A dictionary without a description column (a wire's parameters) is
      // described by its row: empty Description here.
      byRow = info.DescField.isEmpty() || info.DescField.contains(u';') ||
              info.DescField.compare(info.KeyField, Qt::CaseInsensitive) == 0;
      description = info.DescField.toLower();
    } else if (IsDictionaryName(k.RefTable)) {
      // A dictionary the editor does not list (a CT group's winding schemes).
      description = DescriptionColumnOf(k.RefTable);
      byRow = description.isEmpty();
    } else {
      continue;
    }
    columnsOf[k.Table.toLower()] << TColumn{k.Table.toLower(), k.Column.toLower(), k.RefTable.toLower(),
                                            k.RefColumn.toLower(), byRow ? QString() : description};
  }
  // Two entries in every dictionary, "<table> первая" and "<table> вторая".
  struct TEntries {
    int32_t First = 0;
    QString FirstText, SecondText;
    QStringList Fillers;
    QString Key, Description;
  };
  QMap<QString, TEntries> dictionaries;
  QStringList problems;
  auto addRows = [&](const QString& Table, const TEntries& E, const QString& Text1, const QString& Text2) {
    QStringList columns{E.Key, E.Description};
    QString values1 = QStringLiteral("%1, %2").arg(E.First).arg(Text1);
    QString values2 = QStringLiteral("%1, %2").arg(E.First + 1).arg(Text2);
    for (int i = 0; i < E.Fillers.size(); i += 2) {
      columns << E.Fillers[i];
      values1 += QStringLiteral(", ") + E.Fillers[i + 1];
      values2 += QStringLiteral(", ") + E.Fillers[i + 1];
    }
    QSqlQuery q(Current());
    if (!q.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3), (%4)")
                    .arg(Table, columns.join(QStringLiteral(", ")), values1, values2)))
      problems << Table + QStringLiteral(": ") + q.lastError().text();
  };
  for (const QList<TColumn>& list : columnsOf)
    for (const TColumn& c : list) {
      if (dictionaries.contains(c.Dictionary)) continue;
      TEntries e;
      e.Key = c.DictionaryKey;
      e.Description = c.Description;
      QSqlQuery q(Current());
      EXPECT_TRUE(q.exec(QStringLiteral("SELECT column_name, data_type, is_nullable = 'NO' AND column_default IS NULL "
                                        "FROM information_schema.columns WHERE table_schema = current_schema() AND "
                                        "lower(table_name) = '%1'")
                             .arg(c.Dictionary)));
      QString descriptionType;
      while (q.next()) {
        const QString column = q.value(0).toString().toLower();
        // A row-described entry differs from the other by its first column.
        if (e.Description.isEmpty() && column != e.Key) e.Description = column;
        if (column == e.Description) descriptionType = q.value(1).toString();
        if (column == e.Key || column == e.Description || !q.value(2).toBool()) continue;
        e.Fillers << column << FillerValue(q.value(1).toString(), 1);
      }
      e.First = Scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(e.Key, c.Dictionary));
      const bool text = descriptionType.contains(QStringLiteral("char")) || descriptionType == QStringLiteral("text");
      const int n = dictionaries.size();
      e.FirstText = text ? QStringLiteral("'%1 первая'").arg(c.Dictionary) : QString::number(9000 + 2 * n);
      e.SecondText = text ? QStringLiteral("'%1 вторая'").arg(c.Dictionary) : QString::number(9001 + 2 * n);
      addRows(c.Dictionary, e, e.FirstText, e.SecondText);
      dictionaries.insert(c.Dictionary, e);
    }
  ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

  // One object of every kind.
  // The tables of the items objects carry in their texts -> their column of the object.
  QMap<QString, QString> itemTables;
  for (const TExchangeItemList& l : ExchangeItemLists()) itemTables.insert(l.Table.toLower(), l.ObjectColumn);
  QList<int32_t> ids;
  QStringList idList;
  QList<QStringList> elementNames;
  for (PowerObjectTypesConstants type : ObjectTypes(Current())) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    if (!o) continue;
    o->SetName(QStringLiteral("Объект типа %1").arg(ObjectKindNumber(type)));
    try {
      o->Post();
    } catch (const Exception& x) {
      problems << QStringLiteral("тип %1: %2").arg(ObjectKindNumber(type)).arg(x.Message());
      continue;
    }
    ids << o->Id();
    idList << QString::number(o->Id());
    elementNames << ElementNames(o.get());
  }
  // The tables that keep the objects' rows, as the server holds them: those
  // whose primary key is the id of one of the objects just made. Each of
  // their key columns gets the second entry of its dictionary.
  QMap<QString, QString> objectTables;  // table -> its key column
  for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it) {
    if (itemTables.contains(it.key()) ||
        std::any_of(DictInfoList().begin(), DictInfoList().end(),
                    [&](const TDictInfo& d) { return d.DSName.compare(it.key(), Qt::CaseInsensitive) == 0; }))
      continue;
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                      "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = '%1'::regclass AND "
                                      "i.indisprimary AND i.indnatts = 1")
                           .arg(it.key())))
        << q.lastError().text().toStdString();
    if (!q.next()) continue;
    const QString key = q.value(0).toString();
    if (Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (%3)").arg(it.key(), key, idList.join(u','))) < 1)
      continue;
    objectTables.insert(it.key(), key);
    QStringList sets;
    for (const TColumn& c : it.value())
      sets << QStringLiteral("%1 = %2").arg(c.Column).arg(dictionaries[c.Dictionary].First + 1);
    QSqlQuery u(Current());
    if (!u.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)")
                    .arg(it.key(), sets.join(QStringLiteral(", ")), key, idList.join(u','))))
      problems << it.key() + QStringLiteral(": ") + u.lastError().text();
  }
  // The items the objects' text properties carry: an insulator of every
  // kind, a fitting, a bus, a protection device's parameter, setting and
  // additional relay, each with every key of its row.
  for (int i = 0; i < ids.size(); ++i)
    for (const TExchangeItemList& form : ExchangeItemLists()) {
      if (!elementNames[i].contains(form.Property)) continue;
      QList<QStringList> rows{{}};
      for (const TExchangeItemKey& key : form.Keys)
        if (key.Column.isEmpty()) {
          rows.clear();
          for (int kind = 1; kind <= 4; ++kind) rows << QStringList{ExchangeItemKeyColumn(key, {QString::number(kind)})};
        }
      for (QStringList& row : rows)
        for (const TExchangeItemKey& key : form.Keys)
          if (!key.Column.isEmpty()) row << key.Column;
      const QString table = form.Table.toLower();
      for (const QStringList& row : rows) {
        QStringList values;
        for (const QString& column : row) {
          QString dictionary;
          for (const TColumn& c : columnsOf.value(table))
            if (c.Column == column.toLower()) dictionary = c.Dictionary;
          values << (dictionary.isEmpty() ? QStringLiteral("NULL") : QString::number(dictionaries[dictionary].First + 1));
        }
        // A setting with neither value is none: the device stores no such row.
        QStringList columns = row;
        if (table == QStringLiteral("уставки_урза")) {
          columns << QStringLiteral("Значение_первич");
          values << QStringLiteral("1");
        }
        QSqlQuery q(Current());
        if (!q.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                        .arg(table, form.ObjectColumn, columns.join(QStringLiteral(", ")))
                        .arg(ids[i])
                        .arg(values.join(QStringLiteral(", ")))))
          problems << table + QStringLiteral(": ") + q.lastError().text();
      }
    }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

  // Tables that keep dictionary keys of no network object: what was done
  // on the network (works, operations, switchings, measurements, defects),
  // parties and users, consumers' records. An export of a line holds the
  // line and what it is made of, not its records. A dictionary's own keys
  // stay with the dictionary: the file carries no dictionary rows.
  const QSet<QString> notObjects{"архив_коммутаций", "архив_показаний_приборов", "значения_измерений",
                                 "причина_неисправности", "powerobjectowners", "powerobjectusers",
                                 "addressbaseparts", "тарифы_потребителей", "работа", "операция",
                                 "неисправность", "измерение", "users", "tcworktypeparams", "consumingobjects"};
  // Not carried: a building's structure (roof, walls, windows, doors) has
  // no text form (TConstruction::AsString is empty, as the structure's part
  // says), so its property "Строительная_часть" is written empty and the
  // format has no room for the structure's keys.
  const QSet<QString> notYetCarried{"constructions"};
  QStringList unexplained;
  for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it)
    if (!objectTables.contains(it.key()) && !itemTables.contains(it.key()) && !notObjects.contains(it.key()) &&
        !notYetCarried.contains(it.key()) &&
        std::none_of(DictInfoList().begin(), DictInfoList().end(),
                     [&](const TDictInfo& d) { return d.DSName.compare(it.key(), Qt::CaseInsensitive) == 0; }))
      unexplained << it.key();
  EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(u'\n').toStdString();

  // What every column names in the database: object GUID -> descriptions.
  auto named = [&](const TColumn& C) {
    const bool item = itemTables.contains(C.Table);
    const QString key = objectTables.value(C.Table);
    QMap<QString, QString> out;
    QSqlQuery q(Current());
    const QString description = C.Description.isEmpty()
                                    ? QStringLiteral("(to_jsonb(d) - '%1')::text").arg(C.DictionaryKey)
                                    : QStringLiteral("lower(btrim(d.%1::text))").arg(C.Description);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT o.GUID || ' тип ' || o.Код_типа_объекта, string_agg(%1, '|' ORDER BY %1) "
                                      "FROM %2 t JOIN Объект o ON o.Код_объекта = t.%3 JOIN %4 d ON d.%5 = t.%6 GROUP "
                                      "BY o.GUID, o.Код_типа_объекта")
                           .arg(description, C.Table, item ? itemTables.value(C.Table) : key, C.Dictionary,
                                C.DictionaryKey, C.Column)))
        << q.lastError().text().toStdString();
    while (q.next()) out.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    return out;
  };
  QList<TColumn> compared;
  for (const QList<TColumn>& list : columnsOf)
    for (const TColumn& c : list)
      if (objectTables.contains(c.Table) || itemTables.contains(c.Table)) compared << c;
  QMap<QString, QMap<QString, QString>> before;
  for (const TColumn& c : compared) before.insert(c.Table + u'.' + c.Column, named(c));

  Connect(FDatabase);
  QString body;
  int objects = 0;
  QStringList exports, guids;
  for (int32_t id : ids) {
    const QString text = ExportText(id);
    exports << text;
    guids << FInfo->ObjectByID(id)->GUID();
    const qsizetype from = text.indexOf(QStringLiteral("<PowerObject"));
    body += text.mid(from, text.lastIndexOf(QStringLiteral("</OrvistaPowerDocument>")) - from);
    objects += ReadExchangeDocument(text.toUtf8()).ObjectsRead;
  }
  const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistaPowerDocument "
                                          "Version=\"1.0\" ObjectCount=\"%1\">")
                               .arg(objects) +
                           body + QStringLiteral("</OrvistaPowerDocument>\n");
  const QString file = WriteFile(QStringLiteral("ключи.xml"), document.toUtf8());

  // Columns no property of their objects keeps, each with the reason.
  // The row made here holds both, which no piece keeps: a piece of line
  // keeps one set of wire parameters, or one for each phase when it has
  // phases ("Фазы"), and the other is stored empty.
  // A disconnector's drive shows no properties, so the file carries not
  // its key either (a gap of the exchange, not of the reference list).
  static const QSet<QString> notCarried{"отрезок_влэп.код_параметра_провода_a", "отрезок_влэп.код_параметра_провода_b",
                                 "отрезок_влэп.код_параметра_провода_c", "отрезок_влэп.код_параметра_провода_n",
                                 "disconnectordrives.drivetypeid"};
  // B holds the entries under swapped keys; in the second variant their
  // descriptions are written otherwise too (case, blanks at the ends).
  for (const bool otherwise : {false, true}) {
  SCOPED_TRACE(otherwise ? "written otherwise" : "as written");
  Connect(FreshDatabase());
  for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
    const bool text = it->FirstText.startsWith(u'\'');
    auto written = [&](const QString& T) { return otherwise && text ? QStringLiteral("upper(' ' || %1 || '  ')").arg(T) : T; };
    addRows(it.key(), it.value(), written(it->SecondText), written(it->FirstText));
  }
  ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  // The one thing told at the end: a building's structure, which no file carries.
  const qsizetype asked = FAnswers.Questions().size();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), asked + 1) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtWarning);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("- строительные сооружения: строительная часть")))
      << FAnswers.LastText().toStdString();
  EXPECT_FALSE(FAnswers.LastText().contains(QStringLiteral("Не записаны связи"))) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), objects);

  QStringList wrong, lost;
  int checked = 0;
  for (const TColumn& c : compared) {
    const QString pair = c.Table + u'.' + c.Column;
    const QMap<QString, QString>& was = before[pair];
    const QMap<QString, QString> now = named(c);
    if (was.isEmpty()) continue;
    ++checked;
    QStringList missing;
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
      const auto there = now.constFind(it.key());
      if (there == now.constEnd())
        missing << it.key();
      else if (*there != *it)
        wrong << QStringLiteral("%1 %2: %3 -> %4").arg(pair, it.key(), *it, *there);
    }
    if (!missing.isEmpty() && !notCarried.contains(pair))
      lost << QStringLiteral("%1 (%2 of %3)").arg(pair).arg(missing.size()).arg(was.size());
  }
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
  EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
  // Every other value comes back as written too: an entry taken before
  // the file's own figures overwrites none of them (keys differ here by
  // design and are left out; their descriptions are compared).
  if (!otherwise) {
    const TExchangeDictionaries references;
    auto withoutKeys = [&](const QString& Text) {
      const TExchangeDocument d = ReadExchangeDocument(Text.toUtf8());
      QString out;
      for (const auto& o : d.Objects)
        for (const TExchangeEntry& e : o->Entries)
          if (!e.Object && !references.Find(o->TypeID, e.Name) && !FindExchangeItemList(e.Name) &&
              !DatabaseOwn(e.Name) && !e.Name.startsWith(QStringLiteral("Код_")) &&
              // a voltage transformer's winding group, the text of its schemes' descriptions, which the
              // rows above set by key
              !(o->TypeID == potVoltageTransformer && e.Name == QStringLiteral("Группа_обмоток")) &&
              // the phases' parameter sets, which a piece without phases keeps none of (above)
              !e.Name.startsWith(QStringLiteral("Количество_проводов_")))
            out += QStringLiteral("%1 %2 %3=%4\n").arg(o->GUID).arg(ObjectKindNumber(o->TypeID)).arg(e.Name, e.Value);
      return out.split(u'\n');
    };
    QStringList a, b;
    for (const QString& t : exports) a << withoutKeys(t);
    for (const QString& guid : guids) b << withoutKeys(ExportText(FInfo->ObjectByGUID(guid)->Id()));
    QStringList differ;
    for (const QString& line : a)
      if (!b.contains(line)) differ << QStringLiteral("A: ") + line;
    for (const QString& line : b)
      if (!a.contains(line)) differ << QStringLiteral("B: ") + line;
    EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
  }
  }

  // A database whose dictionaries are all empty: the file is refused whole
  // before anything is written, naming every dictionary it needs.
  Connect(FreshDatabase());
  const qsizetype asked = FAnswers.Questions().size();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
  EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtError);
  const QString refusal = FAnswers.LastText();
  EXPECT_TRUE(refusal.contains(QStringLiteral("Ни один объект не импортирован"))) << refusal.toStdString();
  QStringList unnamed;
  QSet<QString> carried;
  for (const TColumn& c : compared)
    if (!before[c.Table + u'.' + c.Column].isEmpty() && !notCarried.contains(c.Table + u'.' + c.Column))
      carried << c.Dictionary;
  for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
    if (!carried.contains(it.key())) continue;
    const QString second = it->SecondText.startsWith(u'\'') ? it->SecondText.mid(1).chopped(1) : QString();
    if (!second.isEmpty() && !refusal.contains(QStringLiteral("\"%1\" (код %2").arg(second).arg(it->First + 1)))
      unnamed << it.key();
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// Variants of a target numbered otherwise, for a plain key (a span's wire)
// and the keys inside item lists (a support's insulators and fittings): a
// description written otherwise, one found twice, a dictionary empty here,
// and a file that lacks the description of one reference only.
TEST_F(XmlExchangeTest, KeysOfSpansAndOfTheItemsOfSupportsFollowTheirDescriptionsOrRefuseTheFileWhole) {
  const TNetwork n = BuildNetwork();
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-50/8'), (2, 'АС-70/11')"));
  Exec(QStringLiteral("INSERT INTO Справочник_подвесных_изоляторов (Код_подвесного_изолятора, Описание) VALUES "
                      "(1, 'ПС-70Е'), (2, 'ПС-120Б')"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание) VALUES (1, 'СР-7-16')"));
  {
    ComPtr<IPowerObject> span = Make(potAirSpan, QStringLiteral("Пролёт 1"), n.Line);
    span->SetProperties(TVariant(QStringLiteral("Код_типа_провода")), TVariant(2));
    Store(span);
    const ComPtr<IPowerObject> support = FInfo->ObjectByID(n.Support1);
    support->SetProperties(TVariant(QStringLiteral("Изоляторы")), TVariant(QStringLiteral("1;[1;2;0;A;1;3;0;0;0;0;0];")));
    support->SetProperties(TVariant(QStringLiteral("Арматура")), TVariant(QStringLiteral("1;[1;4;0];")));
    support->Post();
  }
  const QString supportGuid = FInfo->ObjectByID(n.Support1)->GUID();
  const QString text = ExportText(n.Net);
  for (const char* part : {"<Код_типа_провода.Описание>АС-70/11</Код_типа_провода.Описание>",
                           "<Изоляторы.1.Код_подвесного_изолятора.Описание>ПС-120Б</Изоляторы.1.Код_подвесного_изолятора.Описание>",
                           "<Арматура.1.Код_типа_арматуры.Описание>СР-7-16</Арматура.1.Код_типа_арматуры.Описание>"})
    ASSERT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  const QString described = WriteFile(QStringLiteral("пролёт.xml"), text.toUtf8());
  QString oneBare = text;
  oneBare.remove(QRegularExpression(QStringLiteral("<Код_типа_провода\\.Описание>[^<]*</Код_типа_провода\\.Описание>")));
  const QString partly = WriteFile(QStringLiteral("пролёт_без_описания.xml"), oneBare.toUtf8());

  struct TCase {
    const char* What;
    bool Partly;       // the file without the wire's description
    const char* Wires;  // rows here, "" for none
    const char* Insulators;
    const char* Fittings;
    int Answer;       // to the question of keys alone; 0 when none is asked
    int Wire, Insulator, Fitting;  // keys here after the import; 0: refused, nothing written
    std::vector<const char*> Told;  // in the refusal or the question
  } cases[] = {
      {"numbered otherwise, written otherwise", false, "(1, 'АС-120/19'), (5, ' ас-70/11 ')",
       "(1, 'ПС-120Б'), (2, 'ПС-70Е')", "(3, 'ср-7-16')", 0, 5, 1, 3, {}},
      {"the description twice here", false, "(1, 'АС-70/11'), (2, 'АС-120/19'), (3, 'АС-70/11')", "(2, 'ПС-120Б')",
       "(1, 'СР-7-16')", 0, 0, 0, 0,
       {"\"АС-70/11\" (код 2 в базе, из которой выгружен файл; здесь несколько записей с этим описанием, коды 1, 3"}},
      {"twice here, the key's own entry among them", false, "(2, 'АС-70/11'), (3, 'АС-70/11')", "(2, 'ПС-120Б')",
       "(1, 'СР-7-16')", 0, 2, 2, 1, {}},
      {"the wires' dictionary empty here", false, "", "(2, 'ПС-120Б')", "(1, 'СР-7-16')", 0, 0, 0, 0,
       {"\"АС-70/11\" (код 2 в базе, из которой выгружен файл)", "объект \"Пролёт 1\""}},
      {"the insulators' dictionary empty here", false, "(2, 'АС-70/11')", "", "(1, 'СР-7-16')", 0, 0, 0, 0,
       {"\"ПС-120Б\" (код 2 в базе, из которой выгружен файл)", "объект \"Опора 1\""}},
      {"one description missing, answered Yes", true, "(2, 'АС-120/19')", "(7, 'ПС-120Б')", "(1, 'СР-7-16')",
       ui::mrYes, 2, 7, 1, {"справочник \"Марки проводов\"", ": коды 2"}},
      {"one description missing, answered No", true, "(2, 'АС-120/19')", "(7, 'ПС-120Б')", "(1, 'СР-7-16')", ui::mrNo,
       0, 0, 0, {"справочник \"Марки проводов\""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Connect(FreshDatabase());
    if (*c.Wires)
      Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES %1").arg(QString::fromUtf8(c.Wires)));
    if (*c.Insulators)
      Exec(QStringLiteral("INSERT INTO Справочник_подвесных_изоляторов (Код_подвесного_изолятора, Описание) VALUES %1")
               .arg(QString::fromUtf8(c.Insulators)));
    if (*c.Fittings)
      Exec(QStringLiteral("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание) VALUES %1")
               .arg(QString::fromUtf8(c.Fittings)));
    const int asked = FAnswers.Questions().size();
    if (c.Answer != 0)
      FAnswers.Answer(c.Answer);
    else if (c.Wire == 0)
      FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(c.Partly ? partly : described);
    ASSERT_EQ(FAnswers.Questions().size(), asked + (c.Answer != 0 || c.Wire == 0 ? 1 : 0)) << FAnswers.LastText().toStdString();
    const QString told = FAnswers.Questions().size() > asked ? FAnswers.LastText() : QString();
    for (const char* part : c.Told) EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << " in " << told.toStdString();
    if (c.Answer != 0) {
      // Only the dictionary without descriptions is asked about.
      EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtConfirmation);
      EXPECT_FALSE(told.contains(QStringLiteral("изолятор"), Qt::CaseInsensitive)) << told.toStdString();
      EXPECT_FALSE(told.contains(QStringLiteral("арматур"), Qt::CaseInsensitive)) << told.toStdString();
    }
    if (c.Wire == 0) {
      EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
      continue;
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 10);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_типа_провода FROM Пролет")), c.Wire);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT i.Код_подвесного_изолятора FROM Изолятор i JOIN Объект o ON "
                                    "o.Код_объекта = i.Код_объекта WHERE o.GUID = '%1'").arg(supportGuid)),
              c.Insulator);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT a.Код_типа_арматуры FROM Арматура a JOIN Объект o ON "
                                    "o.Код_объекта = a.Код_объекта WHERE o.GUID = '%1'").arg(supportGuid)),
              c.Fitting);
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// A tapping scheme belongs to a transformer model, and many models have
// a scheme of the same description: the scheme is found among its model's
// own (and, where the model has none, among those of no model).
TEST_F(XmlExchangeTest, ATappingSchemeIsFoundAmongTheSchemesOfItsTransformersModel) {
  auto fill = [&](const char* Models, const char* Schemes) {
    Exec(QStringLiteral("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание) VALUES %1")
             .arg(QString::fromUtf8(Models)));
    Exec(QStringLiteral("INSERT INTO Спр_отпаек_двухобм_тр (Код_схемы_отпаек, Описание, Код_типа_трансформатора) "
                        "VALUES %1")
             .arg(QString::fromUtf8(Schemes)));
  };
  fill("(1, 'ТМ-400/10'), (2, 'ТМГ-630/10')", "(1, 'ПБВ +-2x2,5%', 1), (2, 'ПБВ +-2x2,5%', 2)");
  int32_t id = 0;
  QString guid;
  {
    // Released before the other databases: a live object is found by its GUID.
    ComPtr<IPowerObject> t = Make(potTransformer2W, QStringLiteral("Т-1"), 0);
    t->SetProperties(TVariant(QStringLiteral("Код_типа_трансформатора")), TVariant(2));
    t->SetProperties(TVariant(QStringLiteral("Код_схемы_отпаек")), TVariant(2));
    id = Store(t);
    guid = t->GUID();
  }
  ASSERT_EQ(Scalar(QStringLiteral("SELECT Код_схемы_отпаек FROM Двухобмоточный_трансформатор WHERE "
                                  "Код_трансформатора = %1").arg(id)),
            2);
  const QString file = WriteFile(QStringLiteral("трансформатор.xml"), ExportText(id).toUtf8());
  struct TCase {
    const char* What;
    const char* Models;
    const char* Schemes;
    int Model, Scheme;  // here after the import; 0: refused
  } cases[] = {
      {"numbered otherwise", "(1, 'ТМГ-630/10'), (2, 'ТМ-400/10')", "(5, 'ПБВ +-2x2,5%', 2), (6, 'ПБВ +-2x2,5%', 1)", 1,
       6},
      {"the same key, another model's", "(1, 'ТМГ-630/10'), (2, 'ТМ-400/10')",
       "(2, 'ПБВ +-2x2,5%', 2), (3, 'ПБВ +-2x2,5%', 1)", 1, 3},
      {"a scheme of no model", "(4, 'ТМГ-630/10'), (5, 'ТМ-400/10')",
       "(7, 'ПБВ +-2x2,5%', NULL), (8, 'ПБВ +-2x2,5%', 5)", 4, 7},
      {"only another model's", "(4, 'ТМГ-630/10'), (5, 'ТМ-400/10')", "(8, 'ПБВ +-2x2,5%', 5)", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Connect(FreshDatabase());
    fill(c.Models, c.Schemes);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
    const int asked = FAnswers.Questions().size();
    if (c.Model == 0) FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(file);
    if (c.Model == 0) {
      ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
      EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("\"ПБВ +-2x2,5%\" (код 2 в базе, из которой выгружен "
                                                              "файл, модели \"ТМГ-630/10\"")))
          << FAnswers.LastText().toStdString();
      EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
      continue;
    }
    ASSERT_EQ(FAnswers.Questions().size(), asked) << FAnswers.LastText().toStdString();
    const QString row = QStringLiteral("FROM Двухобмоточный_трансформатор d JOIN Объект o ON o.Код_объекта = "
                                       "d.Код_трансформатора WHERE o.GUID = '%1'").arg(guid);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT d.Код_типа_трансформатора ") + row), c.Model);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT d.Код_схемы_отпаек ") + row), c.Scheme);
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// An empty description names no entry: the key goes alone (asked about),
// and is not taken for an entry here that has no description either.
TEST_F(XmlExchangeTest, AnEmptyDescriptionIsTakenAsNone) {
  Connect(FreshDatabase());
  Exec(QStringLiteral("INSERT INTO Справочник_типов_ячеек (Код_типа_ячейки, Описание) VALUES (1, NULL), (2, 'КРУ-10')"));
  const QByteArray document =
      QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"{0C000000-0000-0000-0000-000000000001}\" "
                     "Name=\"Ячейка\" TypeID=\"55\" OwnerGUID=\"{00000000-0000-0000-0000-000000000000}\">"
                     "<Код_типа_ячейки>2</Код_типа_ячейки><Код_типа_ячейки.Описание> </Код_типа_ячейки.Описание>"
                     "</PowerObject></OrvistaPowerDocument>")
          .toUtf8();
  FAnswers.Answer(ui::mrYes);
  FInfo->ImportXML(WriteFile(QStringLiteral("пустое.xml"), document));
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtConfirmation);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("справочник \"Типы ячеек\" (раздел \"Оборудование / Ячейки\"): коды 2")))
      << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_типа_ячейки FROM Ячейка")), 2);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// Every link an object keeps of another (table, its key column, the link
// column), read from the server: "object GUID column" -> the target's GUID.
QMap<QString, QString> LinksByGuid(QSqlDatabase Database) {
  static const char* const kLinks[][3] = {
      {"Пролет", "Код_пролета", "Код_опоры_1"},
      {"Пролет", "Код_пролета", "Код_опоры_2"},
      {"Пролет", "Код_пролета", "Идентификатор_грозозащитного_троса"},
      {"Трос", "Код_троса", "Код_опоры_1"},
      {"Трос", "Код_троса", "Код_опоры_2"},
      {"Опора", "Код_опоры", "Код_линии_1"},
      {"Опора", "Код_опоры", "Код_линии_2"},
      {"Опора", "Код_опоры", "Код_линии_левой_цепи"},
      {"Опора", "Код_опоры", "Код_линии_правой_цепи"},
      {"Опора", "Код_опоры", "Код_линии_средней_цепи"},
      {"УРЗА", "Код_УРЗА", "Код_защищаемого_объекта"},
  };
  QMap<QString, QString> out;
  for (const auto& l : kLinks) {
    QSqlQuery q(Database);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT o.GUID, coalesce(t.GUID, '-') FROM %1 r JOIN Объект o ON o.Код_объекта = "
                                      "r.%2 LEFT JOIN Объект t ON t.Код_объекта = r.%3")
                           .arg(QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2]))))
        << q.lastError().text().toStdString();
    while (q.next())
      out.insert(q.value(0).toString().toUpper() + u' ' + QString::fromUtf8(l[2]), q.value(1).toString().toUpper());
  }
  return out;
}

// A net whose links point forward and backward in the export's order: the
// protection device in the substation's cell guards a line written after
// the substation, a support carries a later line as its second line and as
// a circuit, a span ends at a support numbered after it, ropes hang on
// supports of both lines and a span names its rope. Imported into a
// database numbered otherwise, every link names the same object by GUID;
// an export of one line, whose support carries the other, names the link it
// cannot write to the user.
TEST_F(XmlExchangeTest, EveryLinkComesBackWhateverTheOrderOfTheFileAndAMissingTargetIsNamed) {
  auto twoCircuitKind = [&] {
    Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание, Количество_цепей) VALUES ('двухцепная', 2)"));
    return Scalar(QStringLiteral("SELECT Код_вида_опоры FROM Справочник_видов_опор WHERE Описание = 'двухцепная'"));
  };
  Connect(FreshDatabase());
  const int32_t kind = twoCircuitKind();
  const int32_t net = Store(Make(potPowerNet, QStringLiteral("Сеть связей"), 0));
  const int32_t ss = Store(Make(potSubStation, QStringLiteral("Северная"), net));
  const int32_t cell = Store(Make(potCell, QStringLiteral("Ф-1"), ss));
  const int32_t defence = Store(Make(potDefence, QStringLiteral("МТЗ Ф-1"), cell));
  const int32_t f1 = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-1"), net));
  const int32_t f2 = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-2"), net));
  auto support = [&](const QString& Name, int32_t Line) {
    ComPtr<IPowerObject> o = Make(potSupport, Name, Line);
    o->SetProperties(TVariant(QStringLiteral("Код_типа_опоры")), TVariant(kind));
    return Store(o);
  };
  const int32_t s1 = support(QStringLiteral("Опора №1"), f1);
  const int32_t s2 = support(QStringLiteral("Опора №2"), f1);
  const int32_t span12 = Store(Make(potAirSpan, QStringLiteral("Пролёт 1-2"), f1));
  const int32_t span23 = Store(Make(potAirSpan, QStringLiteral("Пролёт 2-3"), f1));
  const int32_t s3 = support(QStringLiteral("Опора №3"), f1);
  const int32_t rope12 = Store(Make(potRopeSegment, QStringLiteral("Трос 1-2"), f1));
  const int32_t rope2x = Store(Make(potRopeSegment, QStringLiteral("Трос 2 - Ф-2 №1"), f1));
  const int32_t t1 = support(QStringLiteral("Опора №1 Ф-2"), f2);
  Exec(QStringLiteral("UPDATE УРЗА SET Код_защищаемого_объекта = %1 WHERE Код_УРЗА = %2").arg(f1).arg(defence));
  Exec(QStringLiteral("UPDATE Опора SET Код_линии_2 = %1 WHERE Код_опоры = %2").arg(f2).arg(s1));
  Exec(QStringLiteral("UPDATE Опора SET Код_линии_правой_цепи = %1, Код_линии_левой_цепи = %2 WHERE Код_опоры = %3")
           .arg(f2)
           .arg(f1)
           .arg(s2));
  Exec(QStringLiteral("UPDATE Пролет SET Код_опоры_1 = %1, Код_опоры_2 = %2 WHERE Код_пролета = %3").arg(s1).arg(s2).arg(span12));
  Exec(QStringLiteral("UPDATE Пролет SET Код_опоры_1 = %1, Код_опоры_2 = %2, Идентификатор_грозозащитного_троса = %3 "
                      "WHERE Код_пролета = %4")
           .arg(s2)
           .arg(s3)
           .arg(rope2x)
           .arg(span23));
  Exec(QStringLiteral("UPDATE Трос SET Код_опоры_1 = %1, Код_опоры_2 = %2 WHERE Код_троса = %3").arg(s1).arg(s2).arg(rope12));
  // A span's length has no generic property: the file carries it in an element of its own.
  Exec(QStringLiteral("UPDATE Пролет SET Длина = 85 WHERE Код_пролета = %1").arg(span23));
  Exec(QStringLiteral("UPDATE Трос SET Код_опоры_1 = %1, Код_опоры_2 = %2 WHERE Код_троса = %3").arg(s2).arg(t1).arg(rope2x));
  const QMap<QString, QString> links = LinksByGuid(Current());
  QStringList linked;
  for (auto it = links.cbegin(); it != links.cend(); ++it)
    if (*it != QStringLiteral("-")) linked << it.key();
  ASSERT_EQ(linked.size(), 17) << linked.join(u'\n').toStdString();
  Connect(FDatabase);
  const QString file = WriteFile(QStringLiteral("связи.xml"), ExportText(net).toUtf8());
  const QString line = WriteFile(QStringLiteral("ф1.xml"), ExportText(f1).toUtf8());

  // Numbered otherwise: objects and the support kind under other keys.
  Connect(FreshDatabase());
  for (int i = 0; i < 7; ++i) Store(Make(potPowerNet, QStringLiteral("Чужая сеть %1").arg(i), 0));
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание) VALUES ('одноцепная')"));
  twoCircuitKind();
  FInfo->ImportXML(file);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 7 + 14);
  const QMap<QString, QString> back = LinksByGuid(Current());
  QStringList differ;
  for (auto it = links.cbegin(); it != links.cend(); ++it)
    if (back.value(it.key()) != *it) differ << it.key() + QStringLiteral(": ") + *it + QStringLiteral(" -> ") + back.value(it.key());
  EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Пролет WHERE Длина = 85")), 1);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();

  // One line alone: its first support's second line and its rope's support
  // on the other line are neither in the file nor here.
  Connect(FreshDatabase());
  twoCircuitKind();
  FAnswers.Answer(ui::mrYes).Answer(ui::mrOk);  // the line without its net, and what was not linked
  FInfo->ImportXML(line);
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(FAnswers.Questions()[1].Type, ui::mtWarning);
  const QString told = FAnswers.LastText();
  for (const QString& part :
       {QStringLiteral("Не записаны связи с объектами, которых нет ни в файле, ни в этой базе данных"),
        QStringLiteral("\"Опора №1\": линия 2 ("), QStringLiteral("\"Опора №2\": линия правой цепи ("),
        QStringLiteral("\"Трос 2 - Ф-2 №1\": опора 2 (")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("\"Пролёт 2-3\""))) << told.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Опора WHERE Код_линии_2 IS NOT NULL OR Код_линии_правой_цепи IS "
                                  "NOT NULL")),
            0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Трос WHERE Код_опоры_1 IS NOT NULL")), 2);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// A hostile file whose links name objects of other kinds (a span's support
// that is a line, a guarded object that is a support, a current
// transformer that is a support): none is linked, each is named at the end
// of the import, and the links of the right kinds come back.
TEST_F(XmlExchangeTest, ALinkToAnObjectOfAnotherKindIsNamedAndNotWritten) {
  Connect(FreshDatabase());
  const int32_t net = Store(Make(potPowerNet, QStringLiteral("Сеть типов"), 0));
  const int32_t ss = Store(Make(potSubStation, QStringLiteral("Южная"), net));
  const int32_t cell = Store(Make(potCell, QStringLiteral("Ф-7"), ss));
  const int32_t ct = Store(Make(potCurrentTransformer, QStringLiteral("ТТ Ф-7"), cell));
  const int32_t defence = Store(Make(potDefence, QStringLiteral("МТЗ Ф-7"), cell));
  const int32_t line = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-7"), net));
  const int32_t s1 = Store(Make(potSupport, QStringLiteral("Опора №1"), line));
  const int32_t s2 = Store(Make(potSupport, QStringLiteral("Опора №2"), line));
  const int32_t span = Store(Make(potAirSpan, QStringLiteral("Пролёт 1-2"), line));
  Exec(QStringLiteral("UPDATE УРЗА SET Код_защищаемого_объекта = %1 WHERE Код_УРЗА = %2").arg(line).arg(defence));
  Exec(QStringLiteral("INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (%1, %2)").arg(defence).arg(ct));
  Exec(QStringLiteral("UPDATE Пролет SET Код_опоры_1 = %1, Код_опоры_2 = %2 WHERE Код_пролета = %3").arg(s1).arg(s2).arg(span));
  auto guid = [&](int32_t Id) {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(Id)));
    return q.next() ? q.value(0).toString().trimmed() : QString();
  };
  const QString lineGuid = guid(line), supportGuid = guid(s1);
  Connect(FDatabase);
  QString text = ExportText(net);
  auto plant = [&](const QString& Element, const QString& Value) {
    const QRegularExpression element(QStringLiteral("<%1>[^<]*</%1>").arg(QRegularExpression::escape(Element)));
    ASSERT_TRUE(text.contains(element)) << Element.toStdString();
    text.replace(element, QStringLiteral("<%1>%2</%1>").arg(Element, Value));
  };
  plant(QStringLiteral("Код_опоры_1.GUID"), lineGuid);
  plant(QStringLiteral("GUID_защищаемого_объекта"), supportGuid);
  plant(QStringLiteral("Трансформаторы_тока"), QStringLiteral("1\t") + supportGuid);
  const QString file = WriteFile(QStringLiteral("типы.xml"), text.toUtf8());

  Connect(FreshDatabase());
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 1) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtWarning);
  const QString told = FAnswers.LastText();
  for (const QString& part :
       {QStringLiteral("\"Пролёт 1-2\": опора 1 ссылается на \"ВЛ-10 кВ Ф-7\" - объект другого типа"),
        QStringLiteral("\"МТЗ Ф-7\": защищаемый объект ссылается на \"Опора №1\" - объект другого типа"),
        QStringLiteral("\"МТЗ Ф-7\": трансформатор тока ссылается на \"Опора №1\" - объект другого типа")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("Не записаны связи с объектами, которых нет"))) << told.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 9);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Пролет p JOIN Объект o ON o.Код_объекта = p.Код_опоры_2 WHERE "
                                  "p.Код_опоры_1 IS NULL AND o.Наименование = 'Опора №2'")),
            1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА WHERE Код_защищаемого_объекта IS NOT NULL")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА_ТТ")), 0);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// A device's switches keep their time stages: one of another kind named
// in the file's list leaves its stage without a switch, the stages after
// it keep theirs and the times stay.
TEST_F(XmlExchangeTest, ASwitchOfAnotherKindLeavesItsTimeStageEmptyAndTheOthersInPlace) {
  Connect(FreshDatabase());
  const int32_t net = Store(Make(potPowerNet, QStringLiteral("Сеть ступеней"), 0));
  const int32_t ss = Store(Make(potSubStation, QStringLiteral("Северная"), net));
  const int32_t cell = Store(Make(potCell, QStringLiteral("Ф-3"), ss));
  const int32_t sw1 = Store(Make(potOilSwitch, QStringLiteral("В-1"), cell));
  const int32_t sw2 = Store(Make(potOilSwitch, QStringLiteral("В-2"), cell));
  const int32_t defence = Store(Make(potDefence, QStringLiteral("АПВ Ф-3"), cell));
  const int32_t line = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-3"), net));
  const int32_t support = Store(Make(potSupport, QStringLiteral("Опора №3"), line));
  Exec(QStringLiteral("UPDATE УРЗА SET Время = '0.1;0.5;1' WHERE Код_УРЗА = %1").arg(defence));
  Exec(QStringLiteral("INSERT INTO УРЗА_Коммутаторы (Код_УРЗА, Код_коммутатора, Номер_значения_времени) VALUES (%1, "
                      "%2, 0), (%1, %3, 2)")
           .arg(defence)
           .arg(sw1)
           .arg(sw2));
  auto guid = [&](int32_t Id) {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(Id)));
    return q.next() ? q.value(0).toString().trimmed() : QString();
  };
  const QString sw1Guid = guid(sw1), supportGuid = guid(support);
  Connect(FDatabase);
  QString text = ExportText(net);
  const QRegularExpression element(QStringLiteral("<Коммутаторы>([^<]*)</Коммутаторы>"));
  const QRegularExpressionMatch m = element.match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  ASSERT_TRUE(m.captured(1).contains(sw1Guid, Qt::CaseInsensitive)) << m.captured(1).toStdString();
  QString planted = m.captured(1);
  planted.replace(sw1Guid, supportGuid, Qt::CaseInsensitive);
  text.replace(m.capturedStart(1), m.capturedLength(1), planted);
  const QString file = WriteFile(QStringLiteral("ступени.xml"), text.toUtf8());

  Connect(FreshDatabase());
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 1) << FAnswers.LastText().toStdString();
  EXPECT_TRUE(FAnswers.LastText().contains(
      QStringLiteral("\"АПВ Ф-3\": коммутатор ссылается на \"Опора №3\" - объект другого типа")))
      << FAnswers.LastText().toStdString();
  QSqlQuery q(Current());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT u.Время, string_agg(k.Номер_значения_времени || ':' || o.Наименование, ',' "
                                    "ORDER BY k.Номер_значения_времени) FROM УРЗА u LEFT JOIN УРЗА_Коммутаторы k ON "
                                    "k.Код_УРЗА = u.Код_УРЗА LEFT JOIN Объект o ON o.Код_объекта = k.Код_коммутатора "
                                    "GROUP BY u.Время")))
      << q.lastError().text().toStdString();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().replace(u',', u'.'), QStringLiteral("0.1;0.5;1"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("2:В-2"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// Dictionaries the editor does not list and rows that name another
// dictionary's entry: a CT group's five winding schemes and a piece of line
// whose wire parameters name their wire come back as the same entries in a
// database where both dictionaries are numbered otherwise.
TEST_F(XmlExchangeTest, WindingSchemesOfACtGroupAndWireParametersFollowTheirDescriptions) {
  auto fill = [&](bool Otherwise) {
    if (Otherwise) {
      Exec(QStringLiteral("INSERT INTO Справочник_схем_обмоток_ТТ (Код_схемы_обмотки, Описание) VALUES (3, 'звезда ТТ'), "
                          "(2, 'неполная звезда ТТ'), (1, 'треугольник ТТ')"));
      Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (3, 'АС-95/16'), (8, "
                          "'АС-70/11')"));
      Exec(QStringLiteral("INSERT INTO Спр_парам_проводов (Код_параметра_провода, Количество_проводов, Imax, "
                          "Код_типа_провода) VALUES (2, 1, 310, 3), (4, 1, 310, 8)"));
    } else {
      Exec(QStringLiteral("INSERT INTO Справочник_схем_обмоток_ТТ (Код_схемы_обмотки, Описание) VALUES (1, 'звезда ТТ'), "
                          "(2, 'неполная звезда ТТ'), (3, 'треугольник ТТ')"));
      Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (3, 'АС-70/11'), (5, "
                          "'АС-95/16')"));
      Exec(QStringLiteral("INSERT INTO Спр_парам_проводов (Код_параметра_провода, Количество_проводов, Imax, "
                          "Код_типа_провода) VALUES (2, 1, 310, 3), (4, 1, 310, 5)"));
    }
  };
  Connect(FreshDatabase());
  fill(false);
  ComPtr<IPowerObject> group = Make(potCurrentTransGroup, QStringLiteral("Группа ТТ"), 0);
  const int windings[] = {2, 1, 3, 2, 1};
  for (int i = 0; i < 5; ++i)
    group->SetProperties(TVariant(QStringLiteral("Код_схемы_соединения_обмоток_%1").arg(i + 1)), TVariant(windings[i]));
  const int32_t groupId = Store(group);
  ComPtr<IPowerObject> piece = Make(potAirLinePiece, QStringLiteral("Отрезок АС-70"), 0);
  piece->SetProperties(TVariant(QStringLiteral("Код_марки_провода")), TVariant(3));
  piece->SetProperties(TVariant(QStringLiteral("Код_параметра_провода")), TVariant(2));
  const int32_t pieceId = Store(piece);
  // Objects keep their information system: none may outlive it.
  group.reset();
  piece.reset();
  auto schemes = [&] {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT string_agg(d.Описание, ', ' ORDER BY n) FROM Группа_ТТ g, LATERAL (VALUES "
                                      "(1, g.Код_схемы_обмотки_1), (2, g.Код_схемы_обмотки_2), (3, g.Код_схемы_обмотки_3), "
                                      "(4, g.Код_схемы_обмотки_4), (5, g.Код_схемы_обмотки_5)) v(n, k) JOIN "
                                      "Справочник_схем_обмоток_ТТ d ON d.Код_схемы_обмотки = v.k")))
        << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
  };
  auto wire = [&] {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT w.Описание || ' ' || p.Imax FROM Отрезок_ВЛЭП o JOIN Спр_парам_проводов p "
                                      "ON p.Код_параметра_провода = o.Код_параметра_провода JOIN Справочник_проводов w ON "
                                      "w.Код_типа_провода = p.Код_типа_провода")))
        << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
  };
  const QString expected = QStringLiteral("неполная звезда ТТ, звезда ТТ, треугольник ТТ, неполная звезда ТТ, звезда ТТ");
  ASSERT_EQ(schemes(), expected);
  ASSERT_EQ(wire(), QStringLiteral("АС-70/11 310"));
  Connect(FDatabase);
  const QString groupText = ExportText(groupId);
  EXPECT_TRUE(groupText.contains(QStringLiteral("<Код_схемы_соединения_обмоток_1.Описание>неполная звезда ТТ<")))
      << groupText.toStdString();
  const QString pieceText = ExportText(pieceId);
  EXPECT_TRUE(pieceText.contains(QStringLiteral("код_типа_провода=\"АС-70/11\""))) << pieceText.toStdString();
  const QString file = WriteFile(
      QStringLiteral("тт.xml"),
      QString(groupText.chopped(QStringLiteral("</OrvistaPowerDocument>\n").size()) +
              pieceText.mid(pieceText.indexOf(QStringLiteral("<PowerObject"))))
          .replace(QStringLiteral("ObjectCount=\"1\""), QStringLiteral("ObjectCount=\"2\""))
          .toUtf8());

  Connect(FreshDatabase());
  fill(true);
  FInfo->ImportXML(file);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  EXPECT_EQ(schemes(), expected);
  EXPECT_EQ(wire(), QStringLiteral("АС-70/11 310"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();

  // Where the parameters are missing the file is refused, naming them where
  // the dictionary editor shows them, as every other entry is named.
  Connect(FreshDatabase());
  fill(true);
  Exec(QStringLiteral("DELETE FROM Спр_парам_проводов"));
  const qsizetype asked = FAnswers.Questions().size();
  FInfo->ImportXML(file);
  ASSERT_GT(FAnswers.Questions().size(), asked);
  const QString refusal = FAnswers.Questions()[asked].Text;
  EXPECT_TRUE(refusal.contains(QStringLiteral("- справочник \"Марки проводов\" (раздел \"Линии\"), \"Параметры\": ")))
      << refusal.toStdString();
  EXPECT_FALSE(refusal.contains(QStringLiteral("Спр_парам_проводов"))) << refusal.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
}

// The dictionary entries of a large file are read under the import's
// progress window, which takes Cancel there: nothing is written.
TEST_F(XmlExchangeTest, TheEntriesOfAFileAreReadUnderTheProgressWindowAndCancelThereWritesNothing) {
  Connect(FreshDatabase());
  const int32_t id = DeviceWithParameters(300, QStringLiteral("Параметр "));
  const QString exported = ExportText(id);
  ASSERT_TRUE(exported.contains(QStringLiteral("<Дополнительные_параметры.300.Код_типа_параметра.Описание>Параметр 300<")))
      << exported.left(2000).toStdString();
  const QString file = WriteFile(QStringLiteral("урза-300.xml"), exported.toUtf8());
  Connect(FreshDatabase());
  Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ')"));
  Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) SELECT k + 7, "
                      "1, 'Параметр ' || k, 0 FROM generate_series(1, 300) AS k"));
  TProgress* progress = InfoSystemProgress(FInfo.get());
  ASSERT_TRUE(progress);
  QString status;
  QTimer::singleShot(0, progress, [&] {
    status = progress->GetStatus();
    progress->Button1()->click();
  });
  FInfo->ImportXML(file);
  EXPECT_EQ(status, QStringLiteral("Записи справочников: МТЗ Ф-1"));
  ASSERT_FALSE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(FAnswers.Questions().back().Text, QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  EXPECT_FALSE(progress->isVisible());

  // Without Cancel the parameters come back as the entries of their descriptions here.
  FInfo->ImportXML(file);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Параметры_УРЗА p JOIN Спр_параметров_УРЗА s ON "
                                  "s.Код_типа_параметра = p.Код_типа_параметра WHERE s.Описание = 'Параметр ' || "
                                  "(p.Значение_float::integer)")),
            300);
}

// A list longer than the file carries in one property is refused by the
// export, naming the object: the import would refuse the file it wrote.
TEST_F(XmlExchangeTest, AValueLongerThanTheFileCarriesIsRefusedByTheExport) {
  Connect(FreshDatabase());
  const int32_t id = DeviceWithParameters(30000, QStringLiteral("Параметр защиты номер "));
  const ComPtr<IPowerObject> device = FInfo->ObjectByID(id);
  try {
    ExportObjectsToXml(device.get(), nullptr);
    ADD_FAILURE() << "the export wrote a file no import reads";
  } catch (const EXmlExchangeError& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Объект \"МТЗ Ф-1\" (код %1), свойство \"Дополнительные_параметры\": значение длиной ").arg(id)))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Файл не записан."))) << e.Message().toStdString();
  }
}

// A protection device's parameters, settings and additional relays travel
// inside its texts with their dictionaries' keys: each comes back as the
// entry of its description (a parameter among those of the device's type)
// in a database numbered otherwise, also from a file that carries the
// descriptions only in the texts (earlier versions); an entry missing
// there refuses the file, naming it.
TEST_F(XmlExchangeTest, AProtectionDevicesParametersSettingsAndRelaysFollowTheirDescriptions) {
  auto fill = [&](bool Otherwise, bool WithMode) {
    if (!Otherwise) {
      Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ'), (2, 'ТО')"));
      Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES "
                          "(1, 1, 'Iср', 0), (2, 2, 'Iср', 0), (3, 1, 'Режим', 1)"));
      Exec(QStringLiteral("INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) VALUES "
                          "(1, 1, 'Iср'), (2, 1, 'Tср')"));
      Exec(QStringLiteral("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40'), (2, 'РП-23')"));
      return;
    }
    Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'ТО'), (2, 'МТЗ')"));
    Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES "
                        "(2, 1, 'Iср', 0), (3, 2, 'Iср', 0)"));
    if (WithMode)
      Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES "
                          "(1, 2, 'Режим', 1)"));
    Exec(QStringLiteral("INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) VALUES "
                        "(1, 2, 'Tср'), (2, 2, 'Iср')"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РП-23'), (2, 'РТ-40')"));
  };
  auto text = [&](const QString& Sql) {
    QSqlQuery q(Current());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
  };
  auto device = [&] {
    return QStringList{
        text(QStringLiteral("SELECT string_agg(t.Описание, ',') FROM УРЗА u JOIN Справочник_типов_УРЗА t ON "
                            "t.Код_типа_УРЗА = u.Код_типа_УРЗА")),
        text(QStringLiteral("SELECT string_agg(t.Описание || '/' || s.Описание || '=' || coalesce(p.Значение_float::text, "
                            "p.Значение_str), ', ' ORDER BY s.Описание) FROM Параметры_УРЗА p JOIN Спр_параметров_УРЗА s "
                            "ON s.Код_типа_параметра = p.Код_типа_параметра JOIN Справочник_типов_УРЗА t ON "
                            "t.Код_типа_УРЗА = s.Код_типа_УРЗА")),
        text(QStringLiteral("SELECT string_agg(s.Описание || '=' || coalesce(u.Значение_первич::text, '-') || '/' || "
                            "coalesce(u.Значение_вторич::text, '-'), ', ' ORDER BY s.Описание) FROM Уставки_УРЗА u "
                            "JOIN Спр_уставок_УРЗА s ON s.Код_типа_уставки = u.Код_типа_уставки")),
        text(QStringLiteral("SELECT string_agg(r.Описание, ',' ORDER BY d.Порядковый_номер) FROM УРЗА_Типы_допреле d "
                            "JOIN Справочник_типов_реле r ON r.Код_типа_реле = d.Код_типа_допреле"))};
  };
  Connect(FreshDatabase());
  fill(false, true);
  const int32_t id = Store(Make(potDefence, QStringLiteral("МТЗ Ф-1"), 0));
  Exec(QStringLiteral("UPDATE УРЗА SET Код_типа_УРЗА = 1 WHERE Код_УРЗА = %1").arg(id));
  Exec(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Значение_str, Выведен) "
                      "VALUES (%1, 1, 12.5, NULL, false), (%1, 3, NULL, 'авто', false)")
           .arg(id));
  Exec(QStringLiteral("INSERT INTO Уставки_УРЗА (Код_УРЗА, Код_типа_уставки, Значение_первич, Значение_вторич) VALUES "
                      "(%1, 1, 100, 5), (%1, 2, 0.5, NULL)")
           .arg(id));
  Exec(QStringLiteral("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) VALUES (%1, 2, 1), "
                      "(%1, 1, 2)")
           .arg(id));
  const QStringList expected{QStringLiteral("МТЗ"), QStringLiteral("МТЗ/Iср=12.5, МТЗ/Режим=авто"),
                             QStringLiteral("Iср=100/5, Tср=0.5/-"), QStringLiteral("РП-23,РТ-40")};
  ASSERT_EQ(device(), expected);
  const QString original = FDatabase;
  Connect(FDatabase);
  const QString exported = ExportText(id);
  EXPECT_TRUE(exported.contains(QStringLiteral("<Типы_дополнительных_реле.1.Код_типа_допреле.Описание>РП-23<")))
      << exported.toStdString();
  EXPECT_TRUE(exported.contains(QStringLiteral("<Дополнительные_параметры.2.Код_типа_параметра.Описание>Режим<")))
      << exported.toStdString();
  const QString file = WriteFile(QStringLiteral("урза.xml"), exported.toUtf8());
  // As an earlier version wrote it: the names inside the texts alone.
  QString earlier = exported;
  earlier.remove(QRegularExpression(
      QStringLiteral("<(Дополнительные_параметры|Уставки)\\.\\d+\\.[^.>]+\\.Описание>[^<]*</[^>]*>")));
  ASSERT_FALSE(earlier.contains(QStringLiteral("Дополнительные_параметры.1"))) << earlier.toStdString();
  const QString earlierFile = WriteFile(QStringLiteral("урза-прежний.xml"), earlier.toUtf8());

  for (const QString& path : {file, earlierFile}) {
    SCOPED_TRACE(path.toStdString());
    Connect(FreshDatabase());
    fill(true, true);
    const qsizetype asked = FAnswers.Questions().size();
    FInfo->ImportXML(path);
    EXPECT_EQ(FAnswers.Questions().size(), asked) << FAnswers.LastText().toStdString();
    EXPECT_EQ(device(), expected);
  }

  // Read back into the database it came from, the device stays as it was:
  // its relays and transformers were added to those it had.
  {
    Connect(original);
    const int32_t ct = Store(Make(potCurrentTransformer, QStringLiteral("ТТ Ф-1"), 0));
    Exec(QStringLiteral("INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (%1, %2)").arg(id).arg(ct));
    Connect(FDatabase);
    const QString again = WriteFile(QStringLiteral("урза-снова.xml"), ExportText(id).toUtf8());
    Connect(FDatabase);
    FAnswers.Answer(ui::mrYes);
    FInfo->ImportXML(again);
    EXPECT_EQ(device(), expected);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Параметры_УРЗА")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА_Типы_допреле")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА_ТТ")), 1);
  }

  // Earlier still, the relay types without descriptions too: their keys,
  // which name other types here, are taken only once the user agrees.
  QString earliest = earlier;
  earliest.remove(
      QRegularExpression(QStringLiteral("<Типы_дополнительных_реле\\.\\d+\\.[^.>]+\\.Описание>[^<]*</[^>]*>")));
  ASSERT_FALSE(earliest.contains(QStringLiteral("Типы_дополнительных_реле.1"))) << earliest.toStdString();
  {
    Connect(FreshDatabase());
    fill(true, true);
    const qsizetype asked = FAnswers.Questions().size();
    FAnswers.Answer(ui::mrNo);
    FInfo->ImportXML(WriteFile(QStringLiteral("урза-ранний.xml"), earliest.toUtf8()));
    ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
    EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtConfirmation);
    EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("реле"))) << FAnswers.LastText().toStdString();
    EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("коды 1, 2"))) << FAnswers.LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  }

  // A relay type named by a key this database lacks: once the user agrees,
  // the device comes without it, its other relays in their order.
  {
    QString absent = earliest;
    const QRegularExpression relays(QStringLiteral("<Типы_дополнительных_реле>[^<]*</Типы_дополнительных_реле>"));
    ASSERT_TRUE(absent.contains(relays)) << absent.toStdString();
    absent.replace(relays, QStringLiteral("<Типы_дополнительных_реле>2\t7\t2</Типы_дополнительных_реле>"));
    Connect(FreshDatabase());
    fill(true, true);
    const qsizetype asked = FAnswers.Questions().size();
    FAnswers.Answer(ui::mrYes);
    FInfo->ImportXML(WriteFile(QStringLiteral("урза-нет-реле.xml"), absent.toUtf8()));
    ASSERT_EQ(FAnswers.Questions().size(), asked + 1) << FAnswers.LastText().toStdString();
    EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtConfirmation) << FAnswers.LastText().toStdString();
    EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("код 7"))) << FAnswers.LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 1);
    EXPECT_EQ(device().value(3), QStringLiteral("РТ-40"));
  }

  // A count of parameters or settings far beyond the fields the text gives
  // (a damaged file) refuses the file, naming the device; it asked for
  // memory for two billion of them.
  for (const QString& list : {QStringLiteral("Дополнительные_параметры"), QStringLiteral("Уставки")}) {
    SCOPED_TRACE(list.toStdString());
    QString damaged = exported;
    const QRegularExpression element(QStringLiteral("<%1>[^<]*</%1>").arg(list));
    ASSERT_TRUE(damaged.contains(element)) << damaged.toStdString();
    damaged.replace(element, QStringLiteral("<%1>2000000000\t1\tIср</%1>").arg(list));
    Connect(FreshDatabase());
    fill(true, true);
    const qsizetype asked = FAnswers.Questions().size();
    FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(WriteFile(QStringLiteral("урза-счёт.xml"), damaged.toUtf8()));
    ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
    EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtError);
    EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("2000000000"))) << FAnswers.LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  }

  // A parameter this database lacks: nothing is imported, the entry named.
  Connect(FreshDatabase());
  fill(true, false);
  const qsizetype asked = FAnswers.Questions().size();
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
  EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtError);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("\"Режим\" (код 3"))) << FAnswers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// A protection device's text value holding a tab, which separates the
// fields of its parameters in the file, came back cut short, and the
// device's dictionary keys went without their descriptions (taken as they
// stand in a database numbered otherwise): the export names the device and
// the property and writes no file.
TEST_F(XmlExchangeTest, AProtectionDevicesValueHoldingATabIsNamedByTheExport) {
  Connect(FreshDatabase());
  Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ')"));
  Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES "
                      "(1, 1, 'Режим', 1), (2, 1, 'Iср', 0)"));
  const int32_t id = Store(Make(potDefence, QStringLiteral("МТЗ Ф-2"), 0));
  Exec(QStringLiteral("UPDATE УРЗА SET Код_типа_УРЗА = 1 WHERE Код_УРЗА = %1").arg(id));
  Exec(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Значение_str, Выведен) "
                      "VALUES (%1, 1, NULL, E'авто\\tручной', false), (%1, 2, 12.5, NULL, false)")
           .arg(id));
  ASSERT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Параметры_УРЗА WHERE Значение_str LIKE E'%\\t%'")), 1);
  Connect(FDatabase);
  ExpectExportRefused(id, {QStringLiteral("Объект \"МТЗ Ф-2\""), QStringLiteral("Дополнительные"),
                           QStringLiteral("знак табуляции"), QStringLiteral("Файл не записан")});
}

// A protection device's additional relay of a type deleted from its
// dictionary, as a database updated from an earlier version keeps it: the
// device lists it (as missing), a save of another change keeps the row and
// renumbers it with the rest, and the export names it as it names a deleted
// terrain type.
TEST_F(XmlExchangeTest, ARelayOfADeletedTypeIsKeptBySavesAndNamedByTheExport) {
  Connect(FreshDatabase());
  Exec(QStringLiteral("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40'), (2, 'РП-23'), "
                      "(3, 'РЭВ-84')"));
  const int32_t id = Store(Make(potDefence, QStringLiteral("МТЗ Ф-2"), 0));
  Exec(QStringLiteral("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) VALUES (%1, 1, 1), "
                      "(%1, 3, 2), (%1, 2, 3)")
           .arg(id));
  DeleteUnderAnUnvalidatedKey(QStringLiteral("УРЗА_Типы_допреле"), QStringLiteral("Код_типа_допреле"),
                              QStringLiteral("Справочник_типов_реле"), QStringLiteral("Код_типа_реле"),
                              QStringLiteral("Код_типа_реле = 3"));
  Connect(FDatabase);
  auto rows = [&] {
    QSqlQuery r(Current());
    EXPECT_TRUE(r.exec(QStringLiteral("SELECT string_agg(Код_типа_допреле || ':' || Порядковый_номер, ',' ORDER BY "
                                      "Порядковый_номер) FROM УРЗА_Типы_допреле WHERE Код_УРЗА = %1")
                           .arg(id)));
    return r.next() ? r.value(0).toString() : QString();
  };
  {
    ComPtr<IPowerDefence> device = FInfo->ObjectByID(id).As<IPowerDefence>();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->AdditionalRelayCount(), 3);
    EXPECT_EQ(device->AdditionalRelayTypeIDs(1), 3);
    EXPECT_TRUE(device->AdditionalRelayTypeStrings(1).contains(QStringLiteral("удалён"))) << device->AdditionalRelayTypeStrings(1).toStdString();
    EXPECT_EQ(device->AdditionalRelayTypeStrings(2), QStringLiteral("РП-23"));
    device->SetComment(QStringLiteral("проверена"));
    device->Post();
  }
  EXPECT_EQ(rows(), QStringLiteral("1:1,3:2,2:3")) << "the save dropped the relay it could not show";
  // The user removes the last relay, then the one of the deleted type: the
  // rows go, the others renumbered.
  {
    ComPtr<IPowerDefence> device = FInfo->ObjectByID(id).As<IPowerDefence>();
    ASSERT_TRUE(device);
    device->DeleteAdditionalRelay();
    device->Post();
  }
  EXPECT_EQ(rows(), QStringLiteral("1:1,3:2"));
  ExpectExportRefused(id, {QStringLiteral("Объект \"МТЗ Ф-2\""), QStringLiteral("Типы_дополнительных_реле"),
                           QStringLiteral("запись с кодом 3"), QStringLiteral("Файл не записан")});
  {
    ComPtr<IPowerDefence> device = FInfo->ObjectByID(id).As<IPowerDefence>();
    ASSERT_TRUE(device);
    device->DeleteAllAdditionalRelays();
    device->AddAdditionalRelay(1);
    device->Post();
  }
  EXPECT_EQ(rows(), QStringLiteral("1:1"));
  EXPECT_NO_THROW(ExportText(id));
}

// Two users import one file at once: the other user's import has stored
// the line (its commit still to come) when this one's runs. This one is
// refused in the user's words, not the server's, writes nothing, and its
// second try updates the line the other stored.
TEST_F(XmlExchangeTest, TwoUsersImportingOneFileAtOnceTheSecondIsToldAndItsRetryUpdates) {
  Connect(FreshDatabase());
  const int32_t line = Store(Make(potLine10, QStringLiteral("ВЛ общая"), 0));
  QSqlQuery g(Current());
  ASSERT_TRUE(g.exec(QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(line)) && g.next());
  const QString guid = g.value(0).toString();
  const QString file = WriteFile(QStringLiteral("общий.xml"), ExportText(line).toUtf8());
  Connect(FreshDatabase());
  const testing::PgServer& pg = testing::Postgres();
  const QString database = FDatabase;
  std::promise<QString> stored;
  std::thread other([&] {
    QString error;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other_import"));
      db.setHostName(pg.SocketDir);
      db.setPort(pg.Port);
      db.setUserName(pg.User);
      db.setDatabaseName(database);
      QSqlQuery q(db);
      if (!db.open() || !q.exec(QStringLiteral("BEGIN")) ||
          !q.exec(QStringLiteral("WITH o AS (INSERT INTO Объект (Код_типа_объекта, Наименование, GUID) VALUES (%1, "
                                 "'ВЛ общая', '%2') RETURNING Код_объекта) INSERT INTO Линия (Код_линии) SELECT "
                                 "Код_объекта FROM o")
                      .arg(ObjectKindNumber(potLine10))
                      .arg(guid)))
        error = q.lastError().text() + db.lastError().text();
      stored.set_value(error);
      // Held until this user's insert waits for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      q.exec(QStringLiteral("COMMIT"));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_import"));
  });
  const QString otherError = stored.get_future().get();
  ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
  const qsizetype asked = FAnswers.Questions().size();
  FInfo->ImportXML(file);
  other.join();
  ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
  const QString told = FAnswers.LastText();
  for (const QString& part : {QStringLiteral("только что импортировал другой пользователь"), QStringLiteral("\"ВЛ общая\""),
                              QStringLiteral("повторный импорт обновит эти объекты")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("guid_уникален"), Qt::CaseInsensitive)) << told.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 1);
  // Again: the line is there and is updated, not doubled.
  Exec(QStringLiteral("UPDATE Объект SET Наименование = 'чужое' WHERE GUID = '%1'").arg(guid));
  FAnswers.Answer(ui::mrYes);
  FInfo->ImportXML(file);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 1);
  QStringList questions;
  for (const ui::TQuestion& q : FAnswers.Questions()) questions << q.Text;
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Наименование = 'ВЛ общая'")), 1)
      << questions.join(u'\n').toStdString();
}

// A dictionary key an earlier version left naming a deleted entry: the
// export names the object and field and writes no file; a file that names
// such an entry by its key alone imports with the field empty, once the
// user agrees, and asks for no entry to be added.
TEST_F(XmlExchangeTest, AKeyOfADeletedEntryIsNamedByTheExportAndLeftEmptyByTheImport) {
  Connect(FreshDatabase());
  Exec(QStringLiteral("INSERT INTO Справочник_типов_местности (Код_типа_местности, Наименование) VALUES (3, 'лес')"));
  const int32_t line = Store(Make(potLine10, QStringLiteral("ВЛ старая"), 0));
  ComPtr<IPowerObject> span = Make(potAirSpan, QStringLiteral("Пролёт 1-2"), line);
  span->SetProperties(TVariant(QStringLiteral("Код_типа местности")), TVariant(3));
  const int32_t spanId = Store(span);
  span.reset();
  ASSERT_EQ(Scalar(QStringLiteral("SELECT Характеристика_местности FROM Пролет")), 3);
  DeleteUnderAnUnvalidatedKey(QStringLiteral("Пролет"), QStringLiteral("Характеристика_местности"),
                              QStringLiteral("Справочник_типов_местности"), QStringLiteral("Код_типа_местности"));
  Connect(FDatabase);
  ExpectExportRefused(line, {QStringLiteral("Объект \"Пролёт 1-2\""), QStringLiteral("поле \"Код_типа_местности\""),
                             QStringLiteral("запись с кодом 3"), QStringLiteral("\"Типы местности\""),
                             QStringLiteral("Файл не записан")});
  // The file as an earlier version wrote it: the key alone.
  const QString guid = FInfo->ObjectByID(spanId)->GUID();
  const QByteArray old =
      QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"%1\" Name=\"Пролёт 1-2\" TypeID=\"42\" "
                     "OwnerGUID=\"{00000000-0000-0000-0000-000000000000}\"><Код_типа_местности>3</Код_типа_местности>"
                     "<Провис>1.5</Провис><Длина>85</Длина></PowerObject></OrvistaPowerDocument>")
          .arg(guid)
          .toUtf8();
  const QString file = WriteFile(QStringLiteral("старый.xml"), old);
  Connect(FreshDatabase());
  const QString before = Snapshot();
  FAnswers.Answer(ui::mrNo);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  const QString asked = FAnswers.LastText();
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtConfirmation);
  for (const QString& part : {QStringLiteral("в этой базе данных записей с такими кодами нет"),
                              QStringLiteral("справочник \"Типы местности\" (раздел \"Линии\"): код 3; на неё ссылается "
                                             "объект \"Пролёт 1-2\""),
                              QStringLiteral("Эти поля объектов останутся пустыми")})
    EXPECT_TRUE(asked.contains(part)) << part.toStdString() << " in " << asked.toStdString();
  EXPECT_FALSE(asked.contains(QStringLiteral("Добавьте"))) << asked.toStdString();
  EXPECT_EQ(Snapshot(), before);
  FAnswers.Answer(ui::mrYes);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Пролет WHERE Характеристика_местности IS NULL AND Стрела_провиса = 1.5 AND "
                                  "Длина = 85")), 1);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}


// The values a card shows, field by field: each is given a value of its own
// on an object of every kind that has a card, stored, exported, and
// imported into another database; every field comes back, or is one the
// exchange names as not carried. Dictionary keys and links to other
// objects are compared by their own tests above.
TEST_F(XmlExchangeTest, EveryValueACardShowsComesBackOrIsNamed) {
  Connect(FreshDatabase());
  struct TGiven {
    int Field;
    QString Caption;
    QString Value;
  };
  struct TObjectValues {
    QString GUID;
    PowerObjectTypesConstants Type;
    QList<TGiven> Values;
  };
  QList<TObjectValues> objects;
  auto valueOf = [](const QVariant& V, TCardControlKind Kind) {
    if (Kind == cckFloat) return QString::number(V.toDouble(), 'g', 10);
    if (Kind == cckCheck) return V.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    return V.toString();
  };
  auto cardOf = [&](PowerObjectTypesConstants Type, IPowerObject* Object) {
    std::unique_ptr<TDataFrameForm> card = CardKindOf(Type)->Create(nullptr);
    card->InitFrame(nullptr, ComPtr<IPowerObject>(Object), true);
    return card;
  };
  // The values of an object as its card reads them now, those that differ
  // from the given ones.
  auto differing = [&](const TObjectValues& V, IPowerObject* Object) {
    std::unique_ptr<TDataFrameForm> card = cardOf(V.Type, Object);
    QList<TGiven> out;
    for (const TGiven& g : V.Values) {
      const TCardField& f = card->Fields().Fields()[g.Field];
      const QString now = valueOf(f.Get(Object), f.Kind);
      if (now != g.Value) out << TGiven{g.Field, g.Caption, now};
    }
    return out;
  };
  QList<int32_t> ids;
  for (const PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    const TCardKind* kind = CardKindOf(type);
    if (!kind || !kind->Create) continue;
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    if (!o) continue;
    o->SetName(QStringLiteral("Объект типа %1").arg(ObjectKindNumber(type)));
    TObjectValues values{QString(), type, {}};
    {
      std::unique_ptr<TDataFrameForm> card = cardOf(type, o.get());
      const QList<TCardField>& fields = card->Fields().Fields();
      for (int i = 0; i < fields.size(); ++i) {
        const TCardField& f = fields[i];
        if (!f.Get || !f.Set || f.FilterOnly) continue;
        QVariant value;
        const double low = f.MaxValue > f.MinValue ? f.MinValue : 0;
        switch (f.Kind) {
          case cckFloat: value = low + 3.25 + i; break;
          case cckInteger: value = int(low) + 3 + i; break;
          case cckText: value = QStringLiteral("т%1").arg(i); break;
          case cckCheck: value = !f.Get(o.get()).toBool(); break;
          case cckDate: value = QDateTime(QDate(2021, 3, 4 + i % 20), QTime(0, 0)); break;
          default: continue;  // keys and links: their own tests above
        }
        if (f.Kind != cckText && f.Kind != cckDate && f.MaxValue > f.MinValue && value.toDouble() > f.MaxValue)
          value = f.MaxValue;
        try {
          f.Set(o.get(), value);
        } catch (const Exception&) {
          continue;
        }
        values.Values << TGiven{i, f.Caption.isEmpty() && f.Control ? f.Control->objectName() : f.Caption,
                                valueOf(f.Get(o.get()), f.Kind)};
      }
    }
    try {
      o->Post();
    } catch (const Exception&) {
      continue;
    }
    values.GUID = o->GUID();
    objects << values;
    ids << o->Id();
  }
  // As stored: a value the object does not keep is no value to carry.
  Connect(FDatabase);
  int given = 0;
  for (TObjectValues& v : objects) {
    const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(v.GUID);
    ASSERT_TRUE(o);
    const QList<TGiven> other = differing(v, o.get());
    v.Values.removeIf([&](const TGiven& g) {
      return std::any_of(other.begin(), other.end(), [&](const TGiven& d) { return d.Field == g.Field; });
    });
    given += int(v.Values.size());
  }
  QString body;
  for (int32_t id : ids) {
    const QString text = ExportText(id);
    const qsizetype from = text.indexOf(QStringLiteral("<PowerObject"));
    body += text.mid(from, text.lastIndexOf(QStringLiteral("</OrvistaPowerDocument>")) - from);
  }
  const QString file = WriteFile(QStringLiteral("поля.xml"),
                                 (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistaPowerDocument "
                                                 "Version=\"1.0\" ObjectCount=\"%1\">")
                                      .arg(ids.size()) +
                                  body + QStringLiteral("</OrvistaPowerDocument>\n"))
                                     .toUtf8());
  Connect(FreshDatabase());
  FAnswers.Answer(ui::mrOk);
  FInfo->ImportXML(file);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  // The values the file has no room for are named, by kind, at the end.
  const QString told = FAnswers.LastText();
  EXPECT_TRUE(told.contains(QStringLiteral("Файл обмена не переносит"))) << told.toStdString();
  QStringList lost;
  for (const TObjectValues& v : objects) {
    const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(v.GUID);
    if (!o) {
      lost << QStringLiteral("тип %1: не импортирован").arg(ObjectKindNumber(v.Type));
      continue;
    }
    const QString named = o->ObjectTypeString();
    for (const TGiven& d : differing(v, o.get())) {
      const QString& was = std::find_if(v.Values.begin(), v.Values.end(), [&](const TGiven& g) {
                             return g.Field == d.Field;
                           })->Value;
      // A construction's whole structure is named as such.
      if (v.Type == potPowerConstruction && told.contains(QStringLiteral("- строительные сооружения: строительная часть")))
        continue;
      lost << QStringLiteral("тип %1 (%2), поле \"%3\": %4 -> %5")
                  .arg(ObjectKindNumber(v.Type))
                  .arg(named, d.Caption, was, d.Value);
    }
  }
  std::printf("card values carried: %d of %lld objects\n", given, static_cast<long long>(objects.size()));
  EXPECT_GT(given, 400);
  EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// A file imported again into a database where a line has moved to another
// net: the user keeps the line as it is here ("Отмена" to its owner's
// question), so the import leaves it alone. It is still here, under its
// GUID: a support of the other line that carries it, a rope hung on its
// support and the protection device guarding it keep their links to it,
// and nothing is named as missing. Before, every such link was cleared and
// the line named as "не импортирован".
TEST_F(XmlExchangeTest, ALinkToAnObjectTheImportLeavesAsItIsStaysOnIt) {
  // A support carries a second line by its kind's circuits.
  auto twoCircuitKind = [&] {
    Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание, Количество_цепей) VALUES ('двухцепная', 2)"));
    return Scalar(QStringLiteral("SELECT Код_вида_опоры FROM Справочник_видов_опор WHERE Описание = 'двухцепная'"));
  };
  Connect(FreshDatabase());
  const int32_t kind = twoCircuitKind();
  const int32_t net = Store(Make(potPowerNet, QStringLiteral("Сеть повторов"), 0));
  const int32_t ss = Store(Make(potSubStation, QStringLiteral("Северная"), net));
  const int32_t cell = Store(Make(potCell, QStringLiteral("Ф-2"), ss));
  const int32_t defence = Store(Make(potDefence, QStringLiteral("МТЗ Ф-2"), cell));
  const int32_t f1 = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-1"), net));
  // An object held past a reconnection keeps its information system: none is.
  const int32_t s1 = [&] {
    ComPtr<IPowerObject> o = Make(potSupport, QStringLiteral("Опора №1"), f1);
    o->SetProperties(TVariant(QStringLiteral("Код_типа_опоры")), TVariant(kind));
    return Store(o);
  }();
  const int32_t rope = Store(Make(potRopeSegment, QStringLiteral("Трос 1 - Ф-2 №1"), f1));
  const int32_t f2 = Store(Make(potLine10, QStringLiteral("ВЛ-10 кВ Ф-2"), net));
  const int32_t t1 = Store(Make(potSupport, QStringLiteral("Опора №1 Ф-2"), f2));
  Exec(QStringLiteral("UPDATE УРЗА SET Код_защищаемого_объекта = %1 WHERE Код_УРЗА = %2").arg(f2).arg(defence));
  Exec(QStringLiteral("UPDATE Опора SET Код_линии_2 = %1 WHERE Код_опоры = %2").arg(f2).arg(s1));
  Exec(QStringLiteral("UPDATE Трос SET Код_опоры_1 = %1, Код_опоры_2 = %2 WHERE Код_троса = %3").arg(s1).arg(t1).arg(rope));
  const QMap<QString, QString> links = LinksByGuid(Current());
  auto differences = [&] {
    const QMap<QString, QString> back = LinksByGuid(Current());
    QStringList differ;
    for (auto it = links.cbegin(); it != links.cend(); ++it)
      if (back.value(it.key()) != *it)
        differ << it.key() + QStringLiteral(": ") + *it + QStringLiteral(" -> ") + back.value(it.key());
    return differ.join(u'\n').toStdString();
  };
  Connect(FDatabase);
  const QString file = WriteFile(QStringLiteral("повтор.xml"), ExportText(net).toUtf8());
  const QString moved = FInfo->ObjectByID(f2)->GUID();

  Connect(FreshDatabase());
  for (int i = 0; i < 5; ++i) Store(Make(potPowerNet, QStringLiteral("Чужая сеть %1").arg(i), 0));
  twoCircuitKind();
  FInfo->ImportXML(file);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  ASSERT_EQ(differences(), "");
  // The line moves to another net here.
  const int32_t other = Store(Make(potPowerNet, QStringLiteral("Другая сеть"), 0));
  {
    const ComPtr<IPowerObject> line = FInfo->ObjectByGUID(moved);
    ASSERT_TRUE(line);
    line->SetOwnerID(other);
    line->Post();
  }
  Connect(FDatabase);
  const int asked = int(FAnswers.Questions().size());
  // The net: keep its owner; the line: leave it as it is here.
  FAnswers.Answer(ui::mrNo).Answer(ui::mrCancel);
  FInfo->ImportXML(file);
  ASSERT_GE(FAnswers.Questions().size(), asked + 2);
  EXPECT_TRUE(FAnswers.Questions()[asked + 1].Text.contains(QStringLiteral("ВЛ-10 кВ Ф-2")))
      << FAnswers.Questions()[asked + 1].Text.toStdString();
  EXPECT_EQ(FAnswers.Questions().size(), asked + 2) << FAnswers.LastText().toStdString();
  {
    const ComPtr<IPowerObject> line = FInfo->ObjectByGUID(moved);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->OwnerID(), other);
  }
  EXPECT_EQ(differences(), "");
}

// A value carried in an element of its own, as a peer or an older writer
// writes it: a document's date day-first is the date the cards read, a
// span's length with a decimal comma its figure; a date or a number that
// is none refuses the file whole, as a card's value does. Before, the
// day-first date and the bad ones were taken as none, without a word.
TEST_F(XmlExchangeTest, AValueOfAnElementOfItsOwnIsReadAsTheCardsReadItOrRefused) {
  Connect(FreshDatabase());
  auto document = [](const QString& Date, const QString& Length, int Case = 0) {
    return QStringLiteral("<OrvistaPowerDocument ObjectCount=\"2\"><PowerObject GUID=\"{0D000000-0000-0000-0000-"
                          "000000000001}\" Name=\"ВЛ\" TypeID=\"%1\" OwnerGUID=\"{00000000-0000-0000-0000-000000000000}"
                          "\"><Дата_документа>%2</Дата_документа><PowerObject GUID=\"{0D000000-0000-0000-0000-"
                          "000000000002}\" Name=\"Пролёт\" TypeID=\"%3\" OwnerGUID=\"{0D000000-0000-0000-0000-"
                          "000000000001}\"><Длина>%4</Длина></PowerObject></PowerObject></OrvistaPowerDocument>")
        .arg(ObjectKindNumber(potLine10))
        .arg(Date)
        .arg(ObjectKindNumber(potAirSpan))
        .arg(Length)
        .replace(QStringLiteral("{0D000000-"), QStringLiteral("{0D00000%1-").arg(Case))
        .toUtf8();
  };
  FInfo->ImportXML(WriteFile(QStringLiteral("день.xml"), document(QStringLiteral("05.03.2024"), QStringLiteral("85,5"))));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  {
    const ComPtr<IPowerObject> line = FInfo->ObjectByGUID(QStringLiteral("{0D000000-0000-0000-0000-000000000001}"));
    ASSERT_TRUE(line);
    EXPECT_EQ(DateTimeToQDateTime(line->DocumentDate().Value).date(), QDate(2024, 3, 5));
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Пролет WHERE Длина = 85.5")), 1);

  int made = 0;
  for (const auto& [date, length] : {std::pair{QStringLiteral("31.02.2024"), QStringLiteral("1")},
                                     std::pair{QStringLiteral("вчера"), QStringLiteral("1")},
                                     std::pair{QStringLiteral("2024-03-05"), QStringLiteral("много")}}) {
    SCOPED_TRACE(date.toStdString() + " " + length.toStdString());
    Connect(FreshDatabase());
    const QString before = Snapshot();
    const int asked = int(FAnswers.Questions().size());
    FAnswers.Answer(ui::mrOk);
    FInfo->ImportXML(WriteFile(QStringLiteral("плохо.xml"), document(date, length, ++made)));
    ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
    EXPECT_EQ(FAnswers.Questions().last().Type, ui::mtError) << FAnswers.LastText().toStdString();
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace tavex
