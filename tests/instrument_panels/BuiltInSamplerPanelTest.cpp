/*
 * Exercises a sampler's editing panel against a real sampler engine. A rig joins the two: a test
 * publishes a sample or loads a file, paints the panel so that its layout is up to date, sends
 * presses, drags and wheel turns at positions read from that layout, then checks the engine's
 * settings, the sample's region or the panel's view. Painting is part of the sequence, since
 * positions read before a change may no longer fit after it. Other tests call the helpers for
 * layout, menus and file checks directly, with files written to temporary places.
 */
#include "PanelTestSupport.h"

#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/PanelText.h"
#include "instrument_panels/SampleFiles.h"
#include "instrument_panels/SamplerControls.h"
#include "instruments/sampler/SamplerTestSupport.h"

#include "platform/SpecialFolders.h"
#include "services/GlobalSettings.h"
#include "support/DesktopWindows.h"
#include "support/SharedSettingsGuards.h"
#include "support/ChooserFolders.h"
#include "support/ShownFileChooser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vt::panels;

namespace
{
// The marker tolerance further down counts on a waveform about 980 pixels wide, so a new panel
// width has to be carried over to it.
constexpr int panelW = 1000, panelH = 600;

// One engine and one panel for a single test. The sampler is declared before the panel, so the
// panel, which was given its address, is destroyed first.
struct SamplerPanelRig
{
    SamplerPanelRig() { panel.setSampler (&sampler); }
    void paint() { vt::test::paintToImage (panel, panelW, panelH); }
    /** A 48000-frame sine of 100 Hz at 48 kHz: a zero crossing every 240 frames. */
    void loadSine()
    {
        // Shifted off zero so that every sign change falls between two frames.
        std::vector<float> wave (48000);
        // A phase of 0.3 is 0.3 x 240 / pi, about 22.9 frames, so the sign changes fall at 240k -
        // 22.9: the first one between frames 217 and 218.
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 100.0 * static_cast<double> (i) / 48000.0 + 0.3));
        sampler.publishSample (vt::test::sampler::makeSample ({ wave }, 48000.0, 60));
        paint();
    }
    // Gives the panel x of a frame under the current zoom. The frame mapping counts from the
    // waveform's left edge, so that edge is added here. Needs a sample, whose length it reads.
    float xOf (int frame) const
    {
        const auto v = panel.getLayout().waveform;
        return v.getX() + xOfFrame (panel.getView(), sampler.getCurrentSample()->length, frame, v.getWidth());
    }
    // Drags a marker from the centre of its area to a frame, at constant height. The closing paint
    // lets the next call read marker areas that match the new region; the area is passed by value,
    // so the caller's rectangle cannot shift during the gesture.
    void dragMarker (juce::Rectangle<float> area, int toFrame, bool shift = false)
    {
        panel.press (area.getCentre());
        panel.dragTo ({ xOf (toFrame), area.getCentreY() }, shift);
        panel.release();
        paint();
    }
    // Fetches the region anew at each call, so it shows the state after the latest gesture. Needs
    // a sample.
    SamplerRegion region() const { return sampler.getCurrentSample()->getRegion(); }
    // Finds a knob by its control id in the current layout. An id that is not there gives the
    // origin instead of a failure, so a wrong id shows up only as a gesture without the expected
    // effect.
    juce::Point<float> knob (int id) const
    {
        for (const auto& k : panel.getLayout().knobs)
            if (k.controlId == id)
                return samplerKnobArea (k).getCentre();
        return {};
    }
    // Like knob(), but a selector's area can be pressed as it stands, while a knob's is worked out
    // by samplerKnobArea.
    juce::Point<float> selector (int id) const
    {
        for (const auto& s : panel.getLayout().selectors)
            if (s.controlId == id)
                return s.area.getCentre();
        return {};
    }
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
};

/** A one-second stereo WAV of a quiet sine. */
juce::File writeWav (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name);
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    // 16 bits on disk; the size checks below count four bytes a sample because they weigh the
    // decoded floats.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0));
    EXPECT_NE (writer, nullptr);
    // The writer owns the stream from here on and deletes it, so this pointer lets go; otherwise
    // the stream would be deleted twice.
    out.release();
    juce::AudioBuffer<float> buffer (2, 44100);
    for (int i = 0; i < 44100; ++i)
        buffer.setSample (0, i, 0.25f * std::sin (0.05f * i)), buffer.setSample (1, i, 0.0f);
    writer->writeFromAudioSampleBuffer (buffer, 0, 44100);
    // The writer is destroyed on return, which completes the header and closes the file, so a
    // caller can read it straight away.
    return file;
}
} // namespace

