#pragma once
#include <cstdint>
#include <vector>

class SketchStore;
class VeltrancioAudioProcessor;

/** Moves what the audio thread recorded into the sketch, on the message thread, whether or not
    a window is open (the processor's collectRecordings runs it). Each ring has one producer
    (the audio thread) and this one consumer: an entry is copied first and the read index is
    released after, so the producer never overwrites an entry being read. */
namespace vt::core
{
/** Keeps one recording pass (the transport playing with recording armed, from start to stop) in
    one undo step, however many drains bring its notes and points in: a drain opens a new step
    only when the pass changed or the pass's step is no longer the newest entry of the history
    (an edit, an undo or a redo came in between). Outside any pass (pass 0: nothing recorded
    from the audio input yet) each drain is a step of its own. */
class RecordingUndoStep
{
public:
    /** Before a drain's first change to the sketch. */
    void open (SketchStore&, std::uint32_t pass);
    /** The drain is over: its changes are in the step the history names now. */
    void close (const SketchStore&);

private:
    bool openThisDrain = false;
    bool held = false;
    std::uint32_t heldPass = 0;
    std::uint64_t heldToken = 0;
};

/** Every finished recorded note, fresh ids, records with a non-finite start or length dropped;
    the step is opened before the first one. Returns the new notes' ids. */
std::vector<int> drainRecordedNotes (VeltrancioAudioProcessor&, RecordingUndoStep&, std::uint32_t pass);

/** Every recorded controller point into the first lane of its controller and channel (values
    clamped to 0..1); points with no lane or a non-finite beat or value are dropped. The step is
    opened when any point lands. Returns the number of points inserted. */
int drainRecordedLanePoints (VeltrancioAudioProcessor&, RecordingUndoStep&, std::uint32_t pass);
} // namespace vt::core
