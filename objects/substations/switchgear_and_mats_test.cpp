// Switchgear, grounding mats, and the rule every class of this area follows
// for a load that finds no row of its class table.
#include "objects/substations/power_dispatch_device.h"
#include "objects/substations/power_grounding_mat.h"
#include "objects/substations/registration.h"
#include "objects/substations/substations_test_support.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

using sitetest::SiteTest;

// Switchgear answers the class it holds itself, 0 when unset, and asks neither its owner nor the
// server for another one.
TEST_F(SiteTest, SwitchgearKeepsItsOwnClassUnderAnyOwnerAndStoresZeroAsNull) {
  ComPtr<IPowerSubStation> station = Add<IPowerSubStation>(potSubStation);
  station->SetUnomID(7);
  station->Post();

  ComPtr<IPowerDispatchDevice> ru = Add<IPowerDispatchDevice>(potDispatchDevice);
  EXPECT_EQ(ru->UnomID(), 0);
  ru->Post();
  // The coalesce calls make NULL visible; without them one NULL would turn the whole joined text
  // into NULL.
  EXPECT_EQ(Text(QString("SELECT coalesce(Код_типа_РУ::text, 'NULL') || ',' || "
                         "coalesce(Код_класса_напряжения::text, 'NULL') FROM РУ WHERE Код_РУ = %1")
                     .arg(ru->Id())),
            "NULL,NULL");

  Exec("DELETE FROM Справочник_типов_РУ");
  // Type 2 is needed further down, where the stored code is read back as its description.
  Exec("INSERT INTO Справочник_типов_РУ VALUES (2, 'КРУН')");
  ComPtr<IPowerDispatchDevice> back = Load<IPowerDispatchDevice>(ru->Id());
  EXPECT_EQ(back->UnomID(), 0);
  back->SetOwnerID(station->Id());
  EXPECT_EQ(back->UnomID(), 0);  // not the owner's 35 kV
  // This save stores the new owner with the class still unset; the next one adds class and type to
  // the existing row.
  back->Post();
  back->SetUnomID(8);
  back->SetDispatchDeviceTypeID(2);
  back->Post();
  EXPECT_FALSE(back->Modified());

  back = Load<IPowerDispatchDevice>(ru->Id());
  EXPECT_EQ(back->UnomID(), 8);
  EXPECT_EQ(back->DispatchDeviceTypeString(), "КРУН");
  EXPECT_EQ(back->OwnerID(), station->Id());
  // Both setters compare first, so writing the values just loaded leaves the object unmodified.
  back->SetUnomID(8);
  back->SetDispatchDeviceTypeID(2);
  EXPECT_FALSE(back->Modified());

  // Generic properties: 18 is read-only and changes nothing; 19 is the class.
  EXPECT_EQ(back->PropertyCount(), 20);
  // After the 17 base properties come three of its own: the type code at 17, its description at 18
  // and the voltage class at 19.
  EXPECT_EQ(back->Properties(TVariant(QStringLiteral("Тип_РУ"))).ToString(), "КРУН");
  // This differs from the substation, where writing the read-only description marks the object
  // modified.
  back->SetProperties(TVariant(18), TVariant(QStringLiteral("другое")));
  EXPECT_FALSE(back->Modified());
  // The class is already 8, so writing it by name changes nothing; the 6 written by index below
  // does.
  back->SetProperties(TVariant(QStringLiteral("Код_класса_напряжения")), TVariant(8));
  EXPECT_FALSE(back->Modified());
  back->SetProperties(TVariant(19), TVariant(6));
  EXPECT_TRUE(back->Modified());
  // A second name that answers the same class as index 19.
  EXPECT_EQ(back->Properties(TVariant(QStringLiteral("Код_Unom"))).ToInteger(), 6);
  EXPECT_ANY_THROW(back->SetProperties(TVariant(17), TVariant(QStringLiteral("два"))));
}

// Fills the five dictionaries of a mat alike, so that one set of ids works for all of them.
class GroundingMatTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    // The table's name goes into the description of row 2, so a lookup in the wrong dictionary
    // shows in the text it returns.
    for (const char* t : {"Справочник_способов_заземления", "Справочник_типов_заземлителей",
                          "Справочник_типов_присоединений", "Спр_материалов_заземлителей", "Спр_материалов_проводов"}) {
      Exec(QString("DELETE FROM %1").arg(t));
      // Row 1 reads "0" in every dictionary, row 2 a real description.
      Exec(QString("INSERT INTO %1 VALUES (1, '0'), (2, 'описание %2')").arg(QString::fromUtf8(t)).arg(t));
    }
  }
};

