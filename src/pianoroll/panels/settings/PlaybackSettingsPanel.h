#pragma once
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

namespace vt::roll
{
/** Where the Playback Settings panel's parts lie, its two text fields included. */
struct PlaybackSettingsLayout
{
    settings::Rect card, title, close, barField, loopField, cancel, apply;
};

PlaybackSettingsLayout layoutPlaybackSettingsPanel (float rollWidth, float rollHeight);
/** The layout of the open panel in the roll now. */
PlaybackSettingsLayout currentPlaybackSettingsLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now; Cancel and Apply are its finishing row. */
CardFit fitPlaybackSettingsPanel (const PianoRollEditor&);

/** The number a field's text begins with ("1.2.3" gives 1.2; no digits give 0). At most 32
    characters are read, so any text gives a finite value. */
double leadingNumber (const juce::String&);

/** Every press while the panel is open ends here (presses on the fields go to the fields). */
bool pressPlaybackSettingsPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
