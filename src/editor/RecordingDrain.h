#pragma once
#include <juce_core/juce_core.h>

#include <vector>

class VeltrancioAudioProcessor;

/** Moves what the audio thread recorded into the sketch, on the editor's timer. Each ring has
    one producer (the audio thread) and this one consumer: an entry is copied first and the read
    index is released after, so the producer never overwrites an entry being read. */
namespace vt::editor
{
/** Every finished recorded note: one undo step for all of them, fresh ids, records with a
    non-finite start or length dropped. Returns the new notes' ids. */
std::vector<int> drainRecordedNotes (VeltrancioAudioProcessor&);

/** Every recorded controller point into the first lane of its controller and channel (values
    clamped to 0..1); points with no lane or a non-finite beat or value are dropped. One undo
    step when any point lands. Returns the number of points inserted. */
int drainRecordedLanePoints (VeltrancioAudioProcessor&);
} // namespace vt::editor
