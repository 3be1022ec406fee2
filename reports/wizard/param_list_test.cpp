/*
 * Checks the parameter catalogue, the filter operators and the parameter list, first on plain data
 * and then on objects created through the report fixture. The catalogue tests pin down which tags
 * a type's sections hold, and that the tags lead to readers whose record fields exist. The list
 * tests follow the wizard's own order: FillNames lays out the entries, FillValues reads an object
 * into them, and a filter set in between decides Accepted. Values are compared with what the
 * object itself returns through automation, so catalogue, readers and object classes are tested
 * together.
 */
#include "reports/wizard/param_list.h"
#include "db/module/test_support.h"

#include <set>

#include "db/types/object_type_settings.h"
#include "db/types/record_fields.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/automation/dispatch.h"
#include "reports/wizard/param_catalogue.h"
#include "testing/report_fixture.h"

namespace tavex::wizard {
namespace {

std::vector<int32_t> Tags(const std::vector<TCatalogueEntry>& Section) {
  std::vector<int32_t> tags;
  for (const TCatalogueEntry& e : Section) tags.push_back(e.Tag);
  return tags;
}

bool Has(const std::vector<TCatalogueEntry>& Section, int32_t Tag) {
  const std::vector<int32_t> tags = Tags(Section);
  return std::find(tags.begin(), tags.end(), Tag) != tags.end();
}

const TCatalogueEntry* Find(const std::vector<TCatalogueEntry>& Section, int32_t Tag) {
  for (const TCatalogueEntry& e : Section)
    if (e.Tag == Tag) return &e;
  return nullptr;
}

// Codes no kind is named for, which a database may still hold.
const PowerObjectTypesConstants kUnnamed14 = ObjectKindFromCode(14), kUnnamed70 = ObjectKindFromCode(70);

// The type codes the catalogue knows something particular about.
std::vector<PowerObjectTypesConstants> CataloguedTypes() {
  // The two unnamed codes are included on purpose: the catalogue must answer for them although no
  // object can be created. Their order here fixes the order of the missing list in the test that
  // creates the objects.
  return {potLine1150, potLine750, potLine500, potLine330, potLine220, potLine110, potLine35, potLine10, potLine6,
          potLine0_4, potSubStation, potStorage, potTrashCan, kUnnamed14, potLine3, potLine150, potLine0_7,
          potLine1_2, potSupport, potCableMuff, potAirSpan, potCableSegment, potAirLinePiece,
          potPowerConstruction, potPortal, potCell, potTransformer2W, potTransformer3W, potTransformerSW,
          potAutoTransformer, potCurrentLimitReactor, potShuntReactor, potEarthingReactor, potCapacitorBank,
          potLinearControl, kUnnamed70, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
          potTiristorSwitch, potLoadSwitch, potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter,
          potElectromagneticSwitch, potAutoSwitch, potPowerFactorRegulator, potCurrentTransformer,
          potVoltageTransformer, potOilCooler, potOilCleaner, potOilInput, potSolidInput, potDischarger,
          potPowerNet, potSyncGenerator, potSyncCompensator, potSyncMotor, potAsyncMotor};
}

TEST(ParamCatalogue, EachTypeGetsItsSectionsAsTheTablesSay) {
  using V = std::vector<int32_t>;
  // Vector comparison covers order as well as content, so moving an entry within a section fails
  // these checks too. The leading -1 is the tag of the section's title.
  const V base = {-1, 0, 289};
  // Lines of every kind: no Unom, the line block.
  for (PowerObjectTypesConstants t : kLineKinds) {
    EXPECT_FALSE(Has(TechnicalSection(t), 4)) << ObjectKindNumber(t);
    EXPECT_TRUE(Has(TechnicalSection(t), 150) && Has(TechnicalSection(t), 162)) << ObjectKindNumber(t);
    EXPECT_EQ(Tags(CommonSection(t)), base) << ObjectKindNumber(t);
  }
  // A segment has a class of its own.
  EXPECT_TRUE(Has(TechnicalSection(potLineSegment), 4));
  // 75: switch blocks and the apparatus entries but no brand; 82: only the base and Unom.
  EXPECT_EQ(Tags(CommonSection(potTiristorSwitch)), (V{-1, 0, 289, 7, 6, 9, 8}));
  EXPECT_TRUE(Has(TechnicalSection(potTiristorSwitch), 48) && Has(TechnicalSection(potTiristorSwitch), 49) &&
              Has(TechnicalSection(potTiristorSwitch), 64));
  EXPECT_EQ(Tags(CommonSection(potAutoSwitch)), base);
  EXPECT_EQ(Tags(TechnicalSection(potAutoSwitch)), (V{-1, 4}));
  // The asynchronous motor: its brand, none of the apparatus entries.
  EXPECT_EQ(Tags(CommonSection(potAsyncMotor)), (V{-1, 0, 289, 5}));
  // Apparatus: brand, then the four entries.
  EXPECT_EQ(Tags(CommonSection(potOilSwitch)), (V{-1, 0, 289, 5, 7, 6, 9, 8}));
  EXPECT_FALSE(Has(TechnicalSection(potOilSwitch), 64)) << "no mass for the oil switch";
  EXPECT_TRUE(Has(TechnicalSection(potVacuumSwitch), 64));
  // Four "Марка масла" entries of two kinds.
  struct {
    PowerObjectTypesConstants Type;
    int32_t Tag;
    TParamType Kind;
  } oils[] = {{potTransformer2W, 12, ptString},
              {potOilSwitch, 51, ptSelectField},
              {potOilInput, 255, ptSelectField},
              {potPowerFactorRegulator, 221, ptSelectField}};
  for (const auto& o : oils) {
    const TCatalogueEntry* e = Find(TechnicalSection(o.Type), o.Tag);
    ASSERT_NE(e, nullptr) << ObjectKindNumber(o.Type);
    EXPECT_EQ(e->Caption, QStringLiteral("Марка масла"));
    EXPECT_EQ(e->Kind, o.Kind);
    EXPECT_EQ(e->Pick, (QStringList{"Справочник_марок_масла", "Код_марки_масла", "Описание"}));
  }
  // A substation: its type and Unom, no further entries.
  EXPECT_EQ(Tags(CommonSection(potSubStation)), (V{-1, 0, 289, 163}));
  EXPECT_EQ(Tags(TechnicalSection(potSubStation)), (V{-1, 4}));
  // The split-winding transformer names its windings.
  EXPECT_EQ(Find(TechnicalSection(potTransformerSW), 16)->Caption, QStringLiteral("Схема обмотки НН2"));
  EXPECT_EQ(Find(TechnicalSection(potTransformerSW), 37)->Caption, QStringLiteral("Unom НН1"));
  EXPECT_EQ(Find(TechnicalSection(potTransformer3W), 37)->Caption, QStringLiteral("Unom СН"));
  EXPECT_FALSE(Has(TechnicalSection(potSolidInput), 255));
  // The fourth element of a pick list is its condition. For an entry without one, value(3) gives
  // an empty string, so the check fails cleanly instead of reading past the end.
  EXPECT_EQ(Find(CommonSection(potSupport), 0)->Pick.value(3), QStringLiteral("Код_типа_объекта = 31"));
  EXPECT_EQ(Find(TechnicalSection(potOilCooler), 237)->Pick.value(2), QStringLiteral("Форма"));
}

// Ties the two tables together: a tag added to a section without a reader fails in the first loop,
// a misspelt record or field name in the second. Titles carry -1 and are skipped, having no value
// to read.
TEST(ParamCatalogue, EveryTagHasAReaderAndEveryRecordFieldExists) {
  for (const PowerObjectTypesConstants type : CataloguedTypes())
    for (const auto& section : {CommonSection(type), TechnicalSection(type)})
      for (const TCatalogueEntry& e : section)
        if (e.Tag >= 0) EXPECT_NE(FindValueReader(e.Tag), nullptr) << ObjectKindNumber(type) << " " << e.Tag;
  std::set<int32_t> tags;
  for (const TValueReader& r : ValueReaders()) {
    // The insertion reports false when the tag is already in the set, which is how a second reader
    // for the same tag shows up.
    EXPECT_TRUE(tags.insert(r.Tag).second) << "tag twice: " << r.Tag;
    if (!r.Record) continue;
    const TRecordType* record = FindRecordType(r.Record);
    // The check is fatal because the next one goes through the pointer.
    ASSERT_NE(record, nullptr) << r.Record;
    EXPECT_NE(record->FindField(r.Field), nullptr) << r.Record << "." << r.Field;
  }
  // The tags that cannot be read give nothing; 4 and 134 read their keys.
  for (int32_t tag : {16, 29, 174, 222, 223, 224, 225}) EXPECT_EQ(FindValueReader(tag)->Kind, TValueKind::None);
  // Member is a plain character pointer, so the text has to be compared, not the address.
  EXPECT_STREQ(FindValueReader(4)->Member, "UnomID");
  EXPECT_STREQ(FindValueReader(134)->Member, "OilModelID");
}

TEST(ParamFilter, OperatorsCompareNumbersTextsAndDates) {
  // The rows stand at the edges of the operators. 35 against 35 fails both ftMore and ftLess,
  // which makes the two strict. 35.5 against the text "35" passes ftMore because the text is
  // turned into a number. ftContain lets 1.5 through for "9" since the kind is not ptString. The
  // same empty value fails ftEqual and passes ftNone.
  struct {
    TParamType Kind;
    TFilterType Filter;
    TVariant Value, Operand;
    bool Passes;
  } cases[] = {
      {ptInteger, ftEqual, TVariant(35), TVariant(35), true},
      {ptInteger, ftEqual, TVariant(35), TVariant(36), false},
      {ptInteger, ftMore, TVariant(35), TVariant(35), false},
      {ptInteger, ftLess, TVariant(35), TVariant(35), false},
      {ptInteger, ftMore, TVariant(36), TVariant(35), true},
      {ptDouble, ftLess, TVariant(0.5), TVariant(0.75), true},
      {ptDouble, ftMore, TVariant(0.5), TVariant(0.75), false},
      {ptDate, ftMore, TVariant::Date(45000), TVariant::Date(44000), true},
      {ptDate, ftLess, TVariant::Date(45000), TVariant::Date(45000), false},
      {ptDate, ftEqual, TVariant::Date(45000), TVariant::Date(45000), true},
      // A filter value read from a settings file is text.
      {ptSelectField, ftEqual, TVariant(35), TVariant(QStringLiteral("35")), true},
      {ptDouble, ftMore, TVariant(35.5), TVariant(QStringLiteral("35")), true},
      {ptString, ftContain, TVariant(QStringLiteral("ПС Северная")), TVariant(QStringLiteral("Север")), true},
      {ptString, ftContain, TVariant(QStringLiteral("ПС Северная")), TVariant(QStringLiteral("север")), false},
      {ptDouble, ftContain, TVariant(1.5), TVariant(QStringLiteral("9")), true},
      {ptString, ftEqual, TVariant(QStringLiteral("a")), TVariant(QStringLiteral("a")), true},
      {ptString, ftMore, TVariant(QStringLiteral("b")), TVariant(QStringLiteral("a")), true},
      {ptInteger, ftEqual, TVariant(), TVariant(1), false},
      {ptInteger, ftNone, TVariant(), TVariant(1), true},
  };
  // The operator and kind are printed as numbers and both values as text, so a failing row can be
  // found without a debugger.
  for (const auto& c : cases)
    EXPECT_EQ(PassesFilter(c.Kind, c.Filter, c.Value, c.Operand), c.Passes)
        << int(c.Kind) << " " << int(c.Filter) << " " << c.Value.ToString().toStdString() << " "
        << c.Operand.ToString().toStdString();
}

TEST(ParamList, LookupsAreExactAndStopAtTheEnd) {
  TParamList list;
  // On an empty list the lookups must answer -1 rather than touch an item.
  EXPECT_EQ(list.IndexByName(kCommonTitle, 0), -1);
  EXPECT_EQ(list.IndexByParamType(ptTitle, 0), -1);
  EXPECT_EQ(list.IndexByNameAndType(kCommonTitle, potSubStation), -1);
  auto add = [&list](TParamType kind, const QString& name, PowerObjectTypesConstants type) {
    auto p = std::make_unique<TParam>();
    p->ParamType = kind;
    p->ParamName = name;
    p->ObjType = type;
    return list.Add(std::move(p));
  };
  // The list becomes: 0 the object type, 1 a common title, 2 a text entry, 3 a common title of
  // another type. Having the same title twice lets the start position and the type decide which
  // one is found.
  add(ptObjectType, QStringLiteral("Подстанции"), potSubStation);
  add(ptTitle, kCommonTitle, potSubStation);
  add(ptString, QStringLiteral("Наименование"), potSubStation);
  add(ptTitle, kCommonTitle, potTransformer2W);
  EXPECT_EQ(list.IndexByName(kCommonTitle, 0), 1);
  // The start position itself is included in the search. From 2 the title at 1 is passed over and
  // 3 is found; 4 equals Count(), so nothing is left to search.
  EXPECT_EQ(list.IndexByName(kCommonTitle, 2), 3);
  EXPECT_EQ(list.IndexByName(kCommonTitle, 4), -1);
  EXPECT_EQ(list.IndexByName(QStringLiteral("общая информация"), 0), -1);
  EXPECT_EQ(list.IndexByParamType(ptTitle, 2), 3);
  EXPECT_EQ(list.IndexByParamType(ptTitle, 9), -1);
  EXPECT_EQ(list.IndexByNameAndType(kCommonTitle, potTransformer2W), 3);
  // Removing index 2 moves the second title from 3 to 2, so positions taken earlier no longer
  // hold.
  EXPECT_EQ(list.Remove(&list.Items(2)), 2);
  EXPECT_EQ(list.Count(), 3);
  auto p = std::make_unique<TParam>();
  // The bare pointer is taken before the move, which empties p. It stays valid for as long as the
  // list keeps the entry, even when the entry's index changes.
  TParam* raw = p.get();
  list.Insert(0, std::move(p));
  EXPECT_EQ(list.IndexOf(raw), 0);
  EXPECT_EQ(raw->Tag, -1);
  EXPECT_EQ(raw->OrderID, -1);
  EXPECT_TRUE(raw->ParamValue.IsEmpty());
}

class ParamListOnObjects : public reporttest::TReportTest {};

// Two types are used so that the numbering and the counts are seen to start afresh at a section
// and at a type, not just at the start of the list.
TEST_F(ParamListOnObjects, FillNamesNumbersTheDefaultsOfEachSectionAndCountsThem) {
  TParamList list;
  list.FillNames({potTransformer2W, potSubStation});
  ASSERT_GT(list.Count(), 0);
  EXPECT_EQ(list.Items(0).ParamType, ptObjectType);
  const TObjectTypeSettingPtr setting = GetObjectTypeSetting(potTransformer2W);
  EXPECT_EQ(list.Items(0).ParamName, setting ? setting->ObjectFolderName() : QString());
  for (const PowerObjectTypesConstants type : {potTransformer2W, potSubStation}) {
    for (const QString& title : {kCommonTitle, kTechnicalTitle}) {
      const int32_t at = list.IndexByNameAndType(title, type);
      ASSERT_GE(at, 0);
      const int32_t count = list.Items(at).ParamValue.ToInteger();
      // Starts at 0 for the section. Default flags of yes, no, yes must give the OrderID values 0,
      // -1, 1.
      int32_t next = 0;
      for (int32_t i = at + 1; i <= at + count; ++i) {
        const TParam& p = list.Items(i);
        EXPECT_EQ(p.ObjType, type);
        EXPECT_NE(p.ParamType, ptTitle);
        EXPECT_EQ(p.Checked, p.Default);
        EXPECT_EQ(p.OrderID, p.Default ? next++ : -1) << p.ParamName.toStdString();
      }
      // Together with the loop this proves the title's count exact. Too large a count would run
      // into a title or the next type's entries in the loop; too small a one would leave an
      // ordinary entry at this position.
      const int32_t after = at + count + 1;
      EXPECT_TRUE(after == list.Count() || list.Items(after).ParamType == ptTitle ||
                  list.Items(after).ParamType == ptObjectType);
    }
  }
  // Searching from 0 finds the entry of the type listed first, the two-winding transformer, so the
  // condition expected below is that type's.
  const int32_t name = list.IndexByName(QStringLiteral("Наименование"), 0);
  EXPECT_TRUE(list.Items(name).UseInFilter);
  EXPECT_EQ(list.Items(name).ComboParam.value(3), QStringLiteral("Код_типа_объекта = 61"));
  // Unchecking every entry of a section leaves its title's count at 0.
  const int32_t common = list.IndexByNameAndType(kCommonTitle, potSubStation);
  for (int32_t i = common + 1; i <= common + list.Items(common).ParamValue.ToInteger(); ++i)
    list.Items(i).Checked = false;
  // The recount covers the titles of both types. Only the substation's entries were unchecked, so
  // the transformer's technical title must still show its default checks.
  list.RefreshCheckCount();
  EXPECT_EQ(list.Items(common).FilterValue.ToInteger(), 0);
  const int32_t technical = list.IndexByNameAndType(kTechnicalTitle, potTransformer2W);
  EXPECT_GT(list.Items(technical).FilterValue.ToInteger(), 0);
}

// Creates an object of each listed type and reads it through the catalogue, so a reader naming a
// member that the object's class lacks comes to light here.
TEST_F(ParamListOnObjects, FillValuesReadsEveryCataloguedTypeFromItsMembers) {
  std::vector<PowerObjectTypesConstants> missing;
  for (const PowerObjectTypesConstants type : CataloguedTypes()) {
    SCOPED_TRACE(ObjectKindNumber(type));
    ComPtr<IPowerObject> object;
    // A code without a class may end in an exception or in a null object; both lead to the missing
    // list, which is compared in full at the end.
    try {
      object = FInfo->AddObject(ObjectKindNumber(type));
    } catch (const Exception&) {
    }
    if (!object) {
      missing.push_back(type);
      continue;
    }
    object->SetName(QStringLiteral("Объект %1").arg(ObjectKindNumber(type)));
    TParamList list;
    // With a single type in the list, the search by name from 0 can only find this object's entry.
    list.FillNames({type});
    ASSERT_NO_THROW(list.FillValues(object.get()));
    EXPECT_EQ(list.Items(list.IndexByName(QStringLiteral("Наименование"), 0)).ParamValue.ToString(),
              QStringLiteral("Объект %1").arg(ObjectKindNumber(type)));
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TParam& p = list.Items(i);
      const TValueReader* r = p.Tag >= 0 ? FindValueReader(p.Tag) : nullptr;
      if (!r || r->Kind == TValueKind::None) continue;
      // Records, dotted paths and child counts take more than one property read, so there is no
      // single value of the object to compare them with.
      if (r->Record || QString::fromLatin1(r->Member).contains(u'.') || r->ChildType) continue;
      // The plain members: the value is the object's own, through automation.
      const TVariant own = OleGetProperty(object.As<IDispatch>().get(), QString::fromLatin1(r->Member));
      if (r->Kind == TValueKind::Text)
        EXPECT_EQ(p.ParamValue.ToString(), own.ToString()) << p.Tag;
      else if (r->Kind == TValueKind::Number)
        EXPECT_DOUBLE_EQ(p.ParamValue.ToDouble(), own.ToDouble() * r->Scale) << p.Tag;
      else if (r->Kind == TValueKind::Integer)
        EXPECT_EQ(p.ParamValue.ToInteger(), own.ToInteger()) << p.Tag;
    }
  }
  // Codes the object factory has no class for (the catalogue still lists them).
  EXPECT_EQ(missing, (std::vector<PowerObjectTypesConstants>{kUnnamed14, kUnnamed70}));
}

TEST_F(ParamListOnObjects, ATwoWindingTransformerFillsWithoutTheLowWindingAndFilters) {
  // The 3 given here matches the winding group the transformer takes below.
  dbtest::AddDictionaryRows("DictTrans2WWindingGroups", {3});
  ComPtr<IPowerTransformer> t = FInfo->AddObject(ObjectKindNumber(potTransformer2W)).As<IPowerTransformer>();
  ASSERT_TRUE(t);
  t->SetName(QStringLiteral("Т-1"));
  t->SetSnom(2.5);
  t->SetWindingGroupID(3);
  t->Post();
  // As the wizard meets it: loaded from the database.
  ComPtr<IPowerObject> loaded = FInfo->ObjectByID(t->Id());
  ASSERT_TRUE(loaded);
  TParamList list;
  list.FillNames({potTransformer2W, potSubStation});
  list.FillValues(loaded.get());
  // A caption that is not in the list gives -1, and Items then throws from its bounds check, so a
  // renamed caption ends the test instead of yielding a stray value. The transformer is listed
  // first, so its entries win over the substation's of the same name.
  auto value = [&list](const char* name) { return list.Items(list.IndexByName(QString::fromUtf8(name), 0)).ParamValue; };
  EXPECT_DOUBLE_EQ(value("Мощность ном., МВА").ToDouble(), 2.5);
  EXPECT_EQ(value("Схема обмотки ВН").ToInteger(), 3);
  // The value has to be empty, which differs from a 0: a filter comparison cannot be made with an
  // empty value.
  EXPECT_TRUE(value("Схема обмотки НН").IsEmpty());

  // The filter: on this type's entries only; an object of another type passes.
  list.Filtered = true;
  // The reference remains good across the calls below because FillValues changes entries but
  // neither adds nor removes them.
  TParam& snom = list.Items(list.IndexByName(QStringLiteral("Мощность ном., МВА"), 0));
  snom.Filtered = true;
  snom.FilterType = ftMore;
  // The operand is text, as a settings file would supply it. 2.5 is not more than 2.5, so the
  // object is refused; with ftEqual the same pair is accepted. A changed filter takes effect at
  // the next FillValues.
  snom.FilterValue = TVariant(QStringLiteral("2.5"));
  list.FillValues(t.get());
  EXPECT_FALSE(list.Accepted);
  snom.FilterType = ftEqual;
  list.FillValues(t.get());
  EXPECT_TRUE(list.Accepted);
  // ftEqual with 4 would refuse the transformer, whose 2.5 is still stored in the list. The motor
  // is accepted all the same, which shows that entries of another type are not consulted.
  snom.FilterValue = TVariant(4.0);
  ComPtr<IPowerObject> motor = FInfo->AddObject(ObjectKindNumber(potAsyncMotor));
  list.FillValues(motor.get());
  EXPECT_TRUE(list.Accepted) << "no entry of its type";

  // The motor keeps MW; its kW column shows kW.
  ComPtr<IPowerAsyncMotor> m = motor.As<IPowerAsyncMotor>();
  m->SetPnom(0.25);
  // A new list is needed since the first one holds no motor entries. The 0.25 set above must come
  // out as 250, a thousandfold, while the motor's own property is left alone.
  TParamList motors;
  motors.FillNames({potAsyncMotor});
  motors.FillValues(motor.get());
  EXPECT_DOUBLE_EQ(motors.Items(motors.IndexByName(QStringLiteral("Номинальная мощность, кВт"), 0)).ParamValue.ToDouble(),
                   250);
}

}  // namespace
}  // namespace tavex::wizard
