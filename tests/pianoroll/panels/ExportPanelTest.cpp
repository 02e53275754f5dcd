#include "core/VeltrancioAudioProcessor.h"
#include "services/SkinManager.h"
#include "files/MidiExportFiles.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

namespace
{
/** A roll of 1000 x 650 on a processor's store: the panel sits at (270, 110). */
struct ExportFixture
{
    ExportFixture()
    {
        root.getFile().createDirectory();
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        roll.setSize (1000, 650);
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.onExportMidi = [this] (int f) { midiExports.push_back (f); };
        roll.onExportAudio = [this] { ++audioExports; };
        roll.onSaveSketch = [this] { ++sketchSaves; };
        processor.useBuiltInSynth = false;
    }
    ~ExportFixture() { root.getFile().deleteRecursively(); }

    /** The roll at the size and scale the editor gives it in a window (the bars follow at once). */
    void resize (const vt::test::WindowSize& w)
    {
        world->options.uiScalePercent = w.percent;
        roll.updateLayoutMetrics();
        roll.setSize (w.rollWidth, w.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
    }

    /** Opens the panel as the File menu does. */
    void open()
    {
        roll.exportMidiFormat = -1;
        roll.exportPanelOpen = true;
    }
    static PointerEvent left (juce::Point<float> p)
    {
        return { p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 };
    }
    /** A point given relative to the panel's corner. */
    juce::Point<float> at (float x, float y) const { return { 270.0f + x, 110.0f + y }; }
    void press (float x, float y) { roll.onPress (left (at (x, y))); }
    void drag (float x, float y) { roll.onDrag (left (at (x, y))); }
    void release (float x, float y) { roll.onRelease (left (at (x, y))); }
    void click (float x, float y)
    {
        press (x, y);
        release (x, y);
    }

    juce::TemporaryFile root;
    vt::platform::ScopedFolderOverride folders { root.getFile() };
    VeltrancioAudioProcessor processor;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    PianoRollEditor roll { processor.sketchStore };
    vt::test::RecordingSink sink;
    std::vector<int> midiExports;
    int audioExports = 0, sketchSaves = 0;
};

/** The value of the first CC 6 (data entry) on a channel of a MIDI file, -1 without one. */
int dataEntryOnChannel (const juce::File& file, int channel)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        return -1;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isControllerOfType (6) && e->message.getChannel() == channel)
                return e->message.getControllerValue();
    return -1;
}

int countChannelPressure (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    int count = 0;
    if (in.openedOk() && midi.readFrom (in))
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* e : *midi.getTrack (t))
                count += e->message.isChannelPressure() ? 1 : 0;
    return count;
}
} // namespace

