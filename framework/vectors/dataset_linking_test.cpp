#include "framework/vectors/dataset_linking.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <map>

#include "framework/databrowser/browser.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/databrowser/record_picker.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/dataset_links.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/compositions/composition_page.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/layer_dataset_twin.h"
#include "framework/figures/figure.h"
#include "framework/figures/figure_automation.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_fixture.h"

namespace tavex::vectortest {
namespace dataset_linking_test {

// Links resolved through the documents the test hands them.
class TDocLinks : public TDatasetLinks {
 public:
  void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override { L = Documents; }
  using TDatasetLinks::GetAvailableInterfaces;
  std::vector<TDatabaseInterface*> Documents;
};

// A shapefile layer whose figures carry a writable key "Key" (null until set).
class TKeyLayer : public TShapeFileLayer {
 public:
  TKeyLayer(TCompositionPage* APage, TFolderLayer* AParent) : TShapeFileLayer(APage, AParent) {}
  std::map<int, QVariant> Keys;
  TDocLinks Links;
  TDatasetLinks* GetDatasetLinks() override { return &Links; }
  void CreateDatasetFields(TLayerDataset& D, int32_t K) override {
    TVectorLayer::CreateDatasetFields(D, K);
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Key"), ftInteger, 0));
  }
  bool GetStandardFieldValue(int32_t Field, TFigure* F, QVariant* Value) override {
    if (Field < StandardFigureFieldCount) return TVectorLayer::GetStandardFieldValue(Field, F, Value);
    if (Field > StandardFigureFieldCount) return false;
    if (Value) *Value = Keys.count(F->Index()) ? Keys[F->Index()] : QVariant();
    return true;
  }
  bool SetStandardFieldValue(int32_t Field, TFigure* F, const QVariant& Value) override {
    if (Field != StandardFigureFieldCount) return TVectorLayer::SetStandardFieldValue(Field, F, Value);
    bool Ok = false;
    const qlonglong N = Value.toLongLong(&Ok);
    Keys[F->Index()] = Ok ? QVariant(N) : QVariant();
    return true;
  }
};

void Exec(const QString& Sql) {
  QSqlQuery Q(testing::Database());
  ASSERT_TRUE(Q.exec(Sql)) << Q.lastError().text().toStdString();
}

QVariantList Column(const QString& Sql) {
  QSqlQuery Q(testing::Database());
  EXPECT_TRUE(Q.exec(Sql)) << Q.lastError().text().toStdString();
  QVariantList Values;
  while (Q.next()) Values << Q.value(0);
  return Values;
}

// One user: a document with a connection of its own, a map with one layer of
// four squares and a layer dataset over them.
struct TUser {
  explicit TUser(const QString& Table, const QString& Name = QStringLiteral("Опоры")) {
    Db = static_cast<TLinkedADODatabase*>(Doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    Db->SetLoginPrompt(false);
    Db->SetWritesAllowed(true);  // the user lets the document write its rows
    Db->SetConnectionString(testing::AdoConnectionString());
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TKeyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(5, false);
    for (int i = 0; i < 4; ++i)
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
          ->SetAllPoints(TModelPointDynArray{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    Layer->SetShapeFile(std::move(File));
    Layer->Links.Documents = {&Doc};
    AddLink(Table, Name);
    D.SetLayer(Layer);
  }
  ~TUser() { D.SetLayer(nullptr); }
  TDatasetLink* AddLink(const QString& Table, const QString& Name, TDatasetLinkAddMode Mode = damMaster,
                        const QString& Master = QStringLiteral("Key"), const QString& Detail = QStringLiteral("id")) {
    auto* Item = static_cast<TLinkedADOTable*>(Db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    Item->SetTableName(Table);
    Item->SetName(Name);
    TDatasetLink* Link = Layer->Links.Add();
    Link->SetDatasetID(Item->ID());
    Link->SetMasterFields(Master);
    Link->SetDetailFields(Detail);
    Link->SetAddMode(Mode);
    return Link;
  }
  // Moves to figure I.
  void At(int I) { D.SetFigure(Layer->GetDefIDFigure(0, I)); }
  QVariant Key(int I) { return Layer->Keys.count(I) ? Layer->Keys[I] : QVariant(); }

  TDatabaseInterface Doc;
  TLinkedADODatabase* Db = nullptr;
  std::unique_ptr<TVectorComposition> Composition;
  TKeyLayer* Layer = nullptr;
  TLayerDataset D;
};

class DatasetLinking : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
  }
  void SetUp() override { StartRenderers(); }
  void TearDown() override { StopRenderers(); }
};

TEST_F(DatasetLinking, LinkedFieldsShowTheDetailRecordOfEachFigure) {
  Exec("CREATE TABLE poles (id int PRIMARY KEY, name text, height float)");
  Exec("INSERT INTO poles VALUES (0, 'нулевая', 1), (1, 'a', 10), (2, 'b', 20)");
  Exec("CREATE TABLE towers (id int PRIMARY KEY, name text)");
  Exec("INSERT INTO towers VALUES (1, 't1')");
  Exec("CREATE TABLE masts (code int PRIMARY KEY, name text)");
  TUser U("poles");
  U.AddLink("towers", "Башни");
  U.AddLink("masts", "Мачты", damMaster, "Key", "code");
  // Key lists of different lengths: the link gives no fields.
  U.AddLink("towers", "Без полей", damMaster, "Key", "id;name");
  // A detail field that does not exist: the same.
  U.AddLink("towers", "Нет поля", damMaster, "Key", "nope");
  U.Layer->Keys = {{0, 1}, {1, 2}, {2, 0}, {3, 5}};
  U.D.Open();

  const int Own = StandardFigureFieldCount + 1;
  ASSERT_EQ(U.D.LinkingCount(), 3);
  ASSERT_EQ(U.D.FieldCount(), Own + 3 + 2 + 2);
  EXPECT_EQ(U.D.MainFieldCount(), Own);
  QStringList Names;
  for (int i = Own; i < U.D.FieldCount(); ++i) Names << U.D.Fields(i).FieldName();
  EXPECT_EQ(Names, (QStringList{"id", "name", "height", "id_", "name_", "code", "name__"}));
  EXPECT_EQ(U.D.Fields(Own + 4).Origin(), "name");
  EXPECT_EQ(U.D.FieldLinkStatus(0), dlsLinked) << "a field of the layer";

  struct TCase {
    int Figure;
    QVariant Name, Height, Tower;
    TDatasetLinkingStatus Status;
  };
  const TCase Cases[] = {
      {0, "a", 10.0, "t1", dlsLinked},
      {1, "b", 20.0, QVariant(), dlsLinked},
      {2, QVariant(), QVariant(), QVariant(), dlsNoLink},  // key 0 is no link, though a record 0 exists
      {3, QVariant(), QVariant(), QVariant(), dlsNoLink},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Figure);
    U.At(C.Figure);
    EXPECT_EQ(U.D.FieldByName("name").Value(), C.Name);
    EXPECT_EQ(U.D.FieldByName("height").Value(), C.Height);
    EXPECT_EQ(U.D.FieldByName("name_").Value(), C.Tower);
    EXPECT_EQ(U.D.FieldLinkStatus(U.D.FieldByName("name").Index()), C.Status);
    EXPECT_EQ(U.D.FieldLinked(U.D.FieldByName("height").Index()), C.Status == dlsLinked);
  }
  // A grid reads rows without moving; each row finds its own record.
  EXPECT_EQ(U.D.RowValue(2, U.D.FieldByName("name").Index()), QVariant("b"));
  EXPECT_EQ(U.D.RowValue(1, U.D.FieldByName("name").Index()), QVariant("a"));
  // The key written through the dataset finds the other record at once.
  U.At(3);
  U.D.Edit();
  U.D.FieldByName("Key").SetValue(2);
  EXPECT_EQ(U.D.FieldByName("name").Value(), QVariant("b"));
  U.D.Post();
  // The link group: a caption per link, then the detail's items.
  EXPECT_NE(U.D.BrowserItems()->FindBrowserItemByDisplayName("Башни"), nullptr);

  // Closing a detail closes the layer dataset.
  U.D.Linkings(1)->DetailDataset()->Close();
  EXPECT_FALSE(U.D.Active());
  U.D.Open();
  EXPECT_EQ(U.D.LinkingCount(), 3) << "reopened with fresh detail datasets";
}

TEST_F(DatasetLinking, WritesPostToTheDetailAndANewRecordNeedsTheWholeKey) {
  Exec("CREATE TABLE wires (id int PRIMARY KEY, name text, len float CHECK (len >= 0))");
  Exec("INSERT INTO wires VALUES (1, 'w1', 5)");
  TUser U("wires", "Провода");
  U.Layer->Keys = {{0, 1}, {1, 7}};
  U.D.Open();

  // An existing record is edited; nothing reaches the table before the post.
  U.At(0);
  U.D.Edit();
  U.D.FieldByName("name").SetValue("w1b");
  EXPECT_EQ(U.D.FieldByName("name").Value(), QVariant("w1b"));
  EXPECT_EQ(Column("SELECT name FROM wires WHERE id = 1"), QVariantList{"w1"});
  U.D.Post();
  EXPECT_EQ(Column("SELECT name FROM wires WHERE id = 1"), QVariantList{"w1b"});

  // No record for key 7: a new one with the master's key.
  U.At(1);
  U.D.Edit();
  EXPECT_EQ(U.D.FieldLinkStatus(U.D.FieldByName("name").Index()), dlsNoLink);
  U.D.FieldByName("name").SetValue("w7");
  EXPECT_EQ(U.D.FieldLinkStatus(U.D.FieldByName("name").Index()), dlsNew);
  U.D.Post();
  EXPECT_EQ(Column("SELECT name FROM wires WHERE id = 7"), QVariantList{"w7"});
  EXPECT_EQ(U.D.FieldLinkStatus(U.D.FieldByName("name").Index()), dlsLinked);

  // Without a key (null, then 0) nothing is prepared and nothing written.
  for (const QVariant& Key : {QVariant(), QVariant(0)}) {
    U.Layer->Keys[2] = Key;
    U.At(2);
    U.D.Edit();
    U.D.FieldByName("name").SetValue("lost");
    // Back to "not looked up": the next read finds no record again.
    EXPECT_EQ(U.D.FieldLinkStatus(U.D.FieldByName("name").Index()), dlsNoLink);
    EXPECT_TRUE(U.D.FieldByName("name").IsNull());
    U.D.Post();
  }
  EXPECT_EQ(Column("SELECT count(*) FROM wires"), QVariantList{2});

  // A post the database refuses reaches the caller; the values stay for
  // another try, and the record stays in edit.
  U.At(0);
  U.D.Edit();
  U.D.FieldByName("len").SetValue(-1.0);
  U.D.FieldByName("name").SetValue("retry");
  try {
    U.D.Post();
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_TRUE(E.Message().startsWith("Ошибка обновления связанного набора данных \"Провода\":\r\r"))
        << E.Message().toStdString();
  }
  EXPECT_EQ(U.D.State(), dsEdit);
  EXPECT_EQ(U.D.FieldByName("name").Value(), QVariant("retry"));
  U.D.FieldByName("len").SetValue(2.5);
  U.D.Post();
  EXPECT_EQ(Column("SELECT name || ':' || len FROM wires WHERE id = 1"), QVariantList{"retry:2.5"});

  // Cancel drops what was edited.
  U.D.Edit();
  U.D.FieldByName("name").SetValue("gone");
  U.D.Cancel();
  EXPECT_EQ(U.D.FieldByName("name").Value(), QVariant("retry"));
}

TEST_F(DatasetLinking, NumberedKeysAreTakenAtPostSoTwoUsersNeverShareOne) {
  Exec("CREATE TABLE cells (id int PRIMARY KEY, name text)");
  TUser A("cells"), B("cells");
  for (TUser* U : {&A, &B}) {
    U->Layer->Links.Links(0)->SetAddMode(damAutoinc);
    U->D.Open();
    U->At(0);
    U->D.Edit();
    U->D.FieldByName("name").SetValue(U == &A ? "a" : "b");
    EXPECT_EQ(U->D.FieldLinkStatus(U->D.FieldByName("name").Index()), dlsNew);
  }
  // Both read an empty table; the first takes 1, the second finds 1 taken.
  A.D.Post();
  B.D.Post();
  EXPECT_EQ(A.Key(0), QVariant(1));
  EXPECT_EQ(B.Key(0), QVariant(2));
  EXPECT_EQ(Column("SELECT id || name FROM cells ORDER BY id"), (QVariantList{"1a", "2b"}));
  B.At(0);
  EXPECT_EQ(B.D.FieldByName("name").Value(), QVariant("b"));
}

TEST_F(DatasetLinking, TheLinkMenuSetsChangesAndBreaksLinks) {
  Exec("CREATE TABLE lamps (id int PRIMARY KEY, name text)");
  Exec("INSERT INTO lamps VALUES (1, 'l1'), (2, 'l2'), (3, 'l3')");
  TUser U("lamps", "Светильники");
  U.Layer->Keys = {{0, 1}};
  U.D.Open();
  U.At(1);
  ui::ScriptedAnswers Answers;
  // Unlinked: "Установить связь..." shows, breaking is disabled; the picker
  // chooses the third record.
  Answers.AnswerMenu("Установить связь...");
  Answers.AnswerDialog([](QDialog& Dialog) {
    auto& Form = static_cast<TLinkedDatasetForm&>(Dialog);
    Form.Browser->DBGrid()->setCurrentIndex(Form.Browser->DBGrid()->model()->index(2, 0));
    return int(ui::mrOk);
  });
  U.D.LinkButtonClick(nullptr, QRect(10, 10, 20, 20), nullptr, 0);
  ASSERT_GE(Answers.Questions().size(), 1);
  EXPECT_EQ(Answers.Questions()[0].Items,
            (QStringList{"Установить связь...", "-", "[Разорвать связь]"}));
  EXPECT_EQ(U.Key(1), QVariant(3));
  EXPECT_EQ(U.D.FieldByName("name").Value(), QVariant("l3"));
  U.D.Post();

  // Linked: "Изменить связь..." and an enabled "Разорвать связь".
  Answers.AnswerMenu("");
  U.D.LinkButtonClick(nullptr, QRect(), nullptr, 0);
  EXPECT_EQ(Answers.Questions().last().Items, (QStringList{"Изменить связь...", "-", "Разорвать связь"}));

  // "Отмена" changes nothing; "Разорвать" clears the key only; "Удалить"
  // also deletes the linked record.
  QString Caption;
  Answers.AnswerDialog([&](QDialog& Dialog) {
    Caption = Dialog.windowTitle();
    return int(ui::mrCancel);
  });
  U.D.BreakLinkClick(U.D.Linkings(0));
  EXPECT_EQ(Caption, "Разрыв связи с \"Светильники\"");
  EXPECT_EQ(U.Key(1), QVariant(3));
  Answers.AnswerDialog(ui::mrYes);
  U.D.BreakLinkClick(U.D.Linkings(0));
  U.D.Post();
  EXPECT_TRUE(U.Key(1).isNull());
  EXPECT_EQ(Column("SELECT count(*) FROM lamps"), QVariantList{3});
  U.At(0);
  Answers.AnswerDialog(ui::mrNo);
  U.D.BreakLinkClick(U.D.Linkings(0));
  U.D.Post();
  EXPECT_TRUE(U.Key(0).isNull());
  EXPECT_EQ(Column("SELECT id FROM lamps ORDER BY id"), (QVariantList{2, 3}));
  // Without a linked record "Удалить" deletes nothing.
  Answers.AnswerDialog(ui::mrNo);
  U.D.BreakLinkClick(U.D.Linkings(0));
  U.D.Post();
  EXPECT_EQ(Column("SELECT count(*) FROM lamps"), QVariantList{2});
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join('\n').toStdString();
}

TEST_F(DatasetLinking, TheLayerDatasetTwinByName) {
  Exec("CREATE TABLE bays (id int PRIMARY KEY, name text)");
  Exec("INSERT INTO bays VALUES (1, 'b1')");
  TUser U("bays");
  U.Layer->Keys = {{0, 1}};
  U.D.Open();
  ComPtr<ILayerDataset> Twin = LayerDatasetCom(&U.D);
  EXPECT_EQ(Twin.get(), LayerDatasetCom(&U.D).get());
  IDispatch* Disp = static_cast<IDispatch*>(Twin.get());
  const auto Call = [&](const char* Name, uint16_t Flags, const TVariantArgs& Args, QString* Error = nullptr) {
    TDispID Id = DISPID_UNKNOWN;
    EXPECT_FALSE(Failed(Disp->GetIDsOfNames(QString::fromLatin1(Name), &Id))) << Name;
    TVariant R;
    TExcepInfo Excep;
    const HRESULT Hr = Disp->Invoke(Id, Flags, Args, &R, &Excep);
    if (Error)
      *Error = Failed(Hr) ? Excep.Description : QString();
    else
      EXPECT_FALSE(Failed(Hr)) << Name << ": " << Excep.Description.toStdString();
    return R;
  };
  const int Name = U.D.FieldByName("name").Index();
  // The dataset members and the layer dataset's own, in one table.
  EXPECT_EQ(Call("RecordCount", DISPATCH_PROPERTYGET, {}).ToInteger(), 4);
  EXPECT_EQ(Call("MainFieldCount", DISPATCH_PROPERTYGET, {}).ToInteger(), StandardFigureFieldCount + 1);
  EXPECT_EQ(Call("FieldLinkStatus", DISPATCH_PROPERTYGET, {TVariant(Name)}).ToInteger(), int(dlsLinked));
  EXPECT_TRUE(Call("FieldLinked", DISPATCH_PROPERTYGET, {TVariant(Name)}).ToBoolean());
  U.At(1);
  EXPECT_EQ(Call("FieldLinkStatus", DISPATCH_PROPERTYGET, {TVariant(Name)}).ToInteger(), int(dlsNoLink));
  EXPECT_EQ(Twin->Figure().get(), U.Layer->GetDefIDFigure(0, 1)->Com().get());
  // Mode and DefId change only on a closed dataset.
  for (const char* Member : {"Mode", "DefId"}) {
    QString Error;
    Call(Member, DISPATCH_PROPERTYPUT, {TVariant(1)}, &Error);
    EXPECT_EQ(Error, "Набор данных слоя должен быть закрыт") << Member;
  }
  // The figure alone: one record.
  Call("AloneFigure", DISPATCH_PROPERTYPUT, {TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(U.Layer->GetDefIDFigure(0, 0)->Com().get())))});
  EXPECT_EQ(U.D.RecordCount(), 1);

  // A twin a script makes owns a closed dataset of its own.
  RegisterLayerDatasetClass();
  ComPtr<TCLayerDataset> Own = MakeComObject<TCLayerDataset>();
  ASSERT_NE(Own->LayerDataset(), nullptr);
  EXPECT_TRUE(Own->OwnComponent());
  EXPECT_FALSE(Own->LayerDataset()->Active());
  Own->SetMode(ldmStructure);
  EXPECT_EQ(Own->LayerDataset()->Mode(), ldmStructure);
  Own->LayerDataset()->SetLayer(U.Layer);
  Own->Open();
  EXPECT_EQ(Own->RecordCount(), 0);
  EXPECT_GT(Own->FieldCount(), StandardFigureFieldCount);

  // Once the dataset is gone the twin answers neutral values.
  U.D.SetLayer(nullptr);
  {
    auto* Gone = new TLayerDataset();
    ComPtr<ILayerDataset> Short = LayerDatasetCom(Gone);
    delete Gone;
    EXPECT_EQ(Short->DefId(), -1);
    EXPECT_TRUE(Short->NoLinks());
    EXPECT_EQ(Short->MainFieldCount(), 0);
  }
}

}  // namespace dataset_linking_test
}  // namespace tavex::vectortest
