#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/SetPitchMaths.h"

#include <algorithm>
#include <cmath>

// "Set Pitch..." of the selection menu: one typed target ("G#5", "C4 +40") for every
// selected note. A note without a pitch curve moves to the nearest whole pitch; a curved
// note keeps its note number and gets a flat curve at the exact target.

void PianoRollEditor::openSetPitchPrompt()
{
    std::set<int> ids;
    juce::String initial ("C5");
    bool first = true;
    for (const auto& n : notes)
    {
        if (! isNoteSelected (n.id))
            continue;
        ids.insert (n.id);
        if (! first)
            continue;
        first = false;
        if (n.PP.empty())
        {
            initial = getNoteName (n.nn);
            continue;
        }
        const double pitch = n.nn + n.PP.front().value;
        const double nearest = std::round (pitch);
        const double cents = (pitch - nearest) * 100.0;
        initial = getNoteName (static_cast<int> (std::clamp (nearest, 0.0, 127.0)));
        if (std::abs (cents) >= 0.5)
            initial << (cents > 0.0 ? " +" : " ") << juce::String (static_cast<int> (std::round (cents)))
                    << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
    }
    if (ids.empty())
        return;
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    promptForField ("Set Pitch",
                    "Enter target pitch for all points in " + juce::String (static_cast<int> (ids.size())) + " notes:\n(e.g. G#5, C4 +40, Eb3 -20)",
                    "pitch", "Note + Cents", initial, [safe, ids] (const juce::String& typed) {
                        if (safe != nullptr)
                            safe->onSetPitchPromptResult (typed, ids);
                    });
}

void PianoRollEditor::onSetPitchPromptResult (const juce::String& text, const std::set<int>& noteIds)
{
    const auto parsed = vt::roll::parseNoteName (text.trim());
    if (! parsed || *parsed < 0.0 || ! std::isfinite (*parsed))
        return;
    const double target = *parsed;
    auto& store = *sketchStore;
    store.pushUndoSnapshot();
    for (const int id : noteIds)
    {
        auto note = store.findNote (id);
        if (! note)
            continue;
        if (note->PP.empty())
        {
            note->nn = static_cast<int> (std::clamp (std::round (target), 0.0, 127.0));
            note->start = std::max (note->start, 0.0);
        }
        else
        {
            const double offset = target - note->nn;
            for (auto& p : note->PP)
            {
                p.t = std::clamp (p.t, 0.0, 1.0);
                p.value = offset;
            }
            std::stable_sort (note->PP.begin(), note->PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
        }
        // The whole note in one change: playback never hears half a curve moved.
        store.replaceNote (id, *note);
    }
    syncFromStore();
    repaint();
}
