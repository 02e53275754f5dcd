#include "../tools/StampTestSupport.h"

#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/panels/PatternBrowserLayout.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "support/TextFitChecks.h"

#include <algorithm>
#include <functional>
#include <optional>

// The Stamp panel (with its arpeggio rows, and on its Patterns page with more patterns than the
// room shows), the scan panel and the image panel (alone and with the other open) at every
// window size and scale: every control can be brought into the roll's room with the wheel over
// the panel and answers a press there, the wheel over a panel that scrolls changes no value and
// leaves the roll's view alone, and at its first place no corner button (nor the other panel)
// is drawn over the panel.

using namespace vt::test;

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace stamp_and_scan_panels_room_test
{
using R = juce::Rectangle<float>;

struct PanelRig : StampFixture
{
    explicit PanelRig (const WindowSize& size)
    {
        world->options.uiScalePercent = size.percent;
        roll.updateLayoutMetrics();
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.textPrompter = [this] (const juce::String& title, const juce::String&, const juce::String&, std::function<void (const juce::String&)>) {
            prompts.add (title);
        };
    }
    ~PanelRig() { roll.audioScan = nullptr; }

    void wheel (juce::Point<float> p, bool down) { roll.applyWheel (hover (p.x, p.y), 0.0f, down ? -0.12f : 0.12f); }

    std::optional<ScannedTone> tone;
    juce::StringArray prompts;
};

/** A control: where it is shown now, whether all of it shows there, and a press on it that
    reports whether it did what the control does. */
struct Control
{
    juce::String name;
    std::function<R (const PanelRig&)> shown;
    std::function<bool (const PanelRig&)> showsWhole;
    std::function<testing::AssertionResult (PanelRig&, R)> press;
};

testing::AssertionResult changed (bool did, const juce::String& what)
{
    return did ? testing::AssertionSuccess() : testing::AssertionFailure() << what << " did not change";
}

/** The values a stray wheel turn could change, as one comparable text. */
using Values = std::function<juce::String (const PanelRig&)>;

struct PanelCase
{
    const char* name;
    RollLayer layer; ///< the layer it is drawn in, whose fit says how far it is scrolled
    std::function<void (PanelRig&)> open;
    std::function<R (const PanelRig&)> bounds; ///< the panel as last painted
    /** Where it has always stood on a roll it fits (the default window). */
    std::function<R (const PanelRig&)> homeWhereItFits;
    std::function<std::vector<Control> (const PanelRig&)> controls;
    Values values;
    /** Another panel drawn over this one, which must leave it clear (empty: none). */
    std::function<R (const PanelRig&)> drawnOver = [] (const PanelRig&) { return R(); };
};

// The scan panel ---------------------------------------------------------------------------

vt::roll::ScanPanelLayout scanLayout (const PanelRig& f) { return vt::roll::scanPanelLayout (f.roll); }

/** A rectangle of the scan panel's own layout, where it is shown, and whether all of it shows. */
Control scanControl (const juce::String& name, std::function<R (const vt::roll::ScanPanelLayout&)> part,
                     std::function<testing::AssertionResult (PanelRig&, R)> press)
{
    return { name, [part] (const PanelRig& f) { const auto l = scanLayout (f); return l.fit.toShown (part (l)); },
             [part] (const PanelRig& f) { const auto l = scanLayout (f); return l.fit.showsWhole (part (l).getSmallestIntegerContainer()); },
             std::move (press) };
}

testing::AssertionResult clickScan (PanelRig& f, juce::Point<float> p)
{
    f.click (p.x, p.y);
    f.paint();
    return testing::AssertionSuccess();
}

/** A slider track: a press at a quarter of it sets the value there. */
Control scanSlider (const juce::String& name, size_t track, std::function<float (const PanelRig&)> value)
{
    return scanControl (name, [track] (const auto& l) { return track < 5 ? l.sliderTracks[track] : l.volumeTrack; },
                        [value] (PanelRig& f, R r) {
                            const auto before = value (f);
                            clickScan (f, { r.getX() + r.getWidth() * 0.25f, r.getCentreY() });
                            return changed (value (f) != before, "the value");
                        });
}

/** A button: the press changes what `value` reads. */
template <typename Value>
Control scanButton (const juce::String& name, std::function<R (const vt::roll::ScanPanelLayout&)> part, std::function<Value (const PanelRig&)> value)
{
    return scanControl (name, std::move (part), [value] (PanelRig& f, R r) {
        const auto before = value (f);
        clickScan (f, r.getCentre());
        f.tone->scan.waitForScan(); // Tune scans the file again
        return changed (value (f) != before, "what it sets");
    });
}

std::vector<Control> scanControls (const PanelRig&)
{
    using L = vt::roll::ScanPanelLayout;
    const auto scan = [] (const PanelRig& f) -> const AudioScan& { return f.tone->scan; };
    return {
        scanSlider ("Threshold", 0, [scan] (const auto& f) { return scan (f).getThresholdDb(); }),
        scanSlider ("Opacity", 1, [scan] (const auto& f) { return scan (f).getOverlayOpacity(); }),
        scanSlider ("Brightness", 2, [scan] (const auto& f) { return scan (f).getBrightness(); }),
        scanButton<int> ("FFT", [] (const L& l) { return l.fftButton; }, [] (const auto& f) { return f.world->menusShown; }),
        scanButton<int> ("BPM", [] (const L& l) { return l.bpmBox; }, [] (const auto& f) { return f.prompts.size(); }),
        scanButton<int> ("Offset", [] (const L& l) { return l.offsetBox; }, [] (const auto& f) { return f.prompts.size(); }),
        scanButton<int> ("Octave -", [] (const L& l) { return l.octaveMinus; }, [scan] (const auto& f) { return scan (f).getOctaveShift(); }),
        scanButton<int> ("Octave +", [] (const L& l) { return l.octavePlus; }, [scan] (const auto& f) { return scan (f).getOctaveShift(); }),
        scanButton<float> ("Tune -", [] (const L& l) { return l.tuneMinus; }, [scan] (const auto& f) { return scan (f).getReferenceHz(); }),
        scanButton<float> ("Tune +", [] (const L& l) { return l.tunePlus; }, [scan] (const auto& f) { return scan (f).getReferenceHz(); }),
        scanButton<bool> ("Audio", [] (const L& l) { return l.audioSwitch; }, [scan] (const auto& f) { return scan (f).isReferencePlaybackOn(); }),
        scanSlider ("Audio volume", 5, [scan] (const auto& f) { return scan (f).getReferenceGain(); }),
        scanButton<bool> ("Trace", [] (const L& l) { return l.traceSwitch; }, [] (const auto& f) { return f.roll.scanTraceOn; }),
        scanSlider ("Smoothing", 3, [] (const auto& f) { return f.roll.scanSmoothing; }),
        scanSlider ("Quantize", 4, [] (const auto& f) { return f.roll.scanQuantize; }),
        scanControl ("Convert", [] (const L& l) { return l.convertButton; },
                     [] (PanelRig& f, R r) {
                         clickScan (f, r.getCentre());
                         const auto deadline = juce::Time::getMillisecondCounter() + 20000;
                         while (f.store.getNumNotes() == 0 && juce::Time::getMillisecondCounter() < deadline)
                             juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
                         return changed (f.store.getNumNotes() > 0, "the notes");
                     }),
        scanButton<bool> ("Clear", [] (const L& l) { return l.clearButton; }, [scan] (const auto& f) { return scan (f).hasImage(); }),
    };
}

juce::String scanValues (const PanelRig& f)
{
    const auto& s = f.tone->scan;
    return juce::StringArray { juce::String (s.getThresholdDb()), juce::String (s.getOverlayOpacity()), juce::String (s.getBrightness()),
                               juce::String (s.getReferenceGain()), juce::String (s.getOctaveShift()), juce::String (s.getReferenceHz()),
                               juce::String (f.roll.scanSmoothing), juce::String (f.roll.scanQuantize) }
        .joinIntoString (" ");
}

// The image panel --------------------------------------------------------------------------

/** A small picture read from a file of the test's own, shown over the roll as an imported one is. */
void openImage (PanelRig& f)
{
    juce::Image picture (juce::Image::RGB, 64, 32, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    const auto file = f.appData.folder.getChildFile ("reference.png");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    f.roll.imageOverlay = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (f.roll.imageOverlay.isValid());
    f.roll.imageOverlayShown = true;
}

void openScan (PanelRig& f)
{
    f.tone.emplace();
    f.roll.audioScan = &f.tone->scan;
}

/** A part of the image panel's layout. The panel is never clipped: a part inside it shows whole. */
Control imageControl (const juce::String& name, std::function<R (const vt::roll::ImagePanelLayout&)> part,
                      std::function<testing::AssertionResult (PanelRig&, R)> press)
{
    return { name, [part] (const PanelRig& f) { return part (vt::roll::imagePanelLayout (f.roll)); }, [] (const PanelRig&) { return true; },
             std::move (press) };
}

constexpr std::array<float ImageOverlayState::*, 5> imageSliderValues { &ImageOverlayState::imageOverlayOpacity, &ImageOverlayState::imageOverlayBeat,
                                                                        &ImageOverlayState::imageOverlayPitch, &ImageOverlayState::imageOverlayScaleX,
                                                                        &ImageOverlayState::imageOverlayScaleY };

/** A slider: a drag from three quarters of its track to a quarter sets the value there. */
Control imageSlider (const juce::String& name, size_t slider)
{
    return imageControl (name, [slider] (const auto& l) { return l.sliderHits[slider]; }, [slider] (PanelRig& f, R r) {
        const auto value = [&f, slider] { return f.roll.*imageSliderValues[slider]; };
        const auto before = value();
        f.press (r.getX() + r.getWidth() * 0.75f, r.getCentreY());
        f.drag (r.getX() + r.getWidth() * 0.25f, r.getCentreY());
        f.release (r.getX() + r.getWidth() * 0.25f, r.getCentreY());
        f.paint();
        const auto wanted = vt::roll::imageSliderValue (static_cast<int> (slider), 0.25f, static_cast<float> (f.roll.timelineBeats));
        return changed (value() != before && std::abs (value() - wanted) <= 0.001f * std::max (1.0f, std::abs (wanted)),
                        "the value (to " + juce::String (wanted) + ", it is " + juce::String (value()) + ")");
    });
}

std::vector<Control> imageControls (const PanelRig&)
{
    using L = vt::roll::ImagePanelLayout;
    // The scales' link first: freed, each scale moves alone.
    return {
        imageControl ("Locked", [] (const L& l) { return l.lockButton; },
                      [] (PanelRig& f, R r) {
                          const bool before = f.roll.imageOverlayScalesLinked;
                          f.pressAt (r);
                          f.paint();
                          return changed (f.roll.imageOverlayScalesLinked != before, "the scales' link");
                      }),
        imageSlider ("Opacity", 0),
        imageSlider ("Position X", 1),
        imageSlider ("Position Y", 2),
        imageSlider ("Scale W", 3),
        imageSlider ("Scale H", 4),
        imageControl ("Clear Image", [] (const L& l) { return l.clearButton; },
                      [] (PanelRig& f, R r) {
                          f.pressAt (r);
                          f.paint();
                          return changed (! f.roll.imageOverlayShown && ! f.roll.imageOverlay.isValid() && f.roll.imagePanelBounds.isEmpty(),
                                          "the image shown");
                      }),
    };
}

juce::String imageValues (const PanelRig& f)
{
    juce::StringArray values;
    for (const auto value : imageSliderValues)
        values.add (juce::String (f.roll.*value));
    values.add (f.roll.imageOverlayScalesLinked ? "linked" : "free");
    return values.joinIntoString (" ");
}

/** Where the image panel has always stood: 8 px left of the side bar's column, at `y`. */
R imageHome (const PanelRig& f, float y) { return { static_cast<float> (f.roll.getWidth()) - 40.0f - 158.0f, y, 150.0f, 210.0f }; }

/** Where the scan panel stands when it fits: at the grid's lower right. */
R scanHome (const PanelRig& f)
{
    const auto grid = f.roll.getGridBounds();
    return { grid.getRight() - 262.0f, grid.getBottom() - 442.0f, 210.0f, 430.0f };
}

/** Where the Stamp panel stands when it fits: at the top right, under the bar, `height` tall. */
R stampHome (const PanelRig& f, float height)
{
    return { static_cast<float> (f.roll.getWidth()) - 388.0f, static_cast<float> (f.roll.gridTop) + 6.0f, 380.0f, height };
}

// The Stamp panel with its arpeggio rows -------------------------------------------------------

Control stampChip (const juce::String& name, std::function<R (const vt::roll::StampPanelLayout&)> part, std::function<int (const PanelRig&)> value)
{
    return { name, [part] (const PanelRig& f) { return part (f.roll.stampPanelLayout()); },
             [part] (const PanelRig& f) {
                 const auto l = f.roll.stampPanelLayout();
                 return l.panel.contains (part (l));
             },
             [value] (PanelRig& f, R r) {
                 const auto before = value (f);
                 f.pressAt (r);
                 f.paint();
                 return changed (value (f) != before, "what it chooses");
             } };
}

/** The chip of a row that is not chosen now. */
R unchosen (const std::vector<vt::roll::StampChip>& chips)
{
    for (const auto& c : chips)
        if (! c.selected)
            return c.box;
    return {};
}

/** Each chip of a row that is not chosen now, pressed by its place in the row. */
void addChipRow (std::vector<Control>& out, const juce::String& heading, const std::vector<vt::roll::StampChip>& chips,
                 int PianoRollEditor::* value, std::vector<vt::roll::StampChip> vt::roll::StampPanelLayout::* member)
{
    using L = vt::roll::StampPanelLayout;
    for (size_t i = 0; i < chips.size(); ++i)
        if (! chips[i].selected)
            out.push_back (stampChip (heading + " " + chips[i].text, [member, i] (const L& l) { return (l.*member)[i].box; },
                                      [value] (const auto& r) { return r.roll.*value; }));
}

Control stampGate()
{
    return { "Gate", [] (const PanelRig& r) { return r.roll.stampPanelLayout().gateSlider; },
                     [] (const PanelRig& r) {
                         const auto m = r.roll.stampPanelLayout();
                         return m.panel.contains (m.gateSlider);
                     },
                     [] (PanelRig& r, R gate) {
                         const auto before = r.roll.stampArpGate;
                         r.press (gate.getX() + 200.0f, gate.getCentreY());
                         r.drag (gate.getX() + 60.0f, gate.getCentreY());
                         r.release (gate.getX() + 60.0f, gate.getCentreY());
                         r.paint();
                         return changed (r.roll.stampArpGate != before && std::abs (r.roll.stampArpGate - 60.0 / gate.getWidth()) < 0.01, "the gate");
                     } };
}

std::vector<Control> stampControls (const PanelRig& f)
{
    using L = vt::roll::StampPanelLayout;
    std::vector<Control> out {
        stampChip ("7ths", [] (const L& l) { return l.families[3].box; }, [] (const auto& r) { return r.roll.chordFamily; }),
        stampChip ("a chord", [] (const L& l) { return unchosen (l.chords); }, [] (const auto& r) { return r.roll.chordIndex; }),
        stampChip ("an inversion", [] (const L& l) { return unchosen (l.inversions); }, [] (const auto& r) { return r.roll.chordInversion; }),
    };
    const auto l = f.roll.stampPanelLayout();
    addChipRow (out, "rate", l.rates, &PianoRollEditor::stampArpRate, &L::rates);
    addChipRow (out, "rhythm", l.rhythms, &PianoRollEditor::stampArpFeel, &L::rhythms);
    addChipRow (out, "direction", l.directions, &PianoRollEditor::stampArpPattern, &L::directions);
    out.push_back (stampGate());
    return out;
}

/** A switch of the Chords page: a press turns it over. */
Control stampSwitch (const juce::String& name, juce::Rectangle<float> vt::roll::StampPanelLayout::* part, bool PianoRollEditor::* on)
{
    return stampChip (name, [part] (const vt::roll::StampPanelLayout& l) { return l.*part; }, [on] (const PanelRig& r) { return r.roll.*on ? 1 : 0; });
}

/** Every control of the Chords page with the arpeggio on: each chip not chosen now, the gate
    and the switches (the arpeggio's last: it takes its rows away), the families (they change
    the chords), and last the button that opens the chord editor over the panel. */
std::vector<Control> everyStampControl (const PanelRig& f)
{
    using L = vt::roll::StampPanelLayout;
    const auto l = f.roll.stampPanelLayout();
    std::vector<Control> out;
    addChipRow (out, "chord", l.chords, &PianoRollEditor::chordIndex, &L::chords);
    addChipRow (out, "inversion", l.inversions, &PianoRollEditor::chordInversion, &L::inversions);
    addChipRow (out, "rate", l.rates, &PianoRollEditor::stampArpRate, &L::rates);
    addChipRow (out, "rhythm", l.rhythms, &PianoRollEditor::stampArpFeel, &L::rhythms);
    addChipRow (out, "direction", l.directions, &PianoRollEditor::stampArpPattern, &L::directions);
    out.push_back (stampGate());
    out.push_back (stampSwitch ("Bass", &L::bass, &PianoRollEditor::stampBassOn));
    out.push_back (stampSwitch ("Bass in the arpeggio", &L::bassInArp, &PianoRollEditor::stampBassInArp));
    out.push_back (stampSwitch ("Arp", &L::arp, &PianoRollEditor::stampArpOn));
    addChipRow (out, "family", l.families, &PianoRollEditor::chordFamily, &L::families);
    out.push_back (stampChip ("+ Create", [] (const L& m) { return m.create; }, [] (const PanelRig& r) { return r.roll.chordEditorOpen ? 1 : 0; }));
    return out;
}

juce::String stampValues (const PanelRig& f)
{
    const auto& r = f.roll;
    return juce::StringArray { juce::String (r.chordFamily), juce::String (r.chordIndex), juce::String (r.chordInversion),
                               juce::String (r.stampArpRate), juce::String (r.stampArpFeel), juce::String (r.stampArpPattern),
                               juce::String (r.stampArpGate) }
        .joinIntoString (" ");
}

// The Stamp panel's Patterns page with more patterns than the room shows ------------------------

vt::roll::PatternBrowserLayout browserLayout (const PanelRig& f) { return f.roll.patternBrowserLayout(); }

/** A part of the browser: shown whole when the panel shows all of it (and, for a card, the list). */
Control browserControl (const juce::String& name, std::function<R (const vt::roll::PatternBrowserLayout&)> part, bool inList,
                        std::function<testing::AssertionResult (PanelRig&, R)> press)
{
    return { name, [part] (const PanelRig& f) { return part (browserLayout (f)); },
             [part, inList] (const PanelRig& f) {
                 const auto l = browserLayout (f);
                 return f.roll.stampPanelBounds.contains (part (l)) && (! inList || l.list.contains (part (l)));
             },
             std::move (press) };
}

/** A press that changes what `value` reads. */
template <typename Value>
std::function<testing::AssertionResult (PanelRig&, R)> pressChanging (std::function<Value (const PanelRig&)> value, const juce::String& what)
{
    return [value, what] (PanelRig& f, R r) {
        const auto before = value (f);
        f.pressAt (r);
        f.paint();
        return changed (value (f) != before, what);
    };
}

/** A tab of the Stamp panel, read where it is shown. */
Control stampTab (const juce::String& name, bool chords, std::function<testing::AssertionResult (PanelRig&, R)> press)
{
    const auto tab = [chords] (const PanelRig& f) {
        const auto l = f.roll.stampPanelLayout();
        return chords ? l.chordsTab : l.patternsTab;
    };
    return { name, tab, [tab] (const PanelRig& f) { return f.roll.stampPanelBounds.contains (tab (f)); }, std::move (press) };
}

std::vector<Control> patternControls (const PanelRig&)
{
    using B = vt::roll::PatternBrowserLayout;
    const auto library = [] (const PanelRig&) { return PatternLibrary::getInstance().generation; };
    return {
        stampTab ("Chords tab",
                  true,
                  [] (PanelRig& f, R r) {
                      f.pressAt (r);
                      f.paint();
                      const bool turned = f.roll.stampMode == 0;
                      f.roll.stampMode = 1; // back to the page under test
                      f.paint();
                      return changed (turned, "the page");
                  }),
        stampTab ("Patterns tab", false, pressChanging<int> (library, "the library (read again)")),
        browserControl ("search field", [] (const B& l) { return l.search; }, false,
                        [] (PanelRig& f, R r) {
                            const auto* field = f.roll.patternSearchEditor.get();
                            if (field == nullptr || ! field->isVisible() || ! r.getSmallestIntegerContainer().contains (field->getBounds()))
                                return testing::AssertionFailure() << "the field does not stand visible in its box " << r.toString();
                            return testing::AssertionSuccess();
                        }),
        browserControl ("tag bass", [] (const B& l) { return l.chips.back().box; }, false,
                        [] (PanelRig& f, R r) {
                            f.pressAt (r);
                            f.paint();
                            const bool filtered = f.roll.patternTagFilter == "bass";
                            f.roll.patternTagFilter.clear();
                            f.paint();
                            return changed (filtered, "the tag filter");
                        }),
        browserControl ("the last pattern", [] (const B& l) { return l.cards.back(); }, true,
                        pressChanging<int> ([] (const PanelRig& f) { return f.roll.selectedPatternIndex; }, "the chosen pattern")),
        browserControl ("Open Folder", [] (const B& l) { return l.openFolder; }, false,
                        pressChanging<size_t> ([] (const PanelRig& f) { return f.world->revealedFolders.size(); }, "the folders shown")),
        browserControl ("Rescan", [] (const B& l) { return l.rescan; }, false,
                        [] (PanelRig& f, R r) {
                            // A pattern dropped into the folder behind the library's back.
                            const auto files = f.appData.stamps().findChildFiles (juce::File::findFiles, false, "*.vtkstamp");
                            if (files.isEmpty() || ! files[0].copyFileTo (f.appData.stamps().getChildFile ("Dropped.vtkstamp")))
                                return testing::AssertionFailure() << "no pattern file to copy";
                            return pressChanging<int> ([] (const PanelRig&) { return PatternLibrary::getInstance().size(); }, "the patterns") (f, r);
                        }),
    };
}

juce::String patternValues (const PanelRig& f)
{
    const auto& r = f.roll;
    return juce::StringArray { juce::String (r.stampMode), r.patternTagFilter, juce::String (r.selectedPatternIndex), juce::String (r.chordFamily),
                               juce::String (r.chordIndex), juce::String (r.chordInversion) }
        .joinIntoString (" ");
}

/** Saves so many patterns (some tagged) that their cards run longer than the room, then opens
    the Patterns page with its tab. */
void openPatternsPage (PanelRig& f)
{
    f.roll.selectTool (RollTool::stamp);
    for (int i = 0; i < 16; ++i)
    {
        Pattern p;
        p.name = "Pattern " + juce::String (i + 1);
        if (i % 4 == 0)
            p.tags = { "bass" };
        p.notes = { patternNote (0, 0, 1), patternNote (1, 4, 1) };
        ASSERT_TRUE (PatternLibrary::getInstance().savePattern (p));
    }
    f.paint();
    f.pressAt (f.roll.stampPanelLayout().patternsTab);
    f.paint();
    ASSERT_EQ (f.roll.stampMode, 1);
    ASSERT_EQ (PatternLibrary::getInstance().size(), 16);
    ASSERT_GT (browserLayout (f).contentHeight, static_cast<float> (f.roll.cardRoom().getHeight())) << "the cards fit the room";
}

const std::vector<PanelCase>& panelCases()
{
    static const std::vector<PanelCase> cases {
        { "scan panel", RollLayer::audioScanCards,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::pencil);
              f.tone.emplace();
              f.roll.audioScan = &f.tone->scan;
          },
          [] (const PanelRig& f) { return f.roll.scanPanelBounds; },
          scanHome,
          scanControls, scanValues },
        { "scan panel with the image panel open", RollLayer::audioScanCards,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::pencil);
              openScan (f);
              openImage (f);
          },
          [] (const PanelRig& f) { return f.roll.scanPanelBounds; },
          scanHome,
          scanControls, scanValues, [] (const PanelRig& f) { return f.roll.imagePanelBounds; } },
        { "image panel", RollLayer::imageOverlayPanel,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::pencil);
              openImage (f);
          },
          [] (const PanelRig& f) { return f.roll.imagePanelBounds; },
          [] (const PanelRig& f) { return imageHome (f, f.roll.getGridBounds().getCentreY() - 105.0f); }, imageControls, imageValues },
        { "image panel with the scan panel open", RollLayer::imageOverlayPanel,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::pencil);
              openScan (f);
              openImage (f);
          },
          [] (const PanelRig& f) { return f.roll.imagePanelBounds; },
          // Above the scan panel.
          [] (const PanelRig& f) { return imageHome (f, f.roll.scanPanelBounds.getY() - 218.0f); }, imageControls, imageValues },
        { "Stamp panel with the arpeggio on", RollLayer::stampPanel,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampArpOn = true;
          },
          [] (const PanelRig& f) { return f.roll.stampPanelBounds; },
          [] (const PanelRig& f) { return stampHome (f, f.roll.stampPanelBounds.getHeight()); },
          stampControls, stampValues },
        // The scan's panel shows first; the Stamp panel, opened after it, stands in front of it.
        { "Stamp panel chosen while a scan shows", RollLayer::stampPanel,
          [] (PanelRig& f) {
              f.roll.selectTool (RollTool::pencil);
              openScan (f);
              f.paint();
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampArpOn = true;
          },
          [] (const PanelRig& f) { return f.roll.stampPanelBounds; },
          [] (const PanelRig& f) { return stampHome (f, f.roll.stampPanelBounds.getHeight()); },
          everyStampControl, stampValues },
        { "Stamp panel on its Patterns page", RollLayer::stampPanel, openPatternsPage,
          [] (const PanelRig& f) { return f.roll.stampPanelBounds; },
          [] (const PanelRig& f) { return stampHome (f, 6.0f + 488.0f); },
          patternControls, patternValues },
    };
    return cases;
}

