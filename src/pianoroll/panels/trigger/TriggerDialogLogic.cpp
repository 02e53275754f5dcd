/*
 * Holds the rules behind the trigger cue dialog and its curve editor as free functions that keep
 * no state between calls. Menu builders tick the entry matching a cue or route, and companion
 * functions turn a chosen id into a beat value or a change to the route, so both sides must agree
 * on the ids. The rest makes default cues and routes, parses and formats text, scales live input
 * to 0..1, and works out preset curves, grid divisions and the readout of a curve's output.
 */
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::trigger::dialog
{
namespace
{
const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
// cueColour wraps its index at 8, so this table must keep eight entries.
constexpr std::uint32_t palette[] = { 0xff22d3ee, 0xfff59e0b, 0xffa78bfa, 0xff34d399, 0xfff472b6, 0xff60a5fa, 0xfffbbf24, 0xfffb923c };

// Compares beats with a tolerance of 0.01, so a menu entry is still ticked when the stored beat is
// off by a rounding error.
bool near (double a, double b) noexcept { return std::abs (a - b) <= 0.01; }

// Gives an empty string for other numbers; buildSourceMenu asks only for those listed here.
juce::String ccName (int number)
{
    switch (number)
    {
        case 1: return "Mod Wheel";
        case 2: return "Breath";
        case 7: return "Volume";
        case 10: return "Pan";
        case 11: return "Expression";
        case 64: return "Sustain";
        case 71: return "Resonance";
        case 74: return "Timbre";
        default: return {};
    }
}

PitchPoint point (double t, double v)
{
    PitchPoint p;
    p.t = t;
    p.value = v;
    return p;
}
} // namespace

// Counts bars and beats from 1, with four beats to a bar: beat 9.5 is bar 1 + 2 and beat 1.5 + 1,
// shown as "3:2.5". Negative beats read as "1:1.0".
juce::String barBeatText (double beat)
{
    const double b = std::max (0.0, beat);
    const int bar = 1 + static_cast<int> (std::trunc (b / 4.0));
    return juce::String (bar) + ":" + juce::String (std::fmod (b, 4.0) + 1.0, 1);
}

// Note 60 gives "C3" (60 / 12 - 2), the same octave numbering as buildKeyMenu. With allOctaves the
// number is left off, as the octave doesn't matter.
juce::String keyName (int note, bool allOctaves)
{
    const int n = std::clamp (note, 0, 127);
    juce::String name (noteNames[n % 12]);
    if (! allOctaves)
        name << (n / 12 - 2);
    return name;
}

juce::Colour cueColour (int colorIndex)
{
    // Adding 8 after the first remainder keeps negative indices in range: -1 becomes 7.
    return juce::Colour (palette[((colorIndex % 8) + 8) % 8]);
}

TriggerCue firstCue()
{
    TriggerCue c;
    c.note = 60;
    c.allOctaves = true;
    c.anyKey = true;
    c.name = "Trigger 1";
    return c;
}

// Takes a zero-based index: n = 2 gives note 50, colour 2 and the name "Trigger 3". The cue takes
// its beats from the selection only if that starts at 0 or later and has length, so the editor's
// -1, -1 for no selection leaves the defaults.
TriggerCue newCue (int n, std::pair<double, double> selection)
{
    TriggerCue c;
    c.note = std::clamp (48 + n, 0, 127);
    c.colorIndex = n % 8;
    c.name = "Trigger " + juce::String (n + 1);
    if (const auto [a, b] = selection; a >= 0.0 && a < b)
    {
        c.beat = a;
        c.endBeat = b;
        c.loopDur = b - a;
    }
    return c;
}

// Keeps an index pointing at the same item after a removal. With item 1 deleted, 3 becomes 2, 0
// stays 0, and 1 itself becomes -1.
int indexAfterDelete (int index, int deleted) noexcept
{
    if (index == deleted)
        return -1;
    return index > deleted ? index - 1 : index;
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;
    // Only a whole number: "abc", "12abc" and "inf" change nothing.
    const auto utf8 = t.toStdString();
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    // The first test catches text with no number in it, the second anything left after the number,
    // such as the "abc" of "12abc". The last refuses "inf", "nan" and overflow such as "1e999".
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (v))
        return std::nullopt;
    return v;
}

