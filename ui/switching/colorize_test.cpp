// The map colourings on stand-in maps with the test database: feeder
// regions in their colours (drawing items and attribute layers with their
// renderers), the colours stored with the map, the voltage colouring with
// its transformer symbols, substation feeders recording their consumers,
// and the selection of undescribed figures.
#include "ui/switching/colorize.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

#include "controls/colors/color_selector.h"
#include "controls/inspector/property_tree.h"
#include "db/types/type_codes.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "testing/switching_map_fixture.h"
#include "ui/switching/colour_paint_form.h"
#include "ui/switching/colour_tables.h"
#include "ui/switching/graph_queries.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/inventory_services.h"

namespace tavex {
namespace {

class ColorizeTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    InstallSwitchingServices();
    ColorUnconnectedUnom() = true;
  }
  // The map open, the colouring dialogs not to be shown (opening a map
  // reads the settings that say whether they are).
  void Open(const std::vector<TFixtureLayer>& layers) {
    OpenMap(layers);
    FInfo->SetShowClrFeederDialog(false);
    FInfo->SetShowClrUnomDialog(false);
  }
  void TearDown() override {
    EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
    TSwitchingMapTest::TearDown();
    UninstallSwitchingServices();
  }
  host::THostLayer& Layer(int32_t seq) { return *FItem->HostMap()->HostLayerBySeqID(seq); }
  host::THostFeature& Figure(int32_t seq, int index) { return *Layer(seq).AllFeatures().at(size_t(index)); }
  // The colour a drawing item was given: its own, else entry 0 of its list; -1 when none.
  TColor ItemColor(int32_t seq, int index) {
    ComPtr<host::THostDrawingItem> item = Figure(seq, index).HostDrawingItem();
    if (!item) return -1;
    if (item->HasColor()) return item->Color();
    return item->HasListColor() ? item->ColorList(0) : -1;
  }
  TVariant Label(int32_t seq, int index) { return Figure(seq, index).ValueOf(QStringLiteral("_COLOR")); }
  host::IPropertyCollection* MapProperties() { return FItem->Properties().get(); }

  ui::ScriptedAnswers FAnswers;
};

// Two stations: A and B from the first (an open switch cuts B off), D from
// the second; C is fed by nothing. Layer 2 holds attribute records.
std::vector<TFixtureLayer> TwoStations(int switchState) {
  return {{1, 5, "1[8,];2[21,];3[72,];",
           {{2, "point", {{0, 0}}},
            {1, "polyline", {{0, 0}, {10, 0}}},
            {3, "point", {{10, 0}}, nullptr, switchState},
            {1, "polyline", {{10, 0}, {20, 0}}},
            {1, "polyline", {{100, 0}, {110, 0}}},
            {2, "point", {{200, 0}}},
            {1, "polyline", {{200, 0}, {210, 0}}}}},
          {2, 2, "1[8,];", {{1, "polyline", {{210, 0}, {220, 0}}}, {1, "polyline", {{300, 0}, {310, 0}}}}}};
}

