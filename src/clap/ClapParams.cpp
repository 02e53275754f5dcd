#include "clap/ClapParams.h"

#include "platform/SafeText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace vt::clap
{
namespace
{
    enum HostNotice : uint32_t
    {
        noticeValues = 1 << 0,
        noticeInfo = 1 << 1,
        noticeLatency = 1 << 2,
        noticeDirty = 1 << 3,
    };

    bool isThisThread (const std::atomic<std::thread::id>& marked) noexcept
    {
        return marked.load() == std::this_thread::get_id();
    }

    clap_id hashId (const juce::String& text) noexcept
    {
        uint32_t h = 2166136261u; // FNV-1a
        for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
        {
            h ^= static_cast<unsigned char> (*p);
            h *= 16777619u;
        }
        return h;
    }

    void copyString (const juce::String& text, char* dest, std::size_t capacity) noexcept
    {
        if (capacity == 0)
            return;
        text.copyToUTF8 (dest, capacity); // truncates at a character boundary, always terminated
    }

    bool looksNumeric (const juce::String& text) noexcept
    {
        const auto t = text.trimStart();
        if (t.isEmpty())
            return false;
        const auto c = t[0];
        return juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+' || c == '.';
    }
}

ClapParameters::ClapParameters (juce::AudioProcessor& p, const clap_host_t& h, TraitsFunction t)
    : processor (p), host (h), traits (std::move (t))
{
    const auto& params = processor.getParameters();
    entryStorage = std::make_unique<Entry[]> (static_cast<std::size_t> (params.size()));
    entries.reserve (static_cast<std::size_t> (params.size()));
    byId.reserve (static_cast<std::size_t> (params.size()));

    for (int i = 0; i < params.size(); ++i)
    {
        auto& e = entryStorage[static_cast<std::size_t> (i)];
        e.param = params[i];
        e.ranged = dynamic_cast<juce::RangedAudioParameter*> (e.param);

        clap_id id = static_cast<clap_id> (i);
        if (const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (e.param))
            id = hashId (withId->getParameterID());
        // Collisions (and the reserved invalid id) resolve the same way on every
        // load because parameters always come in the same order.
        const auto taken = [this] (clap_id candidate)
        {
            return std::any_of (byId.begin(), byId.end(), [candidate] (const auto& pair) { return pair.first == candidate; });
        };
        while (id == CLAP_INVALID_ID || taken (id))
            ++id;
        e.id = id;

        if (e.ranged != nullptr)
        {
            const auto& range = e.ranged->getNormalisableRange();
            e.minValue = range.start;
            e.maxValue = range.end;
            // Integer parameters need not call themselves discrete; a range
            // that moves in whole numbers from a whole number is stepped.
            const bool wholeSteps = range.interval == 1.0f && std::floor (range.start) == range.start;
            e.stepped = e.param->isBoolean() || wholeSteps;
            e.isEnum = e.stepped && ! e.param->isBoolean() && ! e.param->getAllValueStrings().isEmpty();
        }
        entries.push_back (&e);
        byId.emplace_back (id, &e);
    }
    std::sort (byId.begin(), byId.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    processor.addListener (this);
}

ClapParameters::~ClapParameters()
{
    processor.removeListener (this);
}

bool rebuildsParametersOnInfoRescan (const char* hostName) noexcept
{
    return hostName != nullptr && std::strcmp (hostName, "qtractorClapPlugin") == 0;
}

void ClapParameters::attachToHost()
{
    hostRebuildsParameters = rebuildsParametersOnInfoRescan (host.name);
    const auto ext = [this] (const char* name) { return host.get_extension != nullptr ? host.get_extension (&host, name) : nullptr; };
    hostParams = static_cast<const clap_host_params_t*> (ext (CLAP_EXT_PARAMS));
    hostLatency = static_cast<const clap_host_latency_t*> (ext (CLAP_EXT_LATENCY));
    hostState = static_cast<const clap_host_state_t*> (ext (CLAP_EXT_STATE));
    threadCheck = static_cast<const clap_host_thread_check_t*> (ext (CLAP_EXT_THREAD_CHECK));
    reportedLatency = processor.getLatencySamples();
}

ClapParameters::Traits ClapParameters::traitsOf (const Entry& e) const
{
    if (traits)
        return traits (*e.param);
    return { false, e.param->isAutomatable() };
}

const ClapParameters::Entry* ClapParameters::find (clap_id id) const noexcept
{
    const auto it = std::lower_bound (byId.begin(), byId.end(), id, [] (const auto& pair, clap_id v) { return pair.first < v; });
    return it != byId.end() && it->first == id ? it->second : nullptr;
}

double ClapParameters::toPlain (const Entry& e, float normalised) const noexcept
{
    if (e.ranged != nullptr)
        return static_cast<double> (e.ranged->convertFrom0to1 (std::clamp (normalised, 0.0f, 1.0f)));
    return static_cast<double> (std::clamp (normalised, 0.0f, 1.0f));
}

float ClapParameters::toNormalised (const Entry& e, double plain) const noexcept
{
    if (! std::isfinite (plain))
        plain = e.minValue;
    plain = std::clamp (plain, e.minValue, e.maxValue);
    if (e.ranged != nullptr)
        return e.ranged->convertTo0to1 (static_cast<float> (plain));
    return static_cast<float> (plain);
}

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= entries.size())
        return false;
    const auto& e = *entries[index];

    std::memset (&info, 0, sizeof (info));
    info.id = e.id;
    info.cookie = const_cast<Entry*> (&e);
    info.flags = 0;
    const auto t = traitsOf (e);
    if (t.automatable)
        info.flags |= CLAP_PARAM_IS_AUTOMATABLE;
    if (t.hidden)
        info.flags |= CLAP_PARAM_IS_HIDDEN;
    if (e.stepped)
        info.flags |= CLAP_PARAM_IS_STEPPED;
    if (e.isEnum)
        info.flags |= CLAP_PARAM_IS_ENUM;
    if (e.stepped && e.param->isBoolean() && processor.getBypassParameter() == e.param)
        info.flags |= CLAP_PARAM_IS_BYPASS;

    copyString (e.param->getName (static_cast<int> (CLAP_NAME_SIZE) - 1), info.name, CLAP_NAME_SIZE);

    juce::StringArray groups;
    for (const auto* group : processor.getParameterTree().getGroupsForParameter (e.param))
        groups.add (group->getName());
    copyString (groups.joinIntoString ("/"), info.module, CLAP_PATH_SIZE);

    info.min_value = e.minValue;
    info.max_value = e.maxValue;
    info.default_value = toPlain (e, e.param->getDefaultValue());
    return true;
}

