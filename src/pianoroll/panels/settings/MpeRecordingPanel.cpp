#include "pianoroll/panels/settings/MpeRecordingPanel.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/HeaderPlate.h"
#include "pianoroll/PianoRollEditor.h"

// How incoming MIDI is recorded: MPE on or off, the bend range assumed for the controller,
// which dimensions become curves, a controller preset and high-rate capture. The values
// live in the processor, the roll's record flags and the shared settings; the panel only
// shows and writes them.

namespace vt::roll
{
using namespace settings;

MpeRecordingLayout layoutMpeRecordingPanel (float rollWidth, float rollHeight, float s)
{
    MpeRecordingLayout l;
    l.card = centredCard (rollWidth, rollHeight, 380.0f * s, 460.0f * s);
    const float x0 = l.card.getX() + 24.0f, w0 = l.card.getWidth() - 48.0f;
    float y = l.card.getY() + 18.0f;
    l.title = { x0, y, w0, 24.0f };
    l.close = { l.card.getRight() - 42.0f, l.card.getY() + 16.0f, 24.0f, 24.0f };
    y += 40.0f;
    l.mpeRow = { x0, y, w0, 36.0f };
    y += 50.0f;
    const auto section = [&] (int i, std::array<Rect, 4>* row) {
        l.headers[static_cast<size_t> (i)] = { x0, y, w0, 16.0f };
        y += 24.0f;
        if (row != nullptr)
        {
            const auto parts = splitRow ({ x0, y, w0, 28.0f }, 4);
            std::copy (parts.begin(), parts.end(), row->begin());
            y += 40.0f;
        }
    };
    section (0, &l.bend);
    section (1, &l.expression);
    section (2, &l.preset);
    section (3, nullptr);
    l.highSample = { x0, y, w0, 28.0f };
    l.done = { l.card.getRight() - 114.0f, l.card.getBottom() - 58.0f, 90.0f, 34.0f };
    l.status = { x0, l.card.getBottom() - 48.0f, w0 - 100.0f, 20.0f };
    return l;
}

MpeRecordingLayout currentMpeRecordingLayout (const PianoRollEditor& roll)
{
    return layoutMpeRecordingPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()),
                                    roll.globalOptions().uiScaleFactor());
}

CardFit fitMpeRecordingPanel (const PianoRollEditor& roll)
{
    const auto l = currentMpeRecordingLayout (roll);
    // The rows above the finishing row end with High-rate capture: it scrolls no further.
    const float footTop = std::min (l.done.getY(), l.status.getY()) - 10.0f;
    return roll.fitPaintedCard (RollLayer::mpeRecordingPanel, l.card, footTop, std::min (footTop, l.highSample.getBottom() + 12.0f));
}

int bendRangeSegment (int bendRange) noexcept
{
    switch (bendRange)
    {
        case 12: return 0;
        case 24: return 1;
        case 96: return 3;
        default: return 2;
    }
}

namespace
{
void paintSwitchRow (juce::Graphics& g, Rect r, bool hover, juce::Colour outline)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (hover ? 0xe8101820u : 0xe0080c14u), 0.0f, r.getY(),
                                             juce::Colour (0xf0040810), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 4.0f, 0.8f);
}

const juce::String tick = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));
} // namespace