TEST_F(ColorizeTest, FeederRegionsTakeTheirColoursAndTheStoredOnesReadBack) {
  Open(TwoStations(1));
  MapProperties()->SetValue(QStringLiteral("FeederColors"), TVariant(QStringLiteral("2:100;200;300;")));
  MapColouring().ColorizeFeeders(FInfo.get(), Editor(), true);
  EXPECT_EQ(ItemColor(1, 1), 200);  // A, station 1
  EXPECT_EQ(ItemColor(1, 3), 200);  // B through the closed switch
  EXPECT_EQ(ItemColor(1, 4), 100);  // C: unsupplied
  EXPECT_EQ(ItemColor(1, 6), 300);  // D, station 2
  EXPECT_EQ(Label(2, 0).ToInteger(), 2);
  EXPECT_EQ(Label(2, 1).ToInteger(), 0);
  // The attribute layer's renderer turns the labels into those colours.
  ASSERT_EQ(Layer(2).HostRenderers().size(), 1u);
  host::THostRenderer& r = *Layer(2).HostRenderers()[0];
  EXPECT_EQ(r.Name(), QStringLiteral("Фидеры"));
  EXPECT_TRUE(r.Active());
  EXPECT_EQ(r.FieldName(), QStringLiteral("_COLOR"));
  ASSERT_EQ(r.ClassCount(), 3);
  EXPECT_EQ(r.ClassLegend(1), QStringLiteral("Источник 1"));
  EXPECT_EQ(r.ClassColor(2), 300);
  EXPECT_EQ(r.ClassLegend(0), QStringLiteral("Не подключенные"));
  EXPECT_EQ(r.ClassColor(0), 100);
  EXPECT_EQ(FItem->HostMap()->Container()->RendererUpdates(), 1);
  // The drawing layer keeps no renderer.
  EXPECT_TRUE(Layer(1).HostRenderers().empty());

  // After the switch opens, the commutation's recolouring (no dialog)
  // paints B as unsupplied with the stored colours; the renderer is reused.
  Figure(1, 2).SetValueOf(QStringLiteral("_State"), TVariant(0));
  FInfo->SetShowClrFeederDialog(true);
  MapColouring().ColorizeFeeders(FInfo.get(), Editor(), false);
  EXPECT_EQ(ItemColor(1, 1), 200);
  EXPECT_EQ(ItemColor(1, 3), 100);
  EXPECT_EQ(Layer(2).HostRenderers().size(), 1u);
}

// The colouring stops at an open switch wherever it sits on a line: at the
// line's end, at a vertex within it or within a segment, the line is
// coloured up to the switch and not beyond it, nor what lies further on.
TEST_F(ColorizeTest, ColouringStopsAtAnOpenSwitchWhereverItSitsOnALine) {
  const struct {
    const char* Name;
    std::pair<double, double> Switch;
    int State;
    TColor Before, After, Further;  // on the line before and after the switch, and the line after it
  } cases[] = {{"open, within a segment", {5, 0}, 0, 200, 100, 100},
               {"open, at a vertex within the line", {10, 0}, 0, 200, 100, 100},
               {"open, where two lines meet", {20, 0}, 0, 200, 200, 100},
               {"closed, within a segment", {5, 0}, 1, 200, 200, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({{1, 5, "1[8,];2[21,];3[72,];",
           {{2, "point", {{0, 0}}},
            {1, "polyline", {{0, 0}, {10, 0}, {20, 0}}},
            {3, "point", {c.Switch}, nullptr, c.State},
            {1, "polyline", {{20, 0}, {30, 0}}}}}});
    MapProperties()->SetValue(QStringLiteral("FeederColors"), TVariant(QStringLiteral("1:100;200;")));
    MapColouring().ColorizeFeeders(FInfo.get(), Editor(), false);
    // The colour at a fraction of the line's length: a piece's, else the line's.
    auto colourAt = [&](int index, double at) {
      for (const auto& part : Figure(1, index).HostDrawingItem()->PartColors())
        if (part.From <= at && at <= part.To) return TColor(part.Color);
      return ItemColor(1, index);
    };
    // Before and after the switch (a quarter and three quarters along).
    const double cut = c.Switch.first / 20;
    EXPECT_EQ(colourAt(1, cut / 2), c.Before);
    EXPECT_EQ(colourAt(1, (cut + 1) / 2), c.After);
    EXPECT_EQ(colourAt(3, 0.5), c.Further);
  }
}

TEST_F(ColorizeTest, TheDialogSavesTheColoursWithTheMapAndCancelPaintsNothing) {
  Open(TwoStations(1));
  FInfo->SetShowClrFeederDialog(true);
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    EXPECT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.RowName(1), QStringLiteral("Источник 2"));
    EXPECT_TRUE(form.Source2Base->isVisibleTo(&form));
    form.SetRowColor(1, 0x123456);
    form.PropListColorsChange();
    form.SaveButton->click();
    return ui::mrOk;
  });
  MapColouring().ColorizeFeeders(FInfo.get(), Editor(), true);
  TColorTable defaults;
  SetDefaultFeedersColors(defaults, 2);
  EXPECT_EQ(MapProperties()->Value(QStringLiteral("FeederColors")).ToString(),
            QStringLiteral("2:%1;%2;%3;").arg(defaults[0]).arg(defaults[1]).arg(0x123456));
  EXPECT_EQ(ItemColor(1, 6), 0x123456);

  // Up and down swap the colours of the current row with its neighbour;
  // at the ends nothing moves.
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    form.SetCurrentRow(0);
    form.ButtonUpClick();
    EXPECT_EQ(form.RowColor(0), defaults[1]);
    form.ButtonDownClick();
    EXPECT_EQ(form.RowColor(0), 0x123456);
    EXPECT_EQ(form.RowColor(1), defaults[1]);
    form.SetCurrentRow(1);
    form.ButtonDownClick();
    EXPECT_EQ(form.RowColor(1), defaults[1]);
    // A palette from the menu colours the rows along its scale, at once in
    // the working table; no choice changes nothing.
    form.ChoosePalette = [](QWidget*) { return -1; };
    form.ButtonRandomClick();
    EXPECT_EQ(form.RowColor(0), 0x123456);
    form.ChoosePalette = [](QWidget*) { return 10; };
    form.ButtonRandomClick();
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(form.RowColor(i), ScaleOrMixColor(0, 0, i, 10, 2 - i)) << i;
      EXPECT_EQ(WorkingColorTable()[size_t(i) + 1], form.RowColor(i)) << i;
    }
    return ui::mrCancel;
  });
  Figure(1, 1).HostDrawingItem()->SetColor(7);
  MapColouring().ColorizeFeeders(FInfo.get(), Editor(), true);
  EXPECT_EQ(ItemColor(1, 1), 7);  // cancelled: nothing painted
}

