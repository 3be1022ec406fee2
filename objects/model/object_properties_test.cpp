// Property-tree editing of network objects and of their owner and user sets,
// against the test database, with the inspector made under the offscreen
// platform.
#include "objects/model/object_properties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/inspector/property_tree.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "objects/model/power_object.h"
#include "objects/model/test_support.h"
#include "objects/parties/entity_set.h"
#include "objects/parties/property_handles.h"
#include "platform/automation/handles.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Loads plain network objects by id; the value picker answers from a queue.
class TTreeInfoSystem : public objtest::TKindInfoSystem {
 public:
  int32_t SelectDictValue(PowerDictionaryConstants DictType, const QString& DlgTitle) override {
    Picks.append({int32_t(DictType), DlgTitle});
    return Answers.isEmpty() ? -1 : Answers.takeFirst();
  }
  QList<int32_t> Answers;
  QList<QPair<int32_t, QString>> Picks;
};

TPowerObject* Impl(const ComPtr<IPowerObject>& o) { return dynamic_cast<TPowerObject*>(o.get()); }

class ObjectPropertiesTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    for (const char* sql : {
             "INSERT INTO OwnershipForms (ID, Description) VALUES (1, 'Собственность'), (2, 'Аренда'), "
             "(3, 'Хозяйственное ведение')",
             "INSERT INTO UsageForms (ID, Description) VALUES (1, 'Обслуживание')",
             "INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (12, false), (15, true), (20, false)",
             "INSERT INTO Организация (Код_организации, Наименование) VALUES (12, 'ООО Ромашка'), (20, 'АО Сети')",
             "INSERT INTO Individuals (IndividualID, Name) VALUES (15, 'Иванов И. И.')",
             "INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (1, 'Ввод', 2)",
         })
      Exec(QString::fromUtf8(sql));
  }
  std::vector<const char*> ClearedTables() const override {
    return {"PowerObjectOwners", "PowerObjectUsers", "Работа", "Архив_изменений", "Объект"};
  }
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.path()));
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Info = MakeComObject<TTreeInfoSystem>();
    // Parent owned by 12 (form 1) and 15 (form 2); child and grandchild inherit.
    Parent = Row(0);
    Child = Row(Parent);
    Grandchild = Row(Child);
    Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES "
                 "(%1, 12, 1), (%1, 15, 2)")
             .arg(Parent));
  }
  void TearDown() override {
    Info.reset();
    DictInfoList().clear();
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    TObjectsTest::TearDown();
  }
  // A network object below Owner (none for 0), numbered 1, with an inventory
  // number made of its id.
  static int Row(int owner) {
    const int id = ObjectRow(potSupport, owner, QString(), 1);
    Exec(QString("UPDATE Объект SET Инвентарный_номер = 'ИН-%1' WHERE Код_объекта = %1").arg(id));
    return id;
  }
  QString OwnList(int object) {
    QSqlQuery q(testing::Database());
    q.exec(QString("SELECT LegalEntityID, coalesce(OwnershipFormID, 0) FROM PowerObjectOwners WHERE PowerObjectID = "
                   "%1 ORDER BY 2, 1")
               .arg(object));
    QStringList r;
    while (q.next()) r << q.value(0).toString() + "/" + q.value(1).toString();
    return r.join(' ');
  }
  // The object's group in a list of its own: the group row the caller makes,
  // filled by the object.
  TProperty* FillGroup(TProperties& List, const ComPtr<IPowerObject>& o) {
    List.Clear();
    List.AddLabel("Объект", {1, ObjectPropertyGroupId(), 0});
    Impl(o)->FillPropertyGroup(&List, 0);
    return List.GetItem(0);
  }
  static QStringList Names(TProperties* List) {
    QStringList r;
    for (int i = 0; i < List->Count(); ++i) r << List->GetItem(i)->Name();
    return r;
  }
  static TProperty* OwnersLabel(TProperty* Group) {
    return Group->SubProperties()->Find(ObjectPropertyOwnerId(), ObjectPropertyGroupId(), oprOwners, 0);
  }
  static TPropertyButton* Button(TProperty* Row, const QString& Caption) {
    for (int i = 0; i < Row->ActionCount(); ++i)
      if (auto* b = dynamic_cast<TPropertyButton*>(Row->GetAction(i)); b && b->Caption == Caption) return b;
    return nullptr;
  }
  static TPropertyMenu* Menu(TProperty* Row) {
    for (int i = 0; i < Row->ActionCount(); ++i)
      if (auto* m = dynamic_cast<TPropertyMenu*>(Row->GetAction(i))) return m;
    return nullptr;
  }
  // Presses a button as the tree does; true when it asks for the change report.
  static bool Press(TProperty* Row, const QString& Caption) {
    TPropertyButton* b = Button(Row, Caption);
    EXPECT_TRUE(b) << Caption.toStdString();
    if (!b) return false;
    bool force = false;
    b->OnClick(TPropertyButtonClickData{Row, {}}, force);
    return force;
  }

  QTemporaryDir FDir;
  QByteArray FOldRegistry;
  ComPtr<TTreeInfoSystem> Info;
  int Parent = 0, Child = 0, Grandchild = 0;
};

