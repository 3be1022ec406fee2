/*
 * Exercises a composition document from outside, through its public calls and the reports it sends
 * to its owner, windows and callbacks. A setter runs through up to three effects, which the tests
 * check together: an undo entry in the owner's journal, one change report, and the modified flag.
 * Further tests build documents by copy, file and stream, and follow what is tied to a document's
 * lifetime: windows, extenders, the live list and the twin object. Most tests make their own
 * document, but the extender registry is shared by the whole program and has to be emptied after
 * each test that fills it.
 */
#include "framework/compositions/composition.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <QBuffer>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "core/product/paths.h"
#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition_lists.h"
#include "framework/compositions/composition_test_window.h"
#include "framework/compositions/composition_twins.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/scripting/depository.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace composition_test {

using testing::TTestCompositionWindow;

// Decodes the literal as UTF-8, so the Cyrillic captions compare equal to the strings the document
// builds.
QString U(const char* Text) { return QString::fromUtf8(Text); }

// The owner of a composition that gives it a journal and hears its reports.
class TJournalOwner : public ICompositionComponentEvents {
 public:
  // Clears the out pointer before refusing, so a caller never reads a leftover value.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The count is constant because the owner lives as a plain member of a fixture; references must
  // not decide its lifetime.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  // One entry is stored per report, so the size of Heard counts reports while each entry holds the
  // kinds merged into that report.
  void ComponentChanged(TCompositionComponent*, TCompositionChanges Changes) override { Heard.push_back(Changes); }

  // The newest entry has the highest index, so with three entries this reads index 2. An empty
  // journal gives an empty string instead of an index of -1.
  QString LastCaption() const {
    const int32_t n = TUndoManager::UndoCount(&Manager);
    return n > 0 ? TUndoManager::GetUndoCaption(&Manager, n - 1) : QString();
  }

  TUndoManager Manager;
  std::vector<TCompositionChanges> Heard;
};

// Owner is declared before Doc, so Doc is destroyed first and the journal and the report list
// exist for as long as the document does.
struct TJournalled {
  TJournalled() { Doc.SetOwnerEvents(&Owner); }
  // Detaches while both members are still whole, so nothing the document does during its own
  // destruction reaches the owner.
  ~TJournalled() { Doc.SetOwnerEvents(nullptr); }
  TJournalOwner Owner;
  TComposition Doc;
};

TEST(Composition, NewDocumentHasItsDefaults) {
  TComposition doc;
  // An assertion rather than an expectation, because the next two lines index entry 0.
  ASSERT_EQ(doc.StandardScaleCount(), 1);
  EXPECT_EQ(doc.StandardScales(0)->Scale(), 1.0);
  EXPECT_EQ(doc.StandardScales(0)->KeyIndex(), 1);
  EXPECT_EQ(doc.MinScale(), 1e-10);
  EXPECT_EQ(doc.MaxScale(), 1e10);
  EXPECT_EQ(doc.BackColor(), 0xFFFFFF);
  EXPECT_TRUE(doc.ShowScrollBars());
  EXPECT_EQ(doc.SystemAxes(), saXright_Yup);
  EXPECT_EQ(doc.SourceUnit(), muUnknown);
  EXPECT_TRUE(doc.FileName().isEmpty());
  EXPECT_TRUE(doc.Caption().isEmpty());
  EXPECT_EQ(doc.StreamType(), QStringLiteral("TavexSoft-Composition"));
  EXPECT_EQ(doc.ExtensionXML(), QStringLiteral(".XML"));
  EXPECT_EQ(doc.DisplayCaption(), U("Безымянный"));
  EXPECT_EQ(doc.Title(), U("Безымянный"));
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.Preview(), nullptr);
  EXPECT_EQ(doc.UndoManager(), nullptr);
  EXPECT_EQ(doc.GetUndoManager(), nullptr) << "no owner, no journal";
  EXPECT_EQ(doc.Bookmarks()->Count(), 0);
  EXPECT_FALSE(doc.HasDepository());
  EXPECT_EQ(doc.ContainerCount(), 0);
  EXPECT_EQ(doc.GetContainer(), nullptr);
  EXPECT_EQ(doc.ImageIndex(), 45);

  // The flag shows in the title as a trailing space and asterisk, even when the name is only the
  // placeholder.
  doc.SetModified(true);
  EXPECT_EQ(doc.Title(), U("Безымянный *"));
}