/** Enough notches to take the pattern list (about 7 px a notch) and a page from end to end. */
constexpr int enoughNotches = 200;

/** Turns the wheel over the panel (down, or up) until `done` holds, at most `notches` times;
    false when it never did. */
bool wheelUntil (PanelRig& f, const PanelCase& panel, bool down, int notches, const std::function<bool()>& done)
{
    for (int i = 0; i < notches && ! done(); ++i)
    {
        f.wheel (panel.bounds (f).getCentre(), down);
        f.paint();
    }
    return done();
}

/** Nothing drawn over the panel lies over r: no corner button, nor the panel drawn over it. */
testing::AssertionResult clearOfWhatIsDrawnOver (const PanelRig& f, const PanelCase& panel, R r)
{
    for (const auto& button : { f.roll.helpButtonBounds, f.roll.linkButtonBounds })
        if (button.intersects (r))
            return testing::AssertionFailure() << r.toString() << " lies under the corner button at " << button.toString();
    if (const auto over = panel.drawnOver (f); over.intersects (r))
        return testing::AssertionFailure() << r.toString() << " lies under the panel at " << over.toString();
    return testing::AssertionSuccess();
}
} // namespace stamp_and_scan_panels_room_test

TEST (StampAndScanPanelsInTheRoom, EveryControlIsBroughtInByTheWheelAndAnswersThere)
{
    using namespace stamp_and_scan_panels_room_test;
    for (const auto& panel : panelCases())
        for (const auto& size : windowSizes)
        {
            SCOPED_TRACE (std::string (panel.name) + ", " + size.name);
            PanelRig f (size);
            panel.open (f);
            f.paint();
            const auto room = f.roll.cardRoom().toFloat();
            ASSERT_FALSE (panel.bounds (f).isEmpty());
            EXPECT_TRUE (room.contains (panel.bounds (f)));
            EXPECT_TRUE (clearOfWhatIsDrawnOver (f, panel, panel.bounds (f))) << "at its first place";
            if (size.width == defaultSize.width)
                EXPECT_EQ (panel.bounds (f), panel.homeWhereItFits (f)) << "it moved where it fits";

            for (const auto& control : panel.controls (f))
            {
                SCOPED_TRACE (control.name);
                // Back to the panel's top, then down until the control shows whole in the room.
                wheelUntil (f, panel, false, enoughNotches, [&] {
                    const auto fit = f.roll.paintedCardFit (panel.layer);
                    return ! fit.has_value() || fit->scroll == 0; // no fit: a panel that never scrolls
                });
                const auto values = panel.values (f);
                const auto view = std::pair (f.roll.scrollX, f.roll.scrollY);
                const bool shown = wheelUntil (f, panel, true, enoughNotches, [&] {
                    const auto r = control.shown (f);
                    return ! r.isEmpty() && control.showsWhole (f) && room.contains (r) && panel.bounds (f).contains (r);
                });
                if (! shown)
                {
                    ADD_FAILURE() << "it stays at " << control.shown (f).toString() << " outside the room " << room.toString();
                    continue;
                }
                EXPECT_EQ (panel.values (f), values) << "the wheel over the panel changed a value";
                EXPECT_EQ (std::pair (f.roll.scrollX, f.roll.scrollY), view) << "the wheel over the panel moved the roll's view";
                EXPECT_TRUE (clearOfWhatIsDrawnOver (f, panel, control.shown (f)));
                EXPECT_TRUE (control.press (f, control.shown (f)));
            }
        }
}

