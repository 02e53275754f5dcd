#include "app/StandaloneAudioDevices.h"

#include <dlfcn.h>

namespace vt::app
{
namespace
{
void ignoreJackMessage (const char*) {}

using MessageFunctionSetter = void (*) (void (*) (const char*));
} // namespace

void quietJackLibrary()
{
    // The same names the framework's backend opens, so both reach the one library; this handle
    // stays open for the life of the process, as the framework's does.
    static void* const library = [] {
        void* handle = ::dlopen ("libjack.so.0", RTLD_LAZY);
        return handle != nullptr ? handle : ::dlopen ("libjack.so", RTLD_LAZY);
    }();
    if (library == nullptr)
        return;
    for (const char* setter : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<MessageFunctionSetter> (::dlsym (library, setter)))
            set (ignoreJackMessage);
}

void offerJackOnlyWithAServer (juce::AudioDeviceManager& devices)
{
    for (auto* type : devices.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != "JACK")
            continue;
        const bool serverFound = ! type->getDeviceNames (false).isEmpty() || ! type->getDeviceNames (true).isEmpty();
        if (! serverFound && devices.getCurrentAudioDeviceType() != type->getTypeName())
            devices.removeAudioDeviceType (type);
        return;
    }
}
} // namespace vt::app