TEST(Composition, JoinsAndLeavesTheListOfLiveCompositions) {
  auto doc = std::make_unique<TComposition>();
  // Kept only as a value to look up. After the reset it dangles, and the test does not dereference
  // it.
  TComposition* raw = doc.get();
  EXPECT_TRUE(CompositionList().Contains(raw));
  doc.reset();
  EXPECT_FALSE(CompositionList().Contains(raw));
}

// One row per journalled property: how to set it to a new value, read it
// back as text, the journal caption and the kind it signals.
struct TSetterCase {
  // Goes into the failure trace, since all rows run through the same assertions.
  const char* Name;
  std::function<void(TComposition&)> Set;
  // Turning values into text lets strings, colours, units and angles share one comparison; the
  // colour 0x123456, for example, is compared as "1193046".
  std::function<QString(TComposition&)> Get;
  const char* Caption;
  // The four text properties signal ccDocument, the six others ccObject.
  TCompositionChange Kind;
};

// A new row needs a value that differs from the default of a fresh document, or the set call
// changes nothing and the checks for a journal entry and a report fail. The lambdas capture
// nothing, so a row can be applied to any document.
std::vector<TSetterCase> SetterCases() {
  return {
      {"Caption", [](TComposition& d) { d.SetCaption(U("Карта")); }, [](TComposition& d) { return d.Caption(); },
       "Изменение названия документа", ccDocument},
      {"Author", [](TComposition& d) { d.SetAuthor(U("Иванов")); }, [](TComposition& d) { return d.Author(); },
       "Изменение автора документа", ccDocument},
      {"Company", [](TComposition& d) { d.SetCompany(U("Сети")); }, [](TComposition& d) { return d.Company(); },
       "Изменение названия компании автора документа", ccDocument},
      {"Description", [](TComposition& d) { d.SetDescription(U("Схема")); },
       [](TComposition& d) { return d.Description(); }, "Изменение описания документа", ccDocument},
      {"BackColor", [](TComposition& d) { d.SetBackColor(0x123456); },
       [](TComposition& d) { return QString::number(d.BackColor()); }, "Изменение цвета фона", ccObject},
      {"SourceUnit", [](TComposition& d) { d.SetSourceUnit(muMeters); },
       [](TComposition& d) { return QString::number(d.SourceUnit()); }, "Изменение единиц задания координат",
       ccObject},
      {"DistanceUnit", [](TComposition& d) { d.SetDistanceUnit(muKilometers); },
       [](TComposition& d) { return QString::number(d.DistanceUnit()); }, "Изменение единиц измерения расстояний",
       ccObject},
      {"SquareUnit", [](TComposition& d) { d.SetSquareUnit(muMeters); },
       [](TComposition& d) { return QString::number(d.SquareUnit()); }, "Изменение единиц измерения площадей",
       ccObject},
      {"SystemAxes", [](TComposition& d) { d.SetSystemAxes(saXleft_Ydown); },
       [](TComposition& d) { return QString::number(d.SystemAxes()); }, "Изменения ориентации осей координат",
       ccObject},
      {"SystemAxesRotation", [](TComposition& d) { d.SetSystemAxesRotation(0.5); },
       [](TComposition& d) { return QString::number(d.SystemAxesRotation()); }, "Изменения поворота осей координат",
       ccObject},
  };
}