TEST (BuiltInSamplerPanel, EachPixelOfDragMovesItsSettingByItsStep)
{
    // A pixel distance and the setting's value on either side of it. The octave and semitone rows
    // have to start from 0, because the second switch below does not set them.
    struct Case
    {
        int id;
        float delta;
        double before, after;
    };
    // The rows fix the step per pixel: attack 0.02 / 10 = 0.002, decay 0.05 / 10 = 0.005, level
    // 1.5 / 10 = 0.15. Octaves need 8 whole pixels, so 7 give nothing, and semitones need 4. The
    // huge distances show the limits: 5.0 for attack, 3 octaves either way.
    const Case cases[] {
        { attackControl, 10.0f, 0.1, 0.12 },   { holdControl, 5.0f, 0.0, 0.01 },
        { decayControl, 10.0f, 0.1, 0.15 },    { releaseControl, -4.0f, 0.1, 0.08 },
        { sustainControl, 10.0f, 0.5, 0.55 },  { cutoffControl, 10.0f, 1000.0, 1050.0 },
        { resoControl, 20.0f, 0.2, 0.3 },      { levelControl, 10.0f, -6.0, -4.5 },
        { octaveControl, 7.0f, 0, 0 },         { octaveControl, 8.0f, 0, 1 },
        { octaveControl, 1000.0f, 0, 3 },      { octaveControl, -1000.0f, 0, -3 },
        { semitoneControl, 3.0f, 0, 0 },       { semitoneControl, -8.0f, 0, -2 },
        { attackControl, 100000.0f, 0.1, 5.0 },
    };
    for (const auto& c : cases)
    {
        // A new rig for each row, so that no setting or leftover distance carries over.
        SamplerPanelRig rig;
        auto& s = rig.sampler;
        // The casts give every branch the type double; a lambda with a deduced return type does
        // not compile when its returns differ.
        const auto read = [&] {
            switch (c.id)
            {
                case attackControl: return s.getAttack();
                case holdControl: return s.getHold();
                case decayControl: return s.getDecay();
                case releaseControl: return s.getRelease();
                case sustainControl: return s.getSustain();
                case cutoffControl: return s.getFilterCutoff();
                case resoControl: return s.getFilterResonance();
                case levelControl: return static_cast<double> (s.getLevelDb());
                case octaveControl: return static_cast<double> (s.getOctave());
                default: return static_cast<double> (s.getSemitones());
            }
        };
        // Start every case from its "before" value through the engine's own setter.
        switch (c.id)
        {
            case attackControl: s.setAttack (c.before); break;
            case holdControl: s.setHold (c.before); break;
            case decayControl: s.setDecay (c.before); break;
            case releaseControl: s.setRelease (c.before); break;
            case sustainControl: s.setSustain (c.before); break;
            case cutoffControl: s.setFilterCutoff (c.before); break;
            case resoControl: s.setFilterResonance (c.before); break;
            case levelControl: s.setLevelDb (static_cast<float> (c.before)); break;
            default: break;
        }
        // Despite its name, setParameter takes a distance in pixels and not a value. No paint is
        // needed, as no position is looked up.
        rig.panel.setParameter (c.id, c.delta);
        EXPECT_NEAR (read(), c.after, 1e-5) << c.id << " by " << c.delta;
    }
}

TEST (BuiltInSamplerPanel, DragsAndWheelOnKnobsGoThroughTheSameSteps)
{
    SamplerPanelRig rig;
    rig.paint();
    const auto p = rig.knob (octaveControl);
    rig.panel.press (p);
    rig.panel.dragTo (p.translated (0.0f, -1.0f), false); // under 2 px: nothing yet
    EXPECT_EQ (rig.sampler.getOctave(), 0);
    // 8 pixels from the press, not 7 from the previous move, make the octave.
    rig.panel.dragTo (p.translated (0.0f, -8.0f), false);
    EXPECT_EQ (rig.sampler.getOctave(), 1);
    rig.panel.release();
    rig.sampler.setAttack (0.1);
    // A quarter turn counts as 10 pixels, so a whole turn is 40. At 0.002 a pixel, attack goes
    // from 0.1 to 0.12.
    rig.panel.wheel (rig.knob (attackControl), 0.25f); // 10 px worth
    EXPECT_NEAR (rig.sampler.getAttack(), 0.12, 1e-9);
}