// The ground method and the grounder material are left unset and must be stored as NULL. The seven
// measurements all differ, so two swapped columns would show.
TEST_F(GroundingMatTest, AMatStoresItsRowWithMaterialsOfZeroAsNull) {
  ComPtr<IPowerGroundingMat> mat = Add<IPowerGroundingMat>(potGroundingMat);
  mat->SetGroundTypeID(2);
  mat->SetJoiningTypeID(1);
  mat->SetDesignResist(4);
  mat->SetStripSection(160);
  mat->SetGrounderDepth(0.7);
  mat->SetGrounderLength(2.5);
  mat->SetGrounderSquare(50);
  mat->SetWireMaterialTypeID(2);
  mat->SetWireSquare(25);
  mat->SetWireLength(12);
  mat->Post();
  ASSERT_GT(mat->Id(), 0);
  // concat_ws skips NULL arguments, so the two columns expected to be NULL need coalesce to keep
  // their places in the list.
  EXPECT_EQ(Text(QString("SELECT concat_ws(',', coalesce(Код_способа_заземления::text, 'NULL'), Код_типа_заземлителя, "
                         "Код_типа_присоединения, coalesce(Код_материала_заземлителя::text, 'NULL'), "
                         "Код_материала_проводника, Расчетное_сопротивление, Сечение_полос, Глубина_прокладки, "
                         "Длина_заземлителя, Сечение_заземлителя, Сечение_проводника, Длина_проводника) "
                         "FROM Контур_заземления WHERE Код_контура = %1")
                     .arg(mat->Id())),
            "NULL,2,1,NULL,2,4,160,0.7,2.5,50,25,12");

  ComPtr<IPowerGroundingMat> back = Load<IPowerGroundingMat>(mat->Id());
  EXPECT_EQ(back->GroundMethodID(), 0);
  EXPECT_EQ(back->GroundTypeID(), 2);
  EXPECT_EQ(back->JoiningTypeID(), 1);
  EXPECT_EQ(back->GrounderMaterialTypeID(), 0);
  EXPECT_EQ(back->WireMaterialTypeID(), 2);
  // An exact comparison: 0.7 must come back as the same double, or the setter call below would see
  // a change and mark the object.
  EXPECT_EQ(back->GrounderDepth(), 0.7);
  EXPECT_EQ(back->WireLength(), 12);
  EXPECT_FALSE(back->Modified());
  back->SetGrounderDepth(0.7);  // the value it holds
  EXPECT_FALSE(back->Modified());
  // A negative id is a change from 0, so the object is saved, but it is stored as NULL just like
  // 0.
  back->SetGrounderMaterialTypeID(-3);
  back->Post();
  EXPECT_EQ(Text(QString("SELECT Код_материала_заземлителя FROM Контур_заземления WHERE Код_контура = %1")
                     .arg(mat->Id())),
            "<null>");
}

// Row 1 reads "0" in every dictionary. The ground method and ground type show it as it stands,
// while the joining type and both materials show the empty text, as SiteDictText gives with
// ZeroIsEmpty.
TEST_F(GroundingMatTest, DescriptionsOfZeroReadEmptyForThreeOfTheFive) {
  ComPtr<IPowerGroundingMat> mat = Add<IPowerGroundingMat>(potGroundingMat);
  mat->SetGroundMethodID(1);
  mat->SetGroundTypeID(1);
  mat->SetJoiningTypeID(1);
  mat->SetGrounderMaterialTypeID(1);
  mat->SetWireMaterialTypeID(1);
  EXPECT_EQ(mat->GroundMethodString(), "0");
  EXPECT_EQ(mat->GroundTypeString(), "0");
  EXPECT_EQ(mat->JoiningTypeString(), "");
  EXPECT_EQ(mat->GrounderMaterialTypeString(), "");
  EXPECT_EQ(mat->WireMaterialTypeString(), "");
  // The mat is never saved here: the descriptions follow the ids held in memory. Row 2 shows that
  // the three emptied above do return a real text.
  mat->SetGroundMethodID(2);
  mat->SetJoiningTypeID(2);
  mat->SetWireMaterialTypeID(2);
  EXPECT_EQ(mat->GroundMethodString(), "описание Справочник_способов_заземления");
  EXPECT_EQ(mat->JoiningTypeString(), "описание Справочник_типов_присоединений");
  EXPECT_EQ(mat->WireMaterialTypeString(), "описание Спр_материалов_проводов");
  mat->SetGroundTypeID(77);  // no such row
  EXPECT_EQ(mat->GroundTypeString(), "");
}

