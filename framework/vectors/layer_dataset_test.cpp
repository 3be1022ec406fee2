/*
 * Tests a vector layer's datasets, calculator, hot links, automation twins and properties dialog
 * on squares whose attribute values follow from the figure's index. The layer class below adds
 * those computed fields, so an expected value can be worked out by hand or produced a second time
 * in SQLite. A fixture builds a composition with one such layer, and the tests fill it with
 * figures, open datasets over it and compare records, fields and messages. Record numbers start at
 * 1 and figure indexes at 0, so record 3 is figure 2. The composition owns the layer, and both
 * must outlive the window that shows them.
 */
#include "framework/vectors/layer_dataset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/layer_twins.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/layer_calculator.h"
#include "framework/vectors/layer_properties_form.h"
#include "framework/vectors/renderer_twin.h"
#include "framework/compositions/layer_gui.h"
#include "framework/streams/property_stream.h"
#include "platform/ui/scripted_answers.h"
#include <QBuffer>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include "platform/automation/variant.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "platform/system/exception.h"

namespace tavex::vectortest {

namespace layer_dataset_test {

// The shapefile layer with attribute fields of its own after the standard
// ones, as concrete layers add them: N (integer), Name (text), V (real, null
// for every fifth figure) and Big (64-bit), made from the figure's index.
class TAttrLayer : public TShapeFileLayer {
 public:
  TAttrLayer(TCompositionPage* APage, TFolderLayer* AParent) : TShapeFileLayer(APage, AParent) {}
  // Turning this on adds one standard field, which moves the layer's own fields up by one. Set it
  // before a dataset creates its fields, since the value lookup below uses the same offset.
  bool ReadOnlySupport = false;
  bool FigureReadOnlySupport() override { return ReadOnlySupport; }
  // Runs through -2 to 4 and repeats after seven figures: figure 3 gives 1, figure 7 gives -2
  // again.
  static qlonglong N(int i) { return i % 7 - 2; }
  // Repeats after 13 figures, so figure 16 has the name of figure 3. The Cyrillic letter also puts
  // non-ASCII text through filters and sorting.
  static QString Name(int i) { return QStringLiteral("ф%1").arg(i % 13); }
  // Steps of a quarter are exact in binary, so comparisons with SQLite's REAL column need no
  // tolerance. Figure 6 gives 1.5, figure 5 gives null.
  static QVariant V(int i) { return i % 5 == 0 ? QVariant() : QVariant(i * 0.25); }
  // Starts at 2^53, where a double can no longer hold each integer. Figure 1 gives 2^53 + 1, which
  // a detour through a double would turn into figure 0's value.
  static qlonglong Big(int i) { return (qlonglong(1) << 53) + i; }
  // Index of the layer's first own field: 11 without read-only support, 12 with it.
  int Standard() { return StandardFigureFieldCount + (ReadOnlySupport ? 1 : 0); }
  void CreateDatasetFields(TLayerDataset& D, int32_t K) override {
    // The base class goes first so that the standard fields take the lowest indexes. The order of
    // the additions below must match the cases in GetStandardFieldValue, which finds a value by
    // position and not by name.
    TVectorLayer::CreateDatasetFields(D, K);
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("N"), ftInteger, 0));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Name"), ftString, 20));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("V"), ftFloat, 0));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Big"), ftLargeint, 0));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Pic"), ftBlob, 0));
  }
  bool GetStandardFieldValue(int32_t Field, TFigure* F, QVariant* Value) override {
    // Indexes below the offset belong to the base class, so the numbering here has to agree with
    // the order of creation.
    if (Field < Standard()) return TVectorLayer::GetStandardFieldValue(Field, F, Value);
    // Five own fields take the offsets 0 to 4. With 11 standard fields the last valid index is 15,
    // and 16 is refused.
    if (Field > Standard() + 4) return false;
    // A null Value only asks whether the field exists. It must be answered before F is used.
    if (!Value) return true;
    const int i = F->Index();
    switch (Field - Standard()) {
      case 0: *Value = N(i); break;
      case 1: *Value = Name(i); break;
      case 2: *Value = V(i); break;
      case 3: *Value = Big(i); break;
      // Reached only for offset 4, the blob field, because larger ones were turned away above.
      default: *Value = QByteArray("pic"); break;
    }
    return true;
  }
};

// Holds the composition, one attribute layer and, when a test asks for it, a window. The layer
// starts without figures, so most tests begin with FillSquares.
class LayerDataset : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderers are started before a composition or layer exists and stopped after both are
    // gone, so TearDown runs in the opposite order.
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TAttrLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  }
  void TearDown() override {
    // The window holds a plain pointer to the composition and has to go first. A test may already
    // have reset the composition itself; a second reset of an empty pointer does nothing.
    Window.reset();
    Composition.reset();
    StopRenderers();
  }
  // Count squares of side 1 at (i mod 40, i div 40), made by ogr2ogr from
  // GeoJSON when it is there, else in memory.
  void FillSquares(int Count) {
    if (!QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) {
      QString Json = QStringLiteral(R"({"type":"FeatureCollection","features":[)");
      for (int i = 0; i < Count; ++i) {
        // The grid step is 2 and the side 1, which leaves a gap of 1 between neighbours. Figure 41
        // starts at X = 2, Y = 2.
        const double X = i % 40 * 2, Y = i / 40 * 2;
        // Chained arg calls fill the lowest marker left: %1 is the comma, empty for the first
        // feature, %2 the index, %3 and %4 the near corner, %5 is Y + 1 and %6 is X + 1. The ring
        // repeats its first point to close itself.
        Json += QStringLiteral(R"(%1{"type":"Feature","properties":{"n":%2},"geometry":{"type":"Polygon","coordinates":[[[%3,%4],[%3,%5],[%6,%5],[%6,%4],[%3,%4]]]}})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(X)
                    .arg(Y)
                    .arg(Y + 1)
                    .arg(X + 1);
      }
      Json += QStringLiteral("]}");
      QFile F(Dir.filePath(QStringLiteral("squares.geojson")));
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
      F.write(Json.toUtf8());
      // Closing writes out the buffered text before the other process opens the file.
      F.close();
      const QString Shp = Dir.filePath(QStringLiteral("squares.shp"));
      // Waits for the converter to end, so the shapefile is complete when it is loaded below. A
      // result other than 0 stops the filling.
      ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"),
                                  {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), Shp, F.fileName()}),
                0);
      Layer->SetShapeFile(TShapeFile::CreateFromFile(Shp));
    } else {
      auto File = TShapeFile::CreateInMemory(5, false);
      for (int i = 0; i < Count; ++i) {
        const double X = i % 40 * 2, Y = i / 40 * 2;
        // Append returns the general shape type, and the points can be set only through the
        // multipart class. The corners run in the same order as in the GeoJSON.
        static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
            ->SetAllPoints(TModelPointDynArray{{X, Y}, {X, Y + 1}, {X + 1, Y + 1}, {X + 1, Y}, {X, Y}});
      }
      Layer->SetShapeFile(std::move(File));
    }
    // Holds both ways of filling to the same count. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(Layer->GetDefIDFigureCount(0), Count);
  }
  // Needed where a test reads figure bounds or paints, because those depend on a window showing
  // the composition.
  void ShowWindow() {
    Window = std::make_unique<TCustomContainer>();
    Window->SetColor(clWhite);
    Window->setGeometry(0, 0, 200, 200);
    Window->SetComposition(Composition.get());
  }
  // Takes the index from 0, so Figure(i) is what record i + 1 shows in an unsorted, unfiltered
  // dataset.
  TFigure* Figure(int i) { return Layer->GetDefIDFigure(0, i); }

  QTemporaryDir Dir;
  std::unique_ptr<TVectorComposition> Composition;
  TAttrLayer* Layer = nullptr;
  // Declared after the composition, so it would also be destroyed before it without TearDown.
  std::unique_ptr<TCustomContainer> Window;
};

