// Scans one plug-in file in a process of its own, so that a plug-in that crashes while
// being scanned takes only this process down. Prints the descriptions found as XML.
#include "instruments/hosting/PluginFileScanner.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: veltrancio-vst3-scan <plug-in file>\n");
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto xml = vt::hosting::describePluginFile (formats, file.getFullPathName());
    std::fputs (xml.toRawUTF8(), stdout);
    std::fputc ('\n', stdout);
    std::fflush (stdout);
    return 0;
}
