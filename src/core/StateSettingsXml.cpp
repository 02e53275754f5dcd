/*
 * Moves the processor's settings and saved lists between their live fields and the XML state
 * document. Each group has a writer and a reader that must agree on the attribute names, and the
 * readers supply fallbacks for what a document lacks. Plain settings become attributes of the root
 * element, while designs, gradients, per-pitch settings and mapping slots get elements of their
 * own. Atomic fields are loaded and stored one at a time, so a thread running alongside can see a
 * group half restored.
 */
#include "core/StateSettingsXml.h"

#include "core/PlaybackLimits.h"
#include "core/StateXmlValues.h"
#include "core/VeltrancioAudioProcessor.h"
#include "instruments/synth/BuiltInSynth.h"

#include <algorithm>
#include <cmath>

namespace vt::state
{
namespace
{
// Ranges of the settings that index into something or size something.
constexpr int minEditorSize = 200, maxEditorSize = 8192;
// Inclusive limits for both the MPE and the mono bend range; the lower one keeps out a range of 0.
constexpr int minBendRange = 1, maxBendRange = 96;
// Counts, not highest indices: a root or mode is accepted from 0 to 11.
constexpr int numScaleRoots = 12, numScaleModes = 12;
constexpr int numFollowModes = 4; // off, playhead, camera path, one note
constexpr int maxKeyboardOctave = 8;
constexpr int maxEdoDivisions = 128;
constexpr int maxExprPanelHeight = 400;
constexpr double maxLoopCount = vt::playback_limits::maxLoopCount;

// T is deduced from both arguments, so the value must have exactly the atomic's type; the playback
// mode is cast for this reason. The old value returned by exchange is dropped.
template <typename T>
void storeAtomic (std::atomic<T>& a, T v) { a.exchange (v); }
} // namespace

// ---- Window, loop, output and trigger options --------------------------------------------

void writeOutputSettings (xml::Writer& root, const VeltrancioAudioProcessor& p)
{
    // Fields read without load() are plain members, so no other thread may write them during this
    // call.
    setInt (root, "editorW", p.editorW);
    setInt (root, "editorH", p.editorH);
    setDouble (root, "loopStartBar", p.loopStartBar.load());
    setDouble (root, "loopEndBeat", p.loopEndBeat);
    setBool (root, "loopEndManual", p.loopEndManual);
    setDouble (root, "loopCount", p.loopCount.load());
    setBool (root, "outputEnabled", p.outputEnabled.load());
    setBool (root, "midiOutputEnabled", p.midiOutputEnabled.load());
    setBool (root, "internalAudioEnabled", p.internalAudioEnabled.load());
    setInt (root, "mpePitchBendRange", p.mpePitchBendRange.load());
    setInt (root, "midiOutputMode", p.midiOutputMode.load());
    setInt (root, "monoBendRange", p.monoBendRange.load());
    setInt (root, "playbackMode", p.playbackMode.load());
    setInt (root, "triggerNote", p.triggerNote.load());
    setBool (root, "triggerEnabled", p.triggerEnabled.load());
    setBool (root, "triggerLoopWhileHeld", p.triggerLoopWhileHeld.load());
    setInt (root, "triggerPolyMode", p.triggerPolyMode.load());
}

// A missing attribute does not keep the current value but sets the fallback, so loading a document
// without an option also resets that option.
void readOutputSettings (const xml::Element& root, VeltrancioAudioProcessor& p)
{
    // A saved width of 100 becomes 200, and 10000 becomes 8192. The height follows the same
    // limits.
    p.editorW = std::clamp (getInt (root, "editorW", 1000), minEditorSize, maxEditorSize);
    p.editorH = std::clamp (getInt (root, "editorH", 650), minEditorSize, maxEditorSize);
    storeAtomic (p.loopStartBar, clampFinite (getDouble (root, "loopStartBar", 1.0), 1.0, vt::playback_limits::maxLoopStartBar, 1.0));
    const auto loopEnd = finiteOr (getDouble (root, "loopEndBeat", -1.0), -1.0);
    // Every negative end is folded into the one value -1, so -0.25 reads the same as a missing
    // attribute. 0 and above stay as saved.
    p.loopEndBeat = loopEnd < 0.0 ? -1.0 : loopEnd;
    p.loopEndManual = getBool (root, "loopEndManual", false);
    storeAtomic (p.loopCount, clampFinite (getDouble (root, "loopCount", 1.0), 1.0, maxLoopCount, 1.0));
    storeAtomic (p.outputEnabled, getBool (root, "outputEnabled", true));
    storeAtomic (p.midiOutputEnabled, getBool (root, "midiOutputEnabled", true));
    storeAtomic (p.internalAudioEnabled, getBool (root, "internalAudioEnabled", true));
    storeAtomic (p.mpePitchBendRange, std::clamp (getInt (root, "mpePitchBendRange", 48), minBendRange, maxBendRange));
    // A mode is a code and not a size: 5 goes to the fallback 0, because the nearest allowed code
    // would be a different mode picked by accident. The bend ranges around it are sizes and are
    // clamped to the nearest limit.
    storeAtomic (p.midiOutputMode, indexOr (getInt (root, "midiOutputMode", 0), 0, 1, 0));
    storeAtomic (p.monoBendRange, std::clamp (getInt (root, "monoBendRange", 12), minBendRange, maxBendRange));
    // The trip through the enum turns the saved integer into a mode the conversion knows, before
    // it is stored as an integer again.
    storeAtomic (p.playbackMode, static_cast<std::int32_t> (playbackModeFromCode (getInt (root, "playbackMode", 0))));
    // -1 is both an allowed value and the fallback, so a note of 200 turns into -1 and not into
    // 127.
    storeAtomic (p.triggerNote, indexOr (getInt (root, "triggerNote", -1), -1, 127, -1));
    storeAtomic (p.triggerEnabled, getBool (root, "triggerEnabled", false));
    storeAtomic (p.triggerLoopWhileHeld, getBool (root, "triggerLoopWhileHeld", true));
    storeAtomic (p.triggerPolyMode, indexOr (getInt (root, "triggerPolyMode", 0), 0, 1, 0));
}

// ---- Scale, view, join, appearance and sound source ----------------------------------------

void writeViewSettings (xml::Writer& root, const VeltrancioAudioProcessor& p)
{
    // Some attribute names differ from their fields: scaleHighlight holds scaleHighlightOn and
    // scaleMode holds scaleIndex. Saved documents depend on the attribute names, so a renamed
    // field must keep its old name here.
    setBool (root, "scaleHighlight", p.rollDisplay.scaleHighlightOn);
    setInt (root, "scaleRoot", p.rollDisplay.scaleRoot);
    setInt (root, "scaleMode", p.rollDisplay.scaleIndex);
    setBool (root, "scaleLock", p.rollDisplay.scaleLock);
    setBool (root, "scalePredictor", p.rollDisplay.scalePredictor);
    setFloat (root, "viewScrollX", p.rollView.scrollX);
    setFloat (root, "viewScrollY", p.rollView.scrollY);
    setFloat (root, "viewZoomX", p.rollView.zoomX);
    setFloat (root, "viewZoomY", p.rollView.zoomY);
    setDouble (root, "joinLen", p.joinLen);
    setBool (root, "joinRand", p.joinRand);
    setDouble (root, "joinRMin", p.joinRMin);
    setDouble (root, "joinRMax", p.joinRMax);
    setFloat (root, "noteWidthFactor", p.rollDisplay.noteWidthFactor);
    setFloat (root, "pitchPointSize", p.rollDisplay.pitchPointSize);
    setColour (root, "playheadColor", p.rollDisplay.playheadColour);
    setFloat (root, "playheadOpacity", p.rollDisplay.playheadOpacity);
    setFloat (root, "playheadThickness", p.rollDisplay.playheadThickness);
    setBool (root, "spaceBarDAW", p.rollDisplay.spaceBarDAW);
    setBool (root, "useBuiltInSynth", p.useBuiltInSynth.load());
    setBool (root, "useSamplerMode", p.useSamplerMode.load());
}

void readViewSettings (const xml::Element& root, VeltrancioAudioProcessor& p)
{
    p.rollDisplay.scaleHighlightOn = getBool (root, "scaleHighlight", false);
    // The counts are one above the highest index, hence the - 1: root 11 stays, root 12 falls back
    // to 0.
    p.rollDisplay.scaleRoot = indexOr (getInt (root, "scaleRoot", 0), 0, numScaleRoots - 1, 0);
    p.rollDisplay.scaleIndex = indexOr (getInt (root, "scaleMode", 0), 0, numScaleModes - 1, 0);
    p.rollDisplay.scaleLock = getBool (root, "scaleLock", false);
    p.rollDisplay.scalePredictor = getBool (root, "scalePredictor", false);
    // scrollX gets its floor of 0 at once, while scrollY only has to be finite before sanitise
    // sees it.
    p.rollView.scrollX = std::max (0.0f, finiteOr (getFloat (root, "viewScrollX", 0.0f), 0.0f));
    p.rollView.scrollY = finiteOr (getFloat (root, "viewScrollY", 55.0f), 55.0f);
    // The piano roll divides by its zoom factors: they come back finite, within the limits
    // of the zoom inputs, with the scroll inside its range.
    p.rollView.zoomX = positiveOr (getFloat (root, "viewZoomX", 2.0f), 2.0f);
    p.rollView.zoomY = positiveOr (getFloat (root, "viewZoomY", 5.12f), 5.12f);
    // Has to follow all four scroll and zoom assignments, since a value set after it would escape
    // the limits.
    vt::rollview::sanitise (p.rollView);
    // A negative length becomes 0, and no upper limit is set. The random join bounds, note width,
    // point size and playhead thickness below follow the same rule.
    p.joinLen = std::max (0.0, finiteOr (getDouble (root, "joinLen", 0.5), 0.5));
    p.joinRand = getBool (root, "joinRand", false);
    p.joinRMin = std::max (0.0, finiteOr (getDouble (root, "joinRMin", 0.01), 0.01));
    p.joinRMax = std::max (0.0, finiteOr (getDouble (root, "joinRMax", 1.0), 1.0));
    p.rollDisplay.noteWidthFactor = std::max (0.0f, finiteOr (getFloat (root, "noteWidthFactor", 0.35f), 0.35f));
    p.rollDisplay.pitchPointSize = std::max (0.0f, finiteOr (getFloat (root, "pitchPointSize", 10.0f), 10.0f));
    p.rollDisplay.playheadColour = getColour (root, "playheadColor", 0xfffbbf24);
    p.rollDisplay.playheadOpacity = clampFinite (getFloat (root, "playheadOpacity", 1.0f), 0.0f, 1.0f, 1.0f);
    p.rollDisplay.playheadThickness = std::max (0.0f, finiteOr (getFloat (root, "playheadThickness", 2.0f), 2.0f));
    p.rollDisplay.spaceBarDAW = getBool (root, "spaceBarDAW", false);
    storeAtomic (p.useBuiltInSynth, getBool (root, "useBuiltInSynth", true));
    storeAtomic (p.useSamplerMode, getBool (root, "useSamplerMode", false));
}

// ---- Built-in synthesiser ----------------------------------------------------------------

void writeSynthSettings (xml::Writer& root, const BuiltInSynth& s, std::uint32_t leftOut)
{
    // Built-in slot order: cutoff, resonance, attack, decay, sustain, release, detune, level.
    const auto kept = [leftOut] (int slot) { return (leftOut & (1u << slot)) == 0; };
    // leftOut is a bit mask with one bit per slot. With leftOut 5, binary 101, slots 0 and 2 are
    // skipped: cutoff and attack are not written, the other values are.
    setInt (root, "bisWave", s.getWaveform());
    setInt (root, "bisOct", s.getOctave());
    setInt (root, "bisSemi", s.getSemitones());
    setInt (root, "bisUnison", s.getUnisonVoices());
    // A value left out is read back as its fallback, here 25, and not as the current one. A caller
    // that wants to keep such values has to set them again after readSynthSettings.
    if (kept (6))
        setDouble (root, "bisDetune", s.getDetune());
    if (kept (7))
        setFloat (root, "bisLevel", s.getLevelDb());
    if (kept (2))
        setDouble (root, "bisAtk", s.getAttack());
    // Hold has no slot, so no mask leaves it out. The same goes for the waveform, octave,
    // semitones, unison and the filter's switch, type and drive.
    setDouble (root, "bisHold", s.getHold());
    if (kept (3))
        setDouble (root, "bisDec", s.getDecay());
    if (kept (4))
        setDouble (root, "bisSus", s.getSustain());
    if (kept (5))
        setDouble (root, "bisRel", s.getRelease());
    setBool (root, "bisFiltOn", s.isFilterEnabled());
    setInt (root, "bisFiltType", s.getFilterType());
    if (kept (0))
        setDouble (root, "bisFiltCut", s.getFilterCutoff());
    if (kept (1))
        setDouble (root, "bisFiltRes", s.getFilterResonance());
    setDouble (root, "bisFiltDrv", s.getFilterDrive());
}

void readSynthSettings (const xml::Element& root, BuiltInSynth& s)
{
    // bisWave is written whatever the mask, so its absence means that the document holds no synth
    // settings. The synth then keeps its current sound instead of being set to the fallbacks.
    if (! root.hasAttribute ("bisWave"))
        return;

    // The setters clamp their own ranges; values that are not finite never reach them.
    s.setWaveform (getInt (root, "bisWave", 1));
    s.setOctave (getInt (root, "bisOct", 0));
    s.setSemitones (getInt (root, "bisSemi", 0));
    s.setUnisonVoices (getInt (root, "bisUnison", 1));
    // finiteOr stands in front of every floating-point setter. Integers and flags can't be NaN or
    // infinite, so they go in directly.
    s.setDetune (finiteOr (getDouble (root, "bisDetune", 25.0), 25.0));
    s.setLevelDb (finiteOr (getFloat (root, "bisLevel", -6.0f), -6.0f));
    s.setAttack (finiteOr (getDouble (root, "bisAtk", 0.005), 0.005));
    s.setHold (finiteOr (getDouble (root, "bisHold", 0.0), 0.0));
    s.setDecay (finiteOr (getDouble (root, "bisDec", 0.1), 0.1));
    s.setSustain (finiteOr (getDouble (root, "bisSus", 0.7), 0.7));
    s.setRelease (finiteOr (getDouble (root, "bisRel", 0.05), 0.05));
    s.setFilterEnabled (getBool (root, "bisFiltOn", false));
    s.setFilterType (getInt (root, "bisFiltType", 1));
    s.setFilterCutoff (finiteOr (getDouble (root, "bisFiltCut", 20000.0), 20000.0));
    s.setFilterResonance (finiteOr (getDouble (root, "bisFiltRes", 0.0), 0.0));
    s.setFilterDrive (finiteOr (getDouble (root, "bisFiltDrv", 0.0), 0.0));
}

// ---- Tool and dialog values ------------------------------------------------------------------

void writeUiSettings (xml::Writer& root, const VeltrancioAudioProcessor& p)
{
    // The tool is saved as its number. The saved tools must keep their values in RollTool, or
    // existing documents would select another tool.
    setInt (root, "uiTool", static_cast<int> (p.rollView.currentTool));
    setBool (root, "uiTriplet", p.rollDisplay.tripletGrid);
    setBool (root, "uiGridVis", p.rollDisplay.gridVisible);
    setFloat (root, "uiGridOp", p.rollDisplay.gridOpacity);
    setBool (root, "uiClean", p.rollDisplay.cleanView);
    setBool (root, "uiLinkPanel", p.rollDisplay.linkPanelOpen);
    setBool (root, "uiReveal", p.rollDisplay.revealOn);
    setInt (root, "uiFollow", p.rollView.followMode);
    setDouble (root, "uiMarker", p.rollDisplay.playStartBeat);
    setInt (root, "uiExprH", p.rollView.exprPanelHeight);
    setInt (root, "uiEDO", p.rollDisplay.pitchDivision);
    setDouble (root, "uiRampD", p.uiRampD);
    setDouble (root, "uiRampT", p.uiRampT);
    setBool (root, "uiRampExt", p.uiRampExt);
    setBool (root, "uiRampEnd", p.uiRampEnd);
    setDouble (root, "uiStrumAmt", p.uiStrumAmt);
    setInt (root, "uiStrumDir", p.uiStrumDir);
    setBool (root, "uiStrumKeep", p.uiStrumKeep);
    setDouble (root, "uiNoteLen", p.rollDisplay.lastNoteLength);
    setInt (root, "uiKbOctave", p.rollDisplay.keyboardOctave);
}

void readUiSettings (const xml::Element& root, VeltrancioAudioProcessor& p)
{
    // The number is checked before the cast, because casting one outside the enum would give a
    // value that matches no tool.
    p.rollView.currentTool = static_cast<RollTool> (indexOr (getInt (root, "uiTool", 0), 0, numSavedRollTools - 1, 0));
    p.rollDisplay.tripletGrid = getBool (root, "uiTriplet", false);
    p.rollDisplay.gridVisible = getBool (root, "uiGridVis", true);
    p.rollDisplay.gridOpacity = clampFinite (getFloat (root, "uiGridOp", 0.5f), 0.0f, 1.0f, 0.5f);
    p.rollDisplay.cleanView = getBool (root, "uiClean", false);
    p.rollDisplay.linkPanelOpen = getBool (root, "uiLinkPanel", false);
    p.rollDisplay.revealOn = getBool (root, "uiReveal", false);
    // Codes 0 to 3 pass; 4 or a negative code turns following off, as 0 does.
    p.rollView.followMode = indexOr (getInt (root, "uiFollow", 0), 0, numFollowModes - 1, 0);
    // Only has to be finite; a negative beat is not changed here.
    p.rollDisplay.playStartBeat = finiteOr (getDouble (root, "uiMarker", 0.0), 0.0);
    p.rollView.exprPanelHeight = std::clamp (getInt (root, "uiExprH", 150), 0, maxExprPanelHeight);
    // A division of 0 is raised to 1 and 200 is lowered to 128. Without the attribute the value is
    // 12.
    p.rollDisplay.pitchDivision = std::clamp (getInt (root, "uiEDO", 12), 1, maxEdoDivisions);
    p.uiRampD = finiteOr (getDouble (root, "uiRampD", 7.0), 7.0);
    p.uiRampT = finiteOr (getDouble (root, "uiRampT", 0.25), 0.25);
    p.uiRampExt = getBool (root, "uiRampExt", false);
    p.uiRampEnd = getBool (root, "uiRampEnd", false);
    p.uiStrumAmt = finiteOr (getDouble (root, "uiStrumAmt", 0.125), 0.125);
    p.uiStrumDir = getInt (root, "uiStrumDir", 0);
    p.uiStrumKeep = getBool (root, "uiStrumKeep", true);
    // A length of 0 or below returns to 1 and not to some tiny positive length, so the next note
    // starts from a usable value.
    p.rollDisplay.lastNoteLength = positiveOr (getDouble (root, "uiNoteLen", 1.0), 1.0);
    p.rollDisplay.keyboardOctave = std::clamp (getInt (root, "uiKbOctave", 3), 0, maxKeyboardOctave);
}

void writeColourOptions (xml::Writer& root, const VeltrancioAudioProcessor& p)
{
    setBool (root, "autoColor", p.rollDisplay.autoColour);
    setBool (root, "exprPitchGlobal", p.rollDisplay.gradientMappingGlobal);
}

void readColourOptions (const xml::Element& root, VeltrancioAudioProcessor& p)
{
    // The fallbacks differ: without the attributes automatic colour is on, while the global
    // gradient mapping is off.
    p.rollDisplay.autoColour = getBool (root, "autoColor", true);
    p.rollDisplay.gradientMappingGlobal = getBool (root, "exprPitchGlobal", false);
}

void writeTuneSnap (xml::Writer& root, const VeltrancioAudioProcessor& p)
{
    setBool (root, "tuneSnapOn", p.rollDisplay.tuningSnapOn);
    // The tuning is saved by its position among the built-in and user tunings, so the number names
    // the same tuning only while that list keeps its order.
    setInt (root, "tuneSnapIdx", p.rollDisplay.tuningIndex);
    setDouble (root, "tuneSnapHz", p.rollDisplay.tuningReferenceHz);
}

void readTuneSnap (const xml::Element& root, VeltrancioAudioProcessor& p)
{
    p.rollDisplay.tuningSnapOn = getBool (root, "tuneSnapOn", false);
    // The built-in tunings come first, then the user's; a negative index names neither.
    p.rollDisplay.tuningIndex = std::max (0, getInt (root, "tuneSnapIdx", 0));
    // Only a frequency the Set Pitch editor could have entered comes back.
    const double hz = getDouble (root, "tuneSnapHz", 440.0);
    // A frequency outside the limits returns to 440 and not to the nearest limit. The limits
    // themselves are accepted.
    p.rollDisplay.tuningReferenceHz = std::isfinite (hz) && hz >= vt::playback_limits::minReferenceHz
                                              && hz <= vt::playback_limits::maxReferenceHz
                                          ? hz
                                          : 440.0;
}

// ---- Designs, gradients, per-pitch settings ------------------------------------------------

void writeSavedDesigns (xml::Writer& w, const std::vector<NoteDesign>& designs)
{
    // The writer applies no limit of its own. A list longer than maxSavedDesigns is written in
    // full, and the reader keeps its beginning.
    w.startElement ("SavedDesigns");
    for (const auto& d : designs)
    {
        w.startElement ("Design");
        w.attribute ("name", d.name);
        setColour (w, "colA", d.colA);
        setColour (w, "colB", d.colB);
        setBool (w, "grad", d.grad);
        w.endElement();
    }
    w.endElement();
}

std::vector<NoteDesign> readSavedDesigns (const xml::Element& e)
{
    std::vector<NoteDesign> designs;
    for (const auto* c : e.getChildIterator())
    {
        // Checked before each child is read, so the first maxSavedDesigns are kept in document
        // order. Every child counts as a design, whatever its tag.
        if (static_cast<int> (designs.size()) >= maxSavedDesigns)
            break;
        NoteDesign d;
        d.name = c->getStringAttribute ("name", "Design");
        d.colA = getColour (*c, "colA", 0xff22c55e);
        d.colB = getColour (*c, "colB", 0xff16a34a);
        d.grad = getBool (*c, "grad", false);
        designs.push_back (std::move (d));
    }
    return designs;
}

void writeSavedExprGrads (xml::Writer& w, const std::vector<ExprGradient>& grads)
{
    // The tag is taken from the element the processor creates, so the name has one source and the
    // two can't drift apart.
    w.startElement (VeltrancioAudioProcessor::createSavedExprGradsElement()->getTagName());
    for (const auto& g : grads)
    {
        w.startElement ("ExprGrad");
        w.attribute ("name", g.name);
        for (const auto& stop : g.stops)
        {
            w.startElement ("S");
            setFloat (w, "p", stop.p);
            setColour (w, "c", stop.c);
            w.endElement();
        }
        w.endElement();
    }
    w.endElement();
}

std::vector<ExprGradient> readSavedExprGrads (const xml::Element& e)
{
    std::vector<ExprGradient> grads;
    for (const auto* c : e.getChildIterator())
    {
        if (static_cast<int> (grads.size()) >= maxSavedGradients)
            break;
        ExprGradient g;
        g.name = c->getStringAttribute ("name", "Gradient");
        for (const auto* s : c->getChildIterator())
        {
            // The limit applies in document order, before the sort. The stops kept are therefore
            // the first ones listed, not those with the lowest positions.
            if (static_cast<int> (g.stops.size()) >= maxGradientStops)
                break;
            g.stops.push_back ({ clampFinite (getFloat (*s, "p", 0.0f), 0.0f, 1.0f, 0.0f), getColour (*s, "c", 0xffffffff) });
        }
        // Stable, so two stops at 0.5 keep their document order and with it which colour comes
        // first at a hard edge.
        std::stable_sort (g.stops.begin(), g.stops.end(), [] (const GradientStop& a, const GradientStop& b) { return a.p < b.p; });
        grads.push_back (std::move (g));
    }
    return grads;
}

void writeCustomNoteSettings (xml::Writer& w, const std::map<std::int32_t, CustomNoteSetting>& settings)
{
    w.startElement ("CustomNoteSettings");
    // The map runs in ascending pitch, so the same settings produce the same order of elements
    // each time.
    for (const auto& [pitch, s] : settings)
    {
        w.startElement ("CNS");
        setInt (w, "nn", pitch);
        if (s.name.isNotEmpty())
            w.attribute ("name", s.name);
        // With autoCol off the colour is not saved, and reading gives the fallback colour. An
        // entry with neither name nor colour still leaves a CNS element with its pitch.
        if (s.autoCol)
        {
            setBool (w, "autoCol", true);
            setColour (w, "col", s.col);
        }
        w.endElement();
    }
    w.endElement();
}

std::map<std::int32_t, CustomNoteSetting> readCustomNoteSettings (const xml::Element* e)
{
    std::map<std::int32_t, CustomNoteSetting> settings;
    // A null pointer stands for a document without this element and gives an empty map.
    if (e == nullptr)
        return settings;

    for (const auto* c : e->getChildIterator())
    {
        const auto pitch = getInt (*c, "nn", -1);
        // The fallback of -1 makes an entry without a pitch fail the same test as one out of
        // range. Such an entry is skipped, because clamping would give its settings to a different
        // key.
        if (pitch < 0 || pitch > 127)
            continue;
        CustomNoteSetting s;
        s.name = c->getStringAttribute ("name");
        s.autoCol = getBool (*c, "autoCol", false);
        // Older documents kept the colour under "colA".
        const auto fallback = c->hasAttribute ("colA") ? getColour (*c, "colA", 0xff22c55e) : 0xff22c55eu;
        // col wins when both attributes are present; colA serves only as its fallback.
        s.col = getColour (*c, "col", fallback);
        // A second entry for the same pitch replaces the first.
        settings[pitch] = std::move (s);
    }
    return settings;
}

// ---- Mapping slots ---------------------------------------------------------------------------

void writeParamMappings (xml::Writer& w, const VeltrancioAudioProcessor& p, bool withValues)
{
    w.startElement (VeltrancioAudioProcessor::createParamMappingsElement()->getTagName());
    for (int slot = 0; slot < VeltrancioAudioProcessor::numMappableParameters; ++slot)
    {
        const auto* param = p.mappableParameters[static_cast<size_t> (slot)];
        if (param == nullptr || ! param->isMapped())
            continue;
        w.startElement ("Slot");
        // Slots without a mapping leave no element, so each one carries its number; its position
        // in the list says nothing.
        setInt (w, "index", slot);
        setInt (w, "hostedParam", param->getMappedIndex());
        w.attribute ("name", param->getMappedName());
        // Reading an element saved without values sets its slots to 0, the fallback in
        // readParamMappings.
        if (withValues)
            setFloat (w, "value", param->get());
        w.endElement();
    }
    w.endElement();
}

// Touches only the slots the element lists. The others keep their current mapping and value, so
// clearing them beforehand is up to the caller.
void readParamMappings (const xml::Element& e, VeltrancioAudioProcessor& p)
{
    int seen = 0;
    for (const auto* s : e.getChildIterator())
    {
        // Counts every child, also those skipped below, so a long list of unusable entries can't
        // prolong the loop.
        if (++seen > 4 * maxMappingSlots)
            break;
        const auto slot = getInt (*s, "index", -1);
        const auto target = getInt (*s, "hostedParam", -1);
        // A missing slot or target reads as -1 and is skipped here. The test also has to come
        // before the cast to size_t, which would turn a negative slot into a huge index.
        if (slot < 0 || slot >= VeltrancioAudioProcessor::numMappableParameters || target < 0)
            continue;
        auto* param = p.mappableParameters[static_cast<size_t> (slot)];
        if (param == nullptr)
            continue;

        // Host parameters are exchanged as normalised values, hence the range 0..1.
        const auto value = clampFinite (getFloat (*s, "value", 0.0f), 0.0f, 1.0f, 0.0f);

        // The host must learn the restored value without it driving the mapped target. The
        // slot's callback may run on the audio thread at any moment, so it is never swapped
        // out; instead the slot is unmapped while its value is set (an unmapped slot's
        // callback does nothing), then mapped.
        param->clearMapping();
        param->setValueNotifyingHost (value);
        // Ends the sequence for this slot. If a slot is listed twice, the later usable entry
        // decides both its value and its target.
        param->setMapping (target, s->getStringAttribute ("name"));
    }
}
} // namespace vt::state