TEST(Composition, SettersJournalSignalAndMarkModifiedOnceAndUndoRestores) {
  for (const TSetterCase& c : SetterCases()) {
    SCOPED_TRACE(c.Name);
    // A new fixture per row keeps the counts absolute: the journal and the report list both start
    // empty.
    TJournalled j;
    const QString before = c.Get(j.Doc);

    c.Set(j.Doc);
    const QString after = c.Get(j.Doc);
    EXPECT_NE(after, before);
    EXPECT_EQ(TUndoManager::UndoCount(&j.Owner.Manager), 1);
    EXPECT_EQ(j.Owner.LastCaption(), U(c.Caption));
    // Exactly one report is expected although two things happened, the property change and the
    // modified flag. A setter that signalled them separately would give 2 here.
    ASSERT_EQ(j.Owner.Heard.size(), 1u);
    EXPECT_TRUE(j.Owner.Heard[0].Contains(c.Kind));
    EXPECT_TRUE(j.Owner.Heard[0].Contains(ccPage)) << "the document became modified in the same report";
    EXPECT_TRUE(j.Doc.Modified());

    // The same value again: no journal entry, no report.
    c.Set(j.Doc);
    EXPECT_EQ(TUndoManager::UndoCount(&j.Owner.Manager), 1);
    EXPECT_EQ(j.Owner.Heard.size(), 1u);

    // Undo goes through the owner's manager, which shows that the entry made by the setter carries
    // enough to restore the old value.
    TUndoManager::Undo(&j.Owner.Manager);
    EXPECT_EQ(c.Get(j.Doc), before);
  }
}

// This property takes part in change reports and the modified flag but stays out of the journal,
// so a user's undo does not step through it.
TEST(Composition, ShowScrollBarsSignalsWithoutJournal) {
  TJournalled j;
  j.Doc.SetShowScrollBars(false);
  EXPECT_EQ(TUndoManager::UndoCount(&j.Owner.Manager), 0);
  ASSERT_EQ(j.Owner.Heard.size(), 1u);
  EXPECT_TRUE(j.Owner.Heard[0].Contains(ccObject));
  EXPECT_TRUE(j.Doc.Modified());
}

TEST(Composition, ModifiedFiresOnceWhenItBecomesTrueAndNeverForFalse) {
  TJournalled j;
  int fired = 0;
  // The counter is captured by reference, so later calls to SetModified are seen without attaching
  // the callback again.
  j.Doc.OnModified = [&](TComposition*) { ++fired; };
  j.Doc.SetModified(true);
  j.Doc.SetModified(true);
  EXPECT_EQ(fired, 1);
  ASSERT_EQ(j.Owner.Heard.size(), 1u);
  // Compares the whole set, not just membership: a bare flag change reports ccPage and nothing
  // else.
  EXPECT_EQ(j.Owner.Heard[0], TCompositionChanges({ccPage}));

  // Clearing the flag is silent for both the callback and the owner, so neither can be used to
  // learn that a document was saved.
  j.Doc.SetModified(false);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(j.Owner.Heard.size(), 1u);
}

TEST(Composition, OnlyContentChangesMarkTheDocumentModified) {
  for (TCompositionChange kind : {ccLayerVisible, ccSnap, ccSelection, ccPointSelection, ccFileName}) {
    // The flag stays set once raised, so each kind needs a document of its own; a shared one would
    // let an earlier kind hide a later failure.
    TComposition doc;
    doc.Changed({kind});
    EXPECT_FALSE(doc.Modified()) << int(kind);
  }
  for (TCompositionChange kind : {ccObject, ccLayer, ccPage, ccDocument}) {
    TComposition doc;
    doc.Changed({kind});
    EXPECT_TRUE(doc.Modified()) << int(kind);
  }
}

// Unlike OnModified, this hook also runs when the flag falls. Of the three calls below, false to
// true and true to false count, while true to true does not, which gives 2.
TEST(Composition, ModifiedHookRunsOnEveryChangeOfTheFlag) {
  struct TDoc : TComposition {
    int Calls = 0;
    void ModifiedChanged() override { ++Calls; }
  } doc;
  doc.SetModified(true);
  doc.SetModified(true);
  doc.SetModified(false);
  EXPECT_EQ(doc.Calls, 2);
}

TEST(Composition, BackColorRecoloursEveryWindowAndStandardScalesDoNotModify) {
  TComposition doc;
  // Passing the document to the constructor is enough to list the window with it; no separate call
  // is made.
  TTestCompositionWindow a(&doc, QStringLiteral("a")), b(&doc, QStringLiteral("b"));
  doc.AddStandardScale(0.001, 2);
  // Has to be checked before the colour is set, because that raises the flag and would hide a
  // change caused by the added scale.
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.StandardScaleCount(), 2);

  doc.SetBackColor(0x00FF00);
  EXPECT_EQ(a.Color(), 0x00FF00);
  EXPECT_EQ(b.Color(), 0x00FF00);
  EXPECT_TRUE(doc.Modified());
}

