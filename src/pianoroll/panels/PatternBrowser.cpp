/*
 * Painting and hit testing both take their geometry from patternBrowserLayout, so a press lands on
 * what was drawn. Search results are indices into the library's pattern list, cached against the
 * search text, the tag filter and the library's generation counter. The text field is made on the
 * first paint and feeds patternSearchText, which outlives it. Menu and prompt answers may arrive
 * after the list has changed, so they carry the pattern's file and look the pattern up again.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/SkinManager.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/panels/PatternBrowserLayout.h"
#include "pianoroll/panels/StampPanelStyle.h"

#include <algorithm>

// The Patterns page of the Stamp panel: a search box, tag chips, a two-column grid of
// pattern cards and the Open Folder and Rescan buttons; and each card's menu (rename, tags,
// delete).

namespace
{
using vt::roll::stampstyle::chip;
using vt::roll::stampstyle::hintText;
using vt::roll::stampstyle::lighten;
using vt::roll::stampstyle::mutedText;
using vt::roll::stampstyle::text;
using vt::roll::stampstyle::unselectedBorder;
using vt::roll::stampstyle::unselectedFill;
using Colour = juce::Colour;

using BrowserFonts = vt::roll::stampstyle::ScaledFonts;

// Chip widths are measured with the same 12-point fonts that paint the chips, semibold when bold
// is asked for, so the labels fit their boxes. The fonts are captured by value, so the measuring
// function does not depend on this call's parameter.
vt::roll::PatternBrowserLayout browserLayout (juce::Rectangle<float> area, const juce::String& tagFilter, int results, float scroll,
                                              BrowserFonts f)
{
    return vt::roll::layoutPatternBrowser (area, PatternLibrary::getInstance().allTags, tagFilter, results, scroll,
                                           [f] (const juce::String& t, bool bold) {
                                               return (bold ? f.semibold (12.0f) : f.regular (12.0f)).getStringWidthFloat (t);
                                           });
}

/** A line that may be longer than its box: shortened with an ellipsis where it does not fit. */
void fittedText (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, const juce::Font& font, Colour c,
                 juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (s, box, j, true);
}

void footerButton (juce::Graphics& g, const BrowserFonts& f, juce::Rectangle<float> r, const juce::String& label, bool hovered,
                   Colour accent)
{
    // The cast picks the 0 to 255 overload of withAlpha; a plain integer would be ambiguous
    // between that and the 0 to 1 float version. 0x2e is 46 of 255, about 18 percent.
    g.setColour (hovered ? accent.withAlpha (static_cast<juce::uint8> (0x2e)) : Colour (0xff1e293b));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (hovered ? accent : Colour (0xff475569));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    fittedText (g, label, r, f.semibold (11.0f), hovered ? lighten (accent, 0.7692308f) : Colour (0xffcbd5e1), juce::Justification::centred);
}
} // namespace

// Returns a reference to the cached indices into library.patterns. It is refilled in place when
// the text, tag or generation differs, so a caller must not hold it across a change to any of
// these.
const std::vector<int>& PianoRollEditor::currentPatternResults()
{
    const auto& library = PatternLibrary::getInstance();
    if (patternResultsGeneration != library.generation || patternResultsText != patternSearchText || patternResultsTag != patternTagFilter)
    {
        patternResults = library.search (patternSearchText, patternTagFilter);
        // The three keys are stored together with the results; leaving one out would make each
        // later call search again or let stale indices pass as current.
        patternResultsGeneration = library.generation;
        patternResultsText = patternSearchText;
        patternResultsTag = patternTagFilter;
    }
    return patternResults;
}

void PianoRollEditor::removePatternSearchEditor()
{
    if (patternSearchEditor == nullptr)
        return;
    // The typed text stays in patternSearchText, so the next paint builds a new field that shows
    // it again. The field's callbacks test for a null editor and do nothing in between.
    removeChildComponent (patternSearchEditor.get());
    patternSearchEditor.reset();
}

// Being const, it cannot refresh the cache: when the keys match it reads the cached size,
// otherwise it runs the search and keeps only the count.
int PianoRollEditor::patternResultCount() const
{
    const auto& library = PatternLibrary::getInstance();
    const bool cached = patternResultsGeneration == library.generation && patternResultsText == patternSearchText && patternResultsTag == patternTagFilter;
    return static_cast<int> (cached ? patternResults.size() : library.search (patternSearchText, patternTagFilter).size());
}

