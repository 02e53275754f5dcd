#pragma once
#include "generators/widgets/DialogServices.h"

class PianoRollEditor;

namespace vt::roll
{
/** The dialogs of the Tune dialog, with Tuning Snap's cached list read again after each
    answer of the file chooser (an import) or of a confirmation (a delete): the two ways it
    changes the user's tuning files. Services `inner` leaves unset are the native ones. */
DialogServices refreshingTuningList (PianoRollEditor& roll, DialogServices inner = {});
} // namespace vt::roll