TEST(Composition, WindowsAreListedInOrderAndLeaveWhenDestroyed) {
  TComposition doc;
  // Held by pointer so that it can be destroyed in mid-test, while the second window and the
  // document live on.
  auto a = std::make_unique<TTestCompositionWindow>(&doc, QStringLiteral("a"));
  TTestCompositionWindow b(&doc, QStringLiteral("b"));
  ASSERT_EQ(doc.ContainerCount(), 2);
  EXPECT_EQ(doc.Containers(0), a.get());
  EXPECT_EQ(doc.Containers(1), &b);
  // With two windows the valid indexes are 0 and 1. Both the first index past the end and a
  // negative one must throw.
  EXPECT_THROW(doc.Containers(2), EListError);
  EXPECT_THROW(doc.Containers(-1), EListError);

  doc.RefreshContainers();
  // The order matters here: the block extent is brought up to date before the content is
  // refreshed.
  EXPECT_EQ(a->Log, QStringList({"a.UpdateBlockExtent", "a.RefreshContent(1,1)"}));
  EXPECT_EQ(b.Log, QStringList({"b.UpdateBlockExtent", "b.RefreshContent(1,1)"}));
  doc.InvalidateContainers();
  EXPECT_EQ(a->Log.last(), QStringLiteral("a.Invalidate"));

  // Makes the window that is about to go the updating one, so the test can see that its departure
  // clears this pointer as well as the list entry.
  doc.SetUpdateContainer(a.get());
  a.reset();
  ASSERT_EQ(doc.ContainerCount(), 1);
  EXPECT_EQ(doc.Containers(0), &b);
  EXPECT_EQ(doc.UpdateContainer(), nullptr) << "a window that goes is no longer the updating one";

  // Removing a window that is not listed changes nothing.
  TTestCompositionWindow stranger;
  doc.RemoveContainer(&stranger);
  EXPECT_EQ(doc.ContainerCount(), 1);
}

TEST(Composition, WindowsThatOutliveTheCompositionAreToldToLetGo) {
  auto doc = std::make_unique<TComposition>();
  // Both windows are destroyed at the end of the test, after the document, so by then they must no
  // longer hold its pointer.
  TTestCompositionWindow a(doc.get()), b(doc.get());
  doc.reset();
  EXPECT_EQ(a.Composition(), nullptr);
  EXPECT_EQ(b.Composition(), nullptr);
}

TEST(Composition, AxesStepOnlyForTurnedOrRotatedAxes) {
  TComposition doc;
  std::vector<TTransformationStep*> steps;
  doc.AddTransformationSteps(nullptr, steps);
  EXPECT_TRUE(steps.empty());

  // A rotation within the rounding tolerance counts as none, but the step
  // still takes its cosine and sine.
  doc.SetSystemAxesRotation(1e-13);
  doc.AddTransformationSteps(nullptr, steps);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(doc.IsSystemAxesRotationStored());
  // The cosine of 1e-13 differs from 1 by about 5e-27, far below what a double can show next to 1,
  // so exact equality holds. The sine is still distinguishable from zero.
  EXPECT_EQ(doc.SystemAxesTransformationStep()->SystemAxesRotationCos(), 1.0);
  EXPECT_EQ(doc.SystemAxesTransformationStep()->SystemAxesRotationSin(), std::sin(1e-13));

  doc.SetSystemAxesRotation(0.25);
  doc.AddTransformationSteps(nullptr, steps);
  ASSERT_EQ(steps.size(), 1u);
  // The document hands out its own step object, not a copy, so the list holds a pointer that is
  // valid only while the document lives.
  EXPECT_EQ(steps[0], doc.SystemAxesTransformationStep());
  EXPECT_TRUE(doc.IsSystemAxesRotationStored());

  // Emptied so that the size checked below counts only the step from the next call.
  steps.clear();
  // With the rotation back at zero, the step that follows can come only from the turned axes.
  doc.SetSystemAxesRotation(0);
  doc.SetSystemAxes(saXright_Ydown);
  doc.AddTransformationSteps(nullptr, steps);
  EXPECT_EQ(steps.size(), 1u);
}