TEST_F(ObjectPropertiesTest, InspectorShowsTheGroupRowsOfStoredAndNewObjects) {
  // Commissioning accepted on 2024-05-17 for the parent only.
  Exec(QString("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Является_принятой, "
               "Дата_окончания_по_факту) VALUES (1, %1, 1, true, '2024-05-17')")
           .arg(Parent));
  ComPtr<IPowerObject> parent = Info->ObjectByID(Parent);
  TPropertyTree tree;
  tree.resize(420, 300);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  TTreeProperties* p = tree.Properties();
  p->BeginUpdate();
  TProperty* group = FillGroup(*p, parent);
  p->EndUpdate(false);
  EXPECT_EQ(Names(group->SubProperties()),
            (QStringList{"Инвентарный номер", "Дата ввода в эксплуатацию", "Принадлежит", "Обслуживается"}));
  auto* number = dynamic_cast<TPropertyText*>(group->SubProperties()->GetItem(0));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->Text(), QString("ИН-%1").arg(Parent));
  EXPECT_FALSE(number->Interactive);
  EXPECT_FALSE(number->ReadOnly());
  auto* date = dynamic_cast<TPropertyDateTime*>(group->SubProperties()->GetItem(1));
  ASSERT_TRUE(date);
  EXPECT_TRUE(date->ReadOnly());
  EXPECT_FALSE(date->None());
  EXPECT_EQ(QDate(1899, 12, 30).addDays(qint64(date->DateTime())), QDate(2024, 5, 17));
  for (int i = 0; i < 4; ++i) {
    const TProperty* row = group->SubProperties()->GetItem(i);
    EXPECT_EQ(row->Ids(), (TPropertyIds{ObjectPropertyOwnerId(), ObjectPropertyGroupId(), i < 2 ? 10 + 2 * i : 18 + i}));
    EXPECT_TRUE(tree.NodeOf(row)) << "every row has its node";
  }
  tree.expandAll();
  QApplication::processEvents();
  const QImage shot = tree.grab().toImage();
  const QString png = FDir.filePath("object_group.png");
  ASSERT_TRUE(shot.save(png));
  QImage back(png);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), shot.size());
  // The rows are painted: the upper part of the window is not one colour.
  QSet<QRgb> colours;
  for (int y = 0; y < back.height() / 2; y += 2)
    for (int x = 0; x < back.width(); x += 3) colours.insert(back.pixel(x, y));
  EXPECT_GT(colours.size(), 3);

  // A child without commissioning works: the date row is empty.
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  TRootProperties list;
  group = FillGroup(list, child);
  ASSERT_EQ(group->SubProperties()->Count(), 4);
  EXPECT_TRUE(dynamic_cast<TPropertyDateTime*>(group->SubProperties()->GetItem(1))->None());

  // A new object shows the first two rows only; another group gets nothing.
  ComPtr<TPowerObject> fresh = MakeComObject<TPowerObject>();
  fresh->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  group = FillGroup(list, ComPtr<IPowerObject>(fresh.get()));
  EXPECT_EQ(Names(group->SubProperties()), (QStringList{"Инвентарный номер", "Дата ввода в эксплуатацию"}));
  // The same through the plain interface outside callers ask for.
  IPropertyTreeObject* plain = nullptr;
  ASSERT_EQ(fresh->QueryInterface(IPropertyTreeObject::IID, reinterpret_cast<void**>(&plain)), S_OK);
  list.Clear();
  list.AddLabel("Объект", {1, ObjectPropertyGroupId(), 0});
  plain->FillPropertyGroup(&list, 0);
  EXPECT_EQ(list.GetItem(0)->SubProperties()->Count(), 2);
  EXPECT_TRUE(plain->SetProperty(list.GetItem(0)->SubProperties()->GetItem(0), false));
  plain->Release();
  TRootProperties other;
  fresh->GetProperties(&other, ObjectPropertyGroupId() + 1);
  EXPECT_EQ(other.Count(), 0);
  // Without a group row there is nothing to fill.
  other.AddLabel("Другое", {1, 2, 0});
  fresh->FillPropertyGroup(&other, 0);
  EXPECT_FALSE(other.GetItem(0)->HasSubProperties() && other.GetItem(0)->SubProperties()->Count() > 0);
}