TEST_F(LayerDataset, ModesNavigationAndBookmarks) {
  FillSquares(1000);
  TLayerDataset D;
  D.SetLayer(Layer);
  D.SetMode(ldmStructure);
  D.Open();
  // Structure mode gives the fields but no records, and the position is then -1 and not 0.
  EXPECT_EQ(D.RecordCount(), 0);
  EXPECT_EQ(D.RecNo(), -1);
  EXPECT_EQ(D.FieldCount(), StandardFigureFieldCount + 5);
  // The mode and the figure kind can be changed only while the dataset is closed; either call on
  // an open one throws.
  EXPECT_THROW(D.SetMode(ldmAloneFigure), EDatabaseError);
  try {
    D.SetDefId(3);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Набор данных слоя должен быть закрыт");
  }
  D.Close();

  D.SetMode(ldmAloneFigure);
  D.Open();
  EXPECT_EQ(D.RecordCount(), 1000);  // without AloneFigure: every figure
  // Once the alone figure is activated with none set, the list becomes empty instead of showing
  // the whole layer.
  D.ActivateAloneFigure();
  EXPECT_EQ(D.RecordCount(), 0);
  D.Close();

  D.SetMode(ldmLayerFigures);
  D.Open();
  D.SetRecNo(1000);
  EXPECT_EQ(D.GetFigure(), Figure(999));
  // A number outside 1 to RecordCount goes to the first record. Both 0 and 5000 end at record 1,
  // not at the nearest end.
  D.SetRecNo(0);
  EXPECT_EQ(D.GetFigure(), Figure(0));
  D.SetRecNo(5000);
  EXPECT_EQ(D.RecNo(), 1);

  D.SetFigure(Figure(500));
  // The bookmark belongs to a figure, not to a position, so it stops being valid when that figure
  // leaves the dataset.
  const QString Mark = D.Bookmark();
  EXPECT_TRUE(D.BookmarkValid(Mark));
  D.First();
  // The result is 1 because the marked record, number 501, comes after the first one.
  EXPECT_EQ(D.CompareBookmarks(Mark, D.Bookmark()), 1);
  // Takes the figure out of the datasets only. It stays in the layer, which is why Figure(500) can
  // still be used below.
  Layer->RemoveFigureFromDatasets(Figure(500));
  EXPECT_EQ(D.RecordCount(), 999);
  EXPECT_FALSE(D.BookmarkValid(Mark));
  try {
    D.SetBookmark(Mark);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Закладка не найдена");
  }
  // New figures join a dataset of the layer's figures once.
  Layer->AddFiguresToDatasets({Figure(500), Figure(500), Figure(1)});
  // Figure 500 is passed twice but joins once, and figure 1 was there already: 999 + 1 = 1000.
  EXPECT_EQ(D.RecordCount(), 1000);
  // A figure that returns goes to the end, index 999, and not to its old place.
  EXPECT_EQ(D.IndexOfFigure(Figure(500)), 999);

  // The dataset neither adds nor deletes.
  EXPECT_THROW(D.Append(), EAbort);
  EXPECT_THROW(D.Delete(), EAbort);
  EXPECT_EQ(D.RecordCount(), 1000);
  // The refused calls must not leave the dataset in an insert or edit state.
  EXPECT_EQ(D.State(), dsBrowse);
}

TEST_F(LayerDataset, WritesReachTheFigureAtOnceAndControlsSeeThem) {
  FillSquares(10);
  TLayerDataset D;
  D.SetLayer(Layer);
  D.Open();
  TDataSource Source(&D);
  int FieldChanges = 0;
  // The event also comes without a field, for changes that concern no single one. Only those that
  // name a field are counted.
  Source.OnDataChange = [&](TDataSource&, TField* F) {
    if (F) ++FieldChanges;
  };
  // Record 3 is figure 2, the one checked in the lines below.
  D.SetRecNo(3);
  ASSERT_FALSE(Figure(2)->Visible() == false);
  D.Edit();
  D.FieldByName(QStringLiteral("_Visible")).SetAsBoolean(false);
  EXPECT_FALSE(Figure(2)->Visible());  // no post needed
  EXPECT_EQ(FieldChanges, 1);
  // RowValue also counts rows from 1: row 3 shows the value just written to figure 2.
  EXPECT_EQ(D.RowValue(3, D.FieldByName(QStringLiteral("_Visible")).Index()), QVariant(false));
  EXPECT_TRUE(Layer->GetModified());
  // Read-only fields take no value.
  D.FieldByName(QStringLiteral("_DefId")).SetAsInteger(9);
  // The write is dropped without an exception, and the field still shows the figure's kind, 0.
  EXPECT_EQ(D.FieldByName(QStringLiteral("_DefId")).AsInteger(), 0);
  D.Post();
  EXPECT_EQ(D.State(), dsBrowse);
}

