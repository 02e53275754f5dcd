/*
 * Declares the binary interface between a host and a plug-in: plain structs of data and tables of
 * function pointers, with no code behind them. Control starts at clap_plugin_entry, whose
 * get_factory yields the factory that creates a clap_plugin for a given clap_host. Each side then
 * asks the other for further tables by string id, through get_extension. Audio and events pass
 * through clap_process on each process call. The asserts at the end pin sizes and some offsets,
 * but two pointers swapped within a table leave its size unchanged, so the order of members must
 * be kept by hand.
 */
#pragma once
// The part of the CLAP 1.2.7 C interface that this module and its test host use.
// Field order, types and values follow the published ABI exactly: a host built
// against the official headers and this module must agree byte for byte.
// Only what we use is declared; everything stays plain C so it can be shared
// between the module and a host that links nothing else of ours.

#include <cstddef>
#include <cstdint>

extern "C" {

//==============================================================================
// Versions, ids, fixed-point time

struct clap_version
{
    // Three 32-bit fields make 12 bytes, so a struct that begins with a version and goes on with a
    // pointer has 4 bytes of padding in between.
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
using clap_version_t = clap_version;

inline constexpr uint32_t CLAP_VERSION_MAJOR = 1;
inline constexpr uint32_t CLAP_VERSION_MINOR = 2;
inline constexpr uint32_t CLAP_VERSION_REVISION = 7;
inline constexpr clap_version_t CLAP_VERSION_INIT { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION };

using clap_id = uint32_t;
// All 32 bits set, 4294967295. Zero is an ordinary id, so it can't stand for "none".
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Both lengths are part of the layout: the arrays sit inside their structs, and another length
// would move the fields behind them. The terminating zero counts, which leaves 255 bytes of text
// for a name.
inline constexpr std::size_t CLAP_NAME_SIZE = 256;
inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

using clap_beattime = int64_t;
using clap_sectime = int64_t;
// Fixed point with 31 fraction bits: 1.5 beats is 1.5 x 2147483648 = 3221225472. Convert to double
// before dividing by the factor, or the integer division drops the fraction.
inline constexpr int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
inline constexpr int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

//==============================================================================
// Events

struct clap_event_header
{
    // The header is the first member of each event struct, so a pointer to the event also points
    // to its header. A reader checks space_id and type before casting back to the full struct.
    uint32_t size;     // size of the whole event, header included
    uint32_t time;     // sample offset within the buffer for this event
    uint16_t space_id; // event space, CLAP_CORE_EVENT_SPACE_ID for the types below
    uint16_t type;
    uint32_t flags;
};
using clap_event_header_t = clap_event_header;

// Type numbers have a meaning only within their space, so compare space_id before type.
inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Bits for the header's flags field. Joining them with | gives an integer rather than this enum,
// hence the plain uint32_t there; both together are 3.
enum clap_event_flags : uint32_t
{
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

// Values for the header's type field, with the same 16-bit width. Note-on and the core event space
// are both 0, so a zero-filled header already reads as a note-on.
enum : uint16_t
{
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    // Goes from the plug-in to the host once a voice has finished sounding; a note-off only begins
    // the release.
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

struct clap_event_note
{
    // Note on, off, choke and end share this struct, and header.type tells them apart.
    clap_event_header_t header;
    int32_t note_id;    // -1 if unspecified
    int16_t port_index;
    int16_t channel;    // 0..15, -1 for wildcard
    int16_t key;        // 0..127, -1 for wildcard
    double velocity;    // 0..1
};
using clap_event_note_t = clap_event_note;

using clap_note_expression = int32_t;
enum : clap_note_expression
{
    // With a base-10 logarithm, 1 is 0 dB and 4 is about +12 dB. Zero has no finite level and lies
    // outside the range.
    CLAP_NOTE_EXPRESSION_VOLUME = 0,     // 0 < x <= 4, plain = 20 * log(x)
    CLAP_NOTE_EXPRESSION_PAN = 1,        // 0 left, 0.5 centre, 1 right
    CLAP_NOTE_EXPRESSION_TUNING = 2,     // semitones, -120..120
    CLAP_NOTE_EXPRESSION_VIBRATO = 3,    // 0..1
    CLAP_NOTE_EXPRESSION_EXPRESSION = 4, // 0..1
    CLAP_NOTE_EXPRESSION_BRIGHTNESS = 5, // 0..1
    CLAP_NOTE_EXPRESSION_PRESSURE = 6,   // 0..1
};

struct clap_event_note_expression
{
    // The range of value depends on expression_id, so read the id first.
    clap_event_header_t header;
    clap_note_expression expression_id;
    int32_t note_id;    // -1 for wildcard
    int16_t port_index;
    int16_t channel;    // -1 for wildcard
    int16_t key;        // -1 for wildcard
    double value;
};
using clap_event_note_expression_t = clap_event_note_expression;

struct clap_event_param_value
{
    clap_event_header_t header;
    clap_id param_id;
    // The pointer the plug-in gave in clap_param_info, handed back so that it can reach the
    // parameter without a search. It may be null, and then param_id has to be looked up.
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};
using clap_event_param_value_t = clap_event_param_value;

struct clap_event_param_gesture
{
    // Begin and end of a gesture share this struct too. It carries no value: the changes between
    // the two come as CLAP_EVENT_PARAM_VALUE events.
    clap_event_header_t header;
    clap_id param_id;
};
using clap_event_param_gesture_t = clap_event_param_gesture;

// The HAS_ bits say which fields of clap_event_transport hold data; without
// CLAP_TRANSPORT_HAS_TEMPO, for example, tempo must not be used. The other bits are states of the
// transport itself.
enum clap_transport_flags : uint32_t
{
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

struct clap_event_transport
{
    clap_event_header_t header;
    // Takes the CLAP_TRANSPORT_ bits; the CLAP_EVENT_ bits go into header.flags, a different
    // field.
    uint32_t flags;
    // Beats and seconds here are fixed point, scaled by their factors: beat 4 is 8589934592. The
    // tempo fields are ordinary doubles.
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    // Tempo change per sample: with 0.001 the tempo is 0.5 higher after 500 samples.
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};
using clap_event_transport_t = clap_event_transport;

struct clap_event_midi
{
    clap_event_header_t header;
    uint16_t port_index;
    // Room for a short message of up to three bytes; longer ones need clap_event_midi_sysex.
    uint8_t data[3];
};
using clap_event_midi_t = clap_event_midi;

struct clap_event_midi_sysex
{
    clap_event_header_t header;
    uint16_t port_index;
    // The message stays outside the event, so copying header.size bytes copies only this pointer.
    // A receiver that keeps the event must copy the bytes as well.
    const uint8_t* buffer;
    // Length of the message in buffer, not of the event, which is in header.size.
    uint32_t size;
};
using clap_event_midi_sysex_t = clap_event_midi_sysex;

struct clap_input_events
{
    // Belongs to whoever filled in the table. The other side leaves it alone and passes the list
    // itself to size and get, with indices below the returned size.
    void* ctx;
    uint32_t (*size) (const clap_input_events* list);
    const clap_event_header_t* (*get) (const clap_input_events* list, uint32_t index);
};
using clap_input_events_t = clap_input_events;

struct clap_output_events
{
    void* ctx;
    // Returns false when the event was not taken, so a sender must not assume delivery.
    bool (*try_push) (const clap_output_events* list, const clap_event_header_t* event);
};
using clap_output_events_t = clap_output_events;

//==============================================================================
// Audio buffers and process

struct clap_audio_buffer
{
    // An array of channel pointers, not interleaved samples: sample i of channel c is
    // data32[c][i]. data64 has the same shape in double precision.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // Bit c stands for channel c, so 3 marks the first two channels as constant. It is a hint: the
    // samples themselves must still be filled in.
    uint64_t constant_mask;
};
using clap_audio_buffer_t = clap_audio_buffer;

using clap_process_status = int32_t;
// Zero means an error, so a status left zero-initialised reports failure.
enum : clap_process_status
{
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

struct clap_process
{
    int64_t steady_time;
    // Length of the block for each channel of each buffer. Event times in in_events count from the
    // start of this block and stay below it.
    uint32_t frames_count;
    // Null when the host has no transport to report, so test it before reading its flags.
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    // Not const, unlike the inputs, as the plug-in sets constant_mask on its outputs.
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};
using clap_process_t = clap_process;

//==============================================================================
// Host, plug-in, descriptor, factory, entry

struct clap_host
{
    // The member has the struct's own name, so its type is spelt with the alias; using the struct
    // name for both would give one name two meanings within the class.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns an untyped table that the caller casts to the struct belonging to the id, or null if
    // the host lacks it. The plug-in may call this from its init onwards, not while it is being
    // created.
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    // This and the next two only ask; the host acts later. request_callback is answered by a call
    // to the plug-in's on_main_thread.
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    void (*request_callback) (const clap_host* host);
};
using clap_host_t = clap_host;

struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    // The id is what create_plugin is given, so it must stay the same for saved projects to find
    // the plug-in again.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;

struct clap_plugin
{
    const clap_plugin_descriptor_t* desc;
    // Leads from the table to the plug-in's own object. Each function receives the clap_plugin
    // pointer and finds its instance through this.
    void* plugin_data;
    // The calls nest: init comes first and destroy last, activate and deactivate lie between them,
    // and start_processing and stop_processing lie inside an activation, around the process calls.
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    // The place to allocate: max_frames_count bounds the blocks that follow, so process need not
    // allocate on the audio thread.
    bool (*activate) (const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    clap_process_status (*process) (const clap_plugin* plugin, const clap_process_t* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};
using clap_plugin_t = clap_plugin;

// Ids are compared by their characters, not by address, since the host and the module each hold a
// copy of the string.
inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_plugin_factory
{
    // A host can list the plug-ins without creating one: it reads the count, takes a descriptor by
    // index and passes that descriptor's id to create_plugin. The new instance still needs its
    // init call.
    uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const clap_plugin_factory* factory, uint32_t index);
    const clap_plugin_t* (*create_plugin) (const clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;

struct clap_plugin_entry
{
    clap_version_t clap_version;
    // Comes before get_factory, and deinit comes after the last use of what the factories made.
    bool (*init) (const char* plugin_path);
    void (*deinit) ();
    const void* (*get_factory) (const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;

// Matched as text, so lower case and hyphens are part of the interface.
inline constexpr char CLAP_PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
inline constexpr char CLAP_PLUGIN_FEATURE_SYNTHESIZER[] = "synthesizer";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";
inline constexpr char CLAP_PLUGIN_FEATURE_NOTE_EFFECT[] = "note-effect";

//==============================================================================
// Extension: audio-ports

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
// The port type has to agree with channel_count: 1 for mono, 2 for stereo.
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

enum : uint32_t
{
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

struct clap_audio_port_info
{
    // The lasting identity of the port, whereas the index given to get is only a position in the
    // list.
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // Names the port on the opposite side that may share its buffer, or CLAP_INVALID_ID for none.
    // With a pair, input and output can be the same memory, and process must read a sample before
    // it overwrites it.
    clap_id in_place_pair;
};
using clap_audio_port_info_t = clap_audio_port_info;

struct clap_plugin_audio_ports
{
    // Inputs and outputs are counted apart, so index 0 names one port with is_input true and
    // another with it false.
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
};
using clap_plugin_audio_ports_t = clap_plugin_audio_ports;

//==============================================================================
// Extension: note-ports

inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

// Bits, as supported_dialects is a mask: CLAP and MIDI together are 3. preferred_dialect holds
// just one of them.
enum clap_note_dialect : uint32_t
{
    CLAP_NOTE_DIALECT_CLAP = 1 << 0,
    CLAP_NOTE_DIALECT_MIDI = 1 << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

struct clap_note_port_info
{
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};
using clap_note_port_info_t = clap_note_port_info;

struct clap_plugin_note_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
};
using clap_plugin_note_ports_t = clap_plugin_note_ports;

//==============================================================================
// Extension: params

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : uint32_t
{
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    // Bits 6 to 9 narrow automation to a note id, key, channel or port, and bits 11 to 14 do the
    // same for modulation. They add to the general bits 5 and 10: automatable per key is 32 + 128
    // = 160.
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};
using clap_param_info_flags = uint32_t;

struct clap_param_info
{
    // Automation and events refer to this id, so it must not change when parameters are reordered;
    // param_index is only a position.
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    // Plain values in the parameter's own units, not normalised to 0..1; events and get_value use
    // the same scale.
    double min_value;
    double max_value;
    double default_value;
};
using clap_param_info_t = clap_param_info;

struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // The capacity includes the terminating zero, so a buffer of 8 holds 7 characters.
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    // Carries parameter events both ways while process is not running, and must not run at the
    // same time as process.
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};
using clap_plugin_params_t = clap_plugin_params;

enum : uint32_t
{
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    // The widest of the four, for a changed list of parameters; the plug-in must be deactivated
    // when it is used.
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
using clap_param_rescan_flags = uint32_t;
using clap_param_clear_flags = uint32_t;

struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    // Asks for a chance to exchange events, which the host grants through flush or through
    // process.
    void (*request_flush) (const clap_host_t* host);
};
using clap_host_params_t = clap_host_params;

//==============================================================================
// Extension: state, with its streams

struct clap_istream
{
    // A read may deliver less than was asked for, so loop until everything has arrived: a request
    // for 100 bytes can bring 60 and then 40.
    void* ctx;
    // Returns the number of bytes read; 0 at the end of the stream, -1 on error.
    int64_t (*read) (const clap_istream* stream, void* buffer, uint64_t size);
};
using clap_istream_t = clap_istream;

struct clap_ostream
{
    // A short write is no error: move on by the returned count and write the rest.
    void* ctx;
    // Returns the number of bytes written; -1 on error.
    int64_t (*write) (const clap_ostream* stream, const void* buffer, uint64_t size);
};
using clap_ostream_t = clap_ostream;

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_plugin_state
{
    // The stream tells no total length, so the data must mark its own end or be read until the
    // stream returns 0.
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
};
using clap_plugin_state_t = clap_plugin_state;

struct clap_host_state
{
    // Tells the host that the state differs from what it last saved; nothing is saved by this call
    // itself.
    void (*mark_dirty) (const clap_host_t* host);
};
using clap_host_state_t = clap_host_state;

//==============================================================================
// Extensions: tail, latency

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

struct clap_plugin_tail
{
    // Counted in samples, so a tail of 2 seconds at 48000 Hz is 96000.
    uint32_t (*get) (const clap_plugin_t* plugin);
};
using clap_plugin_tail_t = clap_plugin_tail;

struct clap_host_tail
{
    // Passes no value: the host calls get again, so the new length must be in place first.
    void (*changed) (const clap_host_t* host);
};
using clap_host_tail_t = clap_host_tail;

inline constexpr char CLAP_EXT_RENDER[] = "clap.render";

using clap_plugin_render_mode = int32_t;
enum : clap_plugin_render_mode
{
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};

struct clap_plugin_render
{
    bool (*has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    // Returns false when the mode can't be applied, so a host must not take the switch for
    // granted.
    bool (*set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
};
using clap_plugin_render_t = clap_plugin_render;

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency
{
    // In samples, like the tail.
    uint32_t (*get) (const clap_plugin_t* plugin);
};
using clap_plugin_latency_t = clap_plugin_latency;

struct clap_host_latency
{
    void (*changed) (const clap_host_t* host);
};
using clap_host_latency_t = clap_host_latency;

//==============================================================================
// Extension: gui

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

using clap_xwnd = unsigned long;

struct clap_window
{
    // Says which union member is valid: with "x11" it is the x11 member. The union's members
    // overlap, so reading another one reinterprets the same bytes.
    const char* api;
    union
    {
        void* cocoa;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
};
using clap_window_t = clap_window;

struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // Matters only with preserve_aspect_ratio set; 16 and 9 describe a 16:9 editor.
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};
using clap_gui_resize_hints_t = clap_gui_resize_hints;

struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    // Comes before the calls that size, place or show the editor, and destroy ends its life.
    // is_floating decides whether set_parent (embedded) or set_transient (a window of its own)
    // follows.
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    // Reads the proposed size and writes back one the editor can take, without resizing it;
    // set_size does that.
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
};
using clap_plugin_gui_t = clap_plugin_gui;

struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    // The plug-in asks here for a size of its own choosing, and a false result means the old size
    // stands.
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    void (*closed) (const clap_host_t* host, bool was_destroyed);
};
using clap_host_gui_t = clap_host_gui;

//==============================================================================
// Extensions: timer-support, posix-fd-support, thread-check, log

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
};
using clap_plugin_timer_support_t = clap_plugin_timer_support;

struct clap_host_timer_support
{
    // The host writes the new id through timer_id and passes it to on_timer, so a plug-in with
    // several timers must keep each id, also for unregister_timer.
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
};
using clap_host_timer_support_t = clap_host_timer_support;

inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// A mask on registration, and the bits that occurred when on_fd is called: watching for data and
// errors is 1 + 4 = 5.
enum : uint32_t
{
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};
using clap_posix_fd_flags_t = uint32_t;

struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
};
using clap_plugin_posix_fd_support_t = clap_plugin_posix_fd_support;

struct clap_host_posix_fd_support
{
    // The descriptor number itself is the key for modify_fd and unregister_fd, so unregister it
    // before closing it, as the system may reuse the number.
    bool (*register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd) (const clap_host_t* host, int fd);
};
using clap_host_posix_fd_support_t = clap_host_posix_fd_support;

inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

struct clap_host_thread_check
{
    // Both answers can be false, on a worker thread for instance, so one can't be derived from the
    // other.
    bool (*is_main_thread) (const clap_host_t* host);
    bool (*is_audio_thread) (const clap_host_t* host);
};
using clap_host_thread_check_t = clap_host_thread_check;

//==============================================================================
// Draft extension: transport-control (the plug-in asks the host's transport to move)

inline constexpr char CLAP_EXT_TRANSPORT_CONTROL[] = "clap.transport-control/2";
// The revision before: the same functions up to request_toggle_record, in the same
// order, without the tempo and time-signature requests.
inline constexpr char CLAP_EXT_TRANSPORT_CONTROL_1[] = "clap.transport-control/1";
// The id the same functions had while the extension was a draft; some hosts offer only it.
inline constexpr char CLAP_EXT_TRANSPORT_CONTROL_DRAFT[] = "clap.transport-control.draft/0";

// Every call is [main-thread]; the host may ignore any of them.
struct clap_host_transport_control
{
    void (*request_start) (const clap_host_t* host);    // jump to the start point and play
    void (*request_stop) (const clap_host_t* host);     // stop and jump to the start point
    void (*request_continue) (const clap_host_t* host); // play from the current position
    void (*request_pause) (const clap_host_t* host);    // stop at the current position
    void (*request_toggle_play) (const clap_host_t* host); // what Space does in most hosts
    // Fixed-point beats: beat 8 is 8 x 2147483648 = 17179869184.
    void (*request_jump) (const clap_host_t* host, clap_beattime position);
    // The last argument is a length, not an end: a loop from beat 4 to beat 12 passes 4 and 8
    // beats, both fixed point.
    void (*request_loop_region) (const clap_host_t* host, clap_beattime start, clap_beattime duration);
    void (*request_toggle_loop) (const clap_host_t* host);
    void (*request_enable_loop) (const clap_host_t* host, bool is_enabled);
    void (*request_record) (const clap_host_t* host, bool is_recording);
    void (*request_toggle_record) (const clap_host_t* host);
    // Revision 2 only:
    void (*request_tempo) (const clap_host_t* host, double tempo);
    // This and request_tempo are the 12th and 13th pointers, while the older table ends after 11.
    // Remember which id returned the table, as reading these from an older one runs past its end.
    void (*request_time_signature) (const clap_host_t* host, uint16_t numerator, uint16_t denominator);
};
using clap_host_transport_control_t = clap_host_transport_control;

} // extern "C"

// Layout checks for the x86-64 / AArch64 System V ABI (LP64): a mismatch here
// would corrupt every call across the module boundary.
static_assert (sizeof (clap_event_header) == 16);
// The fields before velocity end at 26, and 6 bytes of padding bring the double to 32.
static_assert (sizeof (clap_event_note) == 40 && offsetof (clap_event_note, velocity) == 32);
static_assert (sizeof (clap_event_note_expression) == 40 && offsetof (clap_event_note_expression, value) == 32);
// Two gaps here: 4 bytes before the 8-byte pointer at 24, and 6 before the double at 48.
static_assert (sizeof (clap_event_param_value) == 56 && offsetof (clap_event_param_value, cookie) == 24
               && offsetof (clap_event_param_value, value) == 48);
static_assert (sizeof (clap_event_param_gesture) == 20);
// A gap of 4 bytes follows flags; after that the fields fit without padding up to 104.
static_assert (sizeof (clap_event_transport) == 104 && offsetof (clap_event_transport, song_pos_beats) == 24
               && offsetof (clap_event_transport, bar_start) == 88 && offsetof (clap_event_transport, tsig_denom) == 102);
// data ends at 21 and the header's 4-byte alignment rounds the size up to 24.
static_assert (sizeof (clap_event_midi) == 24 && offsetof (clap_event_midi, data) == 18);
static_assert (sizeof (clap_event_midi_sysex) == 40 && offsetof (clap_event_midi_sysex, buffer) == 24);
static_assert (sizeof (clap_audio_buffer) == 32);
static_assert (sizeof (clap_process) == 64 && offsetof (clap_process, in_events) == 48);
// 12 bytes of version, 4 of padding and nine pointers: 16 + 72 = 88.
static_assert (sizeof (clap_host) == 88);
static_assert (sizeof (clap_plugin_descriptor) == 88);
static_assert (sizeof (clap_plugin) == 96);
static_assert (sizeof (clap_plugin_entry) == 40);
// 4 + 256 + 4 + 4 = 268, and 4 bytes of padding put the pointer at 272.
static_assert (sizeof (clap_audio_port_info) == 288 && offsetof (clap_audio_port_info, port_type) == 272);
static_assert (sizeof (clap_note_port_info) == 268);
// 16 bytes of id, flags and cookie, then 256 and 1024 of text, give 1296 for the first double.
static_assert (sizeof (clap_param_info) == 1320 && offsetof (clap_param_info, min_value) == 1296);
static_assert (sizeof (clap_window) == 16);
// Three one-byte bools and a byte of padding come before the two 32-bit fields.
static_assert (sizeof (clap_gui_resize_hints) == 12);
// Written in pointer sizes because the table holds nothing but 13 pointers; the offset check
// catches a member added or lost before the fifth.
static_assert (sizeof (clap_host_transport_control) == 13 * sizeof (void*)
               && offsetof (clap_host_transport_control, request_toggle_play) == 4 * sizeof (void*));