// A 10 kV line and a 0,4 kV line meet at a transformer symbol drawn from
// one to the other; a line of no known class stands apart.
TEST_F(ColorizeTest, VoltageClassesPaintPartsAndTransformerTerminals) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> hv = Object(potLine10, QStringLiteral("ВЛ-10"), net.get());
  ComPtr<IPowerObject> lv = Object(potLine0_4, QStringLiteral("ВЛ-0,4"), net.get());
  Open({{1, 5, "1[8,10,];2[61,];3[10001,];",
            {{1, "polyline", {{0, 0}, {10, 0}}, hv.get()},
             {2, "polyline", {{10, 0}, {12, 0}}},
             {1, "polyline", {{12, 0}, {20, 0}}, lv.get()},
             {3, "polyline", {{100, 0}, {110, 0}}}}},
           {2, 2, "1[8,];", {{1, "polyline", {{12, 0}, {12, 9}}}}}});
  Figure(1, 1).HostDrawingItem()->SetMask(host::THostDrawingItem::kDisplay);
  Figure(1, 3).HostDrawingItem()->SetColor(77);
  TColorTable u;
  SetDefaultUColors(u);
  MapColouring().ColorizeUnom(FInfo.get(), Editor());
  EXPECT_EQ(ItemColor(1, 0), u[uClass10]);
  EXPECT_EQ(ItemColor(1, 2), u[uClass0_4]);
  EXPECT_EQ(ItemColor(1, 3), u[0]);  // no known class, painted while "Оставить прежним" is off
  EXPECT_EQ(Label(2, 0).ToInteger(), uClass0_4);
  ComPtr<host::THostDrawingItem> symbol = Figure(1, 1).HostDrawingItem();
  EXPECT_EQ(symbol->ColorList(1), u[uClass10]);
  EXPECT_EQ(symbol->ColorList(3), u[uClass0_4]);
  ASSERT_EQ(Layer(2).HostRenderers().size(), 1u);
  EXPECT_EQ(Layer(2).HostRenderers()[0]->Name(), QStringLiteral("Unom"));
  EXPECT_EQ(Layer(2).HostRenderers()[0]->ClassCount(), kUnomColorCount + 1);

  // "Оставить прежним": the part of no known class keeps its colour; a
  // cancelled dialog paints nothing but still rebuilds the renderers.
  FInfo->SetShowClrUnomDialog(true);
  Figure(1, 3).HostDrawingItem()->SetColor(77);
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    EXPECT_EQ(form.RowCount(), kUnomColorCount);
    form.CheckBoxNoColorChange->click();
    EXPECT_FALSE(form.ColorSelectorUnConnected->isEnabled());
    return ui::mrOk;
  });
  MapColouring().ColorizeUnom(FInfo.get(), Editor());
  EXPECT_EQ(ItemColor(1, 3), 77);
  EXPECT_FALSE(ColorUnconnectedUnom());
  Layer(2).HostRenderers()[0]->SetActive(false);
  Figure(1, 0).HostDrawingItem()->SetColor(5);
  FAnswers.AnswerDialog([](QDialog&) { return ui::mrCancel; });
  MapColouring().ColorizeUnom(FInfo.get(), Editor());
  EXPECT_EQ(ItemColor(1, 0), 5);
  EXPECT_TRUE(Layer(2).HostRenderers()[0]->Active());
}