TEST_F(LayerDataset, StandardFieldsAndTheFigureField) {
  FillSquares(3);
  for (bool Support : {false, true}) {
    // Set before the dataset opens, since the fields made then depend on it. A new dataset in each
    // pass keeps the two field lists apart.
    Layer->ReadOnlySupport = Support;
    TLayerDataset D;
    D.SetLayer(Layer);
    D.Open();
    const QStringList Labels{"Фигура", "Изображение", "Код фигуры", "Видимость", "Выделение", "Центр по X",
                             "Центр по Y", "Граница слева", "Граница сверху", "Граница справа", "Граница снизу",
                             "Только чтение"};
    const int Count = Support ? 12 : 11;
    // The layer's five own fields count as well, giving 16 without read-only support and 17 with
    // it.
    EXPECT_EQ(D.VirtualFieldOffset(), Count + 5);
    for (int i = 0; i < Count; ++i) {
      EXPECT_EQ(D.Fields(i).DisplayLabel(), Labels[i]);
      // Of the standard fields only the read-only one, index 11, is visible by default.
      EXPECT_EQ(D.Fields(i).Visible(), i == 11) << i;
    }
    EXPECT_EQ(D.FieldByName(QStringLiteral("N")).Index(), Count);
    if (Support) {
      D.SetRecNo(2);
      D.Edit();
      // The write goes through the dataset to figure 1, the figure of record 2.
      D.FieldByName(QStringLiteral("_ReadOnly")).SetAsBoolean(true);
      D.Post();
      EXPECT_TRUE(Figure(1)->ReadOnly());
    }
  }
  // Back to 11 standard fields, which the checks on index 11 at the end rely on.
  Layer->ReadOnlySupport = false;
  TLayerDataset D;
  D.SetLayer(Layer);
  D.Open();
  auto* F = dynamic_cast<TFigureField*>(&D.FieldByName(QStringLiteral("_Figure")));
  ASSERT_NE(F, nullptr);
  D.SetRecNo(2);
  EXPECT_EQ(F->Figure(), Figure(1));
  EXPECT_EQ(F->AsString(), Figure(1)->Caption());
  // A figure has no numeric form, so both number conversions give 0 where the text gives the
  // caption.
  EXPECT_EQ(F->AsInteger(), 0);
  EXPECT_EQ(F->AsFloat(), 0);
  try {
    F->SetSize(5);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Недопустимый размер поля");
  }
  // The bounds only while a window shows the composition.
  EXPECT_TRUE(D.FieldByName(QStringLiteral("_CenterX")).IsNull());
  // The dataset stays open here. The bounds are worked out when the field is read, so they appear
  // without a reopening.
  ShowWindow();
  // Figure 1 spans X from 2 to 3 and Y from 0 to 1, so its centre is at 2.5 and its top at 1.
  EXPECT_DOUBLE_EQ(D.FieldByName(QStringLiteral("_CenterX")).AsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(D.FieldByName(QStringLiteral("_BoxTop")).AsFloat(), 1);
  // Index 11 without read-only support is no standard field.
  QVariant V;
  // The qualified name skips the override in TAttrLayer, for which index 11 would be the field N.
  EXPECT_FALSE(Layer->TVectorLayer::GetStandardFieldValue(11, Figure(0), &V));
  EXPECT_FALSE(V.isValid());
}

TEST_F(LayerDataset, SnapshotIsABmpThatPythonReads) {
  FillSquares(4);
  ShowWindow();
  TLayerDataset D;
  D.SetLayer(Layer);
  D.Open();
  D.SetRecNo(2);
  // A cast to a reference throws if the field has another class, so no null check is needed.
  auto& Field = dynamic_cast<TFigureSnapshotField&>(D.FieldByName(QStringLiteral("_Snapshot")));
  EXPECT_FALSE(Field.IsNull());
  Field.SetMapScale(20);
  // Establishes the starting state; without it the same check after the painting would prove
  // nothing.
  ASSERT_FALSE(Figure(1)->Selected());
  auto Stream = D.CreateBlobStream(Field);
  const QByteArray Blob = Stream->readAll();
  EXPECT_FALSE(Figure(1)->Selected());  // put back after the painting
  // The blob starts with 8 bytes of its own: 1 at offsets 0 and 3, and at offset 4 the length of
  // the rest as a little-endian 32-bit number. The BMP follows.
  ASSERT_GT(Blob.size(), 8);
  EXPECT_EQ(uint8_t(Blob[0]), 1);
  EXPECT_EQ(uint8_t(Blob[3]), 1);
  const qint32 Length = qFromLittleEndian<qint32>(Blob.constData() + 4);
  EXPECT_EQ(Length, Blob.size() - 8);
  const QString Path = Dir.filePath(QStringLiteral("snapshot.bmp"));
  {
    // The inner block closes the file at its end, so the picture is complete on disk before Python
    // opens it.
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Blob.mid(8));
  }
  // The script compares the picture with a white one of the same size and prints the format,
  // width, height and the centre of the box around what differs.
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys; from PIL import Image, ImageChops; im = Image.open(sys.argv[1]); "
                               "b = ImageChops.difference(im.convert('RGB'), Image.new('RGB', im.size, (255, 255, 255)))"
                               ".getbbox(); print(im.format, im.size[0], im.size[1], (b[0] + b[2]) // 2, (b[1] + b[3]) // 2)"),
                Path});
  // -1 waits without a time limit; a program that cannot be started still gives false.
  ASSERT_TRUE(Python.waitForFinished(-1));
  const QString Out = QString::fromUtf8(Python.readAllStandardOutput()).trimmed();
  ASSERT_TRUE(Out.startsWith(QStringLiteral("BMP 128 128"))) << Out.toStdString()
                                                             << Python.readAllStandardError().toStdString();
  // The figure (with its neighbours left and right at equal distance) lies
  // at the middle of the picture.
  const QStringList Parts = Out.split(QLatin1Char(' '));
  ASSERT_EQ(Parts.size(), 5);
  // Half of 128 is 64, and two pixels are allowed for line widths and rounding.
  EXPECT_NEAR(Parts[3].toInt(), 64, 2);
  EXPECT_NEAR(Parts[4].toInt(), 64, 2);
  // Painted selected: the picture differs from one painted as it is.
  Field.SetSelectShape(false);
  EXPECT_NE(D.CreateBlobStream(Field)->readAll(), Blob);
  // Without a current figure the stream is empty.
  D.Close();
  // Structure mode has no records and so no current figure. The stream is then empty, though the
  // field still does not report null.
  D.SetMode(ldmStructure);
  D.Open();
  auto& Empty = dynamic_cast<TFigureSnapshotField&>(D.FieldByName(QStringLiteral("_Snapshot")));
  EXPECT_TRUE(TFigureSnapshotStream(Empty).data().isEmpty());
  EXPECT_FALSE(Empty.IsNull());
}

