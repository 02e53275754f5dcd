#include "core/StateNotesXml.h"
#include "core/StateSettingsXml.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

using namespace vt::state;

// Painting walks gradient stops in order of position: whatever a state holds, they come back
// inside 0..1 and sorted, on notes and in the saved gradients alike.
TEST (GradientStopsRestore, NoteAndSavedStopsComeBackClampedAndSorted)
{
    const std::vector<GradientStop> stored { { 1.5f, 0xffff0000 }, { -0.2f, 0xff00ff00 }, { 0.4f, 0xff0000ff } };
    const std::vector<GradientStop> expected { { 0.0f, 0xff00ff00 }, { 0.4f, 0xff0000ff }, { 1.0f, 0xffff0000 } };

    NoteData n;
    n.customColours = true;
    n.exprCol = 3;
    n.ExprGS = stored;
    const auto note = readNote (*vt::test::writtenBy ([&] (auto& w) { writeNote (w, n); }));
    EXPECT_EQ (note.ExprGS, expected);

    const std::vector<ExprGradient> grads { { "Mixed", stored } };
    const auto back = readSavedExprGrads (*vt::test::writtenBy ([&] (auto& w) { writeSavedExprGrads (w, grads); }));
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].stops, expected);
}