TEST (ExportPanel, FollowsTheOutputModeAndShowsMpeSettingsOnlyForMpe)
{
    ExportFixture f;
    f.processor.midiOutputMode = 1; // pitch wheel
    f.open();
    EXPECT_EQ (f.roll.resolveExportMidiFormat(), 0) << "pitch-wheel mode exports Standard MIDI";
    EXPECT_EQ (f.roll.getExportPanelBounds(), juce::Rectangle<int> (270, 110, 460, 430));

    // Hidden MPE settings do not answer.
    f.click (225, 220); // minus
    f.click (250, 220); // plus
    f.click (40, 244);  // pressure switch
    EXPECT_EQ (f.roll.exportBendRange, 48);
    EXPECT_TRUE (f.roll.exportIncludePressure);
    EXPECT_TRUE (f.roll.exportPanelOpen);

    f.click (100, 160); // the "MPE MIDI" row
    EXPECT_EQ (f.roll.exportMidiFormat, 1);
    struct Case { float x, y; int range; bool pressure, slide, pan; };
    const Case presses[] = { { 250, 220, 49, true, true, true },   { 225, 220, 48, true, true, true },
                             { 40, 244, 48, false, true, true },   { 40, 264, 48, false, false, true },
                             { 40, 284, 48, false, false, false }, { 40, 244, 48, true, false, false } };
    for (const auto& c : presses)
    {
        f.click (c.x, c.y);
        EXPECT_EQ (f.roll.exportBendRange, c.range) << c.x << "," << c.y;
        EXPECT_EQ (f.roll.exportIncludePressure, c.pressure) << c.x << "," << c.y;
        EXPECT_EQ (f.roll.exportIncludeSlide, c.slide) << c.x << "," << c.y;
        EXPECT_EQ (f.roll.exportIncludePan, c.pan) << c.x << "," << c.y;
    }
    // The range stops at 1 and 96.
    f.roll.exportBendRange = 1;
    f.click (225, 220);
    EXPECT_EQ (f.roll.exportBendRange, 1);
    f.roll.exportBendRange = 96;
    f.click (250, 220);
    EXPECT_EQ (f.roll.exportBendRange, 96);
    EXPECT_EQ (f.roll.exportMpeOptions().memberBendRange, 96);

    f.click (100, 120); // back to "Standard MIDI"
    EXPECT_EQ (f.roll.resolveExportMidiFormat(), 0);

    // In MPE output mode the panel follows it.
    f.processor.midiOutputMode = 0;
    f.open();
    EXPECT_EQ (f.roll.resolveExportMidiFormat(), 1);
    SketchStore store;
    PianoRollEditor bare { store };
    bare.exportMidiFormat = -1;
    EXPECT_EQ (bare.resolveExportMidiFormat(), 0) << "no processor: Standard MIDI";
}

TEST (ExportPanel, ButtonsCallTheirActionOnceAndClose)
{
    ExportFixture f;
    f.processor.midiOutputMode = 0;
    f.open();
    f.click (375, 405); // "Export to File..."
    EXPECT_EQ (f.midiExports, std::vector<int> { 1 });
    EXPECT_FALSE (f.roll.exportPanelOpen);

    f.open();
    f.click (100, 120); // "Standard MIDI"
    f.click (375, 405);
    EXPECT_EQ (f.midiExports, (std::vector<int> { 1, 0 }));

    // Audio without an instrument: the button does nothing and the panel stays.
    f.open();
    f.click (16 + 106 + 50, 58);
    EXPECT_EQ (f.roll.exportTab, 1);
    f.click (375, 405);
    EXPECT_EQ (f.audioExports, 0);
    EXPECT_TRUE (f.roll.exportPanelOpen);
    f.processor.useBuiltInSynth = true;
    f.click (375, 405);
    EXPECT_EQ (f.audioExports, 1);
    EXPECT_FALSE (f.roll.exportPanelOpen);

    f.open();
    EXPECT_EQ (f.roll.exportTab, 1) << "the tab is kept";
    f.click (16 + 212 + 50, 58);
    f.click (375, 405); // "Save Sketch..."
    EXPECT_EQ (f.sketchSaves, 1);
    EXPECT_FALSE (f.roll.exportPanelOpen);
    EXPECT_EQ (f.midiExports.size(), 2u);
    EXPECT_EQ (f.audioExports, 1);

    // Cancel, the close box and a press outside close it and call nothing.
    for (const auto& p : { juce::Point<float> (85, 405), juce::Point<float> (440, 18), juce::Point<float> (-20, 50) })
    {
        f.open();
        f.click (p.x, p.y);
        EXPECT_FALSE (f.roll.exportPanelOpen) << p.toString();
    }
    EXPECT_EQ (f.sketchSaves, 1);
    EXPECT_EQ (f.processor.sketchStore.getNumNotes(), 0u) << "no press reached the grid under the panel";
}