bool ClapParameters::getValue (clap_id id, double& value) const
{
    const auto* e = find (id);
    if (e == nullptr)
        return false;
    value = toPlain (*e, e->param->getValue());
    return true;
}

bool ClapParameters::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const auto* e = find (id);
    if (e == nullptr || buffer == nullptr || capacity == 0)
        return false;
    auto text = e->param->getText (toNormalised (*e, value), static_cast<int> (capacity) - 1);
    const auto label = e->param->getLabel();
    if (label.isNotEmpty())
        text << " " << label;
    copyString (text, buffer, capacity);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* text, double& value) const
{
    const auto* e = find (id);
    if (e == nullptr || text == nullptr)
        return false;
    // Typed text from the host: bytes that are not UTF-8 are refused, never decoded.
    const auto decoded = vt::safetext::utf8Text (text, std::strlen (text));
    if (! decoded)
        return false;
    const auto input = decoded->trim();
    if (input.isEmpty())
        return false;

    // The framework maps any text to some value; typed nonsense must be refused
    // rather than silently become the minimum.
    if (e->isEnum)
    {
        // Names match whatever their case; the framework only matches exactly.
        const int index = e->param->getAllValueStrings().indexOf (input, true);
        if (index >= 0)
        {
            value = std::clamp (e->minValue + index, e->minValue, e->maxValue);
            return true;
        }
        if (! looksNumeric (input))
            return false;
        value = std::clamp (std::round (input.getDoubleValue()), e->minValue, e->maxValue);
        return true;
    }
    else if (! e->param->isBoolean() && ! looksNumeric (input))
    {
        return false;
    }

    value = toPlain (*e, e->param->getValueForText (input));
    return true;
}

bool ClapParameters::applyEvent (const clap_event_header_t& event) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return false;

    const auto& ev = reinterpret_cast<const clap_event_param_value_t&> (event);
    const auto* e = find (ev.param_id); // the cookie is only a hint; the id decides
    if (e == nullptr)
        return true;

    const float normalised = toNormalised (*e, ev.value);
    applyingHostChange.store (std::this_thread::get_id());
    e->param->setValue (normalised);
    e->param->sendValueChangedMessageToListeners (normalised);
    applyingHostChange.store (std::thread::id {});
    return true;
}

void ClapParameters::writeOutput (const clap_output_events_t& out) noexcept
{
    OutEvent ev;
    while (outQueue.pop (ev))
    {
        if (ev.index >= entries.size())
            continue;
        const auto& e = *entries[ev.index];
        if (ev.type == CLAP_EVENT_PARAM_VALUE)
        {
            clap_event_param_value_t v {};
            v.header = { sizeof (v), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            v.param_id = e.id;
            v.cookie = const_cast<Entry*> (&e);
            v.note_id = -1;
            v.port_index = -1;
            v.channel = -1;
            v.key = -1;
            v.value = toPlain (e, ev.value);
            out.try_push (&out, &v.header);
        }
        else
        {
            clap_event_param_gesture_t g {};
            g.header = { sizeof (g), 0, CLAP_CORE_EVENT_SPACE_ID, ev.type, 0 };
            g.param_id = e.id;
            out.try_push (&out, &g.header);
        }
    }
}

void ClapParameters::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    bool applied = false;
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const auto n = in->size (in);
        for (uint32_t i = 0; i < n; ++i)
            if (const auto* ev = in->get (in, i))
                applied = applyEvent (*ev) || applied;
    }
    // An active plug-in the host let sleep must run to act on the change
    // ("play_trigger" starts playback only inside a block).
    if (applied && active.load() && host.request_process != nullptr)
        host.request_process (&host);
    if (out != nullptr && out->try_push != nullptr)
        writeOutput (*out);
}