// Two feeders of one section: Ф-1 reaches consumers P1 and P2, Ф-2 reaches
// another figure of P2; P3 hangs on a line that no feeder reaches. The box
// "Обновить привязки" is ticked.
TEST_F(ColorizeTest, SubstationFeedersRecordTheirConsumersOnce) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> sub = Object(potSubStation, QStringLiteral("ПС"), net.get());
  ComPtr<IPowerObject> s1 = Object(potSection, QStringLiteral("СШ-1"), sub.get());
  ComPtr<IPowerObject> c1 = Object(potCell, QStringLiteral("Ф-1"), s1.get());
  ComPtr<IPowerObject> c2 = Object(potCell, QStringLiteral("Ф-2"), s1.get());
  ComPtr<IPowerObject> l1 = Object(potLine10, QStringLiteral("Л-1"), c1.get());
  ComPtr<IPowerObject> l2 = Object(potLine10, QStringLiteral("Л-2"), c2.get());
  ComPtr<IPowerObject> p1 = Object(potConsumer, QStringLiteral("П-1"), net.get());
  ComPtr<IPowerObject> p2 = Object(potConsumer, QStringLiteral("П-2"), net.get());
  ComPtr<IPowerObject> p3 = Object(potConsumer, QStringLiteral("П-3"), net.get());
  Open({{1, 5, "1[8,];6[1001,];",
            {{1, "polyline", {{0.3, 10}, {40, 10}}, l1.get()},
             {1, "polyline", {{0.3, 30}, {40, 30}}, l2.get()},
             {1, "polyline", {{40, 10}, {60, 10}}},
             {1, "polyline", {{100, 0}, {110, 0}}},
             {6, "point", {{40, 10}}, p2.get()},
             {6, "point", {{40, 30}}, p2.get()},  // P2 drawn again in Ф-2's region
             {6, "point", {{60, 10}}, p1.get()},
             {6, "point", {{110, 0}}, p3.get()}}},
           {2, 5, "4[54,];5[55,];",
            {{4, "polyline", {{0, 0}, {0, 40}}, s1.get()},
             {5, "point", {{0.2, 10}}, c1.get()},
             {5, "point", {{0.2, 30}}, c2.get()}}}});
  FInfo->SetShowClrFeederDialog(true);
  // The consumers reached open in the inventory the module installs.
  InstallInventoryServices();
  struct TUninstall {
    ~TUninstall() { UninstallInventoryServices(); }
  } uninstall;
  QString shownTitle;
  QStringList shown;
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    form.Source2Base->setChecked(true);
    return ui::mrOk;
  });
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TInventoryForm&>(d);
    shownTitle = form.windowTitle();
    QTreeWidget* view = form.View(TInventoryPage::Consumers);
    for (int i = 0; i < view->topLevelItemCount(); ++i) shown << view->topLevelItem(i)->text(0);
    return ui::mrCancel;
  });
  auto source = [&](IPowerObject* consumer) {
    ComPtr<IPowerObject> stored = FInfo->ObjectByGUID(consumer->GUID());
    return stored.As<IPowerConsumer>()->SourceGUID();
  };
  const QString unsupplied = source(p3.get());
  MapColouring().ColorizeSubstationFeeders(FInfo.get(), Editor(), true);
  EXPECT_EQ(source(p1.get()), c1->GUID());
  EXPECT_EQ(source(p2.get()), c1->GUID());
  EXPECT_EQ(source(p3.get()), unsupplied);
  EXPECT_NE(unsupplied, c1->GUID());
  EXPECT_EQ(shownTitle, QStringLiteral("Ведомость энергопринимающих устройств"));
  ASSERT_EQ(shown.size(), 2) << shown.join(u',').toStdString();
}