// Gives the depth at which the page's content ends when no card matches, or nothing when there are
// cards. The area starts at y 0, so the layout's bottom is already a distance from the top.
std::optional<float> PianoRollEditor::patternsPageContentEnd() const
{
    const int results = patternResultCount();
    if (results > 0)
        return std::nullopt; // the cards' list and its buttons reach the page's end
    // What shows without cards ends at the same depth below the area's top wherever the area is.
    const juce::Rectangle<float> anyArea (0.0f, 0.0f, vt::roll::stampPanelWidth - 36.0f, 1000.0f);
    return browserLayout (anyArea, patternTagFilter, results, 0.0f, { globalOptions().uiScaleFactor() }).contentBottom;
}

// The largest scroll is known only after a layout, so an excessive scroll needs a second pass:
// with a scroll of 300 and a maximum of 120, the page is laid out again at 120. The stored scroll
// is left alone here and corrected by the next paint.
vt::roll::PatternBrowserLayout PianoRollEditor::patternBrowserLayout() const
{
    const int results = patternResultCount();
    const auto area = stampPanelLayout().browser;
    const BrowserFonts f { globalOptions().uiScaleFactor() };
    const auto l = browserLayout (area, patternTagFilter, results, patternBrowserScroll, f);
    return patternBrowserScroll > l.maxScroll ? browserLayout (area, patternTagFilter, results, l.maxScroll, f) : l;
}

