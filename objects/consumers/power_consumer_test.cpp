#include "objects/consumers/consumers_test_support.h"
#include "platform/automation/variant.h"
#include "testing/printers.h"

namespace tavex::consumerstest {
namespace {

class PowerConsumerTest : public ConsumersTest {
 protected:
  ComPtr<IPowerConsumer> AddConsumer() {
    return Add<IPowerConsumer>(potConsumer);
  }
  ComPtr<IPowerConsumer> LoadConsumer(int32_t ID) {
    ComPtr<IPowerObject> o = Info->ObjectByID(ID);
    return ComPtr<IPowerConsumer>(dynamic_cast<IPowerConsumer*>(o.get()));
  }
  static int ConsumingObjectRow(const char* name) {
    return Scalar(QString("INSERT INTO ConsumingObjects (Name) VALUES ('%1') RETURNING ID").arg(QString::fromUtf8(name)));
  }
  static QString ConsumerColumn(int id, const char* column) {
    return Text(QString("SELECT %1 FROM Потребитель WHERE Код_потребителя = %2").arg(column).arg(id));
  }
};

TEST_F(PowerConsumerTest, ValuesAreStoredAndLoadedAndTheVoltageGivesTheClass) {
  ComPtr<IPowerConsumer> c = AddConsumer();
  c->SetName(QStringLiteral("ТП-12 ввод"));
  c->SetPnom(120);
  c->SetQnom(0.4);
  c->SetQnomView(1);
  c->SetQminView(2);
  c->SetUnom(10);
  EXPECT_EQ(c->UnomID(), 8);
  c->SetUnom(0.4);
  EXPECT_EQ(c->UnomID(), 10);
  c->SetInomB(31.5);
  c->SetStaticFactorCq(0.25);
  c->SetLoadModel(lmCurrentMinMax);
  c->SetUseStaticFactor(true);
  const QString source = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}");
  c->SetSourceGUID(source);
  c->SetDailyGraphString(QStringLiteral("2;1:2;3:4;"));
  c->Post();
  const int id = c->Id();
  EXPECT_EQ(ConsumerColumn(id, "Qnom_тангенс"), "true");
  EXPECT_EQ(ConsumerColumn(id, "Qmin_тангенс"), "false");  // 2 is no tangent
  EXPECT_EQ(ConsumerColumn(id, "GUID_источника"), source);

  ComPtr<IPowerConsumer> loaded = LoadConsumer(id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->Pnom(), 120);
  EXPECT_EQ(loaded->QnomView(), 1);
  EXPECT_EQ(loaded->QminView(), 0);
  EXPECT_EQ(loaded->Unom(), 0.4);
  EXPECT_EQ(loaded->UnomID(), 10);
  EXPECT_EQ(loaded->InomB(), 31.5);
  EXPECT_EQ(loaded->StaticFactorCq(), 0.25);
  EXPECT_EQ(loaded->LoadModel(), lmCurrentMinMax);
  EXPECT_TRUE(loaded->UseStaticFactor());
  EXPECT_EQ(loaded->SourceGUID(), source);
  EXPECT_EQ(loaded->DailyGraphQuantsCount(), 2);
  EXPECT_EQ(loaded->DailyGraphQuantsQ(1), 4);

  // An equal rated power leaves the consumer unmodified; a minimum power
  // marks it whatever its value.
  loaded->SetPnom(120);
  loaded->SetProperties(TVariant(QStringLiteral("Pnom_нагрузки")), TVariant(120.0));
  loaded->SetSourceGUID(source);
  EXPECT_FALSE(loaded->Modified());
  loaded->SetPmin(loaded->Pmin());
  EXPECT_TRUE(loaded->Modified());
  EXPECT_THROW(loaded->SetSourceGUID(QStringLiteral("не GUID")), Exception);
  EXPECT_EQ(loaded->SourceGUID(), source);