bool pressMpeRecordingPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.mpeRecordingPanelOpen)
        return false;
    const auto l = currentMpeRecordingLayout (roll);
    const auto p = fitMpeRecordingPanel (roll).toNaturalOrOff (e.position);
    auto* rec = roll.processor != nullptr ? &roll.processor->recordingState : nullptr;
    if (hits (l.close, p) || hits (l.done, p))
    {
        roll.hideMpeRecordingPanel();
        return true;
    }
    if (rec != nullptr && hits (l.mpeRow, p))
    {
        const bool on = ! rec->mpeMode.load();
        rec->mpeMode.store (on);
        if (on)
        {
            rec->armed.store (true);
            for (auto* flag : { &rec->recordPitch, &rec->recordPressure, &rec->recordSlide, &rec->recordPan })
                flag->store (true);
            roll.recordPitch = roll.recordPressure = roll.recordSlide = roll.recordPan = true;
        }
        else
        {
            rec->freeRunActive.store (false);
            rec->freeRunBeat.store (0.0);
        }
        roll.repaint();
        return true;
    }
    static constexpr std::array<int, 4> ranges { 12, 24, 48, 96 };
    for (size_t i = 0; i < 4; ++i)
    {
        if (rec != nullptr && hits (l.bend[i], p))
        {
            rec->bendRange.store (ranges[i]);
            roll.repaint();
            return true;
        }
    }
    // "Pitch" (the first) is always recorded and takes no click.
    const std::array<std::pair<bool*, std::atomic<bool>*>, 3> toggles {
        std::pair { &roll.recordPressure, rec != nullptr ? &rec->recordPressure : nullptr },
        std::pair { &roll.recordSlide, rec != nullptr ? &rec->recordSlide : nullptr },
        std::pair { &roll.recordPan, rec != nullptr ? &rec->recordPan : nullptr },
    };
    for (size_t i = 0; i < toggles.size(); ++i)
        if (hits (l.expression[i + 1], p))
        {
            auto [flag, mirror] = toggles[i];
            *flag = ! *flag;
            if (mirror != nullptr)
                mirror->store (*flag);
            roll.repaint();
            return true;
        }
    for (size_t k = 0; k < 4; ++k)
        if (roll.processor != nullptr && hits (l.preset[k], p))
        {
            roll.processor->mpeControllerPreset.store (static_cast<int> (k));
            if (k >= 1)
                rec->bendRange.store (48);
            roll.repaint();
            return true;
        }
    if (hits (l.highSample, p))
    {
        const bool v = ! roll.globalOptions().mpeHighSampleRecording;
        roll.getEnvironment().storeGlobalOption (RollOption::mpeHighSampleRecording, v ? 1.0 : 0.0);
        if (rec != nullptr)
            rec->highSampleRate.store (v);
        roll.repaint();
        return true;
    }
    if (! hits (l.card, p))
        roll.hideMpeRecordingPanel();
    return true;
}
} // namespace vt::roll

void PianoRollEditor::hideMpeRecordingPanel()
{
    mpeRecordingPanelOpen = false;
    repaint();
}

void PianoRollEditor::paintMpeRecordingPanel (juce::Graphics& g)
{
    if (! mpeRecordingPanelOpen)
        return;
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::mpeRecordingPanel), vt::roll::fitMpeRecordingPanel (*this),
                                         getEnvironment().mousePosition (*this),
                                         [this] (juce::Graphics& cg, juce::Point<float> mouse) { paintMpeRecordingCard (cg, mouse); });
}