TEST (ExportPanel, DragOutStartsOnceFromTheDragAreaAndWritesTheChosenFormat)
{
    ExportFixture f;
    f.processor.sketchStore.addNote (60, 0.0, 1.0);
    f.processor.midiOutputMode = 1;
    f.open();
    auto& drags = f.world->externalDrags;

    // A gesture that starts elsewhere starts nothing, even when it crosses the area.
    f.press (100, 120);
    f.drag (100, 340);
    f.drag (200, 345);
    f.release (200, 345);
    EXPECT_TRUE (drags.empty());

    // A press on the area alone, or a move of 5 px, starts nothing.
    f.press (200, 345);
    f.drag (205, 345);
    EXPECT_TRUE (drags.empty());
    f.drag (206, 345);
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0], vt::files::plainMidiExportFile());
    EXPECT_TRUE (drags[0].existsAsFile());
    f.drag (260, 300);
    f.release (260, 300);
    EXPECT_EQ (drags.size(), 1u) << "one drag per press";
    EXPECT_TRUE (f.roll.exportPanelOpen);

    // MPE with the panel's range, and pressure left out.
    f.click (100, 160);
    f.click (225, 220);
    f.roll.exportBendRange = 24;
    f.click (40, 244);
    f.press (200, 345);
    f.drag (220, 345);
    ASSERT_EQ (drags.size(), 2u);
    EXPECT_EQ (drags[1], vt::files::mpeMidiExportFile());
    EXPECT_EQ (dataEntryOnChannel (drags[1], 2), 24);
    EXPECT_EQ (countChannelPressure (drags[1]), 0);
    f.release (220, 345);

    // A file that cannot be written starts no drag and says so.
    drags[0].deleteFile();
    f.click (100, 120);
    ASSERT_TRUE (vt::files::plainMidiExportFile().createDirectory());
    f.press (200, 345);
    f.drag (220, 345);
    EXPECT_EQ (drags.size(), 2u);
    EXPECT_EQ (f.roll.hintTitle, "Failed to write MIDI file");
    EXPECT_TRUE (f.roll.hintVisible);
}

TEST (ExportPanel, HoverFollowsTheDragAreaAndPaintShowsThePanel)
{
    ExportFixture f;
    const auto closed = vt::test::paintToImage (f.roll, 1000, 650);
    f.open();
    const auto hover = [&f] (float x, float y) { f.roll.onMove ({ f.at (x, y), {}, 1 }); };
    hover (30, 330);
    EXPECT_TRUE (f.roll.exportDragHover);
    hover (30, 320);
    EXPECT_FALSE (f.roll.exportDragHover);
    hover (439, 365);
    EXPECT_TRUE (f.roll.exportDragHover);

    const auto open = vt::test::paintToImage (f.roll, 1000, 650);
    const auto header = juce::Colour (SkinManager::getInstance().getCurrentSkin().header);
    EXPECT_EQ (open.getPixelAt (270 + 200, 110 + 20).withAlpha (1.0f), header.withAlpha (1.0f)) << "the panel's header";
    EXPECT_NE (open.getPixelAt (5, 640), closed.getPixelAt (5, 640)) << "the roll is dimmed";
    // The hovered drag area is tinted with the accent; without hover it is the plain surface.
    const auto hovered = open.getPixelAt (270 + 30, 110 + 333);
    hover (30, 320);
    const auto plain = vt::test::paintToImage (f.roll, 1000, 650).getPixelAt (270 + 30, 110 + 333);
    EXPECT_NE (hovered, plain);

    f.roll.exportTab = 1;
    hover (30, 330);
    EXPECT_FALSE (f.roll.exportDragHover) << "the area belongs to the MIDI tab";

    // Without an instrument the Audio tab shows the amber warning box.
    const auto amberAt = [&f] {
        return vt::test::paintToImage (f.roll, 1000, 650).getPixelAt (270 + 24, 110 + 180);
    };
    f.processor.useBuiltInSynth = false;
    const auto warned = amberAt();
    f.processor.useBuiltInSynth = true;
    const auto ready = amberAt();
    EXPECT_GT (warned.getRed(), warned.getBlue() + 20) << "amber";
    EXPECT_NE (warned, ready);
}