  // A load of a consumer without its own row reads it as absent.
  Exec(QString("DELETE FROM Потребитель WHERE Код_потребителя = %1").arg(id));
  ComPtr<IPowerObject> gone = Info->ObjectByID(id);
  EXPECT_EQ(gone->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
}

TEST_F(PowerConsumerTest, ATableWithoutTheOptionalColumnsStoresAndLoadsConsumers) {
  Exec("ALTER TABLE Потребитель DROP COLUMN GUID_источника, DROP COLUMN Модель_нагрузки, DROP COLUMN "
       "Использовать_стат_хар");
  ComPtr<IPowerConsumer> c = AddConsumer();
  c->SetPnom(7);
  c->SetLoadModel(lmPowerMinMax);
  c->SetSourceGUID(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}"));
  EXPECT_NO_THROW(c->Post());
  ComPtr<IPowerConsumer> loaded = LoadConsumer(c->Id());
  Exec("ALTER TABLE Потребитель ADD COLUMN GUID_источника varchar(38), ADD COLUMN Модель_нагрузки integer, ADD "
       "COLUMN Использовать_стат_хар boolean");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Id(), c->Id());
  EXPECT_EQ(loaded->Pnom(), 7);
  EXPECT_EQ(loaded->LoadModel(), lmPowerSimple);
  EXPECT_EQ(loaded->SourceGUID(), GUIDToString(TGUID()));
}

TEST_F(PowerConsumerTest, DailyGraphTextIsReadUpToItsFirstFault) {
  struct TCase {
    const char* Text;
    std::vector<double> P, Q;
  };
  // Each text is put over a graph of two quants (10, 20) and (30, 40).
  const TCase cases[] = {
      {"3;1:2;", {1, 30, 0}, {2, 40, 0}},
      {"2;1,5:0,5;2.25:1;", {1.5, 2.25}, {0.5, 1}},
      {"без точки с запятой", {}, {}},
      {"x;1:2;", {10, 30}, {20, 40}},
      {"-1;", {10, 30}, {20, 40}},
      {"2000000000;", {10, 30}, {20, 40}},
      {"86401;", {10, 30}, {20, 40}},
      {"1;5;", {10}, {20}},
      {"2;5:6;7:y;", {5, 30}, {6, 40}},
      {"0;", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ComPtr<IPowerConsumer> consumer = AddConsumer();
    consumer->SetDailyGraphString(QStringLiteral("2;10:20;30:40;"));
    consumer->SetDailyGraphString(QString::fromUtf8(c.Text));
    ASSERT_EQ(consumer->DailyGraphQuantsCount(), int(c.P.size()));
    for (int i = 0; i < int(c.P.size()); ++i) {
      EXPECT_EQ(consumer->DailyGraphQuantsP(i), c.P[size_t(i)]) << i;
      EXPECT_EQ(consumer->DailyGraphQuantsQ(i), c.Q[size_t(i)]) << i;
    }
  }

  ComPtr<IPowerConsumer> consumer = AddConsumer();
  consumer->SetDailyGraphQuantsCount(2);
  consumer->SetDailyGraphQuantsP(0, 1.5);
  consumer->SetDailyGraphQuantsQ(0, 0.5);
  consumer->SetDailyGraphQuantsP(1, 2);
  consumer->SetDailyGraphQuantsQ(1, 1);
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(consumer->DailyGraphString(), "2;1.5:0.5;2:1;");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(consumer->DailyGraphString(), "2;1,5:0,5;2:1;");
  QLocale::setDefault(saved);
  for (int bad : {-1, 2})
    for (auto member : {&IPowerConsumer::DailyGraphQuantsP, &IPowerConsumer::DailyGraphQuantsQ})
      EXPECT_THROW(((*consumer).*member)(bad), EObjectListIndexError) << bad;
  EXPECT_THROW(consumer->SetDailyGraphQuantsP(2, 1), EObjectListIndexError);
  EXPECT_THROW(consumer->SetDailyGraphQuantsCount(TPowerConsumer::kMaxDailyGraphQuants + 1), Exception);
  EXPECT_EQ(consumer->DailyGraphQuantsCount(), 2);
}

// A link written from the consumer's card is a row of both objects: the
// versions it raises are the card's own edit, so the card saves afterwards.
TEST_F(PowerConsumerTest, TheConsumersCardSavesAfterLinkingAndUnlinkingAConsumingObject) {
  const int flat = ConsumingObjectRow("Кв. 7");
  ComPtr<IPowerConsumer> c = AddConsumer();
  c->Post();
  const QString name = QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(c->Id());
  ASSERT_TRUE(c->AddConsumingObject(flat, false));
  c->SetName(QStringLiteral("ЭПУ с квартирой"));
  EXPECT_NO_THROW(c->Post());
  EXPECT_EQ(Text(name), "ЭПУ с квартирой");
  ASSERT_TRUE(c->DeleteConsumingObject(flat));
  c->SetName(QStringLiteral("ЭПУ без квартиры"));
  EXPECT_NO_THROW(c->Post());
  EXPECT_EQ(Text(name), "ЭПУ без квартиры");
}

TEST_F(PowerConsumerTest, LinksToConsumingObjectsAreWrittenAtOnce) {
  const int flat = ConsumingObjectRow("Кв. 5");
  ComPtr<IPowerConsumer> unsaved = AddConsumer();
  EXPECT_FALSE(unsaved->AddConsumingObject(flat, false));
  EXPECT_EQ(unsaved->ConsumingObjectCount(), 0);

  ComPtr<IPowerConsumer> c = AddConsumer();
  c->Post();
  const int id = c->Id();
  EXPECT_TRUE(c->AddConsumingObject(flat, false));
  EXPECT_TRUE(c->AddConsumingObject(flat, true));
  EXPECT_EQ(c->ConsumingObjectCount(), 2);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM ConsumingObjectConsumers WHERE ConsumerID = %1").arg(id)), 1);
  EXPECT_EQ(Text(QString("SELECT IsStandby FROM ConsumingObjectConsumers WHERE ConsumerID = %1").arg(id)), "true");
  // A link to a consuming object that does not exist is refused.
  EXPECT_FALSE(c->AddConsumingObject(flat + 1000, false));
  EXPECT_EQ(c->ConsumingObjectCount(), 2);
  EXPECT_FALSE(c->DeleteConsumingObject(flat + 1000));

  ComPtr<IPowerConsumer> loaded = LoadConsumer(id);
  EXPECT_EQ(loaded->ConsumingObjectCount(), 0);
  loaded->RefreshConsumingObjects();
  ASSERT_EQ(loaded->ConsumingObjectCount(), 1);
  ComPtr<IPowerConsumingObject> object = loaded->ConsumingObjects(0);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Name(), "Кв. 5");
  EXPECT_THROW(loaded->ConsumingObjectIDs(1), EObjectListIndexError);

  Exec(QString("DELETE FROM ConsumingObjects WHERE ID = %1").arg(flat));
  EXPECT_FALSE(loaded->ConsumingObjects(0));
  EXPECT_FALSE(c->DeleteConsumingObject(flat));  // the link went with its row
  const int shop = ConsumingObjectRow("Магазин");
  EXPECT_TRUE(c->AddConsumingObject(shop, false));
  EXPECT_TRUE(c->DeleteConsumingObject(shop));
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM ConsumingObjectConsumers WHERE ConsumerID = %1").arg(id)), 0);
}

TEST_F(PowerConsumerTest, GenericPropertiesFollowTheCommonOnes) {
  ComPtr<IPowerConsumer> c = AddConsumer();
  EXPECT_EQ(c->PropertyCount(), 42);
  EXPECT_EQ(c->PropertyNames(17), "Pnom_нагрузки");
  EXPECT_EQ(c->PropertyNames(41), "График_дневной_нагрузки");
  c->SetProperties(TVariant(QStringLiteral("График_дневной_нагрузки")), TVariant(QStringLiteral("1;4:5;")));
  EXPECT_EQ(c->DailyGraphQuantsP(0), 4);
  // The load model takes the low 32 bits of the value.
  c->SetProperties(TVariant(int32_t(39)), TVariant(int64_t(0x100000002LL)));
  EXPECT_EQ(c->LoadModel(), lmCurrentSimple);
  c->SetProperties(TVariant(QStringLiteral("Использовать_стат_хар")), TVariant(true));
  EXPECT_TRUE(c->Properties(TVariant(int32_t(40))).ToBoolean());
  EXPECT_EQ(c->Properties(TVariant(QStringLiteral("Unom_нагрузки"))).ToDouble(), 0);
}

class ConsumingObjectTest : public ConsumersTest {
 protected:
  ComPtr<TPowerConsumingObject> NewObject() {
    ComPtr<TPowerConsumingObject> o = MakeComObject<TPowerConsumingObject>();
    o->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    return o;
  }
  ComPtr<TPowerConsumingObject> LoadObject(int id) {
    ComPtr<TPowerConsumingObject> o = NewObject();
    o->SetID(id);
    o->Refresh();
    return o;
  }
};

TEST_F(ConsumingObjectTest, AnObjectIsStoredWithItsTypeContractAndAddress) {
  const int type = Scalar("INSERT INTO ConsumingObjectTypes (Description, Category) VALUES ('Квартира', 3) RETURNING "
                          "TypeID");
  ComPtr<TPowerConsumingObject> o = NewObject();
  EXPECT_FALSE(o->Modified());
  o->SetName(QStringLiteral("Кв. 12"));
  o->SetTypeID(type);
  EXPECT_EQ(o->ConsumingObjectType().Description, "Квартира");
  EXPECT_EQ(o->ConsumingObjectType().Category, 3);
  // Without an address object the row goes without "AddressID".
  {
    TLogCapture log;
    o->Post();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("адресный объект не инициализирован"))) << log.Text().toStdString();
  }
  const int id = o->Id();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(o->Modified());
  EXPECT_EQ(Text(QString("SELECT AddressID FROM ConsumingObjects WHERE ID = %1").arg(id)), "<null>");
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'ConsumingObjects' AND Код_записи "
                           "= %1")
                       .arg(id)),
            1);
  o->Post();  // nothing to save
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 1);

  EXPECT_FALSE(o->SupplyContract());
  EXPECT_TRUE(o->Building());
  EXPECT_LT(o->Building()->Id(), 1);

  ComPtr<TPowerSupplyContract> contract = NewContract();
  contract->SetContractNumber(QStringLiteral("Д-77"));
  contract->Post();
  o->SetSupplyContractID(contract->ContractID());
  o->SetCategory(2);
  ComPtr<TPowerConsumingObject> fresh = NewObject();
  fresh->SetName(QStringLiteral("Кв. 13"));
  fresh->Address()->SetFlat(QStringLiteral("13"));
  fresh->Post();
  const int addressID = fresh->Address()->AddressID();
  EXPECT_GT(addressID, 0);
  EXPECT_EQ(Scalar(QString("SELECT AddressID FROM ConsumingObjects WHERE ID = %1").arg(fresh->Id())), addressID);
  o->Post();

  ComPtr<TPowerConsumingObject> loaded = LoadObject(id);
  EXPECT_EQ(loaded->Name(), "Кв. 12");
  EXPECT_EQ(loaded->TypeID(), type);
  EXPECT_EQ(loaded->ConsumingObjectType().Description, "Квартира");
  EXPECT_EQ(loaded->Category(), 2);
  ASSERT_TRUE(loaded->SupplyContract());
  EXPECT_EQ(loaded->SupplyContract()->ContractNumber(), "Д-77");
  EXPECT_FALSE(loaded->Modified());
  loaded->SetName(QStringLiteral("Кв. 12"));
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(LoadObject(fresh->Id())->Address()->Flat(), "13");
  EXPECT_EQ(LoadObject(id + 1000)->Id(), 0);
}

