/*
 * Plays sine voices from MIDI and keeps a log of what it was sent, which the host gets back as
 * part of the saved state. The name of the loaded module decides the bus layout before
 * construction, and the layout check later uses the same answer. Within a block, audio is rendered
 * up to an event, then the event is logged and applied to the voices and bends that the next
 * stretch reads. Saving turns the log into text; loading parses that text back and replaces the
 * log.
 */
#include "TestSynth.h"

#include <cmath>
#include <cstdlib>

#include <dlfcn.h>

namespace
{
/** What a bundle of this instrument is, read from the name of the file it was loaded from:
    "VtTestSynth_out3" and "VtTestSynth_out6" have a main output of 3 and 6 channels,
    "VtTestSynth_bus3" three output buses, "VtTestSynth_crash" aborts as it is created, and any
    other name is the plain stereo instrument. One compiled instrument serves every bundle. */
struct Variant
{
    int outputs = 2;
    int buses = 1;
    bool crashOnCreate = false;
};

Variant readVariant()
{
    // The address of a function in this module makes dladdr report this module's file rather than
    // the host's executable. If the lookup fails, the stereo defaults apply.
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&readVariant), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const auto name = juce::File (juce::String::fromUTF8 (info.dli_fname)).getFileNameWithoutExtension();
    Variant v;
    if (name.endsWith ("_out3"))
        v.outputs = 3;
    else if (name.endsWith ("_out6"))
        v.outputs = 6;
    else if (name.endsWith ("_bus3"))
        v.buses = 3;
    else if (name.endsWith ("_crash"))
        v.crashOnCreate = true;
    return v;
}

const Variant& variant()
{
    // Read once, so the declared buses, the layout check and the name all agree for as long as the
    // module is loaded.
    static const Variant v = readVariant();
    return v;
}

juce::AudioChannelSet mainLayout()
{
    switch (variant().outputs)
    {
        case 3: return juce::AudioChannelSet::createLCR();
        case 6: return juce::AudioChannelSet::create5point1();
        default: return juce::AudioChannelSet::stereo();
    }
}
} // namespace

juce::AudioProcessor::BusesProperties TestSynth::buses()
{
    auto props = BusesProperties().withOutput ("Main", mainLayout(), true);
    // With three buses this adds "Aux 1" and "Aux 2", which start disabled until the host enables
    // them.
    for (int b = 1; b < variant().buses; ++b)
        props = props.withOutput ("Aux " + juce::String (b), juce::AudioChannelSet::stereo(), false);
    return props;
}

TestSynth::TestSynth() : AudioProcessor (buses())
{
    // The processor owns the parameters once added; the raw pointers are kept for reading them
    // while it lives.
    addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
    addParameter (mpeEnable = new juce::AudioParameterBool ({ "mpe_enable", 1 }, "MPE Enable", false));
    for (int i = 1; i <= 8; ++i)
        addParameter (new juce::AudioParameterFloat ({ "macro" + juce::String (i), 1 }, "Macro " + juce::String (i),
                                                     0.0f, 1.0f, 0.0f));
}

const juce::String TestSynth::getName() const
{
    return "VtTestSynth " + juce::String (variant().outputs) + "ch " + juce::String (variant().buses) + "bus";
}

bool TestSynth::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (layout.inputBuses.size() != 0 || layout.outputBuses.isEmpty())
        return false;
    // A disabled main bus is refused here too, since an empty set differs from the main layout.
    if (layout.outputBuses[0] != mainLayout())
        return false;
    for (int b = 1; b < layout.outputBuses.size(); ++b)
        if (! layout.outputBuses[b].isDisabled() && layout.outputBuses[b] != juce::AudioChannelSet::stereo())
            return false;
    return true;
}

void TestSynth::prepareToPlay (double rate, int)
{
    // The rate is a divisor in processBlock, so zero or less falls back to 44100, while the log
    // below keeps the rate as given.
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const std::lock_guard<std::mutex> lock (preparationsLock);
    preparations.add (juce::String (rate) + "@"
                      + juce::String::toHexString ((juce::pointer_sized_int) juce::Thread::getCurrentThreadId()));
}

void TestSynth::record (const juce::MidiMessage& m, int position) noexcept
{
    const int n = numReceived.load (std::memory_order_relaxed);
    // A full log drops further messages, and ones over three bytes, such as sysex, don't fit an
    // entry. Either way handle still acts on the message.
    if (n >= maxReceived || m.getRawDataSize() > 3)
        return;
    auto& r = received[(size_t) n];
    r.block = blockCounter;
    r.position = (std::uint16_t) juce::jlimit (0, 65535, position);
    r.size = (std::uint8_t) m.getRawDataSize();
    for (int i = 0; i < m.getRawDataSize(); ++i)
        r.bytes[(size_t) i] = m.getRawData()[i];
    // The count is published after the entry is filled, so a reader that acquires it finds the new
    // entry complete.
    numReceived.store (n + 1, std::memory_order_release);
}