// The magnifier, text field, scroll bar and footer hint are placed from the area passed in, but
// chips, cards and buttons from patternBrowserLayout, which asks stampPanelLayout for its own. The
// caller must pass that same browser area for them to line up.
void PianoRollEditor::paintPatternBrowser (juce::Graphics& g, juce::Rectangle<float> area)
{
    auto& library = PatternLibrary::getInstance();
    const Colour accent (SkinManager::getInstance().getAccentColour());
    // Fetched before the layout so the cache is fresh and the layout's own count does not run the
    // search again.
    const auto& results = currentPatternResults();
    const auto l = patternBrowserLayout();
    const BrowserFonts f { globalOptions().uiScaleFactor() };
    // Stores the clamped value, so a list that has become shorter does not leave a hidden surplus
    // to scroll back through.
    patternBrowserScroll = std::min (patternBrowserScroll, l.maxScroll);
    const float x = area.getX(), y = area.getY(), w = area.getWidth();

    chip (g, l.search, Colour (0xff0a0e15), unselectedBorder, 0.5f);
    juce::Path glass;
    // A circle of radius 3.3 around (13.4, 11.4). The handle starts 2.3331 right and down of that
    // centre, which is 3.3 times 0.707, so it leaves from the rim at 45 degrees.
    glass.addEllipse (x + 13.4f - 3.3f, y + 11.4f - 3.3f, 6.6f, 6.6f);
    glass.startNewSubPath (x + 13.4f + 2.3331f, y + 11.4f + 2.3331f);
    glass.lineTo (x + 19.0f, y + 17.0f);
    g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x73)));
    g.strokePath (glass, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (patternSearchEditor == nullptr)
    {
        patternSearchEditor = std::make_unique<juce::TextEditor> ("stampSearch");
        auto& box = *patternSearchEditor;
        box.setMultiLine (false);
        box.setTextToShowWhenEmpty ("Search patterns...", hintText);
        box.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::TextEditor::textColourId, Colour (0xffe2e8f0));
        box.setColour (juce::CaretComponent::caretColourId, accent);
        box.setFont (f.regular (11.0f));
        // Restores text typed into an earlier field; false sends no change message, so this does
        // not count as an edit and the scroll position is kept.
        box.setText (patternSearchText, false);
        juce::Component::SafePointer<PianoRollEditor> safe (this);
        // The changed text no longer matches the cache key, so the repaint searches again. Scroll
        // returns to the top because the old offset belonged to another result list.
        box.onTextChange = [safe] {
            if (safe == nullptr || safe->patternSearchEditor == nullptr)
                return;
            safe->patternSearchText = safe->patternSearchEditor->getText();
            safe->patternBrowserScroll = 0.0f;
            safe->repaint();
        };
        box.onEscapeKey = [safe] {
            if (safe == nullptr || safe->patternSearchEditor == nullptr)
                return;
            safe->patternSearchText.clear();
            safe->patternSearchEditor->clear();
            safe->patternBrowserScroll = 0.0f;
            safe->repaint();
        };
        // Added without being shown; the setVisible call below decides that once the bounds are
        // known.
        addChildComponent (box);
    }
    // The field is a component of its own, over everything the roll paints: it hides while a
    // card or dialog drawn over the panel covers any of it, or while the page is scrolled so
    // that the panel does not show all of it, keeping what was typed.
    const auto searchBounds = juce::Rectangle<float> (x + 22.0f, y, w - 26.0f, 24.0f).toNearestInt();
    // The field begins 22 pixels in to keep clear of the magnifier, and ends 4 pixels before the
    // right edge.
    patternSearchEditor->setBounds (searchBounds);
    patternSearchEditor->setVisible (stampPanelBounds.contains (searchBounds.toFloat()) && ! coveredOver (RollLayer::stampPanel, searchBounds));

    for (const auto& c : l.chips)
    {
        // The chip with an empty tag is All, lit when no filter is set. Other chips compare
        // without regard to case.
        const bool all = c.tag.isEmpty();
        const bool on = all ? patternTagFilter.isEmpty() : c.tag.equalsIgnoreCase (patternTagFilter);
        if (on)
            chip (g, c.box, all ? accent.withAlpha (0.2f) : accent.withAlpha (static_cast<juce::uint8> (0x33)), accent, 1.0f);
        else
            chip (g, c.box, unselectedFill, unselectedBorder, 0.5f);
        text (g, all ? juce::String ("All") : c.tag, c.box, on ? f.semibold (12.0f) : f.regular (12.0f),
              on ? lighten (accent, 0.7692308f) : mutedText, juce::Justification::centred);
    }

    // Cleared first because an empty page returns before drawing the buttons, and the previous
    // paint's bounds would otherwise remain.
    openFolderButtonBounds = {};
    rescanButtonBounds = {};
    if (results.empty())
    {
        fittedText (g, "No patterns yet", l.emptyNote, f.regular (12.0f), Colour (0x9994a3b8), juce::Justification::centred);
        fittedText (g, "Select notes > Right Click > Save as Pattern", l.emptyHint, f.regular (10.0f), Colour (0x6694a3b8), juce::Justification::centred);
        return;
    }

    {
        // The clip lasts for this block only, keeping half-scrolled cards out of the chips and
        // footer, while the scroll bar and buttons below are drawn without it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.list.toNearestInt());
        for (size_t i = 0; i < results.size(); ++i)
        {
            // Relies on the layout holding a card for each result, in the same order; both come
            // from the same search.
            const auto card = l.cards[i];
            if (card.getBottom() < l.cardsTop || card.getY() > l.cardsTop + l.visibleHeight)
                continue;
            auto& pattern = library.patterns[static_cast<size_t> (results[i])];
            const bool chosen = results[i] == selectedPatternIndex;
            g.setColour (chosen ? accent.withAlpha (static_cast<juce::uint8> (0x1f)) : Colour (0xff0a0e15));
            g.fillRoundedRectangle (card, 3.0f);
            g.setColour (chosen ? accent.withAlpha (static_cast<juce::uint8> (0xb2)) : unselectedBorder.withAlpha (static_cast<juce::uint8> (0x66)));
            g.drawRoundedRectangle (card, 3.0f, chosen ? 1.5f : 0.5f);
            // Thumbnails are rendered only when their card comes into view, since cards outside
            // the list were skipped above. The picture fills rows 2 to 70 of the card, the name 74
            // to 94 and the tags 94 to 112.
            if (pattern.thumbnailDirty)
                pattern.renderThumbnail (static_cast<int> (l.cardWidth - 6.0f), 68, accent);
            if (pattern.thumbnail.isValid())
                g.drawImageAt (pattern.thumbnail, static_cast<int> (card.getX() + 3.0f), static_cast<int> (card.getY() + 2.0f));
            fittedText (g, pattern.name, { card.getX() + 6.0f, card.getY() + 74.0f, l.cardWidth - 12.0f, 20.0f }, f.semibold (14.0f),
                  chosen ? juce::Colours::white : juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xd9)));
            if (! pattern.tags.empty())
            {
                juce::StringArray tags;
                for (const auto& t : pattern.tags)
                    tags.add (t);
                fittedText (g, tags.joinIntoString (", "), { card.getX() + 6.0f, card.getY() + 94.0f, l.cardWidth - 12.0f, 18.0f }, f.regular (11.0f),
                      mutedText.withAlpha (static_cast<juce::uint8> (0xb2)));
            }
        }
    }
    if (l.contentHeight > l.visibleHeight)
    {
        const float V = l.visibleHeight, C = l.contentHeight;
        // The thumb's share of the track equals the visible share of the content, but is at least
        // 20 pixels. With 200 visible of 800 it is 50 high, and at scroll 300 of 600 it sits 75
        // down. The enclosing test keeps C - V above zero for the division.
        const float h = std::max (20.0f, V * V / C);
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x4c)));
        g.fillRoundedRectangle ({ x + w - 3.0f, l.cardsTop + (V - h) * patternBrowserScroll / (C - V), 3.0f, h }, 1.5f);
    }
    fittedText (g, "Right Click notes > Save as Pattern  |  Drop .vtkstamp files into folder", { x, area.getBottom() - 53.0f, w, 12.0f },
          f.regular (10.0f), Colour (0x8094a3b8), juce::Justification::centred);
    const juce::Point<float> mouse (stampMouseX, stampMouseY);
    openFolderButtonBounds = l.openFolder;
    rescanButtonBounds = l.rescan;
    footerButton (g, f, l.openFolder, "Open Folder", l.openFolder.contains (mouse), accent);
    footerButton (g, f, l.rescan, "Rescan", l.rescan.contains (mouse), accent);
}