TEST_F(ColorizeTest, UndescribedFiguresAreSelectedOverTheWholeMap) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) "
                                    "VALUES (900, 13, 'Корзина')")));
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> live = Object(potLine10, QStringLiteral("Живая"), net.get());
  ComPtr<IPowerObject> trashed = Object(potLine10, QStringLiteral("В корзине"), net.get());
  ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = 900 WHERE Код_объекта = %1")
                         .arg(trashed->Id())));
  Open({{1, 5, "1[8,];2[10001,];",
            {{1, "polyline", {{0, 0}, {10, 0}}, live.get()},
             {1, "polyline", {{0, 5}, {10, 5}}, trashed.get()},
             {1, "polyline", {{0, 9}, {10, 9}}},
             {2, "polyline", {{0, 12}, {10, 12}}}}},
           {2, 5, "1[8,];", {{1, "polyline", {{0, 20}, {10, 20}}}}}});
  Figure(1, 2).SetValueOf(QStringLiteral("_Link"), TVariant(QStringLiteral("-1")));
  Layer(2).SetState(false);
  Figure(1, 0).SetSelected(true);  // the old selection is reset first
  MapColouring().ColorizeUndescribed(FInfo.get(), Editor());
  EXPECT_FALSE(Figure(1, 0).Selected());
  EXPECT_TRUE(Figure(1, 1).Selected());
  EXPECT_TRUE(Figure(1, 2).Selected());
  EXPECT_FALSE(Figure(1, 3).Selected());  // a pure connecting line stands for no object
  EXPECT_FALSE(Figure(2, 0).Selected());  // a layer whose state is off
  EXPECT_EQ(FItem->HostMap()->Container()->SelectionResets(), 1);
}

