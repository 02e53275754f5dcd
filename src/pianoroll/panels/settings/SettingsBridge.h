#pragma once
#include "pianoroll/RollEnvironment.h"

class GlobalSettings;

namespace vt::roll
{
/** The preferences the roll reads, taken from a settings object. */
RollGlobalOptions readGlobalOptions (const GlobalSettings&);

/** Stores one preference in a settings object, clamped to its range (non-finite numbers
    are ignored); saves the file only when `saveNow`. */
void writeGlobalOption (GlobalSettings&, RollOption, double value, bool saveNow);
} // namespace vt::roll