// Rows of the same values in SQLite: Id (the figure index), N, Name, V, Big.
class FilterPeer {
 public:
  // Fills an in-memory table from the same functions the layer uses, so both sides hold equal
  // values without reading each other. One transaction covers all the inserts.
  explicit FilterPeer(int Count) {
    sqlite3_open(":memory:", &Db);
    Exec("CREATE TABLE t (Id INTEGER, N INTEGER, Name TEXT, V REAL, Big INTEGER)");
    Exec("BEGIN");
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &S, nullptr);
    for (int i = 0; i < Count; ++i) {
      sqlite3_bind_int(S, 1, i);
      sqlite3_bind_int64(S, 2, TAttrLayer::N(i));
      const QByteArray Name = TAttrLayer::Name(i).toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because Name ends with each
      // pass of the loop.
      sqlite3_bind_text(S, 3, Name.constData(), int(Name.size()), SQLITE_TRANSIENT);
      const QVariant V = TAttrLayer::V(i);
      if (V.isNull())
        sqlite3_bind_null(S, 4);
      else
        sqlite3_bind_double(S, 4, V.toDouble());
      sqlite3_bind_int64(S, 5, TAttrLayer::Big(i));
      sqlite3_step(S);
      // Makes the statement ready to run again. Reset keeps the old bindings, so each pass binds
      // all five, the null included.
      sqlite3_reset(S);
    }
    sqlite3_finalize(S);
    Exec("COMMIT");
  }
  ~FilterPeer() { sqlite3_close(Db); }
  // Puts the filter text straight into the WHERE clause, so it must be valid in SQLite's grammar
  // too. The ids come sorted, ready to compare with FilteredIds.
  std::vector<int> Ids(const QString& Where) {
    std::vector<int> Result;
    sqlite3_stmt* S = nullptr;
    const QByteArray Sql = ("SELECT Id FROM t WHERE " + Where + " ORDER BY Id").toUtf8();
    // A failed EXPECT does not stop the function. The statement is then null, the loop gets no row
    // and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(Db, Sql.constData(), -1, &S, nullptr), SQLITE_OK) << Sql.constData();
    while (sqlite3_step(S) == SQLITE_ROW) Result.push_back(sqlite3_column_int(S, 0));
    sqlite3_finalize(S);
    return Result;
  }

 private:
  void Exec(const char* Sql) { sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr); }
  sqlite3* Db = nullptr;
};

// Walks the dataset with its own navigation, leaving it at the end, and sorts the indexes so that
// the record order does not matter in comparisons.
std::vector<int> FilteredIds(TLayerDataset& D) {
  std::vector<int> Ids;
  for (D.First(); !D.Eof(); D.Next()) Ids.push_back(D.GetFigure()->Index());
  std::sort(Ids.begin(), Ids.end());
  return Ids;
}

TEST_F(LayerDataset, FilterRowsAgreeWithSQLite) {
  FillSquares(300);
  // Both sides cover the indexes 0 to 299, enough for V to reach 74.75 and so for the filters with
  // large limits to find rows. The first hit of V / 2 >= 30 is figure 241: 60.25 / 2 = 30.125.
  FilterPeer Peer(300);
  // Filter texts that mean the same in both grammars.
  const char* Texts[] = {
      "N = 2",
      "N <> 2 AND V > 10",
      "NOT (N < 0) OR Name = 'ф3'",
      "V IS NULL",
      "V IS NOT NULL AND N >= 3",
      "N * 2 + 1 = 5",
      "-N > 1",
      "V - N * 0.5 < 3.25",
      "(N + 2) % 3 = 0",
      "V / 2 >= 30",
      "NOT (V > 20)",
      "NOT (V > 20) OR N = 4",
      "Big = 9007199254740993",
      "Big > 9007199254741000 AND Big < 9007199254741010",
      "Name LIKE 'ф1%' AND N <= 0",
      // Chains of one operator over unknowns (V is NULL in every fifth row).
      "V > 20 AND N > 0 AND Name <> 'ф3'",
      "V < 5 OR N = 4 OR Name = 'ф7'",
      "NOT (V > 20 AND N > 2)",
      "NOT (V > 20 OR N > 2)",
      "N > 0.5 AND N < 3 OR V = 10",
      "(N = 1 OR N = 2) AND NOT (Name = 'ф2' OR Name = 'ф5')",
  };
  TLayerDataset D;
  D.SetLayer(Layer);
  D.SetFiltered(true);
  // A filter set before opening filters after it.
  D.SetFilter(QString::fromUtf8(Texts[0]));
  D.Open();
  EXPECT_EQ(FilteredIds(D), Peer.Ids(QString::fromUtf8(Texts[0])));
  for (const char* T : Texts) {
    const QString Text = QString::fromUtf8(T);
    // The dataset is open here, so the new text has to refilter the records at once.
    D.SetFilter(Text);
    EXPECT_EQ(FilteredIds(D), Peer.Ids(Text)) << T;
  }
  // A closed and reopened dataset keeps filtering.
  D.Close();
  D.Open();
  // This is the last text of the list, the filter that was set when the dataset closed.
  EXPECT_EQ(FilteredIds(D), Peer.Ids(QStringLiteral("(N = 1 OR N = 2) AND NOT (Name = 'ф2' OR Name = 'ф5')")));
  // 2^53 + 1 survives a 64-bit field and a filter constant.
  D.SetFilter(QStringLiteral("Big = 9007199254740993"));
  // As doubles, 2^53 and 2^53 + 1 are the same number, and figure 0 would match as well. A count
  // of 1 shows that the comparison is made in integers.
  ASSERT_EQ(D.RecordCount(), 1);
  D.First();
  EXPECT_EQ(D.FieldByName(QStringLiteral("Big")).AsLargeInt(), (qlonglong(1) << 53) + 1);
  // A case-insensitive filter matches a text in another case.
  D.SetFilterOptions(foCaseInsensitive);
  D.SetFilter(QStringLiteral("Name = 'Ф3'"));
  // SQLite's = tells upper from lower case, so the peer is asked with the lower-case name.
  EXPECT_EQ(FilteredIds(D), Peer.Ids(QStringLiteral("Name = 'ф3'")));
}

