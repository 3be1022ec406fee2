/*
 * Tests the layer class registry and the choice of GUI companions for layers. The registry is
 * shared by the whole process, so the registry tests use a fixture that appends its entries before
 * a test and takes them out again afterwards. File names, stored names and image texts are run
 * through the lookups, and a real composition shows that layers take their image from their entry.
 * The companion tests work without the fixture: they register a GUI class for a layer class,
 * follow it to a derived layer, and then try the base companion by hand.
 */
#include "framework/compositions/layer_registry.h"

#include <gtest/gtest.h>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layered_composition.h"

namespace tavex {
namespace layer_registry_test {

// The literals hold Cyrillic text, so they are decoded as UTF-8 explicitly; comparisons with the
// registry's strings depend on it.
QString U(const char* Text) { return QString::fromUtf8(Text); }

// Registry entries for the lookups: file layers of their own classes, and
// the drawing-layer classes that older class names stand for.
#define TAVEX_REGISTRY_TEST_LAYER(Name, Id)                                                \
  class Name : public TCompositionLayer {                                                  \
    TAVEX_COMPOSITION_LAYER_CLASS()                                                        \
   public:                                                                                 \
    using TCompositionLayer::TCompositionLayer;                                            \
  };                                                                                       \
  TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(Name, TCompositionLayer, Id)

// Each class has an identifier of its own, because a lookup by a non-null identifier goes by that
// alone.
TAVEX_REGISTRY_TEST_LAYER(TCadLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E801}")
TAVEX_REGISTRY_TEST_LAYER(TTabLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E802}")
TAVEX_REGISTRY_TEST_LAYER(TGisDrawingLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E803}")
TAVEX_REGISTRY_TEST_LAYER(TDxfDrawingLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E804}")
TAVEX_REGISTRY_TEST_LAYER(TDrawDrawingLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E805}")
TAVEX_REGISTRY_TEST_LAYER(TNotFromFilesLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E806}")
TAVEX_REGISTRY_TEST_LAYER(TCadCopyLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E807}")

// The entries for one test, removed again afterwards.
class LayerRegistry : public ::testing::Test {
 protected:
  // The order of the calls is part of the test data: TCadLayer has to come before TCadCopyLayer,
  // which lists "*.dwg" too.
  void SetUp() override {
    // The patterns are in upper case while the tested file names mix both, so a match shows that
    // letter case is ignored.
    RegisterLayerClass(&TCadLayer::StaticClass(), U("Чертежи (*.dxf;*.dwg)|*.DXF;*.DWG"), U("12%"), lrfFileLayer);
    RegisterLayerClass(&TTabLayer::StaticClass(), U("Таблицы|*.TAB"), U("x%"), lrfFileLayer);
    // No filter and no flag: such a class can be found by identifier or name, but takes no part in
    // opening files.
    RegisterLayerClass(&TGisDrawingLayer::StaticClass(), QString(), U("7%rest"), 0);
    RegisterLayerClass(&TDxfDrawingLayer::StaticClass(), QString(), QString(), 0);
    RegisterLayerClass(&TDrawDrawingLayer::StaticClass(), QString(), QString(), 0);
    // Has a filter but lacks lrfFileLayer, so "foo.xyz" must find nothing and "*.XYZ" must stay
    // out of the open filter.
    RegisterLayerClass(&TNotFromFilesLayer::StaticClass(), U("Чужие|*.XYZ"), QString(), 0);
    // A second class for the same files: the first registered wins.
    RegisterLayerClass(&TCadCopyLayer::StaticClass(), U("Чертежи|*.dwg"), QString(), lrfFileLayer);
  }
  void TearDown() override {
    // The list must name every class that SetUp registers; one left out would stay in the registry
    // and gain another entry with each further test.
    for (TCompositionLayerClass c :
         {&TCadLayer::StaticClass(), &TTabLayer::StaticClass(), &TGisDrawingLayer::StaticClass(),
          &TDxfDrawingLayer::StaticClass(), &TDrawDrawingLayer::StaticClass(), &TNotFromFilesLayer::StaticClass(),
          &TCadCopyLayer::StaticClass()})
      UnregisterLayerClass(c);
  }
};

TEST_F(LayerRegistry, FilesFindTheirClassByExtension) {
  struct TCase {
    const char* FileName;
    TCompositionLayerClass Expected;
  };
  // An extension must match as a whole: "dw" is the start of "dwg" and "xf" the end of "dxf", and
  // neither counts. In "a.b.dxf" the part after the last dot decides, and "dwg" without a dot has
  // no extension at all.
  const TCase cases[] = {
      {"FOO.dwg", &TCadLayer::StaticClass()},
      {"/data/maps/foo.DXF", &TCadLayer::StaticClass()},
      {"C:\\maps\\a.b.dxf", &TCadLayer::StaticClass()},
      {"foo.dw", nullptr},  // a part of a pattern's extension
      {"foo.xf", nullptr},
      {"foo.tab", &TTabLayer::StaticClass()},
      {"foo.ta", nullptr},
      {"foo.xyz", nullptr},  // the class is not opened from files
      {"foo", nullptr},
      {"foo.", nullptr},
      {"dwg", nullptr},
  };
  for (const TCase& c : cases) {
    // The cases share one expectation, so a failure has to carry the file name to show which case
    // it was.
    SCOPED_TRACE(c.FileName);
    EXPECT_EQ(FindLayerClassForFile(U(c.FileName)), c.Expected);
  }
}

TEST_F(LayerRegistry, StoredClassesAreFoundByIdentifierOrByName) {
  // By identifier; a stored identifier is never compared by name.
  const TCompositionLayerRegistration* e = FindLayerClassEntry(TTabLayer::StaticClass().LayerClassID, U("TCadLayer"));
  // The identifier belongs to TTabLayer and the name to TCadLayer, so the entry found tells which
  // of the two decided. A null entry ends the test here, before it is dereferenced.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->LayerClass, &TTabLayer::StaticClass());
  // The name is registered, but the identifier is neither null nor known, and there is no fallback
  // to the name.
  EXPECT_EQ(FindLayerClassEntry("{11111111-2222-3333-4444-555555555555}"_guid, U("TTabLayer")), nullptr);

  // By name, letter case ignored, the three older names mapped.
  struct TCase {
    const char* Name;
    TCompositionLayerClass Expected;
  };
  // TFolderLayer is not among the fixture's entries; it is found because the registry adds folders
  // itself. The last two cases are names that have no entry.
  const TCase cases[] = {
      {"ttablayer", &TTabLayer::StaticClass()},
      {"TGraphicLayer", &TGisDrawingLayer::StaticClass()},
      {"tgraphiclayer", &TGisDrawingLayer::StaticClass()},
      {"TDXFLayer", &TDxfDrawingLayer::StaticClass()},
      {"TDrawingLayer", &TDrawDrawingLayer::StaticClass()},
      {"TFolderLayer", &TFolderLayer::StaticClass()},
      {"TRootLayer", nullptr},
      {"", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The null identifier is what switches the lookup to names.
    const TCompositionLayerRegistration* found = FindLayerClassEntry(GUID_NULL, U(c.Name));
    EXPECT_EQ(found ? found->LayerClass : nullptr, c.Expected);
  }

  // The message is checked as well as the type, hence a try block instead of EXPECT_THROW. FAIL is
  // reached only if the lookup returns.
  try {
    GetLayerClassEntry(GUID_NULL, U("TNoSuchLayer"));
    FAIL() << "no exception";
  } catch (const ECompositionError& E) {
    EXPECT_EQ(E.Message(), U("Тип слоя TNoSuchLayer не зарегистрирован в системе"));
  }
  EXPECT_EQ(GetLayerClassEntry(GUID_NULL, U("TTabLayer")).LayerClass, &TTabLayer::StaticClass());
}

// The number must be followed by "%" and ends at the first one: "7%rest%" gives 7, while "12"
// without the sign and "x%" without a number both give -1.
TEST_F(LayerRegistry, ImageSpecTextsGiveTheLegendImage) {
  EXPECT_EQ(LayerImageSpecIndex(U("12%")), 12);
  EXPECT_EQ(LayerImageSpecIndex(U("7%rest%")), 7);
  EXPECT_EQ(LayerImageSpecIndex(U("x%")), -1);
  EXPECT_EQ(LayerImageSpecIndex(U("12")), -1);
  EXPECT_EQ(LayerImageSpecIndex(QString()), -1);

  // A layer takes its image from its class's entry.
  TLayeredComposition composition;
  TCompositionPage* page = composition.ActivePage();
  TCompositionLayer* cad = TCadLayer::StaticClass().Create(page, page->Layers());
  TCompositionLayer* tab = TTabLayer::StaticClass().Create(page, page->Layers());
  // The entry of TCadLayer holds "12%" and that of TTabLayer "x%", so the second layer has no
  // image.
  EXPECT_EQ(cad->GetLayerImageIndex(false), 12);
  EXPECT_EQ(tab->GetLayerImageIndex(false), -1);
}

TEST_F(LayerRegistry, OpenFilterCombinesTheFileLayersUnderAllFormats) {
  const QString filter = LayerFilesFilter();
  // Descriptions and pattern lists alternate between the bars, so parts[0] is the first
  // description and parts[1] the patterns that belong to it.
  const QStringList parts = filter.split(QLatin1Char('|'));
  ASSERT_GE(parts.size(), 2);
  EXPECT_EQ(parts[0], U("Все поддерживаемые форматы"));
  // The search respects letter case, so "*.DWG" and "*.dwg" are both expected, one from each
  // drawing class.
  for (const char* pattern : {"*.DXF", "*.DWG", "*.TAB", "*.dwg"}) EXPECT_TRUE(parts[1].contains(U(pattern)));
  EXPECT_FALSE(filter.contains(U("*.XYZ")));  // not a file layer
  // The two "Чертежи" entries are merged into one.
  EXPECT_EQ(filter.count(U("Чертежи (")), 1);
  // The entry was registered as plain "Таблицы"; the filter adds the patterns in parentheses to
  // the description.
  EXPECT_TRUE(filter.contains(U("Таблицы (*.TAB)|*.TAB")));
}

// ---------------------------------------------------------------------------
// Companions

class TCadLayerGui : public TCompositionLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()
 public:
  using TCompositionLayerGui::TCompositionLayerGui;
  // Differs from the base companion's "слой", so the text tells which companion a layer got.
  QString LayerType() override { return U("чертёж"); }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TCadLayerGui, TCompositionLayerGui)

class TCadLayerChild : public TCadLayer {
  // Gets no companion of its own, so the lookup has to go on to its base class TCadLayer.
  TAVEX_COMPOSITION_LAYER_CLASS()
 public:
  using TCadLayer::TCadLayer;
};
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TCadLayerChild, TCadLayer, "{5A0C1B2D-3E4F-4051-8293-A4B5C6D7E808}")

TEST(LayerGui, CompanionsFollowTheNearestRegisteredClass) {
  EXPECT_EQ(LayerGuiClassFor(&TCompositionLayer::StaticClass()), &TCompositionLayerGui::ClassInfo);
  EXPECT_EQ(LayerGuiClassFor(&TFolderLayer::StaticClass()), &TFolderLayerGui::ClassInfo);
  EXPECT_EQ(LayerGuiClassFor(&TRootLayer::StaticClass()), &TFolderLayerGui::ClassInfo);
  EXPECT_EQ(LayerGuiClassFor(nullptr), &TCompositionLayerGui::ClassInfo);

  RegisterLayerGui(&TCadLayer::StaticClass(), nullptr);  // ignored
  RegisterLayerGui(nullptr, &TCadLayerGui::ClassInfo);   // ignored
  // Still the base companion, which shows that the two calls above left no entry behind; it has to
  // be checked before the valid registration.
  EXPECT_EQ(LayerGuiClassFor(&TCadLayerChild::StaticClass()), &TCompositionLayerGui::ClassInfo);
  RegisterLayerGui(&TCadLayer::StaticClass(), &TCadLayerGui::ClassInfo);
  EXPECT_EQ(LayerGuiClassFor(&TCadLayerChild::StaticClass()), &TCadLayerGui::ClassInfo);

  TLayeredComposition composition;
  TCompositionPage* page = composition.ActivePage();
  TCompositionLayer* child = TCadLayerChild::StaticClass().Create(page, page->Layers());
  // The companion is dereferenced below, so a null one ends the test here.
  ASSERT_NE(child->Gui(), nullptr);
  EXPECT_EQ(child->Gui()->LayerType(), U("чертёж"));
  EXPECT_EQ(child->Gui()->Layer(), child);
  EXPECT_EQ(page->Layers()->Gui()->LayerType(), U("папка слоёв"));
}

TEST(LayerGui, BaseCompanionOffersNoVerbsAndOpensTheHookedDialog) {
  TLayeredComposition composition;
  TCompositionPage* page = composition.ActivePage();
  TFolderLayer* folder = NewLayer<TFolderLayer>(page, page->Layers());
  // Built directly instead of taken from the folder's Gui(), which would be a TFolderLayerGui and
  // not the base class under test.
  TCompositionLayerGui gui(folder);
  EXPECT_EQ(gui.LayerType(), U("слой"));
  EXPECT_EQ(gui.GetLayerVerbCount() + gui.GetExportVerbCount() + gui.GetImportVerbCount() + gui.GetSelectVerbCount(),
            0);
  // With no verbs every index is out of range, and the answer is an empty verb, not an exception.
  EXPECT_TRUE(gui.GetLayerVerb(0).Caption.isEmpty());
  EXPECT_FALSE(gui.GetSelectVerb(3).Checked);
  gui.ExecuteLayerVerb(0, nullptr);

  // Without a dialog plugged in nothing happens.
  gui.EditProperties(0);
  std::vector<std::pair<TCompositionLayer*, int32_t>> calls;
  EditLayerPropertiesHook() = [&](TCompositionLayer* L, int32_t R) { calls.push_back({L, R}); };
  gui.EditProperties(3);
  gui.EditRenderer(1, 2, 3, 4);  // the dialog, on its renderer page
  // The lambda refers to the local vector, so the hook must be cleared before that vector goes out
  // of scope; a later call would write to a dead object.
  EditLayerPropertiesHook() = nullptr;
  // Of the four numbers given to EditRenderer only the first reaches the dialog: (1, 2, 3, 4)
  // arrives as 1.
  EXPECT_EQ(calls, (std::vector<std::pair<TCompositionLayer*, int32_t>>{{folder, 3}, {folder, 1}}));

  // It answers interface queries without counting references.
  ComPtr<IUnknown> unknown;
  // The companion lives on the stack, so the release done by ComPtr at the end must not delete it.
  EXPECT_EQ(gui.QueryInterface(IUnknown::IID, unknown.ReleaseAndGetAddressOf()), S_OK);
  void* other = nullptr;
  EXPECT_EQ(gui.QueryInterface("{2F1661F7-5AA7-41E4-8B87-65C6B0991202}"_guid, &other), E_NOINTERFACE);
}

}  // namespace layer_registry_test
}  // namespace tavex