TEST (ExportPanel, EachTabScrollsAsFarAsItsOwnContentAtTheSmallestSizes)
{
    using Layout = vt::roll::ExportPanelLayout;
    struct Tab
    {
        const char* name;
        int index;
        bool instrument;
        std::function<juce::Rectangle<float> (const Layout&)> last; ///< its lowest control or line
    };
    const Tab tabs[] = {
        { "MIDI", 0, false, [] (const Layout& l) { return l.dragArea; } },
        { "Audio without an instrument", 1, false, [] (const Layout& l) { return l.audioNote[1]; } },
        { "Audio with the built-in synth", 1, true, [] (const Layout& l) { return l.audioNote[0]; } },
        { "Sketch", 2, false, [] (const Layout& l) { return l.sketchNote; } },
    };
    // The MIDI tab's drag area ends this far above the finishing row: no tab shows more below its end.
    constexpr float gap = 14.0f;
    int scrolled = 0;
    for (const auto& w : { vt::test::smallest100, vt::test::smallest125, vt::test::smallest150 })
        for (const auto& tab : tabs)
        {
            SCOPED_TRACE (juce::String (tab.name) + " at " + w.name);
            ExportFixture f;
            f.resize (w);
            f.processor.useBuiltInSynth = tab.instrument;
            f.open();
            const auto l = f.roll.currentExportPanelLayout();
            const auto pressTab = [&] (int i) {
                const auto at = f.roll.exportPanelFit().toShown (l.tabs[static_cast<size_t> (i)]).getCentre();
                f.roll.onPress (ExportFixture::left (at));
                f.roll.onRelease (ExportFixture::left (at));
            };
            pressTab (tab.index);
            ASSERT_EQ (f.roll.exportTab, tab.index);
            if (! f.roll.exportPanelFit().inParts)
                continue; // it fits: nothing scrolls
            ++scrolled;
            // What the body shows down to its bottom edge, in the panel's own layout.
            const auto shownEnd = [&f] {
                const auto fit = f.roll.exportPanelFit();
                return static_cast<float> (fit.bodyClip.getBottom() - fit.bodyShift);
            };
            const auto wheelToEnd = [&f] (bool down) {
                for (int i = 0; i < 60; ++i)
                    f.roll.applyWheel ({ f.roll.exportPanelFit().bodyClip.getCentre().toFloat(), {}, 1 }, 0.0f, down ? -0.2f : 0.2f);
            };
            const auto last = tab.last (l);
            // As far down as the body may show: the tab's content, or the body's own height for a
            // tab whose content is shorter than that.
            const auto limit = [&] {
                // The panel, gap and all, grows with the interface scale.
                return std::max (last.getBottom() + gap * static_cast<float> (w.percent) / 100.0f + 1.0f, l.panel.getY() + static_cast<float> (f.roll.exportPanelFit().bodyClip.getHeight()));
            };
            wheelToEnd (true);
            EXPECT_TRUE (f.roll.exportPanelFit().showsWhole (last.getSmallestIntegerContainer())) << "the last control is cut";
            EXPECT_LE (shownEnd(), limit()) << "empty card below the tab's content";

            // From the MIDI tab scrolled as far as its tabs still show, to this tab: no further than its end.
            wheelToEnd (false);
            pressTab (0);
            for (int i = 0; i < 60 && f.roll.exportPanelFit().showsWhole (l.tabs[0].getSmallestIntegerContainer()); ++i)
                f.roll.applyWheel ({ f.roll.exportPanelFit().bodyClip.getCentre().toFloat(), {}, 1 }, 0.0f, -0.2f);
            for (int i = 0; i < 60 && ! f.roll.exportPanelFit().showsWhole (l.tabs[0].getSmallestIntegerContainer()); ++i)
                f.roll.applyWheel ({ f.roll.exportPanelFit().bodyClip.getCentre().toFloat(), {}, 1 }, 0.0f, 0.2f);
            pressTab (tab.index);
            ASSERT_EQ (f.roll.exportTab, tab.index);
            EXPECT_LE (shownEnd(), limit()) << "a scroll past this tab's end stayed";
        }
    EXPECT_GT (scrolled, 0) << "the panel fits at every smallest size";
}