TEST_F(LayerDataset, LocateSortAndSelection) {
  FillSquares(60);
  TLayerDataset D;
  D.SetLayer(Layer);
  // On a closed dataset SelectNone just reports that nothing changed, while SelectAll throws.
  EXPECT_FALSE(D.SelectNone());
  EXPECT_THROW(D.SelectAll(), EDatabaseError);
  D.Open();

  // N = i mod 7 - 2; Name = "ф" + i mod 13.
  ASSERT_TRUE(D.Locate(QStringLiteral("N;Name"), QVariantList{1, QStringLiteral("ф3")}));
  // Figure 3 has N = 3 - 2 = 1 and the name with 3, so both keys meet in it.
  EXPECT_EQ(D.GetFigure()->Index(), 3);
  ASSERT_TRUE(D.Locate(QStringLiteral("Name"), QStringLiteral("ф1"), loPartialKey));
  // The search starts from the first record and not from the current one: it finds figure 1
  // although figure 3 was current. Figure 10 also begins with this text but comes later.
  EXPECT_EQ(D.GetFigure()->Index(), 1);
  ASSERT_TRUE(D.Locate(QStringLiteral("Name"), QStringLiteral("ф11")));
  EXPECT_EQ(D.GetFigure()->Index(), 11);
  // Both values are there, never in one record.
  EXPECT_FALSE(D.Locate(QStringLiteral("N;Name"), QVariantList{-2, QStringLiteral("ф5")}));
  // The name occurs at 5, 18, 31, 44 and 57, none of them a multiple of 7; the first meeting would
  // be figure 70. A failed search leaves the current record alone.
  EXPECT_EQ(D.GetFigure()->Index(), 11);

  for (bool Decreasing : {false, true}) {
    // Three key fields come first, then a direction flag for each of them. An empty name means no
    // key.
    D.SortRecords(QStringLiteral("N"), QStringLiteral("Name"), QString(), Decreasing, !Decreasing, false);
    EXPECT_EQ(D.RecNo(), 1);
    for (int r = 1; r < D.FigureCount(); ++r) {
      // Compares neighbours by recomputing their values from the figure index, without asking the
      // dataset's fields.
      const int A = D.Figures(r - 1)->Index(), B = D.Figures(r)->Index();
      if (TAttrLayer::N(A) != TAttrLayer::N(B))
        EXPECT_EQ(TAttrLayer::N(A) < TAttrLayer::N(B), !Decreasing) << r;
      else  // the second key runs the other way
        EXPECT_TRUE(Decreasing ? TAttrLayer::Name(A) <= TAttrLayer::Name(B) : TAttrLayer::Name(A) >= TAttrLayer::Name(B))
            << r;
    }
  }
  try {
    // A blob has no order, so the sort is refused with a message that names the field.
    D.SortRecords(QStringLiteral("Pic"), QString(), QString(), false, false, false);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Поле \"Pic\" (Pic) не подходит для сортировки");
  }
  EXPECT_THROW(D.SortRecords(QStringLiteral("Нет"), QString(), QString(), false, false, false), Exception);

  // Selection over the filtered records only.
  D.SetFilter(QStringLiteral("N = 0"));
  D.SetFiltered(true);
  // N is 0 when i mod 7 is 2: figures 2, 9 and so on up to 58, which makes 9 records.
  const int Selected = D.RecordCount();
  EXPECT_TRUE(D.SelectAll());
  // The result tells whether a selection changed, so a second call gives false.
  EXPECT_FALSE(D.SelectAll());
  // The filter goes off so that the exclusion below works on all 60 records.
  D.SetFiltered(false);
  int Count = 0;
  for (int i = 0; i < 60; ++i) Count += Figure(i)->Selected() ? 1 : 0;
  EXPECT_EQ(Count, Selected);
  D.ExcludeNonSelected();
  EXPECT_EQ(D.RecordCount(), Selected);
  // Works on the 9 records left and deselects them all, so the next exclusion empties the dataset.
  EXPECT_TRUE(D.SelectInvert());
  D.ExcludeNonSelected();
  EXPECT_EQ(D.RecordCount(), 0);
  EXPECT_EQ(Layer->GetDefIDFigureCount(0), 60);  // the figures stay in the layer
  EXPECT_FALSE(D.SelectNone());
}

TEST_F(LayerDataset, LayerDatasetsFollowTheLayer) {
  FillSquares(5);
  // Passing true makes the layer supply the dataset already open, as the next check shows.
  TLayerDataset* Shared = Layer->Dataset(0, true);
  ASSERT_TRUE(Shared->Active());
  // Asking by figure also moves the dataset to that figure's record.
  EXPECT_EQ(Layer->Dataset(Figure(3), true)->GetFigure(), Figure(3));
  // The layer gives out the same object again and switches it to another kind, so a caller must
  // not count on Shared keeping its old kind.
  EXPECT_EQ(Layer->MainDataset(false), Shared);
  EXPECT_EQ(Shared->DefId(), DefIDMainDataset);
  EXPECT_FALSE(Shared->Active());  // the layer gives no list for kind -2
  auto User = std::make_unique<TLayerDataset>();
  User->SetLayer(Layer);
  EXPECT_EQ(Layer->UserDatasetCount(), 2);
  User->Open();
  // An open dataset made by a user must come through the reactivation still open.
  Layer->ReactivateDatasets();
  EXPECT_TRUE(User->Active());
  EXPECT_THROW(User->SetMode(ldmFiguresSubset), EDatabaseError);  // refused while open
  // Browser items of the layer's kind, made from its fields.
  TBrowserItems* Items = Layer->GetDefIDBrowserItems(0);
  ASSERT_NE(Items, nullptr);
  EXPECT_NE(Items->ItemByFieldName(QStringLiteral("Name")), nullptr);
  // The items are made once and handed out again; a kind the layer does not have gives null.
  EXPECT_EQ(Layer->GetDefIDBrowserItems(0), Items);
  EXPECT_EQ(Layer->GetDefIDBrowserItems(5), nullptr);
  // The info format lists the text fields of the kind.
  EXPECT_EQ(Layer->GetDefaultInfoFormat(0, false), "Name = %Name%");
  // A doubled percent sign stands for one, and a name between single ones is replaced by its
  // value. Figure 4 has N = 4 - 2 = 2.
  EXPECT_EQ(Layer->GetFigureDescription(Figure(4), QStringLiteral("%%N%%=%N% %Name% %%")), "%N%=2 ф4 %");
  // A name with no closing percent sign is dropped with the rest of the text; an unknown one is
  // replaced by nothing.
  EXPECT_EQ(Layer->GetFigureDescription(Figure(4), QStringLiteral("a%Name")), "a");
  EXPECT_EQ(Layer->GetFigureDescription(Figure(4), QStringLiteral("a%Nothing here%b")), "ab");
  // The layer leaves its datasets when it goes.
  TLayerDataset* Raw = User.get();
  // Destroys the layer while User is alive. The fixture's Layer pointer dangles from here on, so
  // only the dataset may be used.
  Composition.reset();
  EXPECT_EQ(Raw->Layer(), nullptr);
  EXPECT_FALSE(Raw->Active());
}

