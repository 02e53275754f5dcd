/*
 * Builds filled-in notes, lanes, routes, cues and whole processors, and carries them to and from
 * their saved form. The rich builders use fixed formulas, so equal arguments give equal values and
 * a test can compare a result with a freshly built one. Their values must already satisfy the
 * reader's rules on range and order, or a round trip would change them. The helpers at the end
 * chain together: writtenText runs a writer, writtenBy parses its output into a ParsedXml, and
 * saveState and containerFor produce blocks for a processor to restore.
 */
#pragma once
// Sketches with every saved field set away from its default, shared by the state tests,
// the seed-corpus writer and the benchmark.
#include "core/StateXmlReader.h"
#include "support/StateBlock.h"
#include "core/StateXmlWriter.h"
#include "core/VeltrancioAudioProcessor.h"
#include "model/CCLane.h"
#include "model/NoteData.h"
#include "playback/TriggerCue.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vt::test
{
// The defaults give a point without handles that is not broken, so short calls such as point (1,
// 0) describe plain corners.
inline PitchPoint point (double t, double v, double hix = 0, double hiy = 0, double hox = 0, double hoy = 0, bool broken = false)
{
    PitchPoint p (t, v);
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    p.broken = broken;
    return p;
}

/** A note with every saved field set, as a store would hold it (sorted pitch curve). */
inline NoteData richNote (int variant = 0)
{
    NoteData n;
    // Stays within 40 to 99 for any non-negative variant, inside the valid 0 to 127.
    n.nn = 40 + variant % 60;
    // Has more digits than a float can hold, so a loss of precision on the way shows up.
    n.start = 0.123456789012345 + variant * 0.75;
    n.len = 2.0 / 3.0;
    // Runs from 1 to 127 and starts again at 1 for variant 127. It avoids 0, which reading would
    // raise to 1.
    n.vel = 1 + variant % 127;
    n.relVel = variant % 128;
    // Needed for desDef below, which is not kept on a note without custom colours.
    n.customColours = true;
    n.colA = 0xff123456;
    n.colB = 0x80fedcba;
    n.desDef = true;
    n.ghosted = variant % 2 == 1;
    n.prEd = n.slEd = n.paEd = true;
    n.lineW = 2.5f;
    n.opac = 0.3f;
    n.customPointColour = true;
    n.ptCol = 0xff00ff00;
    // Has to be non-zero, or the gradient stops in ExprGS would not be written.
    n.exprCol = 3;
    n.exprGrad = -1;
    // Refers to the lane with id 1, which fillRichState also stores.
    n.exprCCLane = 1;
    n.ExprGS = { { 0.0f, 0xff000000 }, { 0.4f, 0xffff0000 }, { 1.0f, 0xffffffff } };
    n.PP = { point (0.0, 0.0), point (0.25, 1.5, -0.05, 0.2, 0.05, -0.2, true), point (0.6, -2.25, 0, 0, 0.1, 0), point (1.0, -2.25) };
    // Set by hand so that the curve already carries the mark that reading would otherwise add only
    // to older curves.
    n.PP.back().org = true;
    n.PressP = { point (0.0, 0.2), point (0.5, 0.9, -0.1, 0.05, 0.1, -0.05, true), point (1.0, 0.4) };
    n.SlideP = { point (0.0, 0.5), point (1.0, 0.75) };
    n.PanP = { point (0.0, 0.1), point (0.3, 0.6), point (1.0, 0.5) };

    LfoSegment lfo;
    lfo.t0 = 0.1;
    lfo.t1 = 0.9;
    lfo.p0 = 0.5;
    lfo.p1 = -0.5;
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    lfo.cy = 3.5;
    lfo.dp = 1.25;
    lfo.tied = false;
    lfo.perp = true;
    lfo.SP = { point (0, 0, 0, 0, 0.1, 0.3, true), point (0.5, 1), point (1, 0) };
    lfo.DP = { point (0, 1, 0, 0, 0.2, 0.1), point (1, 0.5) };
    lfo.EP = { point (0, 1), point (1, 2) };
    lfo.GP = { point (0.1, 0.5), point (0.3, 1.5, -0.01, 0.1, 0.01, -0.1, true), point (0.9, -0.5) };
    n.LFO = { lfo };

    ExprLfoSegment expr;
    // An unknown type reads as pressure, so slide proves that the attribute was really read.
    expr.type = ExprLfoTarget::slide;
    expr.t0 = 0.2;
    expr.t1 = 0.8;
    expr.v0 = 0.3;
    expr.v1 = 0.7;
    expr.ai0 = 0;
    expr.ai1 = 1;
    expr.cy = 5;
    expr.dp = 0.25;
    expr.tied = false;
    expr.perp = true;
    expr.ESP = { point (0, 0, 0, 0, 0.1, 0.1, true), point (1, 1) };
    expr.EDP = { point (0, 1), point (1, 0.5) };
    expr.EEP = { point (0, 1), point (1, 1) };
    expr.EAP = { point (0.2, 0.3, 0, 0, 0.01, 0.02, true), point (0.8, 0.7) };
    n.ExprLFO = { expr };

    n.chopOn = true;
    n.Chop.mode = 1;
    n.Chop.slices = 7;
    n.Chop.gap = 0.2;
    n.Chop.curve = false;
    n.Chop.CSP = { point (0, 0.5, 0, 0, 0.2, 0), point (1, 1.5) };
    n.Chop.CVP = { point (0, 1, -0.1, 0, 0, 0.3), point (1, 0.25) };
    n.Chop.CGP = { point (0, 0), point (1, 1, 0, 0.1, 0, 0) };
    // Slices and the gates below are in ascending order within 0 to 1, because the reader sorts
    // and clamps them and a different order would not compare equal.
    n.Chop.CSlice = { 0.0, 0.3, 0.55, 1.0 };
    n.Chop.CRG = { { 0.0, 0.2 }, { 0.25, 0.5 }, { 0.75, 1.0 } };
    n.Chop.rlen = 8.0;
    n.Chop.rrate = 0.5;
    // Must stay below re, since reading resets a reversed range to 0 and 1.
    n.Chop.rs = 0.1;
    n.Chop.re = 0.9;
    return n;
}

inline CCLane richLane (int id)
{
    CCLane lane;
    lane.id = id;
    lane.cc = id == 1 ? -1 : 74;
    lane.ch = 3;
    // Contains a two-byte UTF-8 character and the five characters XML has to escape. fromUTF8 is
    // needed because the plain String constructor expects ASCII.
    lane.name = juce::String::fromUTF8 ("Filter \xc3\xa9 <&\"'>");
    lane.color = 0xffabcdef;
    lane.defVal = 0.25;
    // Lane times run past 1, here up to 8, unlike the curves of a note, whose times end at 1.
    lane.CCP = { point (0, 0.1), point (2.5, 0.8, -0.5, 0.1, 0.5, -0.1, true), point (8, 0.3) };
    // Starts from the lane form of a segment, not a default LfoSegment; the fields set below then
    // replace its values.
    auto s = LfoSegment::forCcLane();
    s.ai0 = 0;
    s.ai1 = 2;
    s.t0 = 1;
    s.t1 = 7;
    s.p0 = 0.2;
    s.p1 = 0.9;
    s.cy = 4;
    s.dp = 0.5;
    s.tied = false;
    s.perp = true;
    s.SP = { point (0, 0, 0, 0, 0.1, 0.2, true), point (1, 1) };
    s.DP = { point (0, 1, 0, 0, 0.1, 0), point (1, 1) };
    s.EP = { point (0, 1), point (1, 1) };
    s.GP = { point (1, 0.2), point (4, 0.8, -0.2, 0, 0.2, 0, true), point (7, 0.9) };
    lane.CCLFO = { s };
    return lane;
}

inline TriggerModRoute richRoute (int i)
{
    TriggerModRoute r;
    // The remainders make neighbouring routes differ. Route 0 has En and Ovr set and Bind 0, route
    // 1 has both off and Bind 1, and route 2 has En set, Ovr off and Bind 2.
    r.En = i % 2 == 0;
    r.Src = 1 + i % 6;
    r.CC = 20 + i;
    r.Tgt = 1 + i % 5;
    r.TgtCC = 70 + i;
    r.Ovr = i % 3 == 0;
    r.Anchor = 0.25;
    r.Bind = i % 3;
    // Only a route with Bind 1 names a cue; the others hold -1.
    r.BndCue = i % 3 == 1 ? 1 : -1;
    r.Curve = { point (0, 0), point (0.5, 0.8, -0.1, 0.05, 0.1, -0.05, true), point (1, 1) };
    r.OutMin = -7.5;
    r.OutMax = 3.25;
    return r;
}

inline TriggerCue richCue (int i)
{
    TriggerCue c;
    c.note = 48 + i;
    c.beat = 4.0 * i;
    // Cues start 4 beats apart and last 2.5, so they do not overlap: cue 1 runs from 4 to 6.5 and
    // its loopBack is 5.
    c.endBeat = 4.0 * i + 2.5;
    c.allOctaves = i % 2 == 0;
    c.anyKey = i == 2;
    c.enabled = i != 1;
    // Wraps within 0 to 7, so cue 5 gets index 0.
    c.colorIndex = (i + 3) % 8;
    c.loopDur = 2.5;
    c.loopBack = 4.0 * i + 1.0;
    c.name = "Cue " + juce::String (i);
    return c;
}

/** Sets every saved member of the processor away from its default. */
inline void fillRichState (VeltrancioAudioProcessor& p, int numNotes = 3)
{
    p.instanceName = "Lead sketch";
    std::vector<NoteData> notes;
    // The store receives numNotes + 1 notes, because a plain one follows the rich ones.
    for (int i = 0; i < numNotes; ++i)
        notes.push_back (richNote (i));
    // A plain note too, so that the "written only when" rules are exercised both ways.
    NoteData plain;
    plain.nn = 72;
    plain.start = 3.0;
    plain.len = 0.5;
    // Reading gives a note without points its default curves, so the plain note is given them
    // before it is stored.
    plain.ensureDefaultPressureCurve();
    plain.ensureDefaultSlideCurve();
    plain.ensureDefaultPanCurve();
    notes.push_back (plain);
    p.sketchStore.replaceNotes (notes);
    // The ids are unique and positive, so they meet the rule that renumberLanes enforces, and lane
    // 1 is the one the rich notes refer to.
    p.sketchStore.setLanes ({ richLane (1), richLane (2) });

    p.editorW = 1234;
    p.editorH = 777;
    p.loopStartBar.store (3.0);
    p.loopEndBeat = 32.5;
    p.loopEndManual = true;
    p.loopCount.store (4.0);
    p.outputEnabled.store (false);
    p.midiOutputEnabled.store (false);
    p.internalAudioEnabled.store (false);
    p.mpePitchBendRange.store (24);
    p.midiOutputMode.store (1);
    p.monoBendRange.store (2);
    p.playbackMode.store (1);
    p.triggerNote.store (36);
    p.triggerEnabled.store (true);
    p.triggerLoopWhileHeld.store (false);
    p.triggerPolyMode.store (1);
    p.triggerModRoutes = { richRoute (0), richRoute (1), richRoute (2) };
    // Three cues are enough to cover each flag both ways: only cue 1 is disabled and only cue 2
    // has anyKey.
    p.triggerCues = { richCue (0), richCue (1), richCue (2) };

    p.rollDisplay.scaleHighlightOn = true;
    p.rollDisplay.scaleRoot = 5;
    p.rollDisplay.scaleIndex = 7;
    p.rollDisplay.scaleLock = true;
    p.rollDisplay.scalePredictor = true;
    p.rollView.scrollX = 12.5f;
    p.rollView.scrollY = 40.25f;
    p.rollView.zoomX = 3.3f;
    p.rollView.zoomY = 7.1f;
    p.joinLen = 0.75;
    p.joinRand = true;
    p.joinRMin = 0.05;
    p.joinRMax = 0.6;
    p.rollDisplay.noteWidthFactor = 0.5f;
    p.rollDisplay.pitchPointSize = 14.0f;
    p.rollDisplay.playheadColour = 0xff112233;
    p.rollDisplay.playheadOpacity = 0.8f;
    p.rollDisplay.playheadThickness = 3.5f;
    p.rollDisplay.spaceBarDAW = true;
    p.useBuiltInSynth.store (false);
    p.useSamplerMode.store (true);

    // The synth settings are filled in although useBuiltInSynth was just turned off, so they are
    // tested independently of that switch.
    auto& s = p.builtInSynth;
    s.setWaveform (3);
    s.setOctave (-1);
    s.setSemitones (5);
    s.setUnisonVoices (4);
    s.setDetune (12.5);
    s.setLevelDb (-9.5f);
    s.setAttack (0.02);
    s.setHold (0.1);
    s.setDecay (0.3);
    s.setSustain (0.4);
    s.setRelease (0.7);
    s.setFilterEnabled (true);
    s.setFilterType (2);
    s.setFilterCutoff (1234.5);
    s.setFilterResonance (0.3);
    s.setFilterDrive (0.2);

    p.rollView.currentTool = RollTool::brush;
    p.rollDisplay.tripletGrid = true;
    p.rollDisplay.gridVisible = false;
    p.rollDisplay.gridOpacity = 0.3f;
    p.rollDisplay.cleanView = true;
    p.rollDisplay.linkPanelOpen = true;
    p.rollDisplay.revealOn = true;
    p.rollView.followMode = 2;
    p.rollDisplay.playStartBeat = 9.5;
    p.rollView.exprPanelHeight = 222;
    p.rollDisplay.pitchDivision = 31;
    p.uiRampD = 5.0;
    p.uiRampT = 0.5;
    p.uiRampExt = true;
    p.uiRampEnd = true;
    p.uiStrumAmt = 0.25;
    p.uiStrumDir = 1;
    p.uiStrumKeep = false;
    p.rollDisplay.lastNoteLength = 0.5;
    p.rollDisplay.keyboardOctave = 5;
    p.savedDesigns = { { "Warm", 0xffff8800, 0xff884400, true }, { "Cold", 0xff0088ff, 0xff004488, false } };
    p.rollDisplay.autoColour = false;
    p.rollDisplay.gradientMappingGlobal = true;
    p.savedExprGrads = { { "Fire", { { 0.0f, 0xff000000 }, { 0.5f, 0xffff0000 }, { 1.0f, 0xffffff00 } } } };
    // The two entries differ in their flag as well as in name and colour, so both of its states
    // are saved.
    p.customNoteSettings[36] = { "Kick", true, 0xffff0000 };
    p.customNoteSettings[38] = { "Snare", false, 0xff22c55e };
    p.rollDisplay.tuningSnapOn = true;
    p.rollDisplay.tuningIndex = 3;
    p.rollDisplay.tuningReferenceHz = 432.0;

    p.setParameterMapping (5, 12, "Cutoff");
    // The lookup can yield null, hence the check. The value passed to the parameter is normalised
    // to the range 0 to 1.
    if (auto* slot = p.getMappableParameter (5))
        slot->setValueNotifyingHost (0.25f);
}

/** XML text parsed by the state reader; dereferences to the root element. */
struct ParsedXml
{
    // Owns the whole tree. References to its elements are valid only while this object lives, so
    // use them within the same expression or keep the object in a variable.
    std::unique_ptr<vt::xml::Document> doc;
    const vt::xml::Element& operator*() const { return doc->getRoot(); }
    // Returns null when there is no document, which makes it the way to test for success before
    // using operator*.
    const vt::xml::Element* get() const { return doc != nullptr ? &doc->getRoot() : nullptr; }
};

inline ParsedXml parseState (const juce::String& text)
{
    return { vt::xml::parse (text.toStdString()) };
}

inline ParsedXml parseState (const juce::XmlElement& e)
{
    // Goes through text on purpose, so a tree built with JUCE is read by the same parser as a
    // saved document. Single-line output adds no line breaks between elements.
    return parseState (e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
}

/** The text that write(writer) produces. */
template <typename Fn>
std::string writtenText (Fn&& write)
{
    std::string text;
    // The writer fills text, and the callable receives it by reference, so several write calls in
    // one lambda add to the same output.
    vt::xml::Writer w (text);
    write (w);
    return text;
}

/** What write(writer) produces, parsed back by the state reader. */
template <typename Fn>
ParsedXml writtenBy (Fn&& write)
{
    // Parses without checking the outcome, so output that is not well formed gives a ParsedXml
    // that must not be dereferenced.
    return { vt::xml::parse (writtenText (std::forward<Fn> (write))) };
}

/** The saved bytes of a processor. */
inline juce::MemoryBlock saveState (VeltrancioAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Wraps document text in the binary container, as the host would hand it back. */
inline juce::MemoryBlock containerFor (const juce::String& xmlText)
{
    // toStdString yields UTF-8 bytes, so names outside ASCII keep their encoding inside the block.
    return stateBlockAs<juce::MemoryBlock> (xmlText.toStdString());
}
} // namespace vt::test