// OCT and SEMI once ignored a slow drag: the anchor moved every 2 px while a step needed 8
// (or 4) px in one move, and a wheel notch (7.8 px) never made an octave. A drag counts from
// the press and the wheel keeps what a notch leaves over: a step per 8 px (octave) or 4 px
// (semitones) however the pointer moves, clamped to the knob's range.
TEST (BuiltInSamplerPanel, SlowDragsAndSmallWheelNotchesStepOctaveAndSemitones)
{
    // Builds a left-button event at p. The press position is passed separately and stays the same
    // for a whole gesture, so the panel can measure from it. These events enter through the
    // component's mouse callbacks, one level above the press and dragTo calls used elsewhere.
    const auto event = [] (juce::Component& c, juce::Point<float> p, juce::Point<float> down) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, true);
    };
    struct Drag
    {
        int id, start;
        std::vector<float> moves; ///< pixels up, one mouse event each
        const char* shown;
    };
    const auto repeat = [] (int n, float px) { return std::vector<float> (static_cast<size_t> (n), px); };
    // The total distance is divided by the step and the rest dropped towards zero: 90 px / 4 =
    // 22.5 gives +22, -9 / 4 = -2.25 gives -2, and 21 / 8 = 2.6 takes -3 to -1. Single moves of 1
    // to 6 px never reach an octave by themselves, so these rows hold only if the distance adds
    // up.
    const Drag drags[] {
        { octaveControl, -3, repeat (10, 4.0f), "+2" },                // 40 px: five octaves
        { octaveControl, 0, repeat (10, 4.0f), "+3" },                 // clamped at the top
        { octaveControl, 0, repeat (15, 6.0f), "+3" },                 // 90 px
        { octaveControl, 3, repeat (30, -1.0f), "+0" },                // 30 px down, a pixel at a time
        { octaveControl, -3, { 6.0f, 6.0f, -3.0f, 6.0f, 6.0f }, "-1" }, // back and forth: 21 px
        { semitoneControl, 0, repeat (15, 6.0f), "+22" },
        { semitoneControl, 0, repeat (9, -1.0f), "-2" },
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE (testing::Message() << d.id << " from " << d.start << ", " << d.moves.size() << " moves");
        SamplerPanelRig rig;
        d.id == octaveControl ? rig.sampler.setOctave (d.start) : rig.sampler.setSemitones (d.start);
        rig.paint();
        const auto press = rig.knob (d.id);
        rig.panel.mouseDown (event (rig.panel, press, press));
        auto at = press;
        for (const float up : d.moves)
        {
            // Up on the screen is a smaller y, hence the minus; the position adds up while the
            // press point stays.
            at = at.translated (0.0f, -up);
            rig.panel.mouseDrag (event (rig.panel, at, press));
        }
        rig.panel.mouseUp (event (rig.panel, at, press));
        // Compares the text on the knob, which carries a sign even for zero, so "+0" and not "0".
        EXPECT_EQ (samplerKnobView (rig.sampler, d.id).text.toStdString(), d.shown);
    }

    // One notch of a Linux wheel is 50/256 of a turn: 7.8 px on a knob.
    constexpr float notch = 50.0f / 256.0f;
    struct Wheel
    {
        int id, start, notches;
        const char* shown;
    };
    // With 7.8125 px a notch, one notch stays below an octave's 8 px, two make 15.6 and one
    // octave, and four make 31.25 and three octaves. Ten notches down on semitones are -78.1 / 4 =
    // -19.5, so -19.
    for (const auto& w : { Wheel { octaveControl, -3, 1, "-3" }, Wheel { octaveControl, -3, 2, "-2" },
                           Wheel { octaveControl, -3, 4, "+0" }, Wheel { octaveControl, 3, -3, "+1" },
                           Wheel { semitoneControl, 0, 3, "+5" }, Wheel { semitoneControl, 0, -10, "-19" } })
    {
        SCOPED_TRACE (testing::Message() << w.id << " from " << w.start << ", " << w.notches << " notches");
        SamplerPanelRig rig;
        w.id == octaveControl ? rig.sampler.setOctave (w.start) : rig.sampler.setSemitones (w.start);
        rig.paint();
        juce::MouseWheelDetails wheel {};
        // The direction is in the sign of deltaY; the loop below only counts the notches.
        wheel.deltaY = w.notches > 0 ? notch : -notch;
        // Sent as separate events, so the leftover pixels have to survive from one to the next.
        for (int n = 0; n < std::abs (w.notches); ++n)
            rig.panel.mouseWheelMove (event (rig.panel, rig.knob (w.id), rig.knob (w.id)), wheel);
        EXPECT_EQ (samplerKnobView (rig.sampler, w.id).text.toStdString(), w.shown);
    }
}

