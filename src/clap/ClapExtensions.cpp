// The C tables of the extensions the module implements. Each entry finds the
// instance behind the plug-in pointer and forwards; a foreign or null pointer
// gets the failure answer.
#include "clap/ClapExtensions.h"

#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"
#include "clap/ClapPorts.h"
#include "clap/ClapProcessorHooks.h"
#include "clap/ClapState.h"

#include <cstring>

namespace vt::clap
{
namespace
{
    // Every entry that needs the instance comes through here and tests the result: on null it
    // returns 0 or false, or does nothing where it has no result.
    ClapPlugin* self (const clap_plugin_t* p) noexcept { return ClapPlugin::initialised (p); }

    // The rate falls back from the plug-in's own to the processor's and then to 44100, so
    // tailSamples is given a rate above zero even when neither has one.
    double tailSampleRate (ClapPlugin& s) noexcept
    {
        if (s.getSampleRate() > 0.0)
            return s.getSampleRate();
        return s.getProcessor().getSampleRate() > 0.0 ? s.getProcessor().getSampleRate() : 44100.0;
    }

    //==========================================================================
    const clap_plugin_audio_ports_t audioPorts {
        [] (const clap_plugin_t* p, bool isInput) -> uint32_t {
            // The tables are filled by position, so the lambdas must stand in the order of the
            // CLAP struct's fields. They have no captures, which lets them convert to plain
            // function pointers.
            auto* s = self (p);
            return s != nullptr ? audioPortCount (s->getProcessor(), isInput) : 0;
        },
        [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info) -> bool {
            auto* s = self (p);
            return s != nullptr && info != nullptr && audioPortInfo (s->getProcessor(), index, isInput, *info);
        },
    };

    const clap_plugin_note_ports_t notePorts {
        [] (const clap_plugin_t* p, bool isInput) -> uint32_t {
            auto* s = self (p);
            return s != nullptr ? notePortCount (s->getProcessor(), isInput) : 0;
        },
        [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_note_port_info_t* info) -> bool {
            auto* s = self (p);
            return s != nullptr && info != nullptr && notePortInfo (s->getProcessor(), index, isInput, *info);
        },
    };

    // Pointers dereferenced here, info and value, are tested first. The text, its buffer and
    // capacity, and the event lists go on as the host gave them.
    const clap_plugin_params_t params {
        [] (const clap_plugin_t* p) -> uint32_t {
            auto* s = self (p);
            return s != nullptr ? s->getParams().count() : 0;
        },
        [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) -> bool {
            auto* s = self (p);
            return s != nullptr && info != nullptr && s->getParams().getInfo (index, *info);
        },
        [] (const clap_plugin_t* p, clap_id id, double* value) -> bool {
            auto* s = self (p);
            return s != nullptr && value != nullptr && s->getParams().getValue (id, *value);
        },
        [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getParams().valueToText (id, value, buffer, capacity);
        },
        [] (const clap_plugin_t* p, clap_id id, const char* text, double* value) -> bool {
            auto* s = self (p);
            return s != nullptr && value != nullptr && s->getParams().textToValue (id, text, *value);
        },
        [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
            if (auto* s = self (p))
                s->getParams().flush (in, out);
        },
    };

    const clap_plugin_state_t state {
        [] (const clap_plugin_t* p, const clap_ostream_t* stream) -> bool {
            auto* s = self (p);
            return s != nullptr && stream != nullptr && s->saveState (*stream);
        },
        [] (const clap_plugin_t* p, const clap_istream_t* stream) -> bool {
            auto* s = self (p);
            return s != nullptr && stream != nullptr && s->loadState (*stream);
        },
    };

    const clap_plugin_tail_t tail {
        [] (const clap_plugin_t* p) -> uint32_t {
            auto* s = self (p);
            return s != nullptr ? tailSamples (s->getProcessor(), tailSampleRate (*s)) : 0;
        },
    };

    const clap_plugin_latency_t latency {
        [] (const clap_plugin_t* p) -> uint32_t {
            auto* s = self (p);
            // A negative latency is raised to 0 before the cast, since -1 would reach the host as
            // 4294967295 samples.
            return s != nullptr ? static_cast<uint32_t> (std::max (0, s->getProcessor().getLatencySamples())) : 0;
        },
    };