TEST_F(GroundingMatTest, GenericPropertiesByNameAndIndex) {
  ComPtr<IPowerGroundingMat> mat = Add<IPowerGroundingMat>(potGroundingMat);
  // The 17 base properties and fifteen of its own, at indices 17 to 31.
  EXPECT_EQ(mat->PropertyCount(), 32);
  EXPECT_EQ(GetPropertyIndex(mat.get(), TVariant(QStringLiteral("Код_материала_проводника"))), 29);
  EXPECT_EQ(GetPropertyIndex(mat.get(), TVariant(QStringLiteral("Тип_заземлителя"))), 20);
  EXPECT_EQ(mat->PropertyNames(31), "Длина_проводника");
  // Index 16 is the last of the base list, right before the mat's own entries.
  EXPECT_EQ(mat->PropertyNames(16), "Альтернативное имя");
  mat->Post();
  // Loaded anew so that the object starts unmodified and the checks below see only what the
  // property calls do.
  ComPtr<IPowerGroundingMat> back = Load<IPowerGroundingMat>(mat->Id());

  // Own indices change the object only through their setters; 18, 20 and
  // 22 are read-only.
  back->SetProperties(TVariant(QStringLiteral("Тип_заземлителя")), TVariant(QStringLiteral("x")));
  back->SetProperties(TVariant(18), TVariant(1));
  back->SetProperties(TVariant(22), TVariant(1));
  // Index 23 can be written, but 0.0 is the value a new mat holds, so its setter finds no change.
  back->SetProperties(TVariant(23), TVariant(0.0));
  EXPECT_FALSE(back->Modified());
  back->SetProperties(TVariant(QStringLiteral("Код_типа_заземлителя")), TVariant(2));
  // Texts are converted to the type of the property: "2" to an integer here, "16.5" to a floating
  // point number below.
  back->SetProperties(TVariant(29), TVariant(QStringLiteral("2")));
  back->SetProperties(TVariant(30), TVariant(QStringLiteral("16.5")));
  EXPECT_TRUE(back->Modified());
  // The description at 20 follows the type code just written by name.
  EXPECT_EQ(back->Properties(TVariant(20)).ToString(), "описание Справочник_типов_заземлителей");
  EXPECT_EQ(back->Properties(TVariant(29)).ToInteger(), 2);
  EXPECT_EQ(back->WireSquare(), 16.5);
  EXPECT_ANY_THROW(back->SetProperties(TVariant(30), TVariant(QStringLiteral("толстый"))));
  // The failed conversion never reached the setter, so the earlier value stays.
  EXPECT_EQ(back->WireSquare(), 16.5);
  // A name in no list: the base answers nothing.
  EXPECT_TRUE(back->Properties(TVariant(QStringLiteral("Сопротивление"))).IsEmpty());
  // Indices outside the mat's own range are handed to the base list, where 4 is the name.
  back->SetProperties(TVariant(4), TVariant(QStringLiteral("Контур ТП-5")));
  EXPECT_EQ(back->Name(), "Контур ТП-5");
}

TEST_F(GroundingMatTest, ARowAddedByAnotherUserAfterAFirstLoadIsFound) {
  ComPtr<IPowerGroundingMat> first = Add<IPowerGroundingMat>(potGroundingMat);
  first->Post();
  // If later loads were answered from rows read at this point, the mat inserted next would not be
  // found.
  ASSERT_TRUE(Load<IPowerGroundingMat>(first->Id()));
  // Another workstation stores a mat meanwhile.
  const int id = Scalar("INSERT INTO Объект (Код_типа_объекта, GUID) VALUES (110, '{6E0B4F4C-1D0A-4C8E-9B5B-1F3A2B4C5D6E}') "
                        "RETURNING Код_объекта");
  // The common row had to be inserted first, because it supplies the key used here.
  Exec(QString("INSERT INTO Контур_заземления (Код_контура, Код_типа_заземлителя) VALUES (%1, 2)").arg(id));
  ComPtr<IPowerGroundingMat> other = Load<IPowerGroundingMat>(id);
  EXPECT_EQ(other->Id(), id);
  // The type comes from the class row, so this shows that both rows were read and not just the
  // common one.
  EXPECT_EQ(other->GroundTypeID(), 2);
  // Its save updates that row rather than adding a second one.
  other->SetWireLength(3);
  other->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Контур_заземления WHERE Код_контура = %1").arg(id)), 1);
  EXPECT_EQ(Text(QString("SELECT Длина_проводника FROM Контур_заземления WHERE Код_контура = %1").arg(id)), "3");
}

