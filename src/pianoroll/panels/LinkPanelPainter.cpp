/*
 * Paints the Link panel and the small preview that follows the pointer while notes are dragged for
 * a merge. Each paint of the panel reads the instances afresh from the registry, splits this
 * instance from the others, and computes the layout and its fit in the roll. It records where the
 * own row and the link buttons show, then draws the panel at 100 % through the layout's zoom and
 * finally places the rename field. The free helpers draw one part each from the values handed to
 * them, and the order of their calls decides what lies on top.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/LinkDrawing.h"
#include "pianoroll/panels/LinkPanelLayout.h"

#include <map>

namespace
{
using vt::fonts::Weight;
using Colour = juce::Colour;

juce::Font regular (float h) { return vt::fonts::make (Weight::regular, h); }
juce::Font semibold (float h) { return vt::fonts::make (Weight::semiBold, h); }

// Text too long for its box ends in an ellipsis.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Font font, Colour c,
           juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (s, box, j, true);
}

void drawFrame (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setGradientFill (juce::ColourGradient (Colour (0xf2141418), panel.getX(), panel.getY(), Colour (0xf20a0a0e),
                                             panel.getX(), panel.getBottom(), false));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (Colour (0xff334155));
    // Inset by half the line's width so that the whole outline falls inside the panel.
    g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (Colour (0x12ffffff));
    // The highlight leaves out the two rounded corners: 292 is the panel's 300 less 4 on each
    // side, so it has to change along with `linkPanelWidth`.
    g.fillRect (panel.getX() + 4.0f, panel.getY(), 292.0f, 1.0f);
}

// What the own row shows. The defaults stand when the registry's list has no entry for this
// instance.
struct OwnRowInfo
{
    juce::String name { "Veltrancio" };
    Colour colour { 0 };
    int noteCount = 0;
    bool borrowing = false;
    bool hidden = false;
    bool withOthers = false;
};

void drawOwnRow (juce::Graphics& g, const vt::roll::LinkPanelLayout& l, const OwnRowInfo& own, Colour accent)
{
    g.setColour (accent.withAlpha (0.08f));
    g.fillRoundedRectangle (l.ownRow, 4.0f);
    // The strong outline marks whose notes are in use. While this instance borrows notes its own
    // outline fades, and the source's row in `drawOtherRows` gets the strong one.
    g.setColour (accent.withAlpha (own.borrowing ? 0.2f : 0.7f));
    g.drawRoundedRectangle (l.ownRow, 4.0f, own.borrowing ? 0.5f : 1.5f);
    // The 24-unit icon at 0.5833 is 14 pixels wide.
    if (! l.ownEye.isEmpty())
        vt::roll::drawLinkEye (g, l.ownEye.getPosition(), 0.5833f, ! own.hidden,
                               own.hidden ? Colour (0xff475569) : own.colour);
    g.setColour (own.colour);
    g.fillEllipse (l.ownDot);
    const auto nameFont = semibold (12.0f);
    text (g, own.name, l.ownName, nameFont, juce::Colours::white);
    // The badge follows the name but never moves past its box: a name 60 wide puts it 66 from the
    // name's left edge, and one wider than the 200 of the box puts it at 206.
    const float nameEnd = l.ownName.getX() + std::min (l.ownName.getWidth(), nameFont.getStringWidthFloat (own.name));
    const juce::Rectangle<float> badge (nameEnd + 6.0f, l.ownName.getY() + 2.0f, 30.0f, 14.0f);
    g.setColour (accent.withAlpha (0.25f));
    g.fillRoundedRectangle (badge, 3.0f);
    text (g, "YOU", badge, semibold (8.0f), accent, juce::Justification::centred);
    text (g, juce::String::fromUTF8 ("\xe2\x9c\x8e"), l.ownPencil, regular (11.0f), Colour (0xff64748b),
          juce::Justification::centred);
    if (own.withOthers)
        text (g, juce::String (own.noteCount) + " notes", l.ownNoteCount, regular (9.0f), Colour (0xff94a3b8),
              juce::Justification::centredRight);
}

void drawRowButton (juce::Graphics& g, juce::Rectangle<float> b, const juce::String& label, bool active, Colour c)
{
    g.setColour (active ? c.withAlpha (0.25f) : Colour (0x15ffffff));
    g.fillRoundedRectangle (b, 3.0f);
    g.setColour (active ? c.withAlpha (0.5f) : Colour (0x18ffffff));
    g.drawRoundedRectangle (b, 3.0f, 0.5f);
    text (g, label, b, semibold (9.0f), active ? juce::Colours::white : Colour (0xffb0bec5), juce::Justification::centred);
}

void drawMessage (juce::Graphics& g, const vt::roll::LinkPanelLayout& l, const juce::String& message, float alpha)
{
    // The layout leaves `message` empty when there are no other instances, so the notice needs a
    // row to refer to as well as a text and some opacity.
    if (! (alpha > 0.0f) || message.isEmpty() || l.message.isEmpty())
        return;
    // Background, outline and text all take their opacity from this one factor, so they fade
    // together. At 0.5 the background has 112 / 255, about 0.44.
    const float f = std::min (alpha, 1.0f);
    g.setColour (Colour (0xff181818).withAlpha (std::min (224.0f * f, 255.0f) / 255.0f));
    g.fillRoundedRectangle (l.message, 4.0f);
    g.setColour (Colour (0xffef4444).withAlpha (0.5f * f));
    g.drawRoundedRectangle (l.message, 4.0f, 0.5f);
    text (g, juce::String::fromUTF8 ("\xe2\x9a\xa0 ") + message, l.messageText, semibold (10.0f),
          Colour (0xfffca5a5).withAlpha (f));
}
/** The other instances' rows: eye, colour, name, note count, MIDI and SYNTH, the notes' preview. */
void drawOtherRows (juce::Graphics& g, const PianoRollEditor& roll, const vt::roll::LinkPanelLayout& l,
                    const std::vector<InstanceSummary>& others, Colour accent)
{
    // Kept in a local for the whole function, because the map below holds pointers into it.
    const auto otherNotes = InstanceRegistry::getInstance().getOtherInstancesNotes (roll.processor);
    std::map<InstanceId, std::vector<const NoteData*>> notesBySource;
    // Grouped by id rather than by name, so two instances with the same name keep separate
    // previews.
    for (const auto& n : otherNotes)
        notesBySource[n.sourceId].push_back (&n.note);

    // Bounded by both lists, as the rows were laid out from a count and the summaries come
    // separately.
    for (size_t k = 0; k < others.size() && k < l.rows.size(); ++k)
    {
        const auto& s = others[k];
        const auto& row = l.rows[k];
        // Hiding goes by registry id, while the two links are compared by processor; one instance
        // can be the source of both notes and synth.
        const bool hidden = roll.hiddenLinkInstances.count (s.id) != 0;
        const bool midiActive = roll.processor->notesLinkSource == s.processor;
        const bool synthActive = roll.processor->synthLinkSource == s.processor;
        const Colour c (s.colour);

        g.setColour (Colour (0x0affffff));
        g.fillRoundedRectangle (row.row, 4.0f);
        g.setColour (midiActive ? accent.withAlpha (0.7f) : Colour (0x08ffffff));
        g.drawRoundedRectangle (row.row, 4.0f, midiActive ? 1.5f : 0.5f);
        vt::roll::drawLinkEye (g, row.eye.getPosition(), 2.0f / 3.0f, ! hidden, hidden ? Colour (0xff475569) : c);
        g.setColour (hidden ? c.withAlpha (0.3f) : c);
        g.fillEllipse (row.dot);
        text (g, s.name, row.name, semibold (12.0f), hidden ? Colour (0xff64748b) : juce::Colours::white);
        text (g, juce::String (s.noteCount) + " notes", row.noteCount, regular (10.0f), Colour (0xff94a3b8));
        drawRowButton (g, row.midi, juce::String::fromUTF8 ("\xe2\x99\xaa MIDI"), midiActive, c);
        drawRowButton (g, row.synth, juce::String::fromUTF8 ("\xe2\x99\xab SYNTH"), synthActive, c);

        g.setColour (Colour (0xff0a0a0e));
        g.fillRoundedRectangle (row.preview, 3.0f);
        g.setColour (Colour (0x10ffffff));
        g.drawRoundedRectangle (row.preview, 3.0f, 1.0f);
        // An instance without notes gets an empty list from the map here, and the thumbnail then
        // draws nothing over the preview's background.
        vt::roll::drawNoteThumbnail (g, row.preview, notesBySource[s.id], { c.withAlpha (hidden ? 0.25f : 0.7f), 0.0f, 1.2f });
    }
}
} // namespace