TEST_F(ObjectPropertiesTest, InspectorEditsOfTheInventoryNumberAreStored) {
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  ASSERT_FALSE(child->Modified());
  TPropertyTree tree;
  tree.resize(400, 300);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  QList<bool> answers;
  tree.OnPropertyChange = [&](QObject*, TProperty* Prop, bool StateClicked) {
    answers << Impl(child)->SetProperty(Prop, StateClicked);
  };
  TTreeProperties* p = tree.Properties();
  p->BeginUpdate();
  TProperty* group = FillGroup(*p, child);
  p->EndUpdate(false);
  // The same text still counts as an edit.
  TProperty* number = group->SubProperties()->GetItem(0);
  number->Changed(false);
  QApplication::processEvents();
  ASSERT_EQ(answers, (QList<bool>{true}));
  EXPECT_TRUE(child->Modified());
  dynamic_cast<TPropertyText*>(number)->SetText("ИН-новый");
  number->Changed(false);
  QApplication::processEvents();
  child->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1 AND Инвентарный_номер = 'ИН-новый'")
                       .arg(Child)),
            1);
  EXPECT_FALSE(child->Modified());

  // The date row and rows of other families are not the object's to take.
  TProperty* date = group->SubProperties()->GetItem(1);
  EXPECT_FALSE(Impl(child)->SetProperty(date, false));
  EXPECT_FALSE(child->Modified());
  TRootProperties list;
  TPropertyText* foreign = list.AddText("Инвентарный номер", "x", {ObjectPropertyOwnerId() + 1, ObjectPropertyGroupId(), 10});
  EXPECT_FALSE(Impl(child)->SetProperty(foreign, false));
  EXPECT_FALSE(child->Modified());

  // Automation callers pass handles of the table; anything else fails.
  const TPropertyHandle handle(static_cast<TProperty*>(foreign));
  EXPECT_FALSE(child->SetPropertyCOM(handle.Value(), false));
  const TPropertyHandle listHandle(&list);
  EXPECT_THROW(child->SetPropertyCOM(listHandle.Value(), false), EInvalidHandle) << "a list is not a row";
  EXPECT_THROW(child->SetPropertyCOM(uint32_t(reinterpret_cast<quintptr>(foreign)), false), EInvalidHandle);
  EXPECT_THROW(child->GetPropertiesCOM(handle.Value(), ObjectPropertyGroupId()), EInvalidHandle);
  TRootProperties filled;
  const TPropertyHandle filledHandle(&filled);
  child->GetPropertiesCOM(filledHandle.Value(), ObjectPropertyGroupId());
  EXPECT_EQ(filled.Count(), 4);
}

TEST_F(ObjectPropertiesTest, InheritedOwnersAreGreyGreenAndLocked) {
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  TRootProperties list;
  TProperty* label = OwnersLabel(FillGroup(list, child));
  ASSERT_TRUE(label);
  // The label: "Скопировать", the hidden form menu, "Заменить", "Наследовать".
  QStringList visible;
  for (int i = 0; i < label->ActionCount(); ++i)
    if (auto* b = dynamic_cast<TPropertyButton*>(label->GetAction(i)); b && b->Visible()) visible << b->Caption;
  EXPECT_EQ(visible, (QStringList{"Скопировать", "Заменить", "Наследовать"}));
  ASSERT_TRUE(Menu(label));
  EXPECT_FALSE(Menu(label)->Visible());
  // Two owners and one empty row for the third form, each read-only.
  TProperties* rows = label->SubProperties();
  ASSERT_EQ(rows->Count(), 3);
  EXPECT_EQ(Names(rows), (QStringList{"Собственность", "Аренда", "Хозяйственное ведение"}));
  EXPECT_EQ(rows->GetItem(0)->AsString(), "ООО Ромашка");
  EXPECT_EQ(rows->GetItem(1)->AsString(), "Иванов И. И.");
  for (int i = 0; i < rows->Count(); ++i) {
    TProperty* row = rows->GetItem(i);
    EXPECT_TRUE(row->ReadOnly());
    EXPECT_EQ(row->BackColor(), RGB(192, 220, 192));
    for (int a = 0; a < row->ActionCount(); ++a) EXPECT_FALSE(row->GetAction(a)->Enabled()) << i << "/" << a;
    TPropertyMenu* menu = Menu(row);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->VerbCount(), 2);
    EXPECT_EQ(menu->GetVerb(0)->Tag(), pdOrganization);
    EXPECT_EQ(menu->GetVerb(1)->Tag(), pdIndividual);
    EXPECT_FALSE(menu->GetVerb(0)->Runnable());
  }

  // "Наследовать" answered Cancel changes nothing.
  Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES (%1, 20, 1)")
           .arg(Grandchild));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrCancel);
    EXPECT_FALSE(Press(label, "Наследовать"));
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text, "Заменить списки вниз по иерархии текущим списком?");
  }
  EXPECT_EQ(OwnList(Grandchild), "20/1");
  EXPECT_FALSE(child->Modified());

  // "Скопировать" answered Yes: the list becomes the child's own.
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    EXPECT_TRUE(Press(label, "Скопировать"));
    EXPECT_EQ(answers.Questions()[0].Text, "Собственный список пуст. Скопировать родительский список?");
  }
  EXPECT_TRUE(Impl(child)->SetProperty(label, false)) << "the set reports its change through the object";
  EXPECT_TRUE(child->Modified());
  child->Post();
  EXPECT_EQ(OwnList(Child), "12/1 15/2");
  label = OwnersLabel(FillGroup(list, child));
  EXPECT_FALSE(Button(label, "Скопировать")->Visible());
  EXPECT_TRUE(Menu(label)->Visible());
  EXPECT_EQ(label->SubProperties()->GetItem(0)->BackColor(), clDefault);
}

