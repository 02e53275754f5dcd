#pragma once
#include <juce_graphics/juce_graphics.h>

/** Where the editor window puts its header widgets and its body, as pure arithmetic on the
    window size, the interface scale and the few values that change the header's widths.
    The editor's resized() applies it; tests call it directly. */
namespace vt::editor
{
constexpr int maxWindowWidth = 2000, maxWindowHeight = 1200;

/** The smallest window at an interface scale: trunc(600 s) x trunc(400 s). */
juce::Point<int> minimumWindowSize (float scale) noexcept;
/** A saved window size raised to the minimum and lowered to the maximum. */
juce::Point<int> initialWindowSize (int savedW, int savedH, float scale) noexcept;

/** A tempo counts as whole within 0.0005 of the nearest integer. */
bool isWholeTempo (double bpm) noexcept;
/** The tempo as shown: four decimals without trailing zeros or point, or the whole number. */
juce::String tempoText (double bpm);
/** trunc(92 s) for a whole tempo, else trunc(max(92, 4n + 80) s) for n characters of text. */
int tempoDisplayWidth (double bpm, float scale);
/** A change of tempo that moves between whole and fractional changes the display's width. */
bool tempoChangeNeedsLayout (double oldBpm, double newBpm) noexcept;

struct HeaderInput
{
    int width = 0, height = 0;
    float scale = 1.0f;
    bool recordMpeMode = false;
    double shownTempo = 120.0;
    float pillTextWidth = 0.0f;    ///< "MPE: 48st" measured in the pill's font
    float versionPrefixWidth = 0.0f; ///< "v" in its font
    float versionWidth = 0.0f;     ///< the version number in its font
    float statusWidth = 0.0f;      ///< the widest play status (IDLE, PLAYING, DAW) in its font
};

/** The header row. Left: the logo, the version and the play status; centre: the output-mode
    pill, the transport, the tempo, Follow and Reveal; right: undo, redo, File, the view switch
    and the gear. Nothing overlaps: on a narrow window the centre leaves the middle and the
    header gives up parts in a fixed order (see layoutHeader). Hidden parts are empty. */
struct HeaderLayout
{
    int headerHeight = 0;
    juce::Rectangle<int> settings, synthTab, file, undo, redo;
    juce::Rectangle<int> sound, play, record, metronome, tempo, follow, reveal, pill;
    juce::Rectangle<float> transportGroup;
    bool followRevealShown = false;
    juce::Rectangle<float> logo;
    juce::Rectangle<int> versionPrefix, version; ///< "v" and the number
    juce::Rectangle<float> statusDot;
    juce::Rectangle<int> statusText; ///< the play status's text, always shown
};

HeaderLayout layoutHeader (const HeaderInput&);

/** The logo's scale for the header: the drawable's units to pixels. */
float headerLogoScale (float scale) noexcept;

struct BodyLayout
{
    juce::Rectangle<int> banner;  ///< empty unless the update banner shows
    juce::Rectangle<int> roll;
    juce::Rectangle<int> statusBar;
    juce::Rectangle<int> mappingStrip;
    juce::Rectangle<int> synthView; ///< the synth panels and the hosted editor
};

BodyLayout layoutBody (int width, int height, float scale, bool bannerShown);

/** The window size for a hosted instrument's editor of w x h on a display of that scale. */
struct HostedWindowSize
{
    juce::Point<int> size, minimum, maximum;
};
HostedWindowSize hostedEditorWindowSize (int w, int h, double displayScale) noexcept;
} // namespace vt::editor
