// Feeds arbitrary bytes to the pattern file reader as a ".vtkstamp" file. Whatever it reads
// stays within its bounds, and the pattern it read writes a file that reads back the same.
#include "fuzz/FuzzSupport.h"
#include "pianoroll/commands/patterns/Pattern.h"

#include <cmath>

using namespace vt::fuzz;

namespace
{
void requireCurve (const std::vector<PitchPoint>& curve, bool pitch)
{
    require (static_cast<int> (curve.size()) <= vt::roll::maxPatternCurvePoints, "at most 4,096 points per curve");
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

void checkPattern (const std::uint8_t* data, std::size_t size)
{
    const auto read = vt::roll::readPatternFile (scratchFile ("input.vtkstamp", data, size), false);
    requirePatternBounds (read);
    if (read.notes.empty())
        return;
    const auto back = vt::roll::patternFromJson (vt::roll::patternToJson (read), {}, false);
    requirePatternBounds (back);
    require (back.notes.size() == read.notes.size(), "a pattern reads back with all its notes");
    require (back.name == read.name && back.tags == read.tags, "name and tags read back");
    for (size_t i = 0; i < read.notes.size(); ++i)
    {
        const auto& a = read.notes[i];
        const auto& b = back.notes[i];
        require (a.pitchOffset == b.pitchOffset && a.velocity == b.velocity, "pitch and velocity read back");
        require (a.pitchPoints.size() == b.pitchPoints.size() && a.pressure.size() == b.pressure.size(), "curves read back whole");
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
