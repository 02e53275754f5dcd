#pragma once
// Convert run on samples at the renders' rate, as the worker runs it on a whole scan.
#include "RecordingRenders.h"
#include "analysis/NoteScanWorker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vt::test::analysis
{
/** The notes Convert makes of mono samples at the renders' rate, in order of start. */
inline std::vector<NoteData> convertSamples (const std::vector<float>& samples)
{
    auto shared = std::make_shared<std::vector<float>> (samples);
    ScanRequest request;
    request.audio.samples = std::shared_ptr<const float> (shared, shared->data());
    request.audio.count = static_cast<std::int64_t> (shared->size());
    request.audio.sampleRate = vt::test::recordings::rate;
    auto notes = NoteScanWorker::traceWholeScan (request, {});
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    return notes;
}

/** "key at start s; " for each note, for failure messages. */
inline std::string describeStarts (const std::vector<NoteData>& notes)
{
    std::string s;
    for (const auto& n : notes)
        s += std::to_string (n.nn) + " at " + std::to_string (n.start / 2.0).substr (0, 5) + " s; ";
    return s;
}
} // namespace vt::test::analysis