TEST (BuiltInSamplerPanel, KnobsAndSelectorsStayInTheirCardsAtEverySize)
{
    // The panel areas of the smallest windows at 100, 125 and 150 %, then the default one.
    for (const auto& [w, h] : { std::pair { 588.0f, 306.0f }, std::pair { 738.0f, 384.0f }, std::pair { 888.0f, 462.0f }, std::pair { 1388.0f, 756.0f } })
    {
        // The layout is a plain function of the size, so no panel or paint is needed.
        const auto l = layoutSamplerPanel (w, h, 150.0f, 40.0f);
        // Relies on the order of the list: knobs 3 to 7 belong to the envelope card and those from
        // 8 on to the filter card. The first three lie outside this check. A knob added in the
        // middle of the list shifts these bounds.
        for (size_t i = 3; i < l.knobs.size(); ++i)
        {
            const auto& card = i < 8 ? l.envelopeSection : l.filterSection;
            EXPECT_TRUE (card.contains (samplerKnobArea (l.knobs[i]))) << w << "x" << h << " knob " << l.knobs[i].controlId;
        }
        // The same holds for selectors: the first two are left out, the others belong to the
        // filter card.
        for (size_t i = 2; i < l.selectors.size(); ++i)
            EXPECT_TRUE (l.filterSection.contains (l.selectors[i].area)) << w << "x" << h << " selector " << l.selectors[i].controlId;
        EXPECT_GE (l.envelopeGraph.getHeight(), 40.0f);
    }
}

TEST (BuiltInSamplerPanel, LoopSelectorCyclesAndRootMenuListsEveryNote)
{
    SamplerPanelRig rig;
    rig.loadSine();
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i)
    {
        rig.panel.press (rig.selector (loopControl));
        rig.panel.release();
        modes.push_back (rig.region().loopMode);
    }
    // The mode starts at 0, so three presses pass through 1 and 2 and come back to 0.
    EXPECT_EQ (modes, (std::vector<int> { 1, 2, 0 }));

    const auto menu = buildRootNoteMenu (60);
    int submenus = 0, items = 0, ticked = -1;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& sub = it.getItem();
        // An assertion that ends the test, because the pointer is followed just below.
        ASSERT_NE (sub.subMenu, nullptr);
        EXPECT_EQ (sub.text, "Octave " + juce::String (submenus));
        ++submenus;
        for (juce::PopupMenu::MenuItemIterator n (*sub.subMenu); n.next();)
        {
            const auto& item = n.getItem();
            // Item ids are the note plus one, since a JUCE menu reports 0 when nothing is chosen.
            // Note 0 therefore has id 1.
            EXPECT_EQ (item.text, noteNameWithOctave (item.itemID - 1));
            ++items;
            if (item.isTicked)
                ticked = item.itemID - 1;
        }
    }
    // 128 notes are ten full octaves of 12 and a last one of 8, which makes 11 submenus.
    EXPECT_EQ (submenus, 11);
    EXPECT_EQ (items, 128);
    EXPECT_EQ (ticked, 60);
    // Choice 70 stands for note 69 by the same shift, and 0, a dismissed menu, is turned down.
    EXPECT_TRUE (applyRootNoteChoice (rig.sampler, 70));
    EXPECT_EQ (rig.region().rootNote, 69);
    EXPECT_FALSE (applyRootNoteChoice (rig.sampler, 0));

    // Without a sample the root shows as 60 and a choice changes nothing.
    BuiltInSampler empty;
    EXPECT_EQ (samplerRootNote (empty), 60);
    // True means that the choice was a valid one, not that a note was stored.
    EXPECT_TRUE (applyRootNoteChoice (empty, 40));
    EXPECT_EQ (samplerRootNote (empty), 60);
}

