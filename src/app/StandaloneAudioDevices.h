#pragma once
#include <juce_audio_devices/juce_audio_devices.h>

/** The standalone application's audio device types: ALSA always, and JACK beside it where a JACK
    server (or PipeWire's JACK) runs when the application starts. The framework's JACK backend
    loads the JACK library when it scans; where none is installed, ALSA alone is offered. */
namespace vt::app
{
/** Keeps the JACK library's own messages off the terminal: without a server it prints several
    lines on every scan ("Cannot connect to server socket", "jack server is not running") about a
    backend the musician may never use. An open JACK device reports its errors through the
    framework. Call before the device manager's first scan; does nothing without the library. */
void quietJackLibrary();

/** After the device manager's first scan: takes the JACK type out of the list when its scan found
    no server, so that the settings offer only device types that can play. A type in use stays. */
void offerJackOnlyWithAServer (juce::AudioDeviceManager&);
} // namespace vt::app