TEST(Composition, ScaleLimitsAreStoredOnlyBeyondTheTolerance) {
  TComposition doc;
  EXPECT_FALSE(doc.IsMinScaleStored());
  EXPECT_FALSE(doc.IsMaxScaleStored());
  // Both offsets are tiny relative to the value: 5e-23 on 1e-10 is 5e-13, and the maximum is off
  // by 1e-13. In absolute terms the maximum moves by about 0.001, so one fixed tolerance could not
  // serve both limits: it would also swallow the step from 1e-10 to 2e-10 below.
  doc.SetMinScale(1e-10 + 5e-23);
  doc.SetMaxScale(1e10 * (1 + 1e-13));
  EXPECT_FALSE(doc.IsMinScaleStored());
  EXPECT_FALSE(doc.IsMaxScaleStored());
  doc.SetMinScale(2e-10);
  doc.SetMaxScale(1e9);
  EXPECT_TRUE(doc.IsMinScaleStored());
  EXPECT_TRUE(doc.IsMaxScaleStored());
  EXPECT_FALSE(doc.Modified()) << "the limits are plain fields";
}

TEST(Composition, CaptionsFollowCaptionThenFileName) {
  struct TDoc : TComposition {
    // Sets the name field directly, so the caption rules can be tested without saving or loading a
    // file.
    void SetFile(const QString& Name) { SetFileNameField(Name); }
  } doc;
  doc.SetFile(QStringLiteral("/data/maps/город_план.tmc"));
  EXPECT_EQ(doc.DisplayCaption(), FileNameToCaption(QStringLiteral("/data/maps/город_план.tmc"), true));
  EXPECT_TRUE(doc.Title().endsWith(QStringLiteral(" (/data/maps/город_план.tmc)")));
  doc.SetCaption(U("План"));
  doc.SetModified(true);
  // The asterisk belongs to the caption and comes before the path, which stays in brackets at the
  // end. The explicit caption has replaced the one derived from the file name.
  EXPECT_EQ(doc.Title(), U("План * (/data/maps/город_план.tmc)"));
}

TEST(Composition, StandardScaleTextsWithAndWithoutDescriptions) {
  TComposition doc;
  doc.AddStandardScale(0.002, 0);
  doc.AddStandardScale(0.001, 10);
  // The leftover entry shows that the list is replaced, not extended: the size must be 3, not 4.
  QStringList plain{QStringLiteral("stale")}, described;
  doc.SetStandardScalesStrings(plain, false);
  doc.SetStandardScalesStrings(described, true);
  ASSERT_EQ(plain.size(), 3);
  // The text is the reciprocal of the scale: 1 / 0.002 gives 500 and 1 / 0.001 gives 1000.
  EXPECT_EQ(plain[1], QStringLiteral("1:500"));
  EXPECT_EQ(plain[2], QStringLiteral("1:1000"));
  EXPECT_EQ(described[0], doc.StandardScales(0)->Description());
  // A scale added with key index 0 has no description to append, so its text is the same in both
  // modes. The one with index 10 gains a bracketed part.
  EXPECT_EQ(described[1], QStringLiteral("1:500"));
  EXPECT_TRUE(described[2].startsWith(QStringLiteral("1:1000 ("))) << described[2].toStdString();

  doc.DeleteStandardScale(0);
  EXPECT_EQ(doc.StandardScaleCount(), 2);
  // After the deletion two entries remain, so index 2, valid a moment ago, is now out of range.
  EXPECT_THROW(doc.DeleteStandardScale(2), EListError);
  EXPECT_THROW(doc.StandardScales(5), EListError);
  EXPECT_FALSE(doc.Modified());
}

TEST(Composition, PreviewIsACopyAndNilRemovesIt) {
  TComposition doc;
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  doc.SetPreview(&picture);
  ASSERT_NE(doc.Preview(), nullptr);
  // Repainting the caller's image must not show through; the preview has to stay red.
  picture.fill(Qt::blue);
  EXPECT_EQ(doc.Preview()->pixelColor(0, 0), QColor(Qt::red));

  // A null image counts as no preview, just like a null pointer, so Preview never returns an image
  // without pixels here.
  QImage empty;
  doc.SetPreview(&empty);
  EXPECT_EQ(doc.Preview(), nullptr);
  // Puts a preview back first, otherwise the null pointer would have nothing to remove and the
  // check would prove nothing.
  doc.SetPreview(&picture);
  doc.SetPreview(nullptr);
  EXPECT_EQ(doc.Preview(), nullptr);
}