TEST (BuiltInSamplerPanel, MarkerDragsKeepTheirOrderAndSnapWithShift)
{
    SamplerPanelRig rig;
    rig.loadSine();
    rig.sampler.setLoopMode (1);
    rig.sampler.setLoopPoints (10000, 20000);
    rig.paint();
    // Loop end dragged left of the loop start stays one frame after it.
    rig.dragMarker (rig.panel.getMarkerAreas().loopEnd, 5000);
    // The marker being dragged gives way, not the one it runs into.
    EXPECT_EQ (rig.region().loopStart, 10000);
    EXPECT_EQ (rig.region().loopEnd, 10001);

    // With Shift the start marker lands on a zero crossing (one every 240 frames).
    rig.dragMarker (rig.panel.getMarkerAreas().start, 3100, true);
    // Near 3100 the sine changes sign at 13 x 240 - 22.9, about 3097.1, so the marker has to leave
    // the pointer's frame by a few frames.
    const int snapped = rig.region().startMarker;
    const auto& data = rig.sampler.getCurrentSample()->data;
    EXPECT_LE (std::abs (snapped - 3100), 256);
    EXPECT_NE (snapped, 3100);
    // The sign may change on either side of the marker, so the frame before the crossing and the
    // one after it both pass.
    EXPECT_TRUE ((data.getSample (0, snapped - 1) < 0.0f) != (data.getSample (0, snapped) < 0.0f)
                 || (data.getSample (0, snapped) < 0.0f) != (data.getSample (0, snapped + 1) < 0.0f)) << snapped;
    // Without Shift it lands where the mouse is (to within a pixel's frames).
    rig.dragMarker (rig.panel.getMarkerAreas().start, 3100);
    // One pixel covers 48000 / 980, about 48 frames, and one more is allowed for rounding.
    EXPECT_NEAR (rig.region().startMarker, 3100, 48000 / 980 + 1);
}

TEST (BuiltInSamplerPanel, ShiftStaysPutWhereNoZeroCrossingIsNear)
{
    SamplerPanelRig rig;
    // A constant 0.3 never changes sign, so there is nothing to snap to.
    rig.sampler.publishSample (vt::test::sampler::makeSample ({ std::vector<float> (48000, 0.3f) }, 48000.0, 60));
    rig.paint();
    rig.dragMarker (rig.panel.getMarkerAreas().end, 30000);
    const int plain = rig.region().endMarker;
    // Both drags aim at the same frame under the same view and so at the same pixel, which allows
    // an exact comparison with the plain result.
    rig.dragMarker (rig.panel.getMarkerAreas().end, 30000, true);
    EXPECT_EQ (rig.region().endMarker, plain);
}

TEST (BuiltInSamplerPanel, CrossfadeHandleReachesZeroAndNeverPassesHalfTheLoop)
{
    SamplerPanelRig rig;
    rig.loadSine();
    rig.sampler.setLoopMode (1);
    rig.sampler.setLoopPoints (10000, 20000);
    rig.paint();
    // The handle stands its own length before the loop's end. Dragged to frame 0 it would ask for
    // 20000 frames, but half of the 10000 frame loop is the limit.
    rig.dragMarker (rig.panel.getMarkerAreas().crossfade, 0, true);
    EXPECT_EQ (rig.region().crossfadeLength, 5000);
    rig.dragMarker (rig.panel.getMarkerAreas().crossfade, 19000, true);
    // Shift does not snap the handle: the length follows the pointer's frame exactly.
    const int expected = 20000 - frameAtX (rig.panel.getView(), 48000, rig.xOf (19000) - rig.panel.getLayout().waveform.getX(),
                                           rig.panel.getLayout().waveform.getWidth());
    // The expected length goes through the panel's own pixel mapping, because turning 19000 into a
    // pixel and back need not give exactly 19000.
    EXPECT_EQ (rig.region().crossfadeLength, expected);
    // Beyond the loop's end the length would be negative; it stops at 0.
    rig.dragMarker (rig.panel.getMarkerAreas().crossfade, 30000);
    EXPECT_EQ (rig.region().crossfadeLength, 0);
}

TEST (BuiltInSamplerPanel, WheelAndDragMoveTheView)
{
    SamplerPanelRig rig;
    rig.loadSine();
    const auto view = rig.panel.getLayout().waveform;
    rig.panel.wheel (view.getCentre(), 1.0f);
    const auto zoomed = rig.panel.getView();
    // An untouched view has an end of 0 and stands for the whole sample, so an end above 0 shows
    // that a range is now stored.
    EXPECT_GT (zoomed.end, 0);
    EXPECT_LT (zoomed.end - zoomed.start, 48000);
    rig.panel.press (view.getCentre());
    // Dragging right moves towards earlier frames, and the absurd distance shows that the view
    // stops at frame 0.
    rig.panel.dragTo (view.getCentre().translated (10000.0f, 0.0f), false);
    rig.panel.release();
    EXPECT_EQ (rig.panel.getView().start, 0);
    for (int i = 0; i < 20; ++i)
        rig.panel.wheel (view.getCentre(), -1.0f);
    // Fully zoomed out, the view returns to its default form and is not kept as 0 to 48000.
    EXPECT_EQ (rig.panel.getView(), (SampleView {}));

    // A view kept from a long sample is clamped when a short one arrives, before any paint
    // or gesture can use it.
    rig.panel.setView ({ 40000, 46000 });
    rig.sampler.publishSample (vt::test::sampler::makeSample ({ std::vector<float> (100, 0.1f) }, 48000.0, 60));
    rig.paint();
    EXPECT_EQ (rig.panel.getView(), (SampleView {}));
    // The stale range is put back and no paint follows, so here the gesture itself has to clamp it
    // to the 100 frames.
    rig.panel.setView ({ 40000, 46000 });
    rig.panel.press (view.getCentre());
    rig.panel.dragTo (view.getCentre().translated (-300.0f, 0.0f), false);
    EXPECT_EQ (rig.panel.getView(), (SampleView {}));
}