TEST_F(LayerDataset, LayerCalculatorAggregatesByRequestStyle) {
  FillSquares(10);
  Figure(1)->SetSelected(true);
  Figure(3)->SetSelected(true);
  TLayerCalculator C;
  C.SetLayer(Layer);
  C.SetDefId(0);
  C.SetExpression(QStringLiteral("#Sum(N)"));
  // Recalculates after each change of style, so a result cannot be left over from the style
  // before.
  const auto Sum = [&](TLayerRequestStyle Style) {
    C.SetStyle(Style);
    C.Calculate();
    return C.ResultAsString();
  };
  // N = i mod 7 - 2 over 0..9: -2 -1 0 1 2 3 4 -2 -1 0; selected: 1 and 3.
  EXPECT_EQ(Sum(lrsNewSet), "4");
  EXPECT_EQ(Sum(lrsFromSet), "0");
  EXPECT_EQ(Sum(lrsAppend), "4");
  C.SetExpression(QStringLiteral("N * 10"));
  C.SetFigure(Figure(4));
  // Without the aggregate the expression is worked out for the one figure set: N of figure 4 is 2,
  // times 10 is 20.
  C.Calculate();
  EXPECT_EQ(C.ResultAsString(), "20");
  // The info format falls back to the calculator for names that are no field.
  EXPECT_EQ(Layer->GetFigureDescription(Figure(4), QStringLiteral("%N + 1%")), "3");
}

// Needs no fixture, since the parser works on text alone.
TEST(HotLinkSpec, TheGrammarOfLinkTexts) {
  struct TCase {
    const char* Text;
    const char* Code;
    const char* Value;
    const char* Params;
    const char* Error;  // strict parsing
  };
  // A name before = is cut off, and a code is read only where @ comes first in what remains. The
  // first colon after the code and its parameters ends them; later colons belong to the value.
  const TCase Cases[] = {
      {"@open(readonly):plan.pdf", "open", "plan.pdf", "readonly", nullptr},
      {"Схема=@show:12", "show", "12", "", nullptr},
      {"plan.pdf", "", "plan.pdf", "", nullptr},
      {"@go:", "go", "", "", nullptr},
      {"a=b@c:d", "", "b@c:d", "", nullptr},
      {"@f(a):b:c", "f", "b:c", "a", nullptr},
      {"@f(x:y", nullptr, nullptr, nullptr, "Ошибка задания горячей связи: не хватает закрывающейся скобки (@f(x:y)"},
      {"@:x", nullptr, nullptr, nullptr, "Ошибка задания горячей связи: не задан код связи (@:x)"},
      {"@nothing", nullptr, nullptr, nullptr, "Ошибка задания горячей связи: не хватает двоеточия (@nothing)"},
  };
  for (const TCase& C : Cases) {
    QString Code, Value, Params;
    if (C.Error) {
      try {
        ParseHotLinkSpec(QString::fromUtf8(C.Text), true, Code, Value, Params);
        // Does not end the test, so the remaining cases are still checked.
        ADD_FAILURE() << C.Text;
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QString::fromUtf8(C.Error));
      }
      continue;
    }
    ParseHotLinkSpec(QString::fromUtf8(C.Text), true, Code, Value, Params);
    EXPECT_EQ(Code, QString::fromUtf8(C.Code)) << C.Text;
    EXPECT_EQ(Value, QString::fromUtf8(C.Value)) << C.Text;
    EXPECT_EQ(Params, QString::fromUtf8(C.Params)) << C.Text;
  }
  // Leniently a text without its colon is all value.
  QString Code, Value, Params;
  ParseHotLinkSpec(QStringLiteral("@nothing"), false, Code, Value, Params);
  EXPECT_EQ(Value, "@nothing");
  EXPECT_TRUE(Code.isEmpty());
}

// A layer with a hot link on its Name field.
class TLinkLayer : public TAttrLayer {
 public:
  using TAttrLayer::TAttrLayer;
  // A member of the layer, so the pointer handed out below is valid as long as the layer lives.
  THotLink Link;
  THotLink* GetHotLink(int32_t DefID) override { return DefID == 0 ? &Link : nullptr; }
  // V is null for every fifth figure: the link field of those is null.
};

