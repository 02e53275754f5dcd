#pragma once
#include "ProcessorTestRig.h"

#include <array>
#include <cmath>

namespace vt::test
{
/** Fifteen MPE notes (the master channel 1 and members 2..15) held with busy pitch, pressure,
    slide and pan until every list holds its 2,048 points, then released in one block. Blocks
    of 480 samples at 48 kHz and 120 BPM are 0.02 beat, so each block adds one point per list. */
struct FullChordRecording
{
    static constexpr int voices = 15;
    static constexpr int expressionBlocks = 2047; // the note-on's point plus these: 2,048

    /** What each channel's lists hold last, as the recorder converts it. */
    struct Last
    {
        double semitones = 0.0, pressure = 0.0, slide = 0.0, pan = 0.0;
    };

    static int wheelAt (int block, int channel) { return 8192 + ((block * 37 + channel * 101) % 4000) - 2000; }
    static int controllerAt (int block, int channel, int step) { return 1 + (block * step + channel * 7) % 126; }

    explicit FullChordRecording (ProcessorRig& r) : rig (r)
    {
        auto& rs = rig.processor->recordingState;
        rs.mpeMode.store (true);
        rs.armed.store (true);
        rs.recordPressure.store (true);
        rs.recordSlide.store (true);
        rs.recordPan.store (true);
        rig.head.playing = true;
        rig.head.bpm = 120.0;
    }

    /** One block at block `index`; `fill` adds its events to the host's buffer (which has room
        reserved, so nothing here allocates). */
    template <typename Fill>
    void block (int index, Fill&& fill)
    {
        rig.head.ppq = index * 0.02;
        rig.midi.clear();
        fill (rig.midi);
        rig.render (480);
    }

    void start()
    {
        block (0, [] (juce::MidiBuffer& midi) {
            for (int ch = 1; ch <= voices; ++ch)
                midi.addEvent (juce::MidiMessage::noteOn (ch, 40 + ch, (juce::uint8) 100), 0);
        });
    }

    /** One block of expression on every channel. The master channel's bend reaches every
        voice, so each member's own bend follows it at the same beat and replaces it. */
    void express (int index)
    {
        block (index, [index] (juce::MidiBuffer& midi) {
            for (int ch = 1; ch <= voices; ++ch)
            {
                midi.addEvent (juce::MidiMessage::pitchWheel (ch, wheelAt (index, ch)), 0);
                midi.addEvent (juce::MidiMessage::channelPressureChange (ch, controllerAt (index, ch, 3)), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (ch, 74, controllerAt (index, ch, 5)), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (ch, 10, controllerAt (index, ch, 11)), 0);
            }
        });
        for (int ch = 1; ch <= voices; ++ch)
            last[(size_t) ch] = { (wheelAt (index, ch) - 8192) / 8192.0 * 48.0, controllerAt (index, ch, 3) / 127.0,
                                  controllerAt (index, ch, 5) / 127.0, controllerAt (index, ch, 11) / 127.0 };
    }

    void release()
    {
        block (expressionBlocks + 1, [] (juce::MidiBuffer& midi) {
            for (int ch = 1; ch <= voices; ++ch)
                midi.addEvent (juce::MidiMessage::noteOff (ch, 40 + ch), 0);
        });
    }

    ProcessorRig& rig;
    std::array<Last, voices + 1> last {};
};
} // namespace vt::test