    // Several entries share a signature, such as show and hide, or setParent and setTransient, so
    // the compiler will not notice if two are swapped. The first two ignore the plug-in pointer
    // and answer alike for any instance.
    const clap_plugin_gui_t gui {
        [] (const clap_plugin_t*, const char* api, bool isFloating) -> bool { return ClapGui::isApiSupported (api, isFloating); },
        [] (const clap_plugin_t*, const char** api, bool* isFloating) -> bool {
            // Both outputs are tested before either is written, so a failed call leaves the host's
            // variables untouched. Success names X11 and an embedded window.
            if (api == nullptr || isFloating == nullptr)
                return false;
            *api = CLAP_WINDOW_API_X11;
            *isFloating = false;
            return true;
        },
        [] (const clap_plugin_t* p, const char* api, bool isFloating) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().create (api, isFloating);
        },
        [] (const clap_plugin_t* p) {
            if (auto* s = self (p))
                s->getGui().destroy();
        },
        [] (const clap_plugin_t* p, double scale) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().setScale (scale);
        },
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h) -> bool {
            auto* s = self (p);
            return s != nullptr && w != nullptr && h != nullptr && s->getGui().getSize (*w, *h);
        },
        [] (const clap_plugin_t* p) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().canResize();
        },
        [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) -> bool {
            auto* s = self (p);
            return s != nullptr && hints != nullptr && s->getGui().getResizeHints (*hints);
        },
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h) -> bool {
            auto* s = self (p);
            // The host's own variables are passed by reference, so whatever adjustSize writes is
            // what the host reads back; setSize below takes plain values.
            return s != nullptr && w != nullptr && h != nullptr && s->getGui().adjustSize (*w, *h);
        },
        [] (const clap_plugin_t* p, uint32_t w, uint32_t h) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().setSize (w, h);
        },
        [] (const clap_plugin_t* p, const clap_window_t* window) -> bool {
            auto* s = self (p);
            return s != nullptr && window != nullptr && s->getGui().setParent (*window);
        },
        [] (const clap_plugin_t* p, const clap_window_t* window) -> bool {
            auto* s = self (p);
            return s != nullptr && window != nullptr && s->getGui().setTransient (*window);
        },
        [] (const clap_plugin_t* p, const char* title) {
            if (auto* s = self (p))
                s->getGui().suggestTitle (title);
        },
        [] (const clap_plugin_t* p) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().show();
        },
        [] (const clap_plugin_t* p) -> bool {
            auto* s = self (p);
            return s != nullptr && s->getGui().hide();
        },
    };

    const clap_plugin_render_t render {
        [] (const clap_plugin_t*) -> bool { return false; }, // rendering offline is fine
        [] (const clap_plugin_t* p, clap_plugin_render_mode mode) -> bool {
            auto* s = self (p);
            return s != nullptr && s->setRenderMode (mode);
        },
    };

    // Through this table and fdSupport the host drives the instance's message loop. Neither
    // callback has a result, so a call without a valid instance is just ignored.
    const clap_plugin_timer_support_t timerSupport {
        [] (const clap_plugin_t* p, clap_id id) {
            if (auto* s = self (p))
                s->getMessageLoop().onTimer (id);
        },
    };

    const clap_plugin_posix_fd_support_t fdSupport {
        [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) {
            // The flags are dropped: onFd learns which descriptor is ready, but not whether for
            // reading, writing or an error.
            if (auto* s = self (p))
                s->getMessageLoop().onFd (fd);
        },
    };

    // The tables differ in type, so the pointer is void and the compiler cannot check the pairing.
    // The host casts it back according to the id it asked for, so a wrong row would make it call
    // through the wrong struct.
    struct Named
    {
        const char* id;
        const void* table;
    };

    // A new extension needs its table above and a row here, or extensionTable will not find it.
    // The gui table is left out because its answer depends on hasEditor.
    const Named tables[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_NOTE_PORTS, &notePorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_RENDER, &render },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
        { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport },
    };
}

// The pointers returned refer to constants with static storage: the caller frees nothing, and they
// stay valid while the module is loaded.
const void* extensionTable (const char* id, bool hasEditor) noexcept
{
    if (id == nullptr)
        return nullptr;
    // This is settled before the loop: without an editor the host gets null and sees no GUI
    // support, rather than a table whose calls fail.
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return hasEditor ? &gui : nullptr;
    // Ids are compared by content, because the host's string may be another copy at another
    // address.
    for (const auto& t : tables)
        if (std::strcmp (id, t.id) == 0)
            return t.table;
    return nullptr;
}
}