TEST(Composition, OwnUndoManagerIsMadeAndFreedOnDemand) {
  TComposition doc;
  doc.SetOwnUndoManager(true);
  ASSERT_NE(doc.UndoManager(), nullptr);
  TUndoManager* first = doc.UndoManager();
  // Asking again keeps the existing manager. Replacing it would lose the recorded history and
  // leave held pointers dangling.
  doc.SetOwnUndoManager(true);
  EXPECT_EQ(doc.UndoManager(), first);
  doc.SetOwnUndoManager(false);
  EXPECT_EQ(doc.UndoManager(), nullptr);
}

TEST(Composition, DepositoryIsMadeOnFirstUse) {
  TComposition doc;
  EXPECT_FALSE(doc.HasDepository());
  // The access itself creates the store, whereas HasDepository only looks. Code that merely wants
  // to know should ask the latter, so as not to create one.
  doc.Depository()->SetValues(QStringLiteral("a"), TVariant(1));
  EXPECT_TRUE(doc.HasDepository());
  EXPECT_EQ(doc.Depository()->Count(), 1);
}

TEST(Composition, FullExtentIsEmptyUntilTheEventGivesOne) {
  TComposition doc;
  const TFlatRect empty = doc.FullFlatExtent();
  // The empty extent is inverted, with huge minimums and hugely negative maximums, so it must not
  // be used as a real rectangle with a width or height.
  EXPECT_EQ(empty.Xmin, 1.7e308);
  EXPECT_EQ(empty.Ymax, -1.7e308);
  // The handler is attached after a first query and still takes effect, so the earlier empty
  // answer was not kept.
  doc.OnGetFullExtent = [](QObject*, TFlatRect& E) { E = FlatRect(0, 0, 10, 5); };
  EXPECT_EQ(doc.FullFlatExtent().Xmax, 10);
}

// --- Other ways to make a composition

TEST(CompositionCreation, CopyReadsTheSourcesContentAfterTheSetupAndLeavesTheSourceAlone) {
  TComposition source;
  source.SetCaption(U("Исходная"));
  source.SetSourceUnit(muMeters);
  source.AddStandardScale(0.001, 3);
  source.Depository()->SetValues(QStringLiteral("k"), TVariant(7));
  TTestCompositionWindow view(&source);
  source.Bookmarks()->Add(&view);
  // Starts from a clear flag; without this the setters above would have left it raised and the
  // check after the copy could not tell who raised it.
  source.SetModified(false);

  QStringList order;
  auto copy = TComposition::CreateCopy(&source, [&](TComposition* C) {
    // Both callbacks write to the same list, so its content shows which ran and in what order. The
    // list is captured by reference and has to outlive the copy's use of OnLoad.
    order << QStringLiteral("setup");
    C->OnLoad = [&](TComposition*, TPropertyStream*) { order << QStringLiteral("load"); };
  });
  ASSERT_NE(copy.get(), &source);
  EXPECT_EQ(copy->Caption(), U("Исходная"));
  EXPECT_EQ(copy->SourceUnit(), muMeters);
  ASSERT_EQ(copy->StandardScaleCount(), 2);
  EXPECT_EQ(copy->StandardScales(1)->KeyIndex(), 3);
  EXPECT_EQ(copy->Depository()->Values(QStringLiteral("k")).ToInteger(), 7);
  ASSERT_EQ(copy->Bookmarks()->Count(), 1);
  EXPECT_EQ(copy->Bookmarks()->Items(0)->Description(), U("Закладка 1"));
  EXPECT_EQ(copy->ContainerCount(), 0) << "windows are not copied";
  EXPECT_TRUE(copy->FileName().isEmpty());
  // The custom data folder exists only when the source had OnSave.
  EXPECT_EQ(order, QStringList({"setup"}));
  EXPECT_FALSE(source.Modified());
  EXPECT_TRUE(CompositionList().Contains(copy.get()));
}

