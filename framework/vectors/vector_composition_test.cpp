/*
 * Checks that the grid-snap switches survive a write and a read through an in-memory stream, and
 * that a document without them loads as the defaults.
 */
#include "framework/vectors/vector_composition.h"

#include <gtest/gtest.h>

#include "framework/streams/property_stream.h"

namespace tavex {
namespace vector_composition_test {

TEST(VectorComposition, SnapSwitchesDefaultsAndStorage) {
  TVectorComposition C;
  EXPECT_FALSE(C.SnapToGrid());
  EXPECT_TRUE(C.SnapToGridOnlyNear());
  EXPECT_EQ(C.Interfaces(), nullptr);

  // Both switches leave their defaults, so a value that was not stored could not pass unnoticed.
  C.SetSnapToGrid(true);
  C.SetSnapToGridOnlyNear(false);
  auto S = CreatePropertyStreamInMemory(QString());
  C.WriteProperties(S.get());
  S->OpenRoot();
  TVectorComposition D;
  D.ReadProperties(S.get());
  EXPECT_TRUE(D.SnapToGrid());
  EXPECT_FALSE(D.SnapToGridOnlyNear());
}

TEST(VectorComposition, PlainLayeredDocumentLoadsWithTheDefaults) {
  TLayeredComposition Plain;
  auto S = CreatePropertyStreamInMemory(QString());
  Plain.WriteProperties(S.get());
  EXPECT_FALSE(S->ItemExists(QStringLiteral("SnapToGrid")));
  S->OpenRoot();
  TVectorComposition D;
  // Set against the defaults beforehand, so the checks prove that reading resets the switches when
  // their items are absent.
  D.SetSnapToGrid(true);
  D.SetSnapToGridOnlyNear(false);
  D.ReadProperties(S.get());
  EXPECT_FALSE(D.SnapToGrid());
  EXPECT_TRUE(D.SnapToGridOnlyNear());
}

}  // namespace vector_composition_test
}  // namespace tavex
