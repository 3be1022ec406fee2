/*
 * Checks the limits, undo records and storage of arrow and dimension styles. A small owner lends
 * the styles a real undo manager and counts their change notices, so a test can tell a real change
 * from an ignored one. Styles made without an owner serve as sources and targets for comparing,
 * loading and assigning.
 */
#include "framework/topostyles/topo_arrow_style.h"

#include <gtest/gtest.h>

#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

using namespace tavex;

namespace {

// An owner that journals its styles' changes.
class TasOwner : public TObject, public virtual IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The owner lives on the test's stack, so the count is a constant and Release destroys nothing.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  TUndoManager Manager;
  int Changes = 0;
};

}  // namespace

TEST(TopoArrowStyle, LimitsAndOneUndoStepPerChange) {
  TasOwner Owner;
  TTopoDimensionStyle S(&Owner);
  // Construction fills in the defaults without an undo record or a change notice.
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), 0);
  EXPECT_EQ(Owner.Changes, 0);
  S.SetJogLinePosition(1.5);
  EXPECT_EQ(S.JogLinePosition(), 1);
  S.SetJogLineFactor(0);
  EXPECT_EQ(S.JogLineFactor(), 0.01);
  const int Steps = TUndoManager::UndoCount(&Owner.Manager);
  EXPECT_EQ(Steps, 2);
  // Equal values record nothing.
  S.SetJogLinePosition(1 + 1e-15);
  S.SetJogLineFactor(0.01);
  // This is already the default kind, so the setter returns at its first line.
  S.SetNotchKind(nkArrowNormalSolid);
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), Steps);
  // Takes back the latest step, the factor's change from 1.0 to 0.01. The position's step stays
  // recorded.
  TUndoManager::Undo(&Owner.Manager);
  EXPECT_EQ(S.JogLineFactor(), 1.0);
}

TEST(TopoArrowStyle, GeometryLoadsUndoablyAndEqualityIgnoresIt) {
  TasOwner Owner;
  TTopoDimensionStyle S(&Owner);
  S.SetJogLineShow(true);
  S.SetLeadersShow(false);
  S.SetNotchSize(3);
  TTopoDimensionStyle Other;
  EXPECT_TRUE(S.EqualTo(&Other));  // geometry is not part of the saved form
  S.SetLineColor(0xFF);
  EXPECT_FALSE(S.EqualTo(&Other));
  const int Before = TUndoManager::UndoCount(&Owner.Manager);
  // With no keys in the stream each read yields its default, so the three values changed above are
  // reset through their setters and add undo steps.
  auto Empty = CreatePropertyStreamInMemory(QString());
  S.LoadGeometryFrom(*Empty);
  EXPECT_FALSE(S.JogLineShow());
  EXPECT_TRUE(S.LeadersShow());
  EXPECT_EQ(S.NotchSize(), 1.0);
  EXPECT_GT(TUndoManager::UndoCount(&Owner.Manager), Before);
  // Appearance round trip; a damaged kind and a non-finite width take defaults.
  auto Stream = CreatePropertyStreamInMemory(QString());
  S.SetNotchKind(nkRhombEmpty);
  S.SaveTo(*Stream, QStringLiteral("Arrow"));
  // Returns to the root so that LoadFrom looks for the directory from where SaveTo created it.
  Stream->OpenRoot();
  TTopoArrowStyle A;
  A.LoadFrom(*Stream, QStringLiteral("Arrow"));
  EXPECT_EQ(A.NotchKind(), nkRhombEmpty);
  EXPECT_EQ(A.LineColor(), TColor(0xFF));
  auto Bad = CreatePropertyStreamInMemory(QString());
  // The last kind is 15, so 40 falls outside the list.
  Bad->WriteInteger(QStringLiteral("NotchKind"), 40, 4);
  Bad->WriteDouble(QStringLiteral("LineWidth"), std::nan(""), 0.2);
  Bad->OpenRoot();
  A.LoadAppearanceFrom(*Bad);
  EXPECT_EQ(A.NotchKind(), nkArrowNormalSolid);
  EXPECT_EQ(A.LineWidth(), 0.2);
  EXPECT_EQ(ArrowEndCaptions().size(), 16);
  EXPECT_EQ(NotchKindCaptions()[0], QStringLiteral("Нет засечек"));
  EXPECT_EQ(ArrowEndCaptions()[15], QStringLiteral("Штрих обратный"));
  // An arrow assigned from a dimension style takes the arrow part only.
  TTopoDimensionStyle D;
  D.SetNotchSize(2);
  // The source is a plain arrow: the four arrow parameters are copied, and the leader setting of D
  // is left alone.
  D.Assign(&A);
  EXPECT_EQ(D.NotchKind(), nkArrowNormalSolid);
  EXPECT_TRUE(D.LeadersShow());
}