juce::PopupMenu buildKeyMenu (const TriggerCue& cue, bool learning)
{
    juce::PopupMenu m;
    m.addItem (keyLearn, learning ? "Stop Learning" : "LEARN (play a key)", true, learning);
    m.addSeparator();
    m.addItem (keyAny, "ALL KEYS (any note)", true, cue.anyKey);
    m.addSeparator();
    for (int k = 0; k <= 8; ++k)
    {
        juce::PopupMenu octave;
        // Ids are note + 1, because JUCE reports a dismissed menu as 0 and note 0 would be
        // confused with it. Octave k starts at note 24 + 12k; octave 8 would run to 131, so it is
        // cut off at 127.
        for (int note = 24 + 12 * k; note <= std::min (35 + 12 * k, 127); ++note)
            octave.addItem (note + 1, juce::String (noteNames[note % 12]) + juce::String (k), true, ! cue.anyKey && cue.note == note);
        m.addSubMenu ("Octave " + juce::String (k), octave);
    }
    return m;
}

// Turns an entry into an end beat counted from the start s: id 3 is four bars, so s = 8 gives 8 +
// 16 = 24. Other ids give -1.
double endMenuValue (int id, double s) noexcept
{
    constexpr double bars[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
    return id >= 1 && id <= 5 ? s + 4.0 * bars[id - 1] : -1.0;
}

juce::PopupMenu buildEndMenu (const TriggerCue& cue)
{
    juce::PopupMenu m;
    // A negative endBeat means that the cue has no end of its own and uses the global loop end.
    m.addItem (endGlobal, "Loop End (global)", true, cue.endBeat < 0.0);
    m.addSeparator();
    const char* const texts[] = { "+1 Bar", "+2 Bars", "+4 Bars", "+8 Bars", "+16 Bars" };
    for (int id = 1; id <= 5; ++id)
        m.addItem (id, texts[id - 1], true, cue.endBeat > 0.0 && near (cue.endBeat, endMenuValue (id, cue.beat)));
    m.addSeparator();
    m.addItem (endCustom, "Custom (beat)...");
    return m;
}

// Finds the end that loop-back choices are measured from. A cue's own end wins if it lies after
// the start. Otherwise it is the latest note end, at least one bar on, rounded up to whole bars
// from the start: start 2 with a last note ending at 9 gives 2 + 4 * 2 = 10. Notes with a
// non-finite end are skipped.
double loopBackRangeEnd (const TriggerCue& cue, std::span<const NoteData> notes)
{
    const double s = cue.beat;
    if (cue.endBeat > s)
        return cue.endBeat;
    double m = s + 4.0;
    for (const auto& n : notes)
        if (const double e = n.start + n.len; std::isfinite (e) && e > s)
            m = std::max (m, e);
    return s + 4.0 * std::ceil ((m - s) / 4.0);
}

// Ids 1 to 4 count forward from the start s; 50 to 52 count back from the end e and give nothing
// unless the result lies after s. With s = 0 and e = 4, id 50 gives 3, while id 51 lands on 0 and
// is refused.
std::optional<double> loopBackMenuValue (int id, double s, double e) noexcept
{
    switch (id)
    {
        case 1: return s + 4.0;
        case 2: return s + 8.0;
        case 3: return s + 16.0;
        case 4: return s + 32.0;
        case 50:
        case 51:
        case 52:
        {
            const double v = e - (id == 50 ? 1.0 : id == 51 ? 4.0 : 8.0);
            return v > s ? std::optional<double> (v) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

juce::PopupMenu buildLoopBackMenu (const TriggerCue& cue, double e)
{
    const double s = cue.beat;
    juce::PopupMenu m;
    m.addItem (backAuto, "Auto (start)", true, cue.loopBack < 0.0);
    m.addSeparator();
    if (s < e)
    {
        const char* const texts[] = { "1 Beat from End", "1 Bar from End", "2 Bars from End" };
        for (int id = 50; id <= 52; ++id)
        {
            const auto v = loopBackMenuValue (id, s, e);
            // Choices that would fall at or before the start stay visible but disabled.
            m.addItem (id, texts[id - 50], v.has_value(), v.has_value() && cue.loopBack >= 0.0 && near (cue.loopBack, *v));
        }
        m.addSeparator();
    }
    // Bars are numbered from the cue's start as bar 1, so "Bar 5" is start + 16 beats. These ids
    // yield a value whatever e is, which is why the result can be dereferenced without a test.
    const char* const bars[] = { "Bar 2", "Bar 3", "Bar 5", "Bar 9" };
    for (int id = 1; id <= 4; ++id)
        m.addItem (id, bars[id - 1], true, cue.loopBack >= 0.0 && near (cue.loopBack, *loopBackMenuValue (id, s, e)));
    m.addSeparator();
    m.addItem (backCustom, "Custom (beat)...");
    return m;
}

juce::String sourceLabel (const TriggerModRoute& r)
{
    // A symbol marks the binding: one for a route that follows its trigger, another for one bound
    // to a cue, none for a global route.
    juce::String s;
    if (r.Bind == 2)
        s << juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x86 "));
    else if (r.Bind == 1)
        s << juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x87 "));
    switch (r.Src)
    {
        case 1: return s + "Note Bend";
        case 2: return s + "Pressure";
        case 3: return s + "Slide (CC74)";
        case 4: return s + "Pitch Wheel";
        case 5: return s + "CC " + juce::String (r.CC);
        case 6: return s + "Velocity";
        default: return s + "Select...";
    }
}

juce::String targetLabel (const TriggerModRoute& r)
{
    switch (r.Tgt)
    {
        case 1: return "Pitch";
        case 2: return "Pressure";
        case 3: return "Slide";
        case 4: return "CC" + juce::String (r.TgtCC);
        case 5: return "Velocity";
        default: return "None";
    }
}

// Scales the raw input to 0..1, the range in which curves are read: 14-bit values divide by 16383,
// 7-bit ones by 127. With no input state or no source the result is 0.
double liveSourceValue (const TriggerModRoute& r, const TriggerInputState* in)
{
    if (in == nullptr)
        return 0.0;
    switch (r.Src)
    {
        case 1: return in->noteBend.load() / 16383.0;
        case 2: return in->pressure.load() / 127.0;
        case 3: return in->slide.load() / 127.0;
        case 4: return in->pitchWheel.load() / 16383.0;
        // The clamp keeps an out-of-range controller number from indexing past the array.
        case 5: return in->cc[static_cast<size_t> (std::clamp (r.CC, 0, 127))].load() / 127.0;
        case 6: return in->velocity.load() / 127.0;
        default: return 0.0;
    }
}

// Gives the target its natural range: 12 either way for pitch, 0..127 for the MIDI-valued targets,
// 0..1 when there is none.
void resetOutputRange (TriggerModRoute& r)
{
    if (r.Tgt == 1)
        r.OutMin = -12.0, r.OutMax = 12.0;
    else if (r.Tgt >= 2 && r.Tgt <= 5)
        r.OutMin = 0.0, r.OutMax = 127.0;
    else
        r.OutMin = 0.0, r.OutMax = 1.0;
}

TriggerModRoute newRoute()
{
    TriggerModRoute r;
    r.ensureDefaultCurve();
    return r;
}

juce::PopupMenu buildSourceMenu (const TriggerModRoute& r, bool learnArmed, const std::vector<TriggerCue>& cues)
{
    juce::PopupMenu m;
    m.addItem (srcLearn, learnArmed ? "Cancel Learn" : "Learn...", true, learnArmed);
    m.addSeparator();
    juce::PopupMenu binding;
    binding.addItem (srcGlobal, "Global (all voices)", true, r.Bind == 0);
    binding.addItem (srcFollow, "Follow Trigger (per-cue)", true, r.Bind == 2);
    if (! cues.empty())
    {
        juce::PopupMenu bound;
        for (int i = 0; i < static_cast<int> (cues.size()); ++i)
        {
            const auto& c = cues[static_cast<size_t> (i)];
            bound.addItem (srcCueBase + i, c.name.isNotEmpty() ? c.name : "Trigger " + juce::String (i + 1), true,
                           r.Bind == 1 && r.BndCue == i);
        }
        binding.addSubMenu ("Cue-Bound", bound);
    }
    m.addSubMenu ("Binding", binding);
    m.addSeparator();
    juce::PopupMenu mpe;
    // Ids 10 to 13 are literals that applySourceMenuResult decodes by arithmetic, so change both
    // together. Velocity is 13 here but Src 6.
    mpe.addItem (10, "Note Bend", true, r.Src == 1);
    mpe.addItem (11, "Pressure (Aftertouch)", true, r.Src == 2);
    mpe.addItem (12, "Slide (CC74)", true, r.Src == 3);
    mpe.addItem (13, "Velocity", true, r.Src == 6);
    m.addSubMenu ("MPE", mpe);
    juce::PopupMenu controller, more;
    controller.addItem (srcPitchWheel, "Pitch Wheel", true, r.Src == 4);
    controller.addItem (srcModWheel, "Mod Wheel (CC1)", true, r.Src == 5 && r.CC == 1);
    controller.addItem (srcExpression, "Expression (CC11)", true, r.Src == 5 && r.CC == 11);
    // CC1 and CC11 also stand in the parent menu under ids of their own; either entry sets the
    // same source and both are ticked.
    for (int n : { 1, 2, 7, 10, 11, 64, 71, 74 })
        more.addItem (srcCcBase + n, ccName (n) + " (CC" + juce::String (n) + ")", true, r.Src == 5 && r.CC == n);
    controller.addSubMenu ("More CCs...", more);
    m.addSubMenu ("Controller", controller);
    return m;
}

// Changes either the source or the binding and leaves the other alone. Returns false, with the
// route untouched, for an id it doesn't handle.
bool applySourceMenuResult (TriggerModRoute& r, int id)
{
    if (id >= 10 && id <= 13)
        r.Src = id == 13 ? 6 : id - 9;
    else if (id == srcPitchWheel)
        r.Src = 4;
    else if (id == srcModWheel || id == srcExpression)
        r.Src = 5, r.CC = id == srcModWheel ? 1 : 11;
    else if (id >= srcCcBase && id < srcCcBase + 128)
        r.Src = 5, r.CC = id - srcCcBase;
    else if (id == srcGlobal || id == srcFollow)
        r.Bind = id == srcGlobal ? 0 : 2, r.BndCue = -1;
    else if (id >= srcCueBase && id < srcCueBase + 20)
        r.Bind = 1, r.BndCue = id - srcCueBase;
    else
        return false;
    return true;
}

juce::PopupMenu buildTargetMenu (const TriggerModRoute& r)
{
    juce::PopupMenu m;
    m.addItem (tgtNone, "None", true, r.Tgt == 0);
    m.addSeparator();
    // These ids are Tgt + 1. Tgt 4 is missing from the run because controllers use tgtCcBase plus
    // their number.
    m.addItem (2, "Pitch", true, r.Tgt == 1);
    m.addItem (3, "Pressure", true, r.Tgt == 2);
    m.addItem (4, "Slide (CC74)", true, r.Tgt == 3);
    m.addItem (6, "Velocity", true, r.Tgt == 5);
    m.addSeparator();
    juce::PopupMenu cc, all;
    const std::pair<int, const char*> common[] = { { 1, "CC1 Mod Wheel" },   { 7, "CC7 Volume" },       { 10, "CC10 Pan" },
                                                   { 11, "CC11 Expression" }, { 71, "CC71 Resonance" }, { 74, "CC74 Brightness" },
                                                   { 91, "CC91 Reverb" },    { 93, "CC93 Chorus" } };
    for (const auto& [n, text] : common)
        cc.addItem (tgtCcBase + n, text, true, r.Tgt == 4 && r.TgtCC == n);
    cc.addSeparator();
    // The common controllers appear again here with the same ids, so it makes no difference which
    // entry is picked.
    for (int n = 0; n < 128; ++n)
        all.addItem (tgtCcBase + n, "CC" + juce::String (n), true, r.Tgt == 4 && r.TgtCC == n);
    cc.addSubMenu ("All CCs...", all);
    m.addSubMenu ("CC", cc);
    return m;
}

// Choosing a target also resets the output range, since the old limits may be in another unit:
// -12..12 for pitch means nothing to a controller. This happens even when the same target is
// picked again. "None" keeps the range.
bool applyTargetMenuResult (TriggerModRoute& r, int id)
{
    if (id == tgtNone)
        r.Tgt = 0;
    else if ((id >= 2 && id <= 4) || id == 6)
    {
        r.Tgt = id == 6 ? 5 : id - 1;
        resetOutputRange (r);
    }
    else if (id >= tgtCcBase && id < tgtCcBase + 128)
        r.Tgt = 4, r.TgtCC = id - tgtCcBase, r.OutMin = 0.0, r.OutMax = 127.0;
    else
        return false;
    return true;
}

double anchorFromFraction (double f, bool shift) noexcept
{
    const double a = std::clamp (f, 0.0, 1.0);
    if (! shift)
        return a;
    // With shift held the anchor snaps to 0, 0.5 or 1; exactly 0.25 and 0.75 go to the middle.
    return a < 0.25 ? 0.0 : a > 0.75 ? 1.0 : 0.5;
}

// For pitch there is one division per whole unit of output span, held to 2..48: -12..12 gives 24.
// Other targets use 8.
int gridDivisions (int targetType, double outMin, double outMax) noexcept
{
    if (targetType != 1)
        return 8;
    const double span = std::abs (outMax - outMin);
    // Capping at 1000 before the cast keeps a huge span within int range; an infinite or NaN span
    // takes the maximum.
    return std::isfinite (span) ? std::clamp (static_cast<int> (std::min (span, 1000.0)), 2, 48) : 48;
}

std::vector<PitchPoint> presetPoints (CurvePreset preset, int targetType, double outMin, double outMax)
{
    switch (preset)
    {
        case CurvePreset::linear: return { point (0.0, 0.0), point (1.0, 1.0) };
        case CurvePreset::invert: return { point (0.0, 1.0), point (1.0, 0.0) };
        case CurvePreset::sCurve:
        {
            auto a = point (0.0, 0.0), b = point (1.0, 1.0);
            a.hox = 0.25;
            b.hix = -0.25;
            return { a, b };
        }
        case CurvePreset::steps:
        {
            // Matches the step count to the grid, so for pitch from -12 to 12 the 24 steps are one
            // semitone each.
            const int n = targetType == 1 ? gridDivisions (1, outMin, outMax) : 8;
            std::vector<PitchPoint> pts;
            // Each level is held by a second point 0.001 before the next step. With n = 8 the
            // points run (0, 0), (0.124, 0), (0.125, 0.125) and so on to (1, 1), 17 in all. Even
            // at 48 steps, about 0.021 apart, the times stay ascending.
            for (int i = 0; i <= n; ++i)
            {
                const double v = static_cast<double> (i) / n;
                pts.push_back (point (v, v));
                if (i < n)
                    pts.push_back (point (static_cast<double> (i + 1) / n - 0.001, v));
            }
            return pts;
        }
    }
    return {};
}

juce::String boundText (double v)
{
    // Whole values drop the decimal, so 12.0 shows as "12" and 2.5 as "2.5". The size limit keeps
    // the integer cast in range.
    return v == std::floor (v) && std::abs (v) < 1.0e9 ? juce::String (static_cast<long long> (v)) : juce::String (v, 1);
}

juce::String readoutText (std::span<const PitchPoint> curve, double in, double anchor, bool absolute, double outMin, double outMax,
                          int targetType)
{
    in = std::clamp (in, 0.0, 1.0);
    // A curve with fewer than two points reads as 0, so the output then sits at outMin.
    const auto at = [&curve] (double x) { return curve.size() < 2 ? 0.0 : std::clamp (evaluateCurve (curve, x), 0.0, 1.0); };
    const double value = (outMax - outMin) * at (in) + outMin;
    const juce::String suffix = targetType == 1 ? " st" : "";
    juce::String text = "In: " + juce::String (in, 2);
    if (absolute)
        return text + "  Out: " + juce::String (value, 1) + suffix;
    // A relative route shows its distance from the output at the anchor. With a linear curve,
    // range -12..12 and anchor 0.5, an input of 0.75 gives 6 - 0, shown as "+6.0 st". The plus is
    // added by hand, as negative numbers bring their own sign.
    const double offset = value - ((outMax - outMin) * at (anchor) + outMin);
    return text + "  Offset: " + (offset >= 0.0 ? "+" : "") + juce::String (offset, 1) + suffix;
}
} // namespace vt::trigger::dialog