// Besides drawing, refreshes `ownRowBounds`, `linkOwnToggleBounds` and `linkRowButtons`. While the
// panel is closed or there is no processor it returns first, and they keep their last values.
void PianoRollEditor::paintLinkPanel (juce::Graphics& g)
{
    if (! linkPanelOpen || processor == nullptr)
        return;
    auto& registry = InstanceRegistry::getInstance();
    const auto summaries = registry.getInstanceSummaries (processor);
    OwnRowInfo own;
    std::vector<InstanceSummary> others;
    // The others keep the registry's order. The press handler filters the same list the same way,
    // so row k means the same instance when drawn and when pressed.
    for (const auto& s : summaries)
    {
        if (! s.isSelf)
        {
            others.push_back (s);
            continue;
        }
        own.name = s.name;
        own.colour = Colour (s.colour);
        own.noteCount = s.noteCount;
        own.hidden = hiddenLinkInstances.count (s.id) != 0;
    }
    own.borrowing = processor->notesLinkSource != nullptr;
    own.withOthers = ! others.empty();

    const auto l = currentLinkPanelLayout (static_cast<int> (others.size()));
    const auto fit = vt::roll::linkPanelFit (*this, l);
    // Recorded as shown in the roll, after the fit has moved them, and taken from the grown
    // layout; inside the drawing function below, `l` names the 100 % copy instead.
    ownRowBounds = fit.toShown (l.ownRow);
    linkOwnToggleBounds = fit.toShown (l.ownEye);
    // Rebuilt on each paint, so a closed instance leaves no button behind.
    linkRowButtons.clear();
    for (size_t k = 0; k < others.size() && k < l.rows.size(); ++k)
        linkRowButtons.push_back ({ others[k].id, fit.toShown (l.rows[k].midi), fit.toShown (l.rows[k].synth) });

    // The 100 % copy still carries the zoom of the grown layout, and its transform enlarges
    // everything drawn after it, fonts and line widths included.
    vt::roll::paintFitted (g, fit, [&, l = vt::roll::unscaledLinkPanel (l)] (juce::Graphics& panel) {
        // Drawn at 100 % and grown by the interface scale.
        panel.addTransform (l.zoom.transform());
        const Colour accent (SkinManager::getInstance().getAccentColour());
        drawFrame (panel, l.panel);
        text (panel, "Veltrancio Link", l.title, semibold (15.0f), juce::Colours::white);
        text (panel, juce::String::fromUTF8 ("\xe2\x9c\x95"), l.close, semibold (14.0f), Colour (0xff64748b), juce::Justification::centred);
        drawOwnRow (panel, l, own, accent);
        if (others.empty())
            text (panel, "No other instances open.", l.aloneText, regular (12.0f), Colour (0xff94a3b8), juce::Justification::topLeft);
        else
            drawOtherRows (panel, *this, l, others, accent);
        // Drawn last, and under the panel's frame rather than in it.
        drawMessage (panel, l, linkStatusText, linkStatusAlpha);
    });
    // Repeated after each paint so that an open rename field follows the own row when the panel
    // moves, scrolls or changes scale.
    placeRenameEditor();
}