// Every class with a row of its own: a load that finds no class row ends
// absent, deletes nothing, and the next save stores a new object.
TEST_F(SiteTest, AMissingClassRowLoadsAbsentAndTheNextSaveStoresANewObject) {
  struct Case {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  };
  // The four classes with a table of their own. Stations are left out, as they store the common
  // row only.
  for (const Case& c : {Case{potSubStation, "Подстанция", "Код_подстанции"}, Case{potStorage, "Склад", "Код_склада"},
                        Case{potDispatchDevice, "РУ", "Код_РУ"},
                        Case{potGroundingMat, "Контур_заземления", "Код_контура"}}) {
    SCOPED_TRACE(c.Table);
    // Emptied for each case, so that the final count of two means the orphan's row and the new
    // one.
    Exec("DELETE FROM Объект");
    ComPtr<IPowerObject> o = Add<IPowerObject>(c.Type);
    o->SetName("сирота");
    o->Post();
    const int id = o->Id();
    const QString guid = o->GUID();
    // Only the class row goes; the common row stays and leaves an object that is half there.
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(c.Table, c.Key).arg(id));

    ComPtr<IPowerObject> orphan = Info->Make(c.Type);
    // The id is set through the implementation class, hence the cast from the interface. Refresh
    // then looks for the rows of that id.
    dynamic_cast<TPowerObject*>(orphan.get())->SetID(id);
    orphan->Refresh();
    // The absent state: no id, no GUID, and marked modified. The flag is what makes the Post below
    // write, and the cleared id and GUID keep it from reusing the identity of the orphaned row.
    EXPECT_EQ(orphan->Id(), 0);
    EXPECT_TRUE(orphan->Modified());
    EXPECT_EQ(orphan->GUID(), "{00000000-0000-0000-0000-000000000000}");
    // The load must not remove the common row, although its class row is missing.
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);

    orphan->Post();
    // A larger key and another GUID show a new object rather than a repair of the old one.
    EXPECT_GT(orphan->Id(), id);
    EXPECT_NE(orphan->GUID(), guid);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 2);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM %1 WHERE %2 = %3").arg(c.Table, c.Key).arg(orphan->Id())), 1);
    // The name was never set on this object: Refresh read it from the common row before finding
    // the class row missing, and the save carried it over.
    EXPECT_EQ(Info->ObjectByID(orphan->Id())->Name(), "сирота");
  }
}

// Checks the registration of one interface's class from end to end: exactly one factory for its
// class id, the expected name and instancing, and an object that really answers the interface.
template <class I>
void ExpectOneSiteFactory(const char* Name) {
  SCOPED_TRACE(Name);
  int found = 0;
  for (TComObjectFactory* f : ComClassManager().Factories())
    if (f->ClassID() == CoClassID(I::IID)) ++found;
  // An ASSERT, since the steps below use the factory and make no sense without it.
  ASSERT_EQ(found, 1);
  TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(CoClassID(I::IID));
  EXPECT_EQ(f->ClassName(), QString::fromLatin1(Name));
  EXPECT_EQ(f->Instancing(), ciInternal);
  ComPtr<IUnknown> made = f->CreateComObject(nullptr);
  ASSERT_TRUE(made);
  // QueryInterface hands out a counted reference in a raw pointer, so Release at the end has to
  // give it back; the ComPtr above holds its own reference.
  I* intf = nullptr;
  ASSERT_EQ(made->QueryInterface(I::IID, reinterpret_cast<void**>(&intf)), S_OK);
  // A call through the new pointer shows that it leads to a working object, not merely that the
  // query succeeded.
  EXPECT_EQ(intf->PropertyNames(4), "Наименование");
  intf->Release();
}

TEST(SubstationsRegistration, EveryClassHasOneInternalFactoryMakingIt) {
  // Called twice on purpose: a repeated registration must not add second factories, which the
  // count of one in the helper would reveal.
  RegisterSubstationsPowerClasses();
  RegisterSubstationsPowerClasses();
  ExpectOneSiteFactory<IPowerSubStation>("PowerSubStation");
  ExpectOneSiteFactory<IPowerStorage>("PowerStorage");
  ExpectOneSiteFactory<IPowerStation>("PowerStation");
  ExpectOneSiteFactory<IPowerDispatchDevice>("PowerDispatchDevice");
  ExpectOneSiteFactory<IPowerGroundingMat>("PowerGroundingMat");
  // The class ids are written out as literals, so that a change to either of these two is noticed
  // here.
  EXPECT_EQ(CoClassID(IPowerSubStation::IID), "{64110091-170B-11D7-A13A-0050BF5A903A}"_guid);
  EXPECT_EQ(CoClassID(IPowerGroundingMat::IID), "{641100DF-170B-11D7-A13A-0050BF5A903A}"_guid);
}

}  // namespace
}  // namespace tavex
