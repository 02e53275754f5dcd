#include "core/CompatListConnection.h"

#include "services/SynthCompatDownload.h"

namespace vt::web
{
void connectCompatListDownload (SynthDatabase& database)
{
    database.compatListDownloader = [weak = juce::WeakReference<SynthDatabase> (&database)]
    {
        startCompatListDownload ([weak] (const SynthCompatList& entries)
        {
            // The database may have gone with its instance while the list was on its way.
            if (auto* db = weak.get())
                db->mergeSynthCompatEntries (entries);
        });
    };
}
} // namespace vt::web
