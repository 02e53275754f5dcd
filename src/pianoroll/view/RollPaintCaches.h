#pragma once
#include "pianoroll/panels/expression/PointDots.h"
#include "pianoroll/tools/GhostBoxSprites.h"
#include "pianoroll/view/NoteGradients.h"
#include "pianoroll/view/NotesMemo.h"
#include "pianoroll/view/SpriteCache.h"
#include "pianoroll/view/TiledLayerCache.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

/** The visible part of an audio scan's spectrogram at screen resolution, with the view it
    was made for. */
struct SpectrogramCache
{
    juce::Image image;
    float scrollX = 0.0f, scrollY = 0.0f, zoomX = 0.0f, zoomY = 0.0f;
    int width = 0, height = 0;
    std::int64_t revision = -1;
    juce::Point<float> topLeft;
};

/** Images the painters keep between paints. */
struct RollPaintCaches
{
    SpectrogramCache spectrogramCache;
    std::vector<juce::Image> runnerFrames;       ///< 36 frames of 64 x 64, loaded on first use
    std::vector<juce::Image> tintedRunnerFrames; ///< the same tinted with runnerTintColour
    std::uint32_t runnerTintColour = 0;
    bool runnerEnabled = false; ///< the running figure on the active note's curve (a display toy)
    /** Set only while paint() runs: layers may then reuse images of what they drew before.
        A painter called on its own (tests, a partial repaint) always draws afresh. */
    bool layerCachesEnabled = false;
    /** Set only while the frame that shows a dialog just opened is drawn: the dialog's area on
        the roll. Under the dialog the roll shows only its plain ground, so a paint that asks for
        nothing else draws just that (CardGround.cpp). */
    juce::Rectangle<int> openingFrameArea;
    vt::roll::TiledLayerCache gridTiles { true }; ///< the grid while the view scrolls or holds still
    vt::roll::TiledLayerCache groundTiles { true }; ///< the grid without notes, under the cards (CardGround.cpp)
    /** Set while a tile is painted: the part of the grid the painters may show (the tile,
        placed at the grid's corner). Painters that cull by the grid's bounds then cull by it. */
    std::optional<juce::Rectangle<float>> gridBoundsOverride;
    vt::roll::SpriteCache chromeSprites; ///< buttons of the toolbar and the side bar
    vt::roll::ChordGhostCache chordGhostPictures; ///< the Stamp tool's chord ghost
    vt::roll::expr::PointDotStamps ccPointDots; ///< the CC lanes' point dots
    int timelineLengthThisPaint = 0; ///< computeTimelineLength() of the current paint (one scan of the notes)
    /** What paints ask of every note, worked out once per change of the notes. */
    mutable vt::roll::NotesMemo<double> lastNoteEndMemo;
    vt::roll::NotesMemo<vt::roll::PitchRange> pitchRangeMemo;
};