TEST (BuiltInSamplerPanel, DropsTakeTheFirstSampleFileAndHoverPaintsOnlyTheDropZone)
{
    EXPECT_TRUE (hasSampleExtension ("/a/B.WAV"));
    EXPECT_TRUE (hasSampleExtension ("c:\\x\\y.Flac"));
    // Only the file name's last extension counts, in either case of letters: a dot in a folder
    // name does not, nor does an inner .wav.
    EXPECT_FALSE (hasSampleExtension ("/a.wav/readme"));
    EXPECT_FALSE (hasSampleExtension ("/a/b.wav.txt"));

    juce::TemporaryFile folderFile;
    // The temporary path is used for a folder here. It is removed with its contents at the end of
    // the test, as deleting a single file does not clear a filled folder.
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    const auto first = writeWav (folder, "First.WAV");
    const auto second = writeWav (folder, "second.wav");

    SamplerPanelRig rig;
    rig.paint();
    EXPECT_FALSE (rig.panel.isInterestedInFileDrag ({ "/x/notes.txt", "/x/image.png" }));
    // One sample file among the others is enough for the panel to take an interest.
    EXPECT_TRUE (rig.panel.isInterestedInFileDrag ({ "/x/notes.txt", first.getFullPathName() }));

    rig.panel.fileDragEnter ({ first.getFullPathName() }, 10, 10);
    rig.paint();
    EXPECT_TRUE (rig.panel.isDropHighlighted());
    EXPECT_FALSE (rig.panel.paintedControls());
    // The hit lists stay empty while hovering: a knob press does nothing.
    rig.panel.press (rig.knob (attackControl));
    // 50 pixels at 0.002 each would raise attack by 0.1; it stays at the 0.005 of a new sampler.
    rig.panel.dragTo (rig.knob (attackControl).translated (0.0f, -50.0f), false);
    rig.panel.release();
    EXPECT_DOUBLE_EQ (rig.sampler.getAttack(), 0.005);

    // The text file is passed over, the first sample is loaded and the second is ignored.
    rig.panel.filesDropped ({ "/x/notes.txt", first.getFullPathName(), second.getFullPathName() }, 10, 10);
    rig.paint();
    EXPECT_FALSE (rig.panel.isDropHighlighted());
    EXPECT_TRUE (rig.panel.paintedControls());
    ASSERT_TRUE (rig.sampler.hasSample());
    EXPECT_EQ (rig.sampler.getSampleName(), "First");
    EXPECT_EQ (rig.panel.getShownName(), "First");
    folder.deleteRecursively();
}

TEST (BuiltInSamplerPanel, RefusedAndUnreadableFilesSaySoAndKeepTheSample)
{
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    const auto good = writeWav (folder, "good.wav");
    const auto junk = folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio at all");

    // The header's size is weighed before decoding: 44100 frames x 2 channels x 4 bytes.
    EXPECT_EQ (decodedSampleBytes (44100, 2), 352800);
    // The limit is inclusive: exactly 352800 bytes pass, and a limit one byte lower refuses the
    // file.
    EXPECT_TRUE (checkSampleFile (good.getFullPathName(), 352800).isEmpty());
    EXPECT_TRUE (checkSampleFile (good.getFullPathName(), 352799).startsWith ("File too large"));
    EXPECT_EQ (decodedSampleBytes (-5, 2), 0);
    // Half the largest 64-bit number times 8 channels and 4 bytes would overflow, so the result
    // stops at the maximum. A wrapped result could look small and slip under the limit.
    EXPECT_EQ (decodedSampleBytes (std::numeric_limits<std::int64_t>::max() / 2, 8), std::numeric_limits<std::int64_t>::max());

    SamplerPanelRig rig;
    ASSERT_TRUE (rig.panel.loadFile (good.getFullPathName()));
    rig.paint();
    EXPECT_EQ (rig.panel.getShownName(), "good");

    // Three ways to fail: content that is not audio, a path that does not exist, and a folder.
    for (const auto& bad : { junk, folder.getChildFile ("missing.wav"), folder })
    {
        EXPECT_FALSE (rig.panel.loadFile (bad.getFullPathName()));
        rig.paint();
        // The panel shows a message naming the file, while the engine keeps the sample it had.
        EXPECT_TRUE (rig.panel.getShownName().contains (bad.getFileName())) << rig.panel.getShownName();
        EXPECT_EQ (rig.sampler.getSampleName(), "good");
    }
    // A successful load has to replace the message with the sample's name again.
    ASSERT_TRUE (rig.panel.loadFile (good.getFullPathName()));
    rig.paint();
    EXPECT_EQ (rig.panel.getShownName(), "good");
    folder.deleteRecursively();
}