void TestSynth::handle (const juce::MidiMessage& m, int position) noexcept
{
    record (m, position);
    const int channel = m.getChannel() - 1;
    // Messages without a channel give -1 here; they are already logged, and going on would index
    // the bends out of range.
    if (channel < 0)
        return;
    if (m.isNoteOn())
    {
        // The first free voice takes the note; with all 32 sounding, the note is logged but not
        // heard. A repeated note takes a second voice, and one note-off frees both.
        for (auto& v : voices)
            if (v.channel < 0)
            {
                v = { channel, m.getNoteNumber(), 0.0, m.getFloatVelocity() };
                return;
            }
    }
    else if (m.isNoteOff())
    {
        for (auto& v : voices)
            if (v.channel == channel && v.note == m.getNoteNumber())
                v.channel = -1;
    }
    else if (m.isPitchWheel())
    {
        // The wheel runs from 0 to 16383 with its centre at 8192, so 12288 gives +1 semitone and 0
        // gives -2.
        bendSemitones[(size_t) channel] = (float) (m.getPitchWheelValue() - 8192) / 8192.0f * 2.0f;
    }
    else if (m.isAllNotesOff() || m.isAllSoundOff())
    {
        for (auto& v : voices)
            v.channel = -1;
    }
}

void TestSynth::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    audio.clear();
    const int n = audio.getNumSamples();
    const int outputs = audio.getNumChannels();
    const float level = gain->get();
    int start = 0;
    auto render = [&] (int end)
    {
        for (auto& v : voices)
        {
            if (v.channel < 0)
                continue;
            // Note 69 is 440 Hz; bent up 2 semitones it is 440 * 2^(2/12), about 493.9 Hz.
            const double hz = 440.0 * std::pow (2.0, (v.note - 69 + bendSemitones[(size_t) v.channel]) / 12.0);
            const double step = hz / sampleRate;
            for (int i = start; i < end; ++i)
            {
                const float s = (float) std::sin (v.phase * juce::MathConstants<double>::twoPi) * v.velocity * level;
                v.phase += step;
                // Phase counts cycles and keeps just its fraction, so it stays precise on long
                // notes and carries over between stretches and blocks.
                v.phase -= std::floor (v.phase);
                for (int c = 0; c < outputs; ++c)
                    audio.addSample (c, i, s * 0.1f * (float) (c + 1));
            }
        }
        start = end;
    };
    for (const auto metadata : midi)
    {
        // Events at 0 and 100 in a block of 512 render nothing, then 0 to 99, and the call after
        // the loop renders 100 to 511. The limits stop a late position from running past the
        // buffer.
        render (juce::jlimit (start, n, metadata.samplePosition));
        handle (metadata.getMessage(), metadata.samplePosition);
    }
    render (n);
    midi.clear();
    // Counted after the events, so messages in one block share a number, starting from 0;
    // preparing again doesn't reset it.
    ++blockCounter;
}

void TestSynth::getStateInformation (juce::MemoryBlock& block)
{
    juce::XmlElement xml ("VtTestSynthState");
    xml.setAttribute ("gain", (double) gain->get());
    xml.setAttribute ("mpeEnable", mpeEnable->get() ? 1 : 0);
    juce::StringArray lines;
    const int n = numReceived.load (std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
    {
        const auto& r = received[(size_t) i];
        // A note-on 90 3c 64 at sample 64 of block 2 becomes "2:64:903c64". The hex has no spaces
        // because a space separates entries.
        lines.add (juce::String (r.block) + ":" + juce::String (r.position) + ":"
                   + juce::String::toHexString (r.bytes.data(), r.size, 0));
    }
    xml.createNewChildElement ("Midi")->addTextElement (lines.joinIntoString (" "));
    {
        const std::lock_guard<std::mutex> lock (preparationsLock);
        xml.createNewChildElement ("Preparations")->addTextElement (preparations.joinIntoString (" "));
    }
    copyXmlToBinary (xml, block);
}

void TestSynth::setStateInformation (const void* data, int size)
{
    const auto xml = getXmlFromBinary (data, size);
    // Data that isn't this instrument's state leaves the parameters and the log as they were.
    if (xml == nullptr || ! xml->hasTagName ("VtTestSynthState"))
        return;
    *gain = (float) xml->getDoubleAttribute ("gain", 0.5);
    *mpeEnable = xml->getIntAttribute ("mpeEnable") != 0;
    // Counting from zero overwrites the old log, and a state without a Midi element empties it.
    // Preparations are not restored.
    int n = 0;
    if (const auto* midiXml = xml->getChildByName ("Midi"))
    {
        for (const auto& line : juce::StringArray::fromTokens (midiXml->getAllSubText(), " ", ""))
        {
            const auto fields = juce::StringArray::fromTokens (line, ":", "");
            if (fields.size() != 3 || n >= maxReceived)
                continue;
            auto& r = received[(size_t) n++];
            r.block = (std::uint32_t) fields[0].getLargeIntValue();
            r.position = (std::uint16_t) fields[1].getIntValue();
            const auto hex = fields[2];
            // Two hex digits make a byte, so "903c64" gives 3; the cap keeps longer text within
            // the entry's array.
            r.size = (std::uint8_t) juce::jmin (3, hex.length() / 2);
            for (int i = 0; i < r.size; ++i)
                r.bytes[(size_t) i] = (std::uint8_t) hex.substring (i * 2, i * 2 + 2).getHexValue32();
        }
    }
    numReceived.store (n, std::memory_order_release);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Aborting ends the whole process that asked for the instance, before a TestSynth is
    // constructed.
    if (variant().crashOnCreate)
        std::abort();
    return new TestSynth();
}