// Organisations: line A's net is served by "ООО Свет", line B by two
// organisations of its own, line C by none; D has no link. Layer 2 holds
// attribute records of A and C.
TEST_F(ColorizeTest, FiguresTakeTheColoursOfTheirServingOrganisations) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> a = Object(potLine10, QStringLiteral("Л-А"), net.get());
  ComPtr<IPowerObject> b = Object(potLine10, QStringLiteral("Л-Б"), net.get());
  ComPtr<IPowerObject> c = Object(potLine10, QStringLiteral("Л-В"));
  QSqlQuery q(testing::Database());
  auto exec = [&](const QString& sql) { ASSERT_TRUE(q.exec(sql)) << sql.toStdString(); };
  exec(QStringLiteral("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (501, false), (502, false) "
                      "ON CONFLICT DO NOTHING"));
  exec(QStringLiteral("INSERT INTO Организация (Код_организации, Наименование) VALUES (501, 'ООО Свет'), "
                      "(502, 'МУП Сети')"));
  exec(QStringLiteral("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (%1, 501), (%2, 501), "
                      "(%2, 502)")
           .arg(net->Id())
           .arg(b->Id()));
  Open({{1, 5, "1[8,];",
         {{1, "polyline", {{0, 0}, {10, 0}}, a.get()},
          {1, "polyline", {{0, 5}, {10, 5}}, b.get()},
          {1, "polyline", {{0, 9}, {10, 9}}, c.get()},
          {1, "polyline", {{0, 12}, {10, 12}}}}},
        {2, 2, "1[8,];", {{1, "polyline", {{0, 20}, {10, 20}}, a.get()}, {1, "polyline", {{0, 25}, {10, 25}}, c.get()}}}});
  Figure(1, 3).SetValueOf(QStringLiteral("_Link"), TVariant(QString()));
  const QString one = QStringLiteral("ООО Свет"), both = QStringLiteral("ООО Свет;МУП Сети");
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    EXPECT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.RowName(0), one);  // one trailing ";" gone
    EXPECT_EQ(form.RowName(1), both);
    EXPECT_FALSE(form.ButtonUp->isVisibleTo(&form));
    EXPECT_TRUE(form.RefreshUsersButton->isVisibleTo(&form));
    form.SetRowColor(0, clRed);
    form.SetRowColor(1, 0x222222);
    form.ColorSelectorUnConnected->SetColor(0x999999);
    form.SaveButton->click();
    return ui::mrOk;
  });
  MapColouring().ColorizeUsers(FInfo.get(), Editor());
  EXPECT_EQ(ItemColor(1, 0), clRed);
  EXPECT_EQ(ItemColor(1, 1), 0x222222);
  EXPECT_EQ(ItemColor(1, 2), 0x999999);  // no organisation: the unknown colour
  EXPECT_EQ(ItemColor(1, 3), 0x999999);  // no link
  EXPECT_EQ(Label(2, 0).ToInteger(), 1);
  EXPECT_EQ(Label(2, 1).ToInteger(), 0);
  ASSERT_EQ(Layer(2).HostRenderers().size(), 1u);
  host::THostRenderer& r = *Layer(2).HostRenderers()[0];
  EXPECT_EQ(r.Name(), QStringLiteral("По обслуживанию"));
  EXPECT_EQ(r.ClassLegend(0), QStringLiteral("Не известно"));
  EXPECT_EQ(r.ClassColor(0), 0x999999);
  EXPECT_EQ(r.ClassLegend(2), both);
  EXPECT_EQ(MapProperties()->Value(QStringLiteral("UserNoLinkColor")).ToInteger(), 0x999999);
  EXPECT_TRUE(MapProperties()->Value(QStringLiteral("UserColors")).ToString().contains(QStringLiteral("=clRed")));

  // "Оставить прежним": no organisation and no link keep their colours, the
  // attribute record gets -1; the stored rows read back, the standard colour too.
  Figure(1, 2).HostDrawingItem()->SetColor(5);
  Figure(1, 3).HostDrawingItem()->SetColor(6);
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    EXPECT_EQ(form.RowColor(0), clRed);
    EXPECT_EQ(form.RowColor(1), 0x222222);
    EXPECT_EQ(form.ColorSelectorUnConnectedColor(), 0x999999);
    form.CheckBoxNoColorChange->click();
    return ui::mrOk;
  });
  MapColouring().ColorizeUsers(FInfo.get(), Editor());
  EXPECT_EQ(ItemColor(1, 2), 5);
  EXPECT_EQ(ItemColor(1, 3), 6);
  EXPECT_EQ(Label(2, 1).ToInteger(), -1);

  // "Обновить": B loses its own users (now its net's), C gains one; the
  // organisation that remains keeps its colour, the new one starts at 0.
  exec(QStringLiteral("DELETE FROM PowerObjectUsers WHERE PowerObjectID = %1").arg(b->Id()));
  exec(QStringLiteral("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (%1, 502)").arg(c->Id()));
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    form.RefreshUsersButton->click();
    EXPECT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.RowName(0), QStringLiteral("МУП Сети"));
    EXPECT_EQ(form.RowColor(0), 0);
    EXPECT_EQ(form.RowName(1), one);
    EXPECT_EQ(form.RowColor(1), clRed);
    return ui::mrCancel;
  });
  MapColouring().ColorizeUsers(FInfo.get(), Editor());
}

}  // namespace
}  // namespace tavex
