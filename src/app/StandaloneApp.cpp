#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// The processor's factory, defined with the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** The processor in a desktop window with audio and MIDI device settings. */
class VeltrancioStandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Veltrancio"; }
    const juce::String getApplicationVersion() override { return "0.9.91"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Veltrancio";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "Veltrancio";
        appProperties.setStorageParameters (options);

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(), juce::Colour (0xff15171c), appProperties.getUserSettings(), false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override { quit(); }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

juce::JUCEApplicationBase* createApp() { return new VeltrancioStandaloneApp(); }
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApp;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