TEST (StampAndScanPanelsInTheRoom, EachStampPageScrollsOnlyAsFarAsItsOwnContent)
{
    // The Chords and Patterns pages are of different lengths: the wheel takes a page no further
    // than its own last part, and a switch of page brings the scroll within the new page.
    using namespace stamp_and_scan_panels_room_test;
    const auto stampScroll = [] (const PanelRig& f) { return f.roll.paintedCardFit (RollLayer::stampPanel).value_or (vt::roll::CardFit {}).scroll; };
    const auto wheelDown = [&] (PanelRig& f, bool down) {
        const int before = stampScroll (f);
        f.wheel (f.roll.stampPanelBounds.getCentre(), down);
        f.paint();
        return stampScroll (f) != before;
    };
    const auto toEnd = [&] (PanelRig& f) {
        for (int i = 0; i < enoughNotches && wheelDown (f, true); ++i)
        {
        }
    };
    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (size.name);
        PanelRig f (size);
        ASSERT_EQ (PatternLibrary::getInstance().size(), 0);
        f.roll.selectTool (RollTool::stamp);
        f.roll.stampArpOn = true; // the Chords page at its longest
        f.paint();
        // Down as far as the page's tabs still show: the musician switches pages there.
        const auto tabShown = [&f] { return f.roll.stampPanelBounds.contains (f.roll.stampPanelLayout().patternsTab); };
        for (int i = 0; i < enoughNotches && tabShown() && wheelDown (f, true); ++i)
        {
        }
        if (! tabShown())
            wheelDown (f, false);
        ASSERT_TRUE (tabShown());
        const int chordsScroll = stampScroll (f);

        {
            SCOPED_TRACE ("Patterns page with no patterns");
            f.pressAt (f.roll.stampPanelLayout().patternsTab);
            f.paint();
            ASSERT_EQ (f.roll.stampMode, 1);
            toEnd (f);
            const int patternsEnd = stampScroll (f);
            // What the page shows ends with its hint on saving a pattern; the panel's bottom shows
            // no more than the page's own margin below it.
            const auto record = vt::test::recordPaint (f.roll);
            const auto hint = std::find_if (record.runs.begin(), record.runs.end(), [] (const auto& run) { return run.text.removeCharacters (" ").contains ("SaveasPattern"); });
            ASSERT_NE (hint, record.runs.end()) << "the empty page's hint is not in view, the page scrolled " << stampScroll (f) << " px";
            const auto panel = f.roll.stampPanelBounds;
            const auto room = f.roll.cardRoom().toFloat();
            EXPECT_LE (hint->ink.getBottom(), panel.getBottom()) << "the hint is scrolled out of the panel";
            EXPECT_TRUE (room.contains (panel));
            EXPECT_TRUE (stampScroll (f) == 0 || panel.getBottom() - hint->ink.getBottom() <= 16.0f)
                << "the page scrolls " << stampScroll (f) << " px, into emptiness below its hint at " << hint->ink.toString() << " (panel "
                << panel.toString() << ")";

            f.pressAt (f.roll.stampPanelLayout().chordsTab);
            f.paint();
            ASSERT_EQ (f.roll.stampMode, 0);
            EXPECT_LE (stampScroll (f), std::min (chordsScroll, patternsEnd))
                << "back on the Chords page it is scrolled as far as before, past where the Patterns page ended";
        }
    }
}