TEST_F(LayerDataset, HotLinksRunTheirActions) {
  StartHotLinks();
  // The destructor stops the hot links even when an ASSERT or FAIL leaves the test early. Being
  // declared first, it runs after the later locals are gone.
  struct TStop {
    ~TStop() { StopHotLinks(); }
  } Stop;
  // A second layer on the page; the fixture's own layer stays without figures here.
  auto* L = NewLayer<TLinkLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  auto File = TShapeFile::CreateInMemory(5, false);
  // One row of squares: figure i spans X from 2i to 2i + 1.
  for (int i = 0; i < 10; ++i)
    static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
        ->SetAllPoints(TModelPointDynArray{{i * 2.0, 0}, {i * 2.0, 1}, {i * 2.0 + 1, 1}, {i * 2.0 + 1, 0}, {i * 2.0, 0}});
  L->SetShapeFile(std::move(File));
  EXPECT_FALSE(L->HotLinkSupported());
  L->Link.SetEnabled(true);
  L->Link.SetAttr(QStringLiteral("V"));
  L->Link.SetDefID(0);
  EXPECT_TRUE(L->HotLinkSupported());

  QStringList Calls;
  // Registered with true, this action gets the value as written, along with the parameters.
  // Returning false makes the call throw, as the value bad shows below.
  RegisterHotLinkAction(QStringLiteral("open"), true, [&](TCustomContainer*, TFigure*, const QString& V, const QString& P) {
    Calls << V + QLatin1Char('|') + P;
    return V != QLatin1String("bad");
  });
  RegisterHotLinkAction(QStringLiteral("show"), false, [&](TCustomContainer*, TFigure*, const QString& V, const QString& P) {
    Calls << V + QLatin1Char('|') + P;
    return true;
  });
  TFigure* F = L->GetDefIDFigure(0, 2);
  L->HotLinkAction(nullptr, F, QStringLiteral("@open(ro):plan.pdf"));
  L->HotLinkAction(nullptr, F, QStringLiteral("@show(ro):'a' + Name"));  // no parameters; a text expression
  // The spaces around the code must be ignored, or the plain text below would not find its action.
  L->Link.SetDefaultCode(QStringLiteral(" open "));
  L->Link.SetParameters(QStringLiteral("p"));
  L->Link.SetDefaultParams(QStringLiteral("dflt"));
  // The empty value is replaced by the default one, and the parameters come from the link because
  // the text has none.
  L->HotLinkAction(nullptr, F, QStringLiteral("@open:"));
  // A text without a code goes to the default code, again with the link's parameters.
  L->HotLinkAction(nullptr, F, QStringLiteral("x.doc"));
  EXPECT_EQ(Calls, QStringList({"plan.pdf|ro", "aф2|", "dflt|p", "x.doc|p"}));
  try {
    L->HotLinkAction(nullptr, F, QStringLiteral("@open:bad"));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Ошибка выполнения горячей связи (@open:bad)");
  }
  try {
    L->HotLinkAction(nullptr, F, QStringLiteral("@unknown:1"));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Ошибка задания горячей связи (неопознанный код горячей связи)");
  }
  // Without a default code a plain text has no action to run and must raise an error.
  L->Link.SetDefaultCode(QString());
  try {
    L->HotLinkAction(nullptr, F, QStringLiteral("plain"));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Ошибка задания горячей связи (не задано действие по умолчанию)");
  }

  // A figure under the pointer with a link text; a null link field shows none,
  // default value or not.
  Window = std::make_unique<TCustomContainer>();
  Window->setGeometry(0, 0, 200, 200);
  Window->SetComposition(Composition.get());
  // Brings the row of squares into view before points are looked up in it.
  Window->ZoomToAll(asNone);
  // 4.5 lies in figure 2, whose V is 0.5. 10.5 lies in figure 5, whose V is null, and the last
  // point is off all figures.
  TModelPoint OnThird{4.5, 0.5}, OnFifth{10.5, 0.5}, Outside{100, 100};
  EXPECT_TRUE(L->HotLinkExists(Window.get(), OnThird));
  EXPECT_FALSE(L->HotLinkExists(Window.get(), OnFifth));  // V null for figure 5
  EXPECT_FALSE(L->HotLinkExists(Window.get(), Outside));

  // The twin by name; gone with its link.
  auto Owned = std::make_unique<THotLink>();
  ComPtr<IHotLink> Twin = Owned->Com();
  // Asking again gives the same twin and not a new one.
  EXPECT_EQ(Twin.get(), Owned->Com().get());
  // A plain pointer without a reference of its own; Twin keeps the object alive.
  IDispatch* D = static_cast<IDispatch*>(Twin.get());
  TDispID Id = DISPID_UNKNOWN;
  ASSERT_FALSE(Failed(D->GetIDsOfNames(QStringLiteral("Attr"), &Id)));
  TVariant R;
  TExcepInfo Excep;
  ASSERT_FALSE(Failed(D->Invoke(Id, DISPATCH_PROPERTYPUT, TVariantArgs{TVariant(QStringLiteral("Doc"))}, &R, &Excep)));
  EXPECT_EQ(Owned->Attr(), "Doc");
  ASSERT_FALSE(Failed(D->GetIDsOfNames(QStringLiteral("DefID"), &Id)));
  ASSERT_FALSE(Failed(D->Invoke(Id, DISPATCH_PROPERTYGET, TVariantArgs{}, &R, &Excep)));
  // A new link starts with kind -1, which matches no figure kind of this layer.
  EXPECT_EQ(R.ToInteger(), -1);
  // The twin outlives its link through the reference held here and then answers with empty values.
  Owned.reset();
  EXPECT_EQ(Twin->Attr(), "");
  EXPECT_FALSE(Twin->Enabled());
}

TEST_F(LayerDataset, RendererTwinByNameAndAfterDelete) {
  FillSquares(3);
  TRenderers* List = Layer->GetDefIDRenderers(0);
  ASSERT_NE(List, nullptr);
  // A layer starts with one renderer in its list without being asked.
  ASSERT_EQ(List->Count(), 1);
  ComPtr<IRenderer> Twin = RendererCom(List->Items(0));
  EXPECT_EQ(Twin.get(), RendererCom(List->Items(0)).get());
  IDispatch* D = static_cast<IDispatch*>(Twin.get());
  // Looks the name up anew for each call, as a script would. It uses EXPECT because ASSERT cannot
  // stand in a function that returns a value.
  const auto Call = [&](const char* Name, uint16_t Flags, const TVariantArgs& Args) {
    TDispID Id = DISPID_UNKNOWN;
    EXPECT_FALSE(Failed(D->GetIDsOfNames(QString::fromLatin1(Name), &Id))) << Name;
    TVariant R;
    TExcepInfo Excep;
    EXPECT_FALSE(Failed(D->Invoke(Id, Flags, Args, &R, &Excep))) << Name;
    return R;
  };
  EXPECT_EQ(Call("SupportedLayers", DISPATCH_PROPERTYGET, {}).ToInteger(), (1 << 1) | (1 << 3) | (1 << 5) | (1 << 8));
  Call("Caption", DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("Контуры"))});
  EXPECT_EQ(List->Items(0)->Caption(), "Контуры");
  EXPECT_EQ(Call("Index", DISPATCH_PROPERTYGET, {}).ToInteger(), 0);
  // The layer's own twin, whatever the layer class makes.
  EXPECT_EQ(static_cast<void*>(Twin->Layer().get()),
            static_cast<void*>(static_cast<IDispatch*>(Layer->GetCom().get())));
  // Removes the renderer through its own twin. The twin stays, holding no renderer, and gives -1
  // and an empty caption.
  Call("Delete", DISPATCH_METHOD, {});
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(dynamic_cast<TCRenderer*>(Twin.get())->Renderer(), nullptr);
  EXPECT_EQ(Call("Index", DISPATCH_PROPERTYGET, {}).ToInteger(), -1);
  EXPECT_EQ(Twin->Caption(), "");
}

