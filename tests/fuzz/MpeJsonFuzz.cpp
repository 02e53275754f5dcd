// Feeds arbitrary bytes to the ".mpe" JSON sketch reader, as a file's bytes. Whatever reads
// gives notes within the import's limits, each curve capped and inside its ranges.
#include "fuzz/FuzzSupport.h"
#include "files/NoteFileReader.h"

using namespace vt::fuzz;

namespace
{
// Pitch curves pass false and need only finite values; the expression curves pass true and are
// also held to 0..1. Order in time is not required here.
void checkCurve (const std::vector<PitchPoint>& points, bool valuesInUnitRange)
{
    require (points.size() <= 10000, "curve cap holds");
    for (const auto& p : points)
    {
        require (isIn (p.t, 0.0, 1.0), "curve times in 0..1");
        require (isFinite (p.value), "curve values finite");
        // Reads as an implication: the range counts only when the flag is set.
        require (! valuesInUnitRange || isIn (p.value, 0.0, 1.0), "expression values in 0..1");
        require (isFinite (p.hix) && isFinite (p.hiy) && isFinite (p.hox) && isFinite (p.hoy), "handles finite");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto read = vt::files::readMpeBytes (data, size);
    if (read.failed())
    {
        // A failed read must leave the list empty, so a caller cannot pick up notes from a
        // half-read file.
        require (read.notes.empty(), "a refused file brings no notes");
        return 0;
    }
    // The cap covers the whole file, while the limit in checkCurve applies to each curve of each
    // note separately.
    require (read.notes.size() <= vt::files::maxImportNotes, "the note cap holds");
    for (const auto& n : read.notes)
    {
        require (n.nn >= 0 && n.nn <= 127, "key in range");
        require (n.vel >= 1 && n.vel <= 127, "velocity in range");
        require (n.relVel >= 0 && n.relVel <= 127, "release velocity in range");
        require (isFinite (n.start) && n.start >= 0.0, "start finite and not negative");
        // Any length above zero passes, however short; a zero-length note is a finding.
        require (isFinite (n.len) && n.len > 0.0, "length finite and positive");
        checkCurve (n.PP, false);
        checkCurve (n.PressP, true);
        checkCurve (n.SlideP, true);
        checkCurve (n.PanP, true);
    }
    return 0;
}