TEST_F(ObjectPropertiesTest, OwnListIsEditedThroughFormLabelsAndVerbs) {
  Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES "
               "(%1, 12, 1), (%1, 20, 1)")
           .arg(Child));
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  TRootProperties list;
  TProperty* label = OwnersLabel(FillGroup(list, child));
  ASSERT_TRUE(label);
  // Form 1 has two rows: they sit under a label of the form with "+" and "-".
  TProperties* rows = label->SubProperties();
  EXPECT_EQ(Names(rows), (QStringList{"Собственность", "Аренда", "Хозяйственное ведение"}));
  TProperty* form = rows->GetItem(0);
  EXPECT_EQ(form->Id4(), 1);
  ASSERT_EQ(form->SubProperties()->Count(), 2);
  EXPECT_TRUE(Button(form, "+")->Enabled());
  EXPECT_TRUE(Button(form, "-")->Enabled());
  EXPECT_TRUE(Button(form->SubProperties()->GetItem(0), "-")->Enabled());
  EXPECT_FALSE(Button(rows->GetItem(1), "-")->Enabled()) << "an empty row has nothing to delete";
  // The form menu: "<не задано>" and the three forms.
  TPropertyMenu* forms = Menu(label);
  ASSERT_EQ(forms->VerbCount(), 4);
  EXPECT_EQ(forms->GetVerb(0)->Caption(), "<не задано>");
  EXPECT_EQ(forms->GetVerb(3)->Tag(), 3);

  // "+" adds an empty row of the form; pressed again it selects that row.
  EXPECT_TRUE(Press(form, "+"));
  TPowerObjectEntitySet* set = dynamic_cast<TPowerObjectEntitySet*>(child->Owners().get());
  ASSERT_EQ(set->TypeRowCount(1), 3);
  label = OwnersLabel(FillGroup(list, child));
  form = label->SubProperties()->GetItem(0);
  ASSERT_EQ(form->SubProperties()->Count(), 3);
  EXPECT_FALSE(Press(form, "+"));
  EXPECT_EQ(set->TypeRowCount(1), 3);

  // The select verb on the empty row with a scripted pick of organisation 12.
  TProperty* empty = form->SubProperties()->GetItem(2);
  EXPECT_EQ(empty->AsString(), "");
  Info->Answers = {12};
  TPropertyMenu* verbs = Menu(empty);
  verbs->ExecuteVerb(0);
  ASSERT_EQ(Info->Picks.size(), 1);
  EXPECT_EQ(Info->Picks[0], (QPair<int32_t, QString>{pdOrganization, "Выбор значения"}));
  EXPECT_EQ(child->Owners()->IDsToString(), "12, 20, 12");
  // A cancelled pick changes nothing.
  verbs->ExecuteVerb(1);
  EXPECT_EQ(child->Owners()->Count(), 3);
  EXPECT_TRUE(Impl(child)->SetProperty(empty, false));
  child->Post();
  EXPECT_EQ(OwnList(Child), "12/1 12/1 20/1");

  // "-" of the form deletes its rows but one, which stays empty.
  label = OwnersLabel(FillGroup(list, child));
  form = label->SubProperties()->GetItem(0);
  EXPECT_TRUE(Press(form, "-"));
  EXPECT_EQ(set->TypeRowCount(1), 1);
  EXPECT_EQ(child->Owners()->Count(), 0);
  // The form verb of an unused form selects its empty row; of form 0 it adds one.
  label = OwnersLabel(FillGroup(list, child));
  const int rowsBefore = set->RowCount();
  Menu(label)->ExecuteVerb(2);
  EXPECT_EQ(set->RowCount(), rowsBefore);
  Menu(label)->ExecuteVerb(0);
  EXPECT_EQ(set->RowCount(), rowsBefore + 1);
  child->Post();
  EXPECT_EQ(OwnList(Child), "");
}

}  // namespace
}  // namespace tavex