void ClapParameters::queueEvent (int index, uint16_t type, float value) noexcept
{
    if (isThisThread (applyingHostChange) || isThisThread (loadingHostState) || index < 0 || index >= static_cast<int> (entries.size()))
        return;
    if (! outQueue.push (OutEvent { type, static_cast<uint32_t> (index), value }))
    {
        dropped.fetch_add (1);
        return;
    }
    requestFlushIfIdle();
}

void ClapParameters::requestFlushIfIdle() noexcept
{
    // While processing, the next block carries the change. Otherwise the host
    // must call flush; it may not be asked from its audio thread.
    if (processing.load() || hostParams == nullptr || hostParams->request_flush == nullptr)
        return;
    if (threadCheck != nullptr && threadCheck->is_audio_thread != nullptr && threadCheck->is_audio_thread (&host))
        return;
    hostParams->request_flush (&host);
}

void ClapParameters::raiseHostNotice (uint32_t notice) noexcept
{
    hostNotices.fetch_or (notice);
    if (host.request_callback != nullptr)
        host.request_callback (&host);
}

void ClapParameters::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    queueEvent (index, CLAP_EVENT_PARAM_VALUE, newValue);
}

void ClapParameters::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueEvent (index, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0.0f);
}

void ClapParameters::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueEvent (index, CLAP_EVENT_PARAM_GESTURE_END, 0.0f);
}

void ClapParameters::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    uint32_t notice = 0;
    if (details.parameterInfoChanged)
        notice |= noticeInfo;
    if (details.programChanged)
        notice |= noticeValues;
    if (details.latencyChanged)
        notice |= noticeLatency;
    if (details.nonParameterStateChanged)
        notice |= noticeDirty;
    if (isThisThread (loadingHostState))
    {
        // The load itself ends with the rescan; the host's own state is not dirty.
        if ((notice & noticeInfo) != 0)
            infoChangedDuringLoad.store (true);
        notice &= ~(noticeInfo | noticeValues | noticeDirty);
    }
    if (notice != 0)
        raiseHostNotice (notice);
}

bool ClapParameters::loadHostState (const std::function<bool()>& load)
{
    bool loaded = false;
    {
        struct Marking
        {
            std::atomic<std::thread::id>& marked;
            const std::thread::id previous = marked.exchange (std::this_thread::get_id());
            ~Marking() { marked.store (previous); }
        } const quiet { loadingHostState };
        infoChangedDuringLoad.store (false);
        loaded = load();
    }
    // A host that rebuilds its parameters on an info rescan keeps what it read before the load:
    // a project's automation outweighs the names its parameters show. It sets the values its
    // project keeps itself once the load is done, and reads a rescan of values as the
    // musician's change.
    if (loaded && ! hostRebuildsParameters)
        rescanHostParameters (infoChangedDuringLoad.load(), true);
    infoChangedDuringLoad.store (false);
    return loaded;
}

void ClapParameters::rescanHostParameters (bool infos, bool values)
{
    if (hostParams == nullptr || hostParams->rescan == nullptr)
        return;
    // New names and new values go in rescans of their own, names first: a host may act on one
    // kind of change a rescan names and let the others go (one such reads only the values when
    // values come with new names, and keeps the old names for good).
    if (infos)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT);
    if (values)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
}

void ClapParameters::onActivating()
{
    const int latency = processor.getLatencySamples();
    if (latency != reportedLatency && hostLatency != nullptr && hostLatency->changed != nullptr)
        hostLatency->changed (&host);
    reportedLatency = latency;
}

void ClapParameters::onMainThread()
{
    const auto notices = hostNotices.exchange (0);
    if (notices == 0)
        return;

    rescanHostParameters ((notices & noticeInfo) != 0, (notices & (noticeInfo | noticeValues)) != 0);
    // A new latency may only be announced while being activated: an active
    // plug-in asks for a restart, an inactive one tells at its next activate.
    if ((notices & noticeLatency) != 0 && active.load() && processor.getLatencySamples() != reportedLatency
        && host.request_restart != nullptr)
        host.request_restart (&host);
    if ((notices & noticeDirty) != 0 && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (&host);
}
}