TEST(CompositionCreation, CopyOfALayeredCompositionHasItsLayerTree) {
  testing::RegisterTestLayerClass();
  testing::TSampleComposition source = testing::MakeSampleComposition();
  // Marks the layer as having unsaved data, so that a copy which wrongly treated itself as a save
  // would be noticed by the cleared flag.
  source.B->SetModified(true);
  // Numbers are handed out on first use, which itself marks the document.
  const std::vector<TCompositionLayer*> layers{source.Root, source.F, source.A, source.B, source.C};
  for (TCompositionLayer* layer : layers) layer->SeqID();
  // Clears only the document's flag; the layer keeps its own, as the last checks of this test
  // confirm.
  source.Composition->SetModified(false);

  // The template argument chooses the class of the copy, which is what gives access to its pages
  // and layers.
  auto copy = TComposition::CreateCopy<TLayeredComposition>(source.Composition.get());
  TFolderLayer* root = copy->ActivePage()->Layers();
  ASSERT_EQ(root->LayerCount(), 2);
  EXPECT_EQ(root->Layers(0)->Caption(), QStringLiteral("F"));
  EXPECT_EQ(root->Layers(1)->Caption(), QStringLiteral("c"));
  auto* folder = dynamic_cast<TFolderLayer*>(root->Layers(0));
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->LayerCount(), 2);
  EXPECT_EQ(folder->Layers(1)->Caption(), QStringLiteral("b"));
  // Equal captions could also come from shared layers, so the pointers are compared to prove that
  // the copy owns separate ones.
  EXPECT_NE(folder->Layers(1), source.B);
  // Copying is no save: the source's layer data stays unsaved.
  EXPECT_EQ(source.B->SaveCount, 0);
  EXPECT_TRUE(source.B->Modified());
  EXPECT_FALSE(source.Composition->Modified());
}

TEST(CompositionCreation, NewFileIsSavedAndReadBackFromFileAndStream) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("plan.tmc"));

  // The caption is set in the callback, and reading the file back below finds it, so the callback
  // runs before the file is written. Its change does not leave the new document modified.
  auto made = TComposition::CreateNewFile(name, [](TComposition* C) { C->SetCaption(U("План сети")); });
  EXPECT_EQ(made->FileName(), name);
  EXPECT_FALSE(made->Modified());
  ASSERT_TRUE(QFileInfo::exists(name));

  auto read = TComposition::CreateFromFile(name);
  EXPECT_EQ(read->Caption(), U("План сети"));
  EXPECT_EQ(read->FileName(), name);

  QByteArray bytes;
  {
    // The inner scope destroys the writing buffer before the same byte array is opened for
    // reading.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    made->SaveToStream(out);
  }
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  auto streamed = TComposition::CreateFromStream(in);
  EXPECT_EQ(streamed->Caption(), U("План сети"));
  // A stream carries no path, so unlike the document read from a file this one stays unnamed.
  EXPECT_TRUE(streamed->FileName().isEmpty());

  // Without a name nothing is written.
  auto unnamed = TComposition::CreateNewFile(QString());
  EXPECT_TRUE(unnamed->FileName().isEmpty());
}

// --- Extenders

class TNoteExtender : public TCompositionExtender {
 public:
  // The count rises here and falls in the destructor, so it gives the number of live notes across
  // all documents and shows whether they were freed.
  TNoteExtender(TComposition* C, QString N) : TCompositionExtender(C), FName(std::move(N)) { ++Alive; }
  ~TNoteExtender() override { --Alive; }
  QString ExtenderName() const override { return FName; }
  static inline int Alive = 0;

 private:
  QString FName;
};

// Adds nothing of its own; it exists as a distinct descendant that factories can be registered
// for.
class TMarkedComposition : public TComposition {};

// Inherits its constructor and has no counter, so it can be registered through ExtenderClassOf
// without a hand-written factory and does not show in Alive.
class TPlainExtender : public TCompositionExtender {
 public:
  using TCompositionExtender::TCompositionExtender;
  QString ExtenderName() const override { return QStringLiteral("Plain"); }
};

class CompositionExtenders : public ::testing::Test {
 protected:
  // Runs even when an assertion ends the test early. Factories left behind would attach extenders
  // to the compositions of later tests.
  void TearDown() override { CompositionExtenderRegistry().Clear(); }
};

