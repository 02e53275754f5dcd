/*
 * Loads a hand-written XML document into a processor through setStateInformation, then plays it
 * block by block and checks the MIDI and audio that come out. The document leaves out most
 * attributes, and its second note has no pitch points, so the load also has to cope with sparse
 * input.
 */
#include "ProcessorTestRig.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

namespace
{
// What a host that links nothing of ours (the CLAP test host) can send through the state
// extension to put notes in the sketch.
juce::MemoryBlock stateBlockFor (const juce::String& xml)
{
    return vt::test::stateBlockAs<juce::MemoryBlock> (xml.toStdString());
}
} // namespace

TEST (SketchThroughState, AHandWrittenDocumentPlaysAsMpeAndSounds)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    const auto block = stateBlockFor (
        "<Veltrancio><Notes>"
        "<Note nn=\"60\" start=\"0\" len=\"4\" vel=\"100\"><PP t=\"0\" p=\"0\"/><PP t=\"1\" p=\"2\"/></Note>"
        "<Note nn=\"64\" start=\"0\" len=\"4\" vel=\"100\"/>"
        "</Notes></Veltrancio>");
    p.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_EQ (p.sketchStore.getNumNotes(), 2u);

    rig.head.playing = true;
    int configurationMessages = 0, memberNoteOns = 0, memberBends = 0, bentAway = 0;
    float peak = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        // Each pass moves the playhead by 512 samples at 48 kHz and two beats per second, about
        // 0.0213 beats. The last pass starts at 0.832, so both four-beat notes are still sounding.
        rig.head.ppq = i * 512.0 / 48000.0 * 2.0;
        rig.run();
        peak = std::max (peak, rig.peak());
        for (const auto& m : rig.output())
        {
            // Controller 6 on channel 1 is the data entry that carries the MPE zone size; member
            // channels start at 2.
            configurationMessages += (m.isController() && m.getChannel() == 1 && m.getControllerNumber() == 6) ? 1 : 0;
            if (m.getChannel() >= 2 && m.getChannel() <= 15)
            {
                memberNoteOns += m.isNoteOn() ? 1 : 0;
                memberBends += m.isPitchWheel() ? 1 : 0;
                // 8192 is the centre of the 14-bit wheel, so a bend that merely resets a channel
                // is not counted.
                bentAway += (m.isPitchWheel() && m.getPitchWheelValue() != 8192) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ (configurationMessages, 1);
    EXPECT_EQ (memberNoteOns, 2);
    EXPECT_GT (memberBends, 0);
    EXPECT_GT (bentAway, 0) << "the pitch curve of the first note bends it";
    EXPECT_GT (peak, 0.01f);
}
