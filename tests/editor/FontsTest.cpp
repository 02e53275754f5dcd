#include "editor/Fonts.h"

#include "EmbeddedResources.h"

#include <gtest/gtest.h>

TEST (Fonts, EmbeddedFacesLoadWhenPresentAndFallBackOtherwise)
{
    using vt::fonts::Weight;
    const bool embedded = vt::resources::find ("Rajdhani-Regular.otf") != nullptr;
    EXPECT_EQ (vt::fonts::haveEmbeddedFace(), embedded);

    for (auto w : { Weight::regular, Weight::semiBold, Weight::bold })
    {
        const auto font = vt::fonts::make (w, 17.0f);
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        if (embedded)
        {
            EXPECT_TRUE (font.getTypefaceName().containsIgnoreCase ("Rajdhani")) << font.getTypefaceName();
        }
        EXPECT_GT (font.getStringWidthFloat ("Veltrancio"), 0.0f);
    }
}

TEST (Fonts, UnknownResourceIsNotFound)
{
    EXPECT_EQ (vt::resources::find ("no-such-file.otf"), nullptr);
}