// A header's length is weighed by what the file holds: a WAV whose header announces 2^28
// stereo float frames (2 GiB decoded) but holds 32 is neither decoded to gigabytes nor refused
// as too large; it loads as its 32 frames.
TEST (BuiltInSamplerPanel, AHugeHeaderOverAFewFramesLoadsTheFramesItHolds)
{
    juce::TemporaryFile temp (".wav");
    juce::MemoryOutputStream m;
    const auto u32 = [&] (std::uint32_t v) { m.writeInt (static_cast<int> (v)); };
    const auto u16 = [&] (std::uint16_t v) { m.writeShort (static_cast<short> (v)); };
    // 2^31 - 16 bytes still fit the header's 32-bit field; at 8 bytes a frame they announce 2^28 -
    // 2 frames.
    const std::uint32_t dataBytes = (1u << 28) * 8u - 16u;
    m.write ("RIFF", 4), u32 (dataBytes + 36), m.write ("WAVE", 4);
    // Format 3 is floating point: 2 channels at 48000 Hz, 8 bytes a frame and 32 bits a sample.
    // JUCE's writeInt and writeShort store the low byte first, as RIFF requires.
    m.write ("fmt ", 4), u32 (16), u16 (3), u16 (2), u32 (48000), u32 (48000 * 8), u16 (8), u16 (32);
    m.write ("data", 4), u32 (dataBytes);
    // 64 floats are 32 stereo frames, 256 bytes in place of the announced two gigabytes.
    for (int i = 0; i < 64; ++i)
        m.writeFloat (0.25f);
    ASSERT_TRUE (temp.getFile().replaceWithData (m.getData(), m.getDataSize()));
    EXPECT_EQ (checkSampleFile (temp.getFile().getFullPathName()), juce::String());
    // Passing at 32 frames and failing at 31 pins the weighed length to exactly 32.
    EXPECT_TRUE (checkSampleFile (temp.getFile().getFullPathName(), decodedSampleBytes (32, 2)).isEmpty());
    EXPECT_TRUE (checkSampleFile (temp.getFile().getFullPathName(), decodedSampleBytes (31, 2)).startsWith ("File too large"));

    SamplerPanelRig rig;
    ASSERT_TRUE (rig.panel.loadFile (temp.getFile().getFullPathName()));
    ASSERT_TRUE (rig.sampler.hasSample());
    EXPECT_EQ (rig.sampler.getCurrentSample()->length, 32);
    // The buffer is checked besides the length, since a buffer sized by the header would still
    // waste the memory.
    EXPECT_EQ (rig.sampler.getCurrentSample()->data.getNumSamples(), 32);
    rig.paint();
    EXPECT_EQ (rig.panel.getShownName(), temp.getFile().getFileNameWithoutExtension());
}

TEST (BuiltInSamplerPanel, WithoutASamplerNothingAnswersAndSpaceStillReachesTheEditor)
{
    vt::test::NullProcessor processor;
    vt::test::KeyCountingEditor editor (processor);
    BuiltInSamplerPanel panel;
    // The panel is declared after the editor, so it is destroyed first and leaves its parent while
    // that still exists.
    editor.addAndMakeVisible (panel);
    int synthRequests = 0;
    panel.onSwitchToSynth = [&] { ++synthRequests; };
    vt::test::paintToImage (panel, panelW, panelH);
    panel.press ({ panelW - 106.0f, 21.0f });
    EXPECT_EQ (synthRequests, 0);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('x')));
    // Of the two keys only the space was passed on: it is reported as handled and counted once by
    // the editor, while x is neither.
    EXPECT_EQ (editor.keys, 1);

    BuiltInSampler sampler;
    panel.setSampler (&sampler);
    vt::test::paintToImage (panel, panelW, panelH);
    // With a sampler set and the panel painted again, the switch's real place comes from the
    // layout.
    panel.press (panel.getLayout().synthSwitch.getCentre());
    EXPECT_EQ (synthRequests, 1);
}

