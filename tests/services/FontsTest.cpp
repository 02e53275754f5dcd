/*
 * Checks the interface fonts from the embedded bytes up to the functions that the rest of the
 * program calls. The first tests look at the resources and at faces made from them, the next ones
 * at how a height and a user scale become the final font height. The free functions are then
 * checked against the shared settings object, which must be loaded from the test's own file first.
 * The last test compares glyph outlines to tell a symbol borrowed from another face from the box
 * drawn for a missing one.
 */
#include "services/Fonts.h"
#include "support/SharedSettingsGuards.h"

#include "EmbeddedResources.h"
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"

#include <gtest/gtest.h>

#include <string>

TEST (Fonts, EveryBuildEmbedsTheThreeInterfaceFaces)
{
    using vt::fonts::Weight;
    for (const auto* file : { "Rajdhani-Regular.otf", "Rajdhani-SemiBold.otf", "Rajdhani-Bold.otf" })
    {
        const auto* data = vt::resources::find (file);
        ASSERT_NE (data, nullptr) << file;
        // An OpenType file with CFF outlines starts with its "OTTO" tag.
        ASSERT_GT (data->size, 4u) << file;
        // The length is passed explicitly because font data is binary and has no terminating zero
        // to stop at.
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (data->data), 4), "OTTO") << file;
    }
    ASSERT_TRUE (vt::fonts::haveEmbeddedFace());

    for (auto w : { Weight::regular, Weight::semiBold, Weight::bold })
    {
        const auto font = vt::fonts::make (w, 17.0f);
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        EXPECT_EQ (font.getTypefaceName(), "Rajdhani");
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
    // The final height is the asked height times 1.05 times the scale, with the scale held to
    // 100..150 %. So 10 at 125 % gives 10 * 1.05 * 1.25 = 13.125, 10 at 175 % gives 10 * 1.05 *
    // 1.5 = 15.75, and 12 at 50 % is treated as 100 % and gives 12.6.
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
    ASSERT_TRUE (vt::fonts::haveEmbeddedFace());
    // The temporary folder has to exist before the settings file is asked for, since that path
    // lies inside it.
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();
    GlobalSettings::getSettingsFile().replaceWithText (R"({"uiScale": 175})");
    settings.load();
    EXPECT_NEAR (getSemiBoldFont (10.0f).getHeight(), 15.75f, 1.0e-4f);
    // The field is changed without a load or a save, so the next font has the new height only if
    // the scale is read at each call and not remembered.
    settings.uiScale = 125;
    EXPECT_NEAR (getSemiBoldFont (10.0f).getHeight(), 13.125f, 1.0e-4f);

    const std::pair<juce::Font, const char*> faces[] = { { getRegularFont (12.0f), "Regular" },
                                                         { getSemiBoldFont (12.0f), "SemiBold" },
                                                         { getBoldFont (12.0f), "Bold" } };
    for (const auto& [font, style] : faces)
    {
        EXPECT_EQ (font.getTypefaceName(), "Rajdhani");
        EXPECT_EQ (font.getTypefaceStyle(), style);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
        // Equal pointers show that the free functions hand out the same cached face as typeface()
        // and not a second copy of it. Wrapping one side in juce::String makes these comparisons
        // of text; two plain char pointers would compare addresses.
        EXPECT_EQ (font.getTypefacePtr(), vt::fonts::typeface (style == juce::String ("Regular") ? vt::fonts::Weight::regular
                                                             : style == juce::String ("Bold") ? vt::fonts::Weight::bold
                                                                                              : vt::fonts::Weight::semiBold));
    }
}

TEST (Fonts, SymbolsMissingFromTheInterfaceFaceDrawFromAnInstalledFace)
{
    ASSERT_TRUE (vt::fonts::haveEmbeddedFace());
    const juce::Font installed ("DejaVu Sans", 12.0f, juce::Font::plain);
    // Asking for a face by name does not guarantee getting it, so the name of the face that came
    // back decides whether the test can run.
    if (juce::Typeface::createSystemTypefaceFor (installed)->getName() != "DejaVu Sans")
        GTEST_SKIP() << "no face with the symbols is installed";

    // The glyph number and the outline are asked from the same face, because a number means
    // something only to the face that gave it. This also covers borrowed symbols: the interface
    // face must be able to draw the numbers it returns for them.
    const auto outline = [] (juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path p;
        face.getOutlineForGlyph (glyphs.getFirst(), p);
        return p;
    };
    auto face = vt::fonts::typeface (vt::fonts::Weight::semiBold);
    const auto box = outline (*face, (juce::juce_wchar) 0xf8ff);
    // If the box were empty, differing from it would say no more than the check for a non-empty
    // shape already does.
    ASSERT_FALSE (box.isEmpty());
    // Eighth notes, a single note, the warning sign and the panel arrows.
    for (const juce::juce_wchar c : { 0x266b, 0x266a, 0x26a0, 0x25b2, 0x25bc })
    {
        const auto shape = outline (*face, c);
        EXPECT_FALSE (shape.isEmpty()) << std::hex << (int) c;
        EXPECT_NE (shape, box) << std::hex << (int) c;
    }
    // Letters keep the interface face's own outlines, widths and kerning.
    const auto* data = vt::resources::find ("Rajdhani-SemiBold.otf");
    ASSERT_NE (data, nullptr);
    // A second face built straight from the embedded bytes serves as the reference for letters, so
    // any change that the symbol handling makes to them shows up as a different width or outline.
    auto plain = juce::Typeface::createSystemTypefaceFor (data->data, data->size);
    for (const auto* text : { "Drag to your DAW", "AVATAR Wave To", "Export to File..." })
        EXPECT_NEAR (face->getStringWidth (text), plain->getStringWidth (text), 1.0e-5f) << text;
    EXPECT_EQ (outline (*face, 'W'), outline (*plain, 'W'));
}
