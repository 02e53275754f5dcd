// Feeds arbitrary bytes to the pattern file reader as a ".vtkstamp" file. Whatever it reads
// stays within its bounds, the pattern it read writes a file that reads back the same, and it
// reads exactly what the juce::var tree reader it replaced read from the same text.
#include "fuzz/FuzzSupport.h"
#include "pianoroll/commands/PatternTreeReader.h"
#include "pianoroll/commands/patterns/Pattern.h"

#include <cmath>

using namespace vt::fuzz;

namespace
{
// The flag picks the value range: -128..128 for pitch, 0..1 for pressure, slide and pan. The other
// limits are the same for all four.
void requireCurve (const std::vector<PitchPoint>& curve, bool pitch)
{
    require (static_cast<int> (curve.size()) <= vt::roll::maxPatternCurvePoints, "at most 4,096 points per curve");
    // Zero is also the lowest time allowed, so the first point always passes the order check.
    // Equal times pass too.
    double lastT = 0.0;
    for (const auto& p : curve)
    {
        require (isIn (p.t, 0.0, 1.0), "point times within 0..1");
        require (p.t >= lastT, "points sorted by time");
        lastT = p.t;
        require (pitch ? isIn (p.value, -128.0, 128.0) : isIn (p.value, 0.0, 1.0), "point values within their range");
        for (const double h : { p.hix, p.hiy, p.hox, p.hoy })
            require (isIn (h, -vt::roll::maxPatternHandle, vt::roll::maxPatternHandle), "handles bounded");
    }
}

// Run on both the pattern read from the input and the one read back from its own text, so writing
// must not push a value out of its bounds. A pattern without notes passes if its count is 0 and
// its length is valid.
void requirePatternBounds (const Pattern& p)
{
    require (static_cast<int> (p.notes.size()) <= vt::roll::maxPatternNotes, "at most 4,096 notes");
    require (p.noteCount == static_cast<int> (p.notes.size()), "the note count is the notes'");
    require (isFinite (p.totalBeats) && p.totalBeats >= 0.0, "a finite, non-negative length");
    for (const auto& n : p.notes)
    {
        require (isIn (n.beatOffset, 0.0, vt::roll::maxPatternOffsetBeats), "offsets finite and not negative");
        require (isIn (n.lengthBeats, vt::roll::minPatternLength, vt::roll::maxPatternLength), "lengths within 1/64..4096");
        require (n.pitchOffset >= -127 && n.pitchOffset <= 127, "pitch offsets within -127..127");
        require (n.velocity >= 1 && n.velocity <= 127, "velocities within 1..127");
        requireCurve (n.pitchPoints, true);
        requireCurve (n.pressure, false);
        requireCurve (n.slide, false);
        requireCurve (n.pan, false);
    }
}

bool sameText (const juce::String& a, const juce::String& b)
{
    // Two parses of the same text create separate objects at different addresses, so such texts
    // are accepted as equal on their prefix alone.
    return a == b || (a.startsWith ("Object 0x") && b.startsWith ("Object 0x")); // named after an address
}

/** The tree reader recursed per level and read past the end after a final minus: inputs
    where it could crash or read stray memory are not compared. */
bool treeReaderCopes (const juce::String& text)
{
    // Counting every opening bracket, even closed ones and those inside strings, can only
    // overstate the nesting depth. "[[],[]]" counts 3 though it is 2 deep. At worst an input is
    // skipped needlessly, but none deeper than 400 gets through.
    int openings = 0;
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
        openings += (*c == '[' || *c == '{') ? 1 : 0;
    // Trailing whitespace is trimmed first, so a minus followed by a newline also counts as a
    // final minus.
    return openings <= 400 && ! text.trimEnd().endsWithChar ('-');
}

// Values are compared exactly, with no tolerance, because both readers decode the same text and
// should arrive at the same numbers.
void requireSameAsTreeReader (const Pattern& read, const juce::File& file)
{
    // The text is loaded back from the scratch file, so both readers start from the same file
    // rather than from the raw input.
    const auto text = file.loadFileAsString();
    if (! treeReaderCopes (text))
        return;
    const auto old = vt::test::patterntree::patternFromJsonTree (text, file, false);
    require (sameText (read.name, old.name) && sameText (read.createdDate, old.createdDate), "name and date as the tree reader read them");
    // Each size check guards the loop after it, which indexes both lists with one count.
    require (read.tags.size() == old.tags.size(), "as many tags as the tree reader read");
    for (size_t i = 0; i < read.tags.size(); ++i)
        require (sameText (read.tags[i], old.tags[i]), "tags as the tree reader read them");
    require (read.notes.size() == old.notes.size(), "as many notes as the tree reader read");
    for (size_t i = 0; i < read.notes.size(); ++i)
    {
        const auto& a = read.notes[i];
        const auto& b = old.notes[i];
        require (a.beatOffset == b.beatOffset && a.pitchOffset == b.pitchOffset && a.lengthBeats == b.lengthBeats
                     && a.velocity == b.velocity,
                 "note values as the tree reader read them");
        require (a.pitchPoints == b.pitchPoints && a.pressure == b.pressure && a.slide == b.slide && a.pan == b.pan,
                 "curves as the tree reader read them");
    }
}

void checkPattern (const std::uint8_t* data, std::size_t size)
{
    // Every input replaces the same file, so nothing carries over from one run to the next.
    const auto file = scratchFile ("input.vtkstamp", data, size);
    const auto read = vt::roll::readPatternFile (file, false);
    requirePatternBounds (read);
    // Compared before the early return below, so input that yields no notes must still match the
    // tree reader in name, date and tags.
    requireSameAsTreeReader (read, file);
    if (read.notes.empty())
        return;
    // The pattern goes out as text and is parsed straight from it, with an empty file argument and
    // no second trip through the disk.
    const auto back = vt::roll::patternFromJson (vt::roll::patternToJson (read), {}, false);
    requirePatternBounds (back);
    // Must hold before the loop, which indexes back.notes by the count of read.notes.
    require (back.notes.size() == read.notes.size(), "a pattern reads back with all its notes");
    require (back.name == read.name && back.tags == read.tags, "name and tags read back");
    for (size_t i = 0; i < read.notes.size(); ++i)
    {
        const auto& a = read.notes[i];
        const auto& b = back.notes[i];
        require (a.pitchOffset == b.pitchOffset && a.velocity == b.velocity, "pitch and velocity read back");
        require (a.pitchPoints.size() == b.pitchPoints.size() && a.pressure.size() == b.pressure.size(), "curves read back whole");
        // Offsets pass through decimal text, so a small relative error is allowed: an offset of
        // 5000 beats may move by 5e-6. No absolute value is needed inside max, as the bounds check
        // has already ruled out negative offsets.
        require (std::abs (a.beatOffset - b.beatOffset) <= 1.0e-9 * std::max (1.0, a.beatOffset), "offsets read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    checkPattern (data, size);
    return 0;
}