// Load Sample opens in the folder the musician browsed last in any chooser, else in the
// Documents folder, never in the program's working folder; and at the interface's scale.
TEST (BuiltInSamplerPanel, LoadSampleOpensWhereTheMusicianBrowsedLastAtTheInterfaceScale)
{
    VT_SKIP_WITHOUT_DESKTOP()
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own chooser would open, at the system's scale";
    // Has to live through the whole test: the references below point into it.
    const vt::test::ChooserFolders folders ("samples");
    const auto& documents = folders.documents;
    const auto& samples = folders.browsed;
    const auto& temp = folders.temp;

    struct Case
    {
        const char* name;
        juce::File remembered, shown;
        int percent;
    };
    // The scale differs from row to row, so a value left over from the row before cannot pass.
    const Case cases[] {
        { "nothing remembered", {}, documents, 100 },
        { "a folder remembered", samples, samples, 150 },
        { "the remembered folder gone", temp.get().getChildFile ("gone"), documents, 125 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& settings = GlobalSettings::getInstance();
        // Both settings are in place before the panel is made and the button pressed, as the
        // chooser is examined right after the press.
        settings.setUiScale (c.percent);
        settings.lastBrowseDirectory = c.remembered.getFullPathName();
        {
            // The inner block ends the rig's life, and the check after it expects the chooser to
            // be gone with it.
            SamplerPanelRig r;
            r.paint();
            r.panel.press (r.panel.getLayout().loadButton.getCentre());
            const auto shown = vt::test::shownFileChooser();
            ASSERT_TRUE (shown) << "the framework's chooser shows";
            EXPECT_EQ (shown.folder(), c.shown);
            EXPECT_FLOAT_EQ (shown.scale(), (float) c.percent / 100.0f);
        }
        EXPECT_FALSE (vt::test::shownFileChooser()) << "the chooser closes with its panel";
    }
}

// A panel shown shorter than its cards scrolls under a still pointer, however it goes: the
// waveform brought under the pointer by the scroll is not zoomed by the next turns of the same
// wheel. Once the pointer moves onto the waveform, the wheel zooms it again.
TEST (BuiltInSamplerPanel, AWheelScrollingThePanelIsNotTakenByTheWaveformItBringsUnderThePointer)
{
    SamplerPanelRig rig;
    rig.loadSine();
    constexpr int shortH = 300; // shorter than the cards: the panel scrolls
    vt::test::paintToImage (rig.panel, panelW, shortH);
    const auto waveform = rig.panel.getLayout().waveform;
    // Without content taller than 300 pixels nothing could scroll, and the rest would prove
    // nothing.
    ASSERT_GT (rig.panel.getLayout().contentHeight, (float) shortH);
    // On the waveform's foot: the first turn down cannot zoom out a whole view, so it scrolls,
    // and the waveform leaves the pointer, then comes back under it as the panel scrolls up.
    const juce::Point<float> still { waveform.getCentreX(), waveform.getBottom() - 4.0f };
    int turnsDown = 0;
    // Ends at 20 pixels of scroll, which puts the waveform's foot 16 pixels above the pointer; the
    // limit of 20 turns stops the loop if the panel never scrolls.
    for (; turnsDown < 20 && rig.panel.getLayout().scroll < 20; ++turnsDown)
    {
        rig.panel.wheel (still, -1.0f);
        vt::test::paintToImage (rig.panel, panelW, shortH);
    }
    ASSERT_GE (rig.panel.getLayout().scroll, 20);
    EXPECT_FALSE (rig.panel.getLayout().waveform.contains (still));
    // Two turns more than went down: the extra ones arrive when the panel is back at the top with
    // the waveform under the pointer, where they would zoom if the wheel were not still held by
    // the scroll.
    for (int i = 0; i < turnsDown + 2; ++i)
    {
        rig.panel.wheel (still, 1.0f);
        vt::test::paintToImage (rig.panel, panelW, shortH);
    }
    EXPECT_EQ (rig.panel.getLayout().scroll, 0);
    EXPECT_EQ (rig.panel.getView(), (vt::panels::SampleView {})) << "the waveform was zoomed by a turn meant to scroll";

    // Aimed at the waveform, the wheel zooms it.
    rig.panel.wheel (rig.panel.getLayout().waveform.getCentre(), 1.0f);
    EXPECT_LT (rig.panel.getView().end - rig.panel.getView().start, 48000);
}