// A layer that keeps its renderers with its settings.
class TSavedLayer : public TLinkLayer {
 public:
  using TLinkLayer::TLinkLayer;
  // Both directions use the same order, base class first, and the same section name; a change to
  // one needs the same change in the other.
  void SaveTo(TPropertyStream* S) override {
    TLinkLayer::SaveTo(S);
    GetDefIDRenderers(0)->SaveTo(S, QStringLiteral("Renderers"));
  }
  void LoadFrom(TPropertyStream* S, TCompositionErrorMode& M) override {
    TLinkLayer::LoadFrom(S, M);
    GetDefIDRenderers(0)->LoadFrom(S, QStringLiteral("Renderers"));
  }
};

TEST_F(LayerDataset, LayerPropertiesDialogEditsRenderersAndCancelChangesNothing) {
  InstallLayerPropertiesDialog();
  // Uninstalls the dialog however the test ends, a failed ASSERT included.
  struct TOff {
    ~TOff() { UninstallLayerPropertiesDialog(); }
  } Off;
  auto* L = NewLayer<TSavedLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  auto File = TShapeFile::CreateInMemory(5, false);
  L->SetShapeFile(std::move(File));
  L->SetCaption(QStringLiteral("Опоры"));
  TRenderers* List = L->GetDefIDRenderers(0);
  List->Items(0)->SetCaption(QStringLiteral("R1"));
  List->AddDefault()->SetCaption(QStringLiteral("R2"));  // a new renderer comes first: R2, R1
  // Clears the flag set by the preparations, so that the later checks see only what the dialog
  // did.
  L->SetModified(false);

  // Cancel: whatever was changed in the dialog stays out of the layer.
  ui::ScriptedAnswers Answers;
  // The answer is queued before the dialog opens, because the modal call does not return until it
  // is answered.
  Answers.AnswerDialog([](QDialog& D) {
    D.findChild<QLineEdit*>("CaptionEdit")->setText(QStringLiteral("Другое"));
    QTest::mouseClick(D.findChild<QPushButton*>("DeleteButton"), Qt::LeftButton);
    return ui::mrCancel;
  });
  // The second argument is the index of the renderer to select, here R1.
  EditLayerPropertiesHook()(L, 1);
  EXPECT_EQ(L->Caption(), "Опоры");
  EXPECT_EQ(List->Count(), 2);
  EXPECT_FALSE(L->GetModified());

  // The renderer asked for comes selected; hidden and moved first it is
  // stored in the layer.
  int Selected = -1;
  Answers.AnswerDialog([&](QDialog& D) {
    auto* Renderers = D.findChild<QListWidget*>("RendererList");
    Selected = Renderers->currentRow();
    // Hides R1, which is also the selected row, so the button below moves that same renderer up.
    Renderers->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(D.findChild<QPushButton*>("UpButton"), Qt::LeftButton);
    D.findChild<QCheckBox*>("SnapCheck1")->setChecked(true);
    D.findChild<QCheckBox*>("ScaleCheck")->setChecked(true);
    // The two limits are entered the wrong way round on purpose of the check below: they must be
    // stored in order, 0.5 and 500.
    D.findChild<QDoubleSpinBox*>("MinScaleEdit")->setValue(500);
    D.findChild<QDoubleSpinBox*>("MaxScaleEdit")->setValue(0.5);
    // The kind's attribute table settings open in the browser items editor.
    QTest::mouseClick(D.findChild<QPushButton*>("BrowserItemsButton"), Qt::LeftButton);
    return ui::mrOk;
  });
  // Meant for the browser items editor, which opens from inside the answer above, and so it has to
  // be queued before the call.
  Answers.AnswerDialog(ui::mrCancel);
  EditLayerPropertiesHook()(L, 1);
  // Question 0 is the cancelled dialog, 1 the accepted one and 2 the editor opened from it.
  ASSERT_GE(Answers.Questions().size(), 3);
  EXPECT_EQ(Answers.Questions()[2].Kind, ui::TQuestionKind::ModalDialog);
  EXPECT_TRUE(Answers.Questions()[2].Caption.contains("Опоры")) << Answers.Questions()[2].Caption.toStdString();
  EXPECT_EQ(Selected, 1);
  ASSERT_EQ(List->Count(), 2);
  // The order was R2, R1 before the move, and the hidden state went along with R1.
  EXPECT_EQ(List->Items(0)->Caption(), "R1");
  EXPECT_FALSE(List->Items(0)->GetVisible());
  EXPECT_TRUE(List->Items(1)->GetVisible());
  EXPECT_EQ(L->FigureSnapOptions(), uint8_t(1 << fsoSnapAfterEdit));
  EXPECT_TRUE(L->ScaleCheck());
  EXPECT_EQ(L->MinDrawScale(), 0.5);
  EXPECT_EQ(L->MaxDrawScale(), 500);
  EXPECT_TRUE(L->GetModified());
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();

  // ... and survives saving and loading.
  QBuffer Data;
  Data.open(QIODevice::ReadWrite);
  {
    // The block destroys the stream before the buffer is read again.
    auto Stream = OpenPropertyStreamOnStream(&Data, QString(), false);
    L->SaveTo(Stream.get());
  }
  Data.seek(0);
  auto* Copy = NewLayer<TSavedLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  // The copy gets its empty shapefile first, then the settings are loaded into it.
  Copy->SetShapeFile(TShapeFile::CreateInMemory(5, false));
  auto Stream = OpenPropertyStreamOnStream(&Data, QString(), false);
  ASSERT_TRUE(Stream);
  // LoadFrom takes the mode by reference, so a named variable is needed.
  TCompositionErrorMode Mode = cemIgnoreLayer;
  Copy->LoadFrom(Stream.get(), Mode);
  // The new layer's own first renderer has to be replaced, not added to, or there would be three.
  ASSERT_EQ(Copy->GetDefIDRenderers(0)->Count(), 2);
  EXPECT_EQ(Copy->GetDefIDRenderers(0)->Items(0)->Caption(), "R1");
  EXPECT_FALSE(Copy->GetDefIDRenderers(0)->Items(0)->GetVisible());
}

}  // namespace layer_dataset_test

}  // namespace tavex::vectortest
