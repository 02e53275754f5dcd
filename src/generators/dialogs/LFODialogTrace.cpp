#include "generators/dialogs/LFODialog.h"

#include "platform/SpecialFolders.h"

namespace
{
// Message thread only, shared by every LFO dialog of the process.
int regenerations = 0;
} // namespace

int vt::lfo::traceCount() { return regenerations; }

void LFODialog::writeTrace (int points) const
{
    if (++regenerations > 20)
        return;
    // A diagnostic only: the folder is never created for it.
    const auto folder = vt::platform::appDataFolder();
    if (! folder.isDirectory())
        return;
    juce::FileOutputStream out (folder.getChildFile ("lfo_trace.log"));
    if (! out.openedOk())
        return;
    out << "generateAndPreview #" << regenerations << " t0=" << t0 << " t1=" << t1 << " p0=" << p0 << " p1=" << p1
        << " cy=" << getCycles() << " dp=" << getDepth() << " shape=" << static_cast<int> (shapeCanvas.points.size())
        << " result=" << points << " hasCb=" << (onPreview ? 1 : 0) << "\r\n";
}