void PianoRollEditor::paintMpeRecordingCard (juce::Graphics& g, juce::Point<float> mouse)
{
    using namespace vt::roll::settings;
    using vt::roll::paintSwitchRow;
    using vt::roll::tick;
    const auto options = globalOptions();
    const auto l = vt::roll::currentMpeRecordingLayout (*this);
    const auto a = accent();
    const auto* rec = processor != nullptr ? &processor->recordingState : nullptr;
    const bool mpeOn = rec != nullptr && rec->mpeMode.load();

    paintGradientCard (g, l.card, juce::Colour (0xf2141418), juce::Colour (0xf2080c10));
    paintText (g, l.title, getSemiBoldFont (18.0f), juce::Colours::white, "MPE Recording");
    paintCloseGlyph (g, l.close, 16.0f, hits (l.close, mouse) ? juce::Colours::white : juce::Colour (0xff64748b));

    // The switch.
    if (mpeOn)
    {
        g.setGradientFill (juce::ColourGradient (darker (a, 0.1f), 0.0f, l.mpeRow.getY(), darker (a, 0.45f), 0.0f,
                                                 l.mpeRow.getBottom(), false));
        g.fillRoundedRectangle (l.mpeRow, 4.0f);
        g.setColour (darker (a, 0.5f));
        g.drawRoundedRectangle (l.mpeRow, 4.0f, 0.8f);
    }
    else
        paintSwitchRow (g, l.mpeRow, hits (l.mpeRow, mouse), juce::Colour (0xff475569));
    g.setColour (juce::Colour (mpeOn ? 0xff22c55eu : 0xffef4444u));
    g.fillEllipse (l.mpeRow.getX() + 13.0f, l.mpeRow.getY() + 13.0f, 10.0f, 10.0f);
    paintText (g, { l.mpeRow.getX() + 34.0f, l.mpeRow.getY(), l.mpeRow.getWidth() - 40.0f, 36.0f }, getSemiBoldFont (15.0f),
               mpeOn ? juce::Colours::white : juce::Colour (0xff94a3b8),
               mpeOn ? "MPE Recording  ENABLED" : "MPE Recording  DISABLED");

    static const std::array<const char*, 4> titles { "PITCH BEND RANGE", "RECORD EXPRESSION", "CONTROLLER PRESET",
                                                    "HIGH SAMPLE RATE" };
    for (size_t i = 0; i < titles.size(); ++i)
    {
        const auto h = l.headers[i];
        paintText (g, h, getSemiBoldFont (11.0f), a, titles[i]);
        g.setColour (juce::Colour (0xff334155));
        g.fillRect (h.getX(), h.getY() + 17.0f, h.getWidth(), 1.0f);
    }

    const auto row = [] (const std::array<Rect, 4>& r, const std::array<const char*, 4>& labels, int selected) {
        std::vector<Segment> out;
        for (size_t i = 0; i < 4; ++i)
            out.push_back ({ r[i], labels[i], static_cast<int> (i) == selected });
        return out;
    };
    paintSegmentedRow (g, row (l.bend, { "12st", "24st", "48st", "96st" }, vt::roll::bendRangeSegment (rec != nullptr ? rec->bendRange.load() : 48)),
                       3.0f, 12.0f);
    {
        const std::array<bool, 4> on { true, recordPressure, recordSlide, recordPan };
        static const std::array<const char*, 4> names { "Pitch", "Pressure", "Slide", "Pan" };
        std::vector<Segment> segments;
        for (size_t i = 0; i < 4; ++i)
            segments.push_back ({ l.expression[i], on[i] ? tick + " " + names[i] : juce::String (names[i]), on[i] });
        paintSegmentedRow (g, segments, 3.0f, 12.0f, 0.15f, 0.5f, juce::Colour (0xff64748b));
    }
    paintSegmentedRow (g, row (l.preset, { "Custom", "Seaboard", "Osmose", "Push 3" },
                               processor != nullptr ? processor->mpeControllerPreset.load() : 0),
                       3.0f, 12.0f);

    const bool high = options.mpeHighSampleRecording;
    paintSwitchRow (g, l.highSample, hits (l.highSample, mouse), high ? darker (a, 0.5f) : juce::Colour (0xff475569));
    const Rect box (l.highSample.getX() + 10.0f, l.highSample.getY() + 7.0f, 14.0f, 14.0f);
    g.setColour (high ? a : juce::Colour (0xff475569));
    g.fillRoundedRectangle (box, 3.0f);
    if (high)
        paintText (g, box, getSemiBoldFont (10.0f), juce::Colours::white, tick, juce::Justification::centred);
    paintText (g, { l.highSample.getX() + 34.0f, l.highSample.getY(), l.highSample.getWidth() - 44.0f, 28.0f },
               getRegularFont (12.0f), juce::Colour (0xffe2e8f0), "Capture at audio sample rate (higher CPU)");

    const auto d = l.done;
    const auto shape = makeChamferedRectPath (d, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (hits (d, mouse) ? a : darker (a, 0.1f), 0.0f, d.getY(), darker (a, 0.4f), 0.0f,
                                             d.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x2e)));
    g.fillRect (d.getX() + 4.0f, d.getY(), 79.0f, 1.2f);
    g.setColour (darker (a, 0.5f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    paintText (g, d, getSemiBoldFont (14.0f), juce::Colours::white, "Done", juce::Justification::centred);

    const juce::String status = ! mpeOn ? "Disabled"
                                : rec->armed.load() ? "ARMED - play your controller to record"
                                                    : "Active - arm recording to capture";
    paintText (g, l.status, getRegularFont (11.0f), juce::Colour (mpeOn ? 0xff22c55eu : 0xff64748bu), "Status: " + status);
}
