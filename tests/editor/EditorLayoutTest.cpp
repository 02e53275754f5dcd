/*
 * Checks the editor's size and position calculations from plain numbers, without opening a window.
 * Most tests compare the resulting rectangles with values worked out for a chosen window size and
 * scale. The narrowing test instead sweeps the window width downwards, reduces each header to a
 * few flags and compares them with those of the width before, while a second helper checks that
 * the header's parts stay apart.
 */
#include "editor/EditorLayout.h"
#include "support/RectanglesApart.h"

#include <gtest/gtest.h>

using namespace vt::editor;

TEST (EditorLayout, SavedSizesAreRaisedToTheScaledMinimumAndKeptUnderTheMaximum)
{
    struct Case
    {
        int w, h;
        float scale;
        int wantW, wantH;
    };
    // The minimum of 600 x 400 grows with the scale, so 500 x 300 at 1.5 becomes 900 x 600, while
    // the maximum of 2000 x 1200 is the same at each scale tried.
    const Case cases[] = {
        { 1400, 850, 1.0f, 1400, 850 }, // the fresh processor's size
        { 500, 300, 1.0f, 600, 400 },
        { 500, 300, 1.5f, 900, 600 },
        { 9000, 7000, 1.0f, 2000, 1200 },
        { 9000, 7000, 1.5f, 2000, 1200 }, // the maximum does not scale
    };
    for (const auto& c : cases)
    {
        const auto size = initialWindowSize (c.w, c.h, c.scale);
        EXPECT_EQ (size, juce::Point<int> (c.wantW, c.wantH)) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST (EditorLayout, TempoTextAndWidthFollowTheFractionalPart)
{
    EXPECT_EQ (tempoText (120.0), "120");
    // A fraction as small as 0.0004 counts as none, although 125.8026 keeps four decimals. Simply
    // printing four decimals would therefore fail here.
    EXPECT_EQ (tempoText (120.0004), "120");
    EXPECT_EQ (tempoText (120.5), "120.5");
    EXPECT_EQ (tempoText (125.8026), "125.8026");
    // Three characters give 4 * 3 + 80 = 92 and the five of "120.5" give 100. The scale multiplies
    // the finished width: 112 * 1.5 = 168.
    EXPECT_EQ (tempoDisplayWidth (120.0, 1.0f), 92);
    EXPECT_EQ (tempoDisplayWidth (125.8026, 1.0f), 112); // 8 characters: 4 * 8 + 80
    EXPECT_EQ (tempoDisplayWidth (125.8026, 1.5f), 168);
    EXPECT_EQ (tempoDisplayWidth (120.5, 1.0f), 100);

    // A new layout is wanted when a fraction appears, not for each new value: 120.5 to 121.25 has
    // a fraction on both sides and asks for none.
    EXPECT_TRUE (tempoChangeNeedsLayout (120.0, 120.5));
    EXPECT_FALSE (tempoChangeNeedsLayout (120.0, 121.0));
    EXPECT_FALSE (tempoChangeNeedsLayout (120.5, 121.25));
}

TEST (EditorLayout, HeaderPlacesTheRightClusterAndCentresTheTransportBlock)
{
    HeaderInput in;
    in.width = 1400;
    in.height = 850;
    in.pillTextWidth = 60.0f;
    const auto h = layoutHeader (in);
    EXPECT_EQ (h.headerHeight, 48);
    // The right cluster is easiest to follow from the window's edge inwards: 1400 - 10 - 28 = 1362
    // for settings, then gaps of 4 before the view switch, the file button and redo, and a gap of
    // 2 between redo and undo.
    EXPECT_EQ (h.settings, juce::Rectangle<int> (1362, 10, 28, 28));
    EXPECT_EQ (h.synthTab, juce::Rectangle<int> (1258, 10, 100, 28));
    EXPECT_EQ (h.file, juce::Rectangle<int> (1206, 10, 48, 28));
    EXPECT_EQ (h.undo, juce::Rectangle<int> (1148, 10, 26, 28));
    EXPECT_EQ (h.redo, juce::Rectangle<int> (1176, 10, 26, 28));
    EXPECT_TRUE (h.followRevealShown);
    // Transport group: sound, play, record, metronome side by side; tempo after a gap of 6.
    EXPECT_EQ (h.play.getX(), h.sound.getRight());
    EXPECT_EQ (h.record.getX(), h.play.getRight());
    EXPECT_EQ (h.metronome.getX(), h.record.getRight());
    EXPECT_EQ (h.transportGroup, juce::Rectangle<int> (h.sound.getX(), 10, 112, 28).toFloat());
    EXPECT_EQ (h.tempo.getX(), h.metronome.getRight() + 6);
    EXPECT_EQ (h.follow.getX(), h.tempo.getRight() + 6);
    EXPECT_EQ (h.reveal.getX(), h.follow.getRight());
    // The block (112 + 92 + 2 * (72 + 6)) is centred on the middle of the window.
    EXPECT_EQ (h.sound.getX(), 700 - 360 / 2);
    // The pill hangs on the left of the centred block, so it moves with it. The block starts at
    // 520, and a text 60 wide gives a pill 84 wide at 520 - 8 - 84 = 428.
    EXPECT_EQ (h.pill, juce::Rectangle<int> (h.sound.getX() - 8 - 84, 12, 84, 24));
}

TEST (EditorLayout, NarrowWindowsHideFollowAndRevealAndMpeRecordingWidensRecord)
{
    HeaderInput in;
    in.width = 700;
    in.height = 400;
    EXPECT_FALSE (layoutHeader (in).followRevealShown);
    in.width = 1400;
    const auto normal = layoutHeader (in);
    EXPECT_TRUE (normal.followRevealShown);

    in.recordMpeMode = true;
    const auto mpe = layoutHeader (in);
    EXPECT_EQ (mpe.record.getWidth(), 2 * normal.record.getWidth());
    // Record grows from 28 to 56, and half of the extra 28 goes to each side of the centre, which
    // moves the block's left edge by 14.
    EXPECT_EQ (mpe.sound.getX(), normal.sound.getX() - 14) << "the block is centred again";

    in.recordMpeMode = false;
    in.shownTempo = 125.8026;
    EXPECT_EQ (layoutHeader (in).tempo.getWidth(), 112);
}

TEST (EditorLayout, BodyKeepsHeightsNonNegativeAndMakesRoomForTheBanner)
{
    const auto plain = layoutBody (800, 500, 1.0f, false);
    // A margin of 6 is kept at the left, right and bottom: 800 - 12 = 788 wide and 500 - 48 - 6 =
    // 446 high.
    EXPECT_EQ (plain.roll, juce::Rectangle<int> (6, 48, 788, 446));
    const auto banner = layoutBody (800, 500, 1.0f, true);
    EXPECT_EQ (banner.banner, juce::Rectangle<int> (6, 48, 788, 26));
    // The roll starts 4 below the banner, at 48 + 26 + 4 = 78, and gives up height for it, so its
    // bottom edge stays at 494.
    EXPECT_EQ (banner.roll, juce::Rectangle<int> (6, 78, 788, 416));
    EXPECT_EQ (plain.mappingStrip.getHeight(), 40);
    // The synth view follows the 40-high mapping strip directly, at 48 + 40 = 88, and ends at 494
    // like the roll.
    EXPECT_EQ (plain.synthView, juce::Rectangle<int> (6, 88, 788, 406));

    // Too small for the header: everything below it is empty, never negative.
    const auto tiny = layoutBody (10, 30, 1.0f, true);
    EXPECT_EQ (tiny.banner, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.roll, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.mappingStrip, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.synthView, juce::Rectangle<int> (6, 30, 0, 0));
    // Room for part of the banner only: the banner takes it and the roll is left empty.
    const auto low = layoutBody (200, 60, 1.0f, true);
    // The bottom margin leaves 60 - 6 = 54 as the lowest usable row, so the banner gets 54 - 48 =
    // 6 of its 26.
    EXPECT_EQ (low.banner, juce::Rectangle<int> (6, 48, 188, 6));
    EXPECT_EQ (low.roll, juce::Rectangle<int> (6, 54, 188, 0));
    EXPECT_EQ (low.synthView, juce::Rectangle<int> (6, 54, 188, 0));
}

TEST (EditorLayout, HostedEditorSizesFollowTheDisplayScale)
{
    // The hosted size is divided by the display scale and cut to whole numbers, then 12 is added
    // to the width and 92 to the height: 1066 + 12 = 1078 and 666 + 92 = 758.
    const auto big = hostedEditorWindowSize (1600, 1000, 1.5);
    EXPECT_EQ (big.size, juce::Point<int> (1078, 758));
    EXPECT_EQ (big.minimum, juce::Point<int> (600, 400));
    EXPECT_EQ (big.maximum, juce::Point<int> (2000, 1200));
    // The same sum gives 345 x 292 here. The height is raised to the minimum of 400, but the width
    // to 900, above the reported minimum of 600.
    EXPECT_EQ (hostedEditorWindowSize (500, 300, 1.5).size, juce::Point<int> (900, 400));
    EXPECT_EQ (hostedEditorWindowSize (1600, 1000, 1.0).size, juce::Point<int> (1612, 1092)) << "no scale: taken as is";
}

namespace
{
/** What a header shows, as the flags the narrowing order gives up in turn. */
struct Shown
{
    bool followReveal, version, logo, undoRedo;
    int synthW;
};

Shown shownIn (const HeaderLayout& h)
{
    // Follow and Reveal are read from their flag, the other parts from whether their rectangle is
    // empty.
    return { h.followRevealShown, ! h.version.isEmpty(), ! h.logo.isEmpty(), ! h.undo.isEmpty(), h.synthTab.getWidth() };
}

/** No two of the header's rectangles overlap and each lies in the window's top row. */
void expectApart (const HeaderLayout& h, int width, const juce::String& where)
{
    std::vector<vt::test::NamedRect> parts;
    // Sound, play, record and metronome touch each other and are entered as one group, and the
    // status dot is joined with its text. Follow and Reveal count as empty unless their flag says
    // they are shown.
    const std::pair<const char*, juce::Rectangle<float>> all[] = {
        { "logo", h.logo }, { "v", h.versionPrefix.toFloat() }, { "version", h.version.toFloat() },
        { "status", h.statusDot.getUnion (h.statusText.toFloat()) }, { "pill", h.pill.toFloat() }, { "transport", h.transportGroup },
        { "tempo", h.tempo.toFloat() }, { "undo", h.undo.toFloat() }, { "redo", h.redo.toFloat() }, { "file", h.file.toFloat() },
        { "synth", h.synthTab.toFloat() }, { "settings", h.settings.toFloat() },
        { "follow", h.followRevealShown ? h.follow.toFloat() : juce::Rectangle<float>() },
        { "reveal", h.followRevealShown ? h.reveal.toFloat() : juce::Rectangle<float>() },
    };
    for (const auto& [name, r] : all)
        vt::test::addShown (parts, name, r);
    vt::test::expectApartInside (parts, { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (h.headerHeight) }, where);
}
} // namespace

TEST (EditorLayout, NarrowHeadersGiveUpFollowRevealVersionLogoAndUndoInTurnThenNarrowTheViewSwitch)
{
    struct Case
    {
        float scale;
        bool mpeRecord;
        double tempo;
    };
    for (const auto c : { Case { 1.0f, false, 120.0 }, Case { 1.0f, true, 125.8026 }, Case { 1.25f, false, 120.0 }, Case { 1.5f, true, 125.8026 } })
    {
        HeaderInput in;
        in.height = 850;
        in.scale = c.scale;
        in.recordMpeMode = c.mpeRecord;
        in.shownTempo = c.tempo;
        in.pillTextWidth = 60.0f;
        in.versionPrefixWidth = 6.0f;
        in.versionWidth = 52.0f;
        in.statusWidth = 34.0f * c.scale;
        // At a scale of 1.25 the view switch may shrink from 125 to 50, and the sweep below ends
        // at a width of 750.
        const int fullSynth = static_cast<int> (100.0f * c.scale), narrowest = static_cast<int> (40.0f * c.scale);
        // Everything counts as shown before the first width, so that width only has to satisfy the
        // order between the parts.
        Shown before { true, true, true, true, fullSynth };
        for (int w = 1400; w >= static_cast<int> (600.0f * c.scale); w -= 5)
        {
            in.width = w;
            const auto where = juce::String (w) + " at " + juce::String (c.scale) + (c.mpeRecord ? ", MPE record, fractional tempo" : "");
            const auto h = layoutHeader (in);
            expectApart (h, w, where);
            EXPECT_FALSE (h.statusText.isEmpty()) << where << ": the play status always stays";
            // What was given up at a wider window stays given up, in the fixed order.
            const auto now = shownIn (h);
            // Each of these reads as "shown now implies shown before", so a part that returns
            // while the window shrinks fails the test.
            EXPECT_TRUE (! now.followReveal || before.followReveal) << where;
            EXPECT_TRUE (! now.version || before.version) << where;
            EXPECT_TRUE (! now.logo || before.logo) << where;
            EXPECT_TRUE (! now.undoRedo || before.undoRedo) << where;
            EXPECT_LE (now.synthW, before.synthW) << where;
            // The next four lines tie each part to the one given up after it. Together they allow
            // only one sequence, even when several parts vanish within one step of 5 pixels.
            EXPECT_TRUE (now.version || ! now.followReveal) << where << ": Follow and Reveal go before the version";
            EXPECT_TRUE (now.logo || ! now.version) << where << ": the version goes before the logo";
            EXPECT_TRUE (now.undoRedo || ! now.logo) << where << ": the logo goes before undo and redo";
            EXPECT_TRUE (now.synthW == fullSynth || ! now.undoRedo) << where << ": undo and redo go before the view switch narrows";
            EXPECT_GE (now.synthW, narrowest) << where;
            before = now;
        }
    }

    // At the smallest window of 100 %, the plain case keeps its view switch whole.
    HeaderInput in;
    in.width = 600;
    in.height = 400;
    in.pillTextWidth = 60.0f;
    in.versionPrefixWidth = 6.0f;
    in.versionWidth = 52.0f;
    in.statusWidth = 34.0f;
    const auto h = layoutHeader (in);
    EXPECT_EQ (h.synthTab.getWidth(), 100);
    EXPECT_TRUE (h.undo.isEmpty());
    EXPECT_EQ (h.statusText.getX(), 20) << "the status moves to the left edge once the logo is gone";
}
