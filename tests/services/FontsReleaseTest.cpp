#include "services/Fonts.h"

#include <gtest/gtest.h>

// Before the framework shuts down the cached faces (and their glyphs) are let
// go; a later use loads them again.
TEST (Fonts, ReleasedFacesAreLetGoAndLoadAgain)
{
    using vt::fonts::Weight;
    const auto before = vt::fonts::typeface (Weight::semiBold);
    if (before == nullptr)
        GTEST_SKIP() << "no embedded face in this build";
    const int heldWithCache = before->getReferenceCount();
    vt::fonts::releaseTypefaces();
    EXPECT_EQ (before->getReferenceCount(), heldWithCache - 1) << "the cache still holds the face";

    const auto after = vt::fonts::typeface (Weight::semiBold);
    ASSERT_NE (after, nullptr);
    EXPECT_NE (after.get(), before.get());
    EXPECT_GT (vt::fonts::make (Weight::semiBold, 14.0f).getStringWidthFloat ("Veltrancio"), 0.0f);
}
