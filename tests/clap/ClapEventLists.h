/*
 * Carries events between a test and the plug-in in both directions. InputEvents copies typed
 * events into fixed-size slots and serves them through the size and get callbacks; OutputEvents
 * takes what the plug-in hands to try_push and keeps it for the test to read. Both C structs point
 * back to their owner through ctx, so a list object must stay at its address while in use. The
 * free functions build events with complete headers, ready to add.
 */
#pragma once
// Host-side event lists: what the host sends into process() and what it collects.
#include "clap/ClapAbi.h"

#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace vt::test
{
// Raw storage for one event, aligned to 8 so that structs holding doubles can be read in place.
struct alignas (8) EventCopy
{
    std::array<unsigned char, 128> bytes {};

    const clap_event_header_t& header() const { return *reinterpret_cast<const clap_event_header_t*> (bytes.data()); }
    // An unchecked cast: look at header().type first.
    template <typename T>
    const T& as() const { return *reinterpret_cast<const T*> (bytes.data()); }
};

class InputEvents
{
public:
    InputEvents()
    {
        list.ctx = this;
        list.size = [] (const clap_input_events_t* l) { return static_cast<uint32_t> (self (l).events.size()); };
        list.get = [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
            auto& s = self (l);
            return i < s.events.size() ? &s.events[i].header() : nullptr;
        };
    }

    template <typename T>
    void add (const T& event)
    {
        static_assert (sizeof (T) <= sizeof (EventCopy::bytes));
        EventCopy copy;
        std::memcpy (copy.bytes.data(), &event, sizeof (T));
        events.push_back (copy);
    }

    void clear() { events.clear(); }
    const clap_input_events_t* get() const { return &list; }

private:
    static InputEvents& self (const clap_input_events_t* l) { return *static_cast<InputEvents*> (l->ctx); }
    clap_input_events_t list {};
    // A deque keeps existing elements in place on push_back, so header pointers handed out by get
    // stay valid until clear().
    std::deque<EventCopy> events;
};

class OutputEvents
{
public:
    OutputEvents()
    {
        list.ctx = this;
        list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* ev) {
            auto& s = *static_cast<OutputEvents*> (l->ctx);
            // The size field bounds the copy below, so an event shorter than a header or larger
            // than a slot is refused and nothing is stored.
            if (ev == nullptr || ev->size < sizeof (clap_event_header_t) || ev->size > sizeof (EventCopy::bytes))
                return false;
            EventCopy copy;
            std::memcpy (copy.bytes.data(), ev, ev->size);
            s.events.push_back (copy);
            return true;
        };
    }

    const clap_output_events_t* get() const { return &list; }
    std::vector<EventCopy> events;

private:
    clap_output_events_t list {};
};

inline clap_event_note_t noteEvent (uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity)
{
    clap_event_note_t ev {};
    ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    ev.note_id = -1;
    ev.port_index = 0;
    ev.channel = channel;
    ev.key = key;
    ev.velocity = velocity;
    return ev;
}

inline clap_event_midi_t midiEvent (uint32_t time, unsigned char b0, unsigned char b1, unsigned char b2)
{
    clap_event_midi_t ev {};
    ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    ev.port_index = 0;
    ev.data[0] = b0;
    ev.data[1] = b1;
    ev.data[2] = b2;
    return ev;
}

inline clap_event_param_value_t paramEvent (uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t ev {};
    ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    ev.param_id = id;
    ev.note_id = -1;
    // With -1 for note, port, channel and key, the value applies to the parameter as a whole, not
    // to one note.
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    return ev;
}
}