// Returns true wherever the press falls, so a press on empty space in the page is consumed too.
// Areas are tried in order: search box, chips, cards, then buttons.
bool PianoRollEditor::pressPatternBrowser (const PointerEvent& e)
{
    auto& library = PatternLibrary::getInstance();
    const auto& results = currentPatternResults();
    const auto l = patternBrowserLayout();
    const auto p = e.position;
    if (l.search.contains (p))
    {
        // A hidden field gets no focus, but the press is still used up.
        if (patternSearchEditor != nullptr && patternSearchEditor->isShowing())
            patternSearchEditor->grabKeyboardFocus();
        return true;
    }
    for (const auto& c : l.chips)
        if (c.box.contains (p))
        {
            // Pressing the active chip again removes its filter, as does pressing All.
            patternTagFilter = c.tag.isEmpty() || c.tag.equalsIgnoreCase (patternTagFilter) ? juce::String() : c.tag;
            patternBrowserScroll = 0.0f;
            repaint();
            return true;
        }
    const float visibleBottom = l.cardsTop + l.visibleHeight;
    // Card boxes keep their full size when partly scrolled away, so the pointer must also be
    // inside the visible strip. Without that test, a press on the footer could choose a card lying
    // behind it.
    for (size_t i = 0; i < l.cards.size(); ++i)
        if (l.cards[i].contains (p) && p.y >= l.cardsTop && p.y < visibleBottom)
        {
            // A right press opens the menu and leaves the selection as it was.
            if (e.isRight())
                showPatternMenu (results[i], p);
            else
                selectedPatternIndex = results[i];
            repaint();
            return true;
        }
    // The buttons are painted only when there are results, so they react only then.
    if (! results.empty() && l.openFolder.contains (p))
    {
        const auto folder = PatternLibrary::getUserFolder();
        // Makes the folder if it does not exist yet, so there is something to reveal.
        folder.createDirectory();
        environment->revealFolder (folder);
        return true;
    }
    if (! results.empty() && l.rescan.contains (p))
    {
        library.reload();
        // The selection is an index into the list just reloaded and may now mean another pattern.
        selectedPatternIndex = -1;
        patternBrowserScroll = 0.0f;
        repaint();
    }
    return true;
}