// Draws from the copies in `mergeNotes` taken when the drag began, so the preview does not depend
// on the source instance staying open.
void PianoRollEditor::paintMergeDragPreview (juce::Graphics& g)
{
    if (! mergeDragActive)
        return;
    const Colour c (mergeSourceColour);
    // Starts 12 right of the pointer and is centred on its height, as 30 is half of 60.
    const juce::Rectangle<float> box (mergePosition.x + 12.0f, mergePosition.y - 30.0f, 100.0f, 60.0f);
    g.setColour (Colour (0xdd0f172a));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (c.withAlpha (0.6f));
    g.drawRoundedRectangle (box, 6.0f, 1.5f);
    // Pointers into `mergeNotes`, valid just for this paint; the thumbnail takes pointers so that
    // no note has to be copied.
    std::vector<const NoteData*> notes;
    notes.reserve (mergeNotes.size());
    for (const auto& n : mergeNotes)
        notes.push_back (&n);
    // The thumbnail ends 42 below the top of the box, which leaves 4 before the caption at 46.
    vt::roll::drawNoteThumbnail (g, { box.getX() + 4.0f, box.getY() + 4.0f, 92.0f, 38.0f }, notes,
                                 { c.withAlpha (0.75f), 1.0f, 1.5f });
    text (g, "+ MERGE " + juce::String (static_cast<int> (mergeNotes.size())) + " notes",
          { box.getX(), box.getY() + 46.0f, 100.0f, 12.0f }, semibold (9.0f), juce::Colours::white.withAlpha (0.9f),
          juce::Justification::centred);
}
