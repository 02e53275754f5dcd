/*
 * Checks the interface fonts at three levels: the embedded resources, the fonts built from a given
 * weight and scale, and the free functions that read the scale from the user's settings. The first
 * level decides what the others can expect, since a build without the embedded faces falls back to
 * another typeface.
 */
#include "editor/services/Fonts.h"

#include "EmbeddedResources.h"
#include "TempFolder.h"
#include "editor/services/GlobalSettings.h"

#include <gtest/gtest.h>

TEST (Fonts, EmbeddedFacesLoadWhenPresentAndFallBackOtherwise)
{
    using vt::fonts::Weight;
    // The resource lookup decides what is expected, so the test passes in builds with and without
    // the faces; only the typeface name depends on it.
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

TEST (Fonts, InterfaceFontsScaleWithTheSettingAndCarryKerning)
{
    using vt::fonts::Weight;
    struct Case
    {
        Weight weight;
        float height;
        int scale;
        float expected;
    };
    // The height is height * scale / 100 * 1.05, with the scale held between 100 and 150: 10 at
    // 125 gives 13.125, 10 at 175 counts as 150 and gives 15.75, and 12 at 50 counts as 100 and
    // gives 12.6.
    const Case cases[] = {
        { Weight::semiBold, 10.0f, 125, 13.125f },
        { Weight::semiBold, 10.0f, 175, 15.75f }, // the scale stops at 150 %
        { Weight::regular, 12.0f, 100, 12.6f },
        { Weight::bold, 12.0f, 50, 12.6f },
        { Weight::regular, 0.0f, 100, 0.1f },     // the smallest height the framework allows
        { Weight::regular, -5.0f, 100, 0.1f },
    };
    for (const auto& c : cases)
    {
        const auto font = vt::fonts::makeScaled (c.weight, c.height, c.scale);
        EXPECT_NEAR (font.getHeight(), c.expected, 1.0e-4f) << c.height << " at " << c.scale;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
    }
}

TEST (Fonts, TheFreeFunctionsUseTheEmbeddedFacesAtTheUsersScale)
{
    if (! vt::fonts::haveEmbeddedFace())
        GTEST_SKIP() << "interface fonts were not embedded in this build";
    const vt::test::TempFolder temp;
    auto& settings = GlobalSettings::getInstance();
    // The settings object is shared by the whole process, so the scale is put back below for the
    // tests that follow.
    const auto previous = settings.uiScale;
    GlobalSettings::getSettingsFile().replaceWithText (R"({"uiScale": 175})");
    settings.load();
    EXPECT_NEAR (getSemiBoldFont (10.0f).getHeight(), 15.75f, 1.0e-4f);
    settings.uiScale = 125;
    EXPECT_NEAR (getSemiBoldFont (10.0f).getHeight(), 13.125f, 1.0e-4f);
    settings.uiScale = previous;

    const std::pair<juce::Font, const char*> faces[] = { { getRegularFont (12.0f), "Regular" },
                                                         { getSemiBoldFont (12.0f), "SemiBold" },
                                                         { getBoldFont (12.0f), "Bold" } };
    for (const auto& [font, style] : faces)
    {
        EXPECT_EQ (font.getTypefaceName(), "Rajdhani");
        EXPECT_EQ (font.getTypefaceStyle(), style);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
        // Compares typeface pointers, so the font must use the very object that typeface()
        // returns, not an equal one. Wrapping the literal in juce::String makes == compare text,
        // not addresses.
        EXPECT_EQ (font.getTypefacePtr(), vt::fonts::typeface (style == juce::String ("Regular") ? vt::fonts::Weight::regular
                                                             : style == juce::String ("Bold") ? vt::fonts::Weight::bold
                                                                                              : vt::fonts::Weight::semiBold));
    }
}