void PianoRollEditor::showPatternMenu (int patternIndex, juce::Point<float> at)
{
    const auto& library = PatternLibrary::getInstance();
    if (! library.isValidIndex (patternIndex))
        return;
    const auto& pattern = library.patterns[static_cast<size_t> (patternIndex)];
    // Factory patterns still get the menu, with its three commands greyed out.
    const bool editable = ! pattern.isFactory;
    juce::PopupMenu menu;
    menu.addItem (1, "Rename...", editable);
    menu.addItem (2, "Edit Tags...", editable);
    menu.addSeparator();
    menu.addItem (3, "Delete", editable);
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    // Prompts answered later find their pattern by its file, not by a place in the list a
    // rescan may have changed.
    const auto file = pattern.file;
    // An id of 0 means the menu was dismissed. The answer may come after this editor is gone,
    // hence the safe pointer, and the file is captured by value because the pattern reference may
    // not last.
    environment->showMenu (*this, menu, at, [safe, file] (int id) {
        if (safe == nullptr || id == 0)
            return;
        const auto& patterns = PatternLibrary::getInstance().patterns;
        const auto it = std::find_if (patterns.begin(), patterns.end(), [&file] (const Pattern& p) { return p.file == file; });
        // A file no longer in the list becomes -1, which onPatternMenuResult treats as a missing
        // pattern.
        safe->onPatternMenuResult (id, it == patterns.end() ? -1 : static_cast<int> (it - patterns.begin()));
    });
}

namespace
{
/** The library's pattern read from this file, or null (a rescan or delete may have dropped it). */
Pattern* patternWithFile (const juce::File& file)
{
    // The pointer leads into the library's own vector and holds only until that list changes, so
    // callers look it up anew in each callback and use it at once.
    auto& patterns = PatternLibrary::getInstance().patterns;
    const auto it = std::find_if (patterns.begin(), patterns.end(), [&file] (const Pattern& p) { return p.file == file; });
    return it == patterns.end() ? nullptr : &*it;
}
} // namespace

// Carries out a menu choice: 1 renames, 2 edits tags, 3 deletes. The first two open a prompt and
// finish in its callback; deletion happens here, without a prompt.
void PianoRollEditor::onPatternMenuResult (int itemId, int patternIndex)
{
    auto& library = PatternLibrary::getInstance();
    if (! library.isValidIndex (patternIndex))
    {
        // For a pattern already gone, Delete only drops the selection; the other choices do
        // nothing.
        if (itemId == 3)
        {
            selectedPatternIndex = -1;
            repaint();
        }
        return;
    }
    const auto& pattern = library.patterns[static_cast<size_t> (patternIndex)];
    if (pattern.isFactory)
        return;
    // Copied because the prompts answer later and removePattern drops the entry, while the warning
    // still needs the path.
    const auto file = pattern.file;
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    const auto warnUnwritten = [safe] (const juce::File& f) {
        if (safe != nullptr)
            safe->environment->showWarning ("Patterns", "The pattern could not be written to\n" + f.getFullPathName());
    };
    if (itemId == 1)
    {
        promptForField ("Rename Pattern", "Enter a new name:", "name", "Name", pattern.name, [safe, file, warnUnwritten] (const juce::String& typed) {
            if (safe == nullptr)
                return;
            const auto name = typed.trim();
            // A name that is blank after trimming leaves the pattern unchanged, as does a pattern
            // that has left the list.
            if (auto* p = patternWithFile (file); p != nullptr && name.isNotEmpty())
            {
                p->name = name;
                if (! PatternLibrary::writePatternJson (*p))
                    warnUnwritten (file);
                // Outdates the cached results, so the next paint searches again with the new name.
                ++PatternLibrary::getInstance().generation;
            }
            safe->repaint();
        });
        return;
    }
    if (itemId == 2)
    {
        juce::StringArray tags;
        for (const auto& t : pattern.tags)
            tags.add (t);
        promptForField ("Edit Tags", "Enter tags (comma-separated):", "tags", "Tags", tags.joinIntoString (", "),
                        [safe, file, warnUnwritten] (const juce::String& typed) {
                            if (safe == nullptr)
                                return;
                            if (auto* p = patternWithFile (file))
                            {
                                // The typed list replaces the old tags entirely, which is why the
                                // prompt starts out filled with the current ones.
                                p->tags = vt::roll::parseTagList (typed);
                                if (! PatternLibrary::writePatternJson (*p))
                                    warnUnwritten (file);
                                // The chips are laid out from the library's tag list, so it must
                                // be rebuilt for new tags to gain a chip and unused ones to lose
                                // theirs.
                                PatternLibrary::getInstance().rebuildTagList();
                            }
                            safe->repaint();
                        });
        return;
    }
    if (itemId == 3)
    {
        if (! library.removePattern (patternIndex))
            warnUnwritten (file);
        // Removing an entry shifts the indices after it, so the selection is dropped rather than
        // left to point at a neighbour.
        selectedPatternIndex = -1;
        repaint();
    }
}