TEST_F(CompositionExtenders, NoneWithAnEmptyRegistry) {
  TComposition doc;
  EXPECT_EQ(doc.ExtenderCount(), 0);
  EXPECT_EQ(doc.ExtenderByName(QStringLiteral("Notes")), nullptr);
  EXPECT_EQ(doc.ExtenderByName(QString()), nullptr);
  EXPECT_THROW(doc.Extenders(0), EListError);
}

TEST_F(CompositionExtenders, MadeForTheClassAndDescendantsKeptByNameAndFreedWithTheDocument) {
  auto make = [](QString Name) {
    // The name is captured by value because the registry keeps the returned factory after the
    // argument is gone.
    return [Name](TComposition* C) -> std::unique_ptr<TCompositionExtender> {
      return std::make_unique<TNoteExtender>(C, Name);
    };
  };
  // Registered first although its name sorts last, so the order checked below cannot be mistaken
  // for the order of registration.
  CompositionExtenderRegistry().Register(CompositionClassOf<TComposition>(), make(QStringLiteral("Zeta")));
  CompositionExtenderRegistry().Register(CompositionClassOf<TMarkedComposition>(), make(QStringLiteral("Alpha")));
  CompositionExtenderRegistry().Register(CompositionClassOf<TMarkedComposition>(), ExtenderClassOf<TPlainExtender>());
  // A class that declines adds nothing.
  CompositionExtenderRegistry().Register(CompositionClassOf<TComposition>(),
                                         [](TComposition*) { return std::unique_ptr<TCompositionExtender>(); });
  {
    TComposition plain;
    // The factories for the derived class are not applied to the base, so of the four registered
    // only Zeta yields an extender here.
    ASSERT_EQ(plain.ExtenderCount(), 1);
    EXPECT_EQ(plain.Extenders(0)->ExtenderName(), QStringLiteral("Zeta"));
    EXPECT_EQ(plain.Extenders(0)->Composition(), &plain);

    TMarkedComposition marked;
    ASSERT_EQ(marked.ExtenderCount(), 3);
    EXPECT_EQ(marked.Extenders(0)->ExtenderName(), QStringLiteral("Alpha")) << "in the order of the names";
    EXPECT_EQ(marked.Extenders(1)->ExtenderName(), QStringLiteral("Plain"));
    EXPECT_EQ(marked.Extenders(2)->ExtenderName(), QStringLiteral("Zeta"));
    EXPECT_EQ(marked.ExtenderByName(QStringLiteral("Alpha")), marked.Extenders(0));
    EXPECT_EQ(marked.ExtenderByName(QStringLiteral("alpha")), nullptr) << "names are case-sensitive";
    // The plain document's Zeta plus the marked document's Alpha and Zeta make 3; the Plain
    // extender is not counted.
    EXPECT_EQ(TNoteExtender::Alive, 3);
  }
  EXPECT_EQ(TNoteExtender::Alive, 0);
}

// --- The twin link

TEST(Composition, TwinIsMadeOnceAndOutlivesTheDocumentWithNeutralAnswers) {
  auto doc = std::make_unique<TComposition>();
  ComPtr<IComposition> twin = doc->Com();
  ASSERT_TRUE(twin);
  // The same object is returned as long as someone holds a reference, as the local variable does
  // here.
  EXPECT_EQ(doc->Com().get(), twin.get());
  doc->SetBackColor(0x0000FF);
  EXPECT_EQ(twin->BackColor(), 0x0000FF);

  doc.reset();
  // Back to the default white although the last colour set was 0x0000FF: the twin answers without
  // the document instead of keeping its last state.
  EXPECT_EQ(twin->BackColor(), 0xFFFFFF);
  // Without a document the setter is accepted but has no effect, so holders of the twin need not
  // know whether the document still exists.
  twin->SetBackColor(0x00FF00);
  EXPECT_EQ(twin->BackColor(), 0xFFFFFF);
  EXPECT_TRUE(twin->Caption().isEmpty());
}

TEST(Composition, ReleasedTwinIsMadeAgain) {
  TComposition doc;
  // The temporary reference ends with this statement. The caption survives because it is stored in
  // the document, not in the twin.
  doc.Com()->SetCaption(U("Первый"));
  // The first twin is gone with its last reference; the next request makes
  // a working one.
  EXPECT_EQ(doc.Com()->Caption(), U("Первый"));
}

}  // namespace composition_test
}  // namespace tavex