TEST_F(ConsumingObjectTest, ARefusedSaveRaisesAndLeavesNoRowAndTheObjectAsItWas) {
  Exec("CREATE OR REPLACE FUNCTION refuse_consuming() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'отказ'; END $$ "
       "LANGUAGE plpgsql");
  Exec("CREATE TRIGGER refuse_consuming BEFORE INSERT OR UPDATE ON ConsumingObjects FOR EACH ROW WHEN (NEW.Name = "
       "'ОТКАЗ') EXECUTE FUNCTION refuse_consuming()");
  ComPtr<TPowerConsumingObject> o = NewObject();
  o->SetName(QStringLiteral("ОТКАЗ"));
  o->Address()->SetEntrance(QStringLiteral("2"));
  EXPECT_THROW(o->Post(), Exception);
  EXPECT_EQ(o->Id(), 0);
  EXPECT_TRUE(o->Modified());
  EXPECT_EQ(o->Address()->AddressID(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM ConsumingObjects"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  o->SetName(QStringLiteral("Подъезд 2"));
  o->Post();
  EXPECT_GT(o->Id(), 0);
  EXPECT_GT(o->Address()->AddressID(), 0);
  Exec("DROP TRIGGER refuse_consuming ON ConsumingObjects");
}

TEST_F(ConsumingObjectTest, ConsumersAreLinkedAtOnceAndLoadedThroughTheInformationSystem) {
  ComPtr<TPowerConsumingObject> o = NewObject();
  EXPECT_FALSE(o->AddConsumer(1, false));  // not stored yet
  o->SetName(QStringLiteral("Цех"));
  o->Post();
  ComPtr<IPowerObject> consumer = Add<IPowerObject>(potConsumer);
  consumer->Post();
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->Post();
  EXPECT_TRUE(o->AddConsumer(consumer->Id(), true));
  EXPECT_TRUE(o->AddConsumer(consumer->Id(), false));
  EXPECT_TRUE(o->AddConsumer(meter->Id(), false));
  EXPECT_EQ(o->ConsumerCount(), 3);
  EXPECT_EQ(Text(QString("SELECT IsStandby FROM ConsumingObjectConsumers WHERE ConsumerID = %1").arg(consumer->Id())),
            "false");
  EXPECT_FALSE(o->DeleteConsumer(consumer->Id() + 1000));

  ComPtr<TPowerConsumingObject> loaded = LoadObject(o->Id());
  loaded->RefreshConsumers();
  ASSERT_EQ(loaded->ConsumerCount(), 2);
  const int c = loaded->ConsumerIDs(0) == consumer->Id() ? 0 : 1;
  ASSERT_TRUE(loaded->Consumers(c));
  EXPECT_EQ(loaded->Consumers(c)->Id(), consumer->Id());
  EXPECT_THROW(loaded->Consumers(1 - c), EIntfCastError);  // a meter is no consumer
  EXPECT_THROW(loaded->ConsumerIDs(2), EObjectListIndexError);
  EXPECT_TRUE(loaded->DeleteConsumer(meter->Id()));
  EXPECT_EQ(loaded->ConsumerCount(), 1);
}

}  // namespace
}  // namespace tavex::consumerstest
