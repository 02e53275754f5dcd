#pragma once
// The faults of a recorded paint that leave a text unreadable: a text cut short without an
// ellipsis, drawn over (or touching) another text, past its clip or its component, under a fill
// painted after it, or across a child component it does not belong to. Each fault is one line
// saying what and where, so that a failing test shows them all.
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace vt::test
{
struct TextFitInput
{
    const PaintRecord* record = nullptr;
    /** The texts as whole (textsOf): what the same state draws where everything fits (100 %). */
    juce::StringArray wholeTexts;
    /** The component's own bounds, in the record's pixels. */
    juce::Rectangle<float> bounds;
    /** Visible child components (in the record's pixels): a text is inside one or clear of it. */
    std::vector<juce::Rectangle<float>> children;
    /** Popovers drawn over the rest on purpose (an open colour picker): what they cover is
        hidden while they are open, so their fills do not count as covering a text. */
    std::vector<juce::Rectangle<float>> overlays;
    /** How far (pixels) ink may pass its clip or its component: antialiasing, a glyph's overhang. */
    float slack = 1.0f;
};

/** A text as drawn: one run, or the lines of one wrapped text joined (the runs drawn one
    after the other in the same font, each on the next line down). Spaces are left out: the
    recorder finds them from gaps, which a wrap removes. */
struct DrawnText
{
    juce::String text;
    const TextRun* first = nullptr;
};

inline std::vector<DrawnText> drawnTexts (const PaintRecord& record)
{
    std::vector<DrawnText> out;
    const TextRun* previous = nullptr;
    for (const auto& run : record.runs)
    {
        const float h = run.font.getHeight();
        const bool nextLine = previous != nullptr && run.order == previous->order + 1 && std::abs (previous->font.getHeight() - h) < 0.01f
                              && run.baseline > previous->baseline && run.baseline - previous->baseline < 2.0f * h;
        if (nextLine && ! out.empty())
            out.back().text << run.text.removeCharacters (" ");
        else
            out.push_back ({ run.text.removeCharacters (" "), &run });
        previous = &run;
    }
    return out;
}

/** The whole texts of a record: every text drawn, its lines joined and its spaces left out. */
inline juce::StringArray textsOf (const PaintRecord& record)
{
    juce::StringArray texts;
    for (const auto& t : drawnTexts (record))
        texts.addIfNotAlreadyThere (t.text);
    return texts;
}

inline bool endsWithEllipsis (const juce::String& s)
{
    return s.endsWith ("...") || s.endsWith (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
}

/** The texts drawn shortened with an ellipsis that are drawn whole where everything fits: a
    fault wherever the component has the room to show them whole. */
inline std::vector<juce::String> ellipsisedTexts (const PaintRecord& record, const juce::StringArray& wholeTexts)
{
    std::vector<juce::String> out;
    for (const auto& t : drawnTexts (record))
        if (endsWithEllipsis (t.text) && ! wholeTexts.contains (t.text))
            out.push_back ("shortened though there is room: \"" + t.text + "\" from " + describe (*t.first));
    return out;
}

inline std::vector<juce::String> textFitFaults (const TextFitInput& in)
{
    std::vector<juce::String> faults;
    const auto& record = *in.record;
    const auto within = [&in] (juce::Rectangle<float> inner, juce::Rectangle<float> outer) {
        return outer.expanded (in.slack).contains (inner);
    };
    const auto inOverlay = [&] (juce::Rectangle<float> r) {
        for (const auto& o : in.overlays)
            if (within (r, o))
                return true;
        return false;
    };
    for (const auto& run : record.runs)
    {
        if (run.ink.isEmpty())
            continue;
        if (! within (run.ink, run.clip))
            faults.push_back ("ink past its clip " + run.clip.toString() + ": " + describe (run));
        if (! within (run.ink, in.bounds))
            faults.push_back ("ink outside the component " + in.bounds.toString() + ": " + describe (run));
        for (const auto& child : in.children)
        {
            const auto both = child.getIntersection (run.ink);
            if (both.getWidth() > in.slack && both.getHeight() > in.slack && ! within (run.ink, child))
                faults.push_back ("across the child at " + child.toString() + ": " + describe (run));
        }
        for (const auto* fill : fillsOver (record, run))
            if (! inOverlay (fill->bounds))
                faults.push_back ("covered by a fill at " + fill->bounds.toString() + ": " + describe (run));
    }
    for (const auto& t : drawnTexts (record))
        if (cutWithoutEllipsis (t.text, in.wholeTexts))
            faults.push_back ("cut without an ellipsis: \"" + t.text + "\" from " + describe (*t.first));
    // Texts may not even touch: glyphs of two texts that meet read as one word.
    for (const auto& [a, b] : overlappingRuns (record.runs, 0.0f))
        faults.push_back ("over each other: " + describe (*a) + " and " + describe (*b));
    return faults;
}

/** The visible children of a component, in its own pixels. */
inline std::vector<juce::Rectangle<float>> visibleChildren (const juce::Component& c)
{
    std::vector<juce::Rectangle<float>> out;
    for (auto* child : c.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
            out.push_back (child->getBounds().toFloat());
    return out;
}

/** What a dialog draws in one state at one scale: the paint, the dialog's bounds, its visible
    children and the popovers it shows over the rest on purpose. */
struct RecordedDialog
{
    PaintRecord record;
    juce::Rectangle<float> bounds;
    std::vector<juce::Rectangle<float>> children, overlays;
};

/** Records a dialog's state at 100, 125 and 150 % (`recordAt` gives nothing when it did not
    open) and fails on every text fault at each scale, the texts drawn at 100 % being whole.
    `wholeAtEveryScale`: the dialog has the room to grow, so nothing whole at 100 % may be
    shortened with an ellipsis either. */
inline void expectTextsFitAtEveryScale (const juce::String& name, const std::function<std::optional<RecordedDialog> (int percent)>& recordAt,
                                        bool wholeAtEveryScale = false)
{
    const auto whole = recordAt (100);
    ASSERT_TRUE (whole.has_value()) << name << " did not open";
    const auto wholeTexts = textsOf (whole->record);
    for (const int percent : { 100, 125, 150 })
    {
        SCOPED_TRACE (name + " at " + juce::String (percent) + " %");
        const auto shown = percent == 100 ? whole : recordAt (percent);
        ASSERT_TRUE (shown.has_value());
        EXPECT_FALSE (shown->record.runs.empty());
        for (const auto& fault : textFitFaults ({ &shown->record, wholeTexts, shown->bounds, shown->children, shown->overlays }))
            ADD_FAILURE() << fault;
        if (wholeAtEveryScale)
            for (const auto& fault : ellipsisedTexts (shown->record, wholeTexts))
                ADD_FAILURE() << fault;
    }
}
} // namespace vt::test
