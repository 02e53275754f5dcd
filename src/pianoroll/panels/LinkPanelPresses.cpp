#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/LinkPanelLayout.h"

// Presses on the Link panel and the synth swap card, the merge drag, and the rename field.
// Rectangles come from the same layout functions the painters use. Other instances are
// named by registry id and looked up right before each action.

namespace
{
std::vector<InstanceSummary> otherInstances (VeltrancioAudioProcessor* self)
{
    auto all = InstanceRegistry::getInstance().getInstanceSummaries (self);
    std::erase_if (all, [] (const InstanceSummary& s) { return s.isSelf; });
    return all;
}

void toggle (std::set<InstanceId>& set, InstanceId id)
{
    if (set.erase (id) == 0)
        set.insert (id);
}
} // namespace

vt::roll::LinkPanelLayout PianoRollEditor::currentLinkPanelLayout (int otherCount) const
{
    return vt::roll::layoutLinkPanel (static_cast<float> (getWidth()), static_cast<float> (gridTop), otherCount,
                                      processor != nullptr && processor->notesLinkSource != nullptr,
                                      globalOptions().uiScaleFactor());
}

namespace vt::roll
{
CardFit linkPanelFit (const PianoRollEditor& roll, const LinkPanelLayout& l)
{
    // The notice under the panel is part of the card only while it shows: elsewhere nothing is
    // drawn there, and what lies under it answers.
    const bool notice = ! l.message.isEmpty() && roll.linkStatusAlpha > 0.0f && roll.linkStatusText.isNotEmpty();
    const auto card = (notice ? l.panel.getUnion (l.message) : l.panel).toNearestInt();
    return roll.fitPaintedCard (RollLayer::linkPanel, card, card.getBottom());
}

std::optional<CardFit> linkPanelCardFit (const PianoRollEditor& roll)
{
    if (! roll.linkPanelOpen || roll.processor == nullptr)
        return std::nullopt;
    return linkPanelFit (roll, roll.currentLinkPanelLayout (InstanceRegistry::getInstance().countOtherInstances (roll.processor)));
}

CardFit synthSwapFit (const PianoRollEditor& roll, const SynthSwapCardLayout& l)
{
    return roll.fitPaintedCard (RollLayer::synthSwapCard, l.card.toNearestInt(), static_cast<int> (l.cancel.getY() - 10.0f * l.zoom.scale));
}

std::optional<CardFit> synthSwapCardFit (const PianoRollEditor& roll)
{
    if (! roll.synthSwapOpen)
        return std::nullopt;
    return synthSwapFit (roll, roll.currentSynthSwapLayout());
}
} // namespace vt::roll

void PianoRollEditor::showLinkNotice (const juce::String& message)
{
    linkStatusText = message;
    linkStatusAlpha = 1.0f;
    startTimer (timerIntervalMs);
}

vt::roll::SynthSwapCardLayout PianoRollEditor::currentSynthSwapLayout() const
{
    return vt::roll::layoutSynthSwapCard (static_cast<float> (getWidth()), static_cast<float> (getHeight()), synthSwapRestore,
                                          globalOptions().uiScaleFactor());
}

bool PianoRollEditor::handleSynthSwapPress (juce::Point<float> shown)
{
    // A card drawn over this one takes the presses there.
    if (! synthSwapOpen || processor == nullptr || coveredAt (RollLayer::synthSwapCard, shown))
        return false;
    const auto l = currentSynthSwapLayout();
    // Off the card is where neither button is: it closes the card, as Cancel does.
    const auto onCard = vt::roll::synthSwapFit (*this, l).toNatural (shown);
    const auto p = onCard.value_or (juce::Point<float> (-1.0e6f, -1.0e6f));
    if (l.confirm.contains (p))
    {
        if (onCloseHostedEditor)
            onCloseHostedEditor();
        if (synthSwapRestore)
            processor->unlinkSynth();
        else if (auto* target = InstanceRegistry::getInstance().findInstance (synthSwapTarget))
        {
            processor->linkSynthFrom (target);
            if (processor->linkedBack.exchange (false))
                showLinkNotice (synthSwapSourceName + " is already using your synth");
        }
    }
    else if (! l.cancel.contains (p) && l.card.contains (p))
        return true; // inside the card but on no button
    synthSwapOpen = false;
    synthSwapTarget = 0;
    repaint();
    return true;
}

void PianoRollEditor::openSynthSwap (InstanceId target)
{
    auto& registry = InstanceRegistry::getInstance();
    auto* other = registry.findInstance (target);
    if (other == nullptr)
        return;
    synthSwapOpen = true;
    synthSwapTarget = target;
    synthSwapRestore = processor->synthLinkSource == other;
    synthSwapSourceName = registry.getInstanceName (other);
    repaint();
}

void PianoRollEditor::pressLinkMidi (InstanceId target)
{
    auto& registry = InstanceRegistry::getInstance();
    if (auto* other = registry.findInstance (target))
    {
        if (processor->notesLinkSource == other)
            processor->unlinkNotes();
        else
        {
            processor->linkNotesFrom (other);
            if (processor->linkedBack.exchange (false))
                showLinkNotice (registry.getInstanceName (other) + " is already using your MIDI");
        }
    }
    syncFromStore();
    repaint();
}

bool PianoRollEditor::handleLinkPanelPress (juce::Point<float> shown)
{
    // A card drawn over the panel takes the presses there.
    if (! linkPanelOpen || processor == nullptr || coveredAt (RollLayer::linkPanel, shown))
        return false;
    const auto others = otherInstances (processor);
    const auto l = currentLinkPanelLayout (static_cast<int> (others.size()));
    const auto onPanel = vt::roll::linkPanelFit (*this, l).toNatural (shown);
    if (! onPanel.has_value() || ! l.panel.contains (*onPanel))
        return false;
    const auto p = *onPanel;
    if (l.close.contains (p))
    {
        linkPanelOpen = false;
        repaint();
        return true;
    }
    for (size_t k = 0; k < l.rows.size(); ++k)
    {
        if (l.rows[k].midi.contains (p))
        {
            pressLinkMidi (others[k].id);
            return true;
        }
        if (l.rows[k].synth.contains (p))
        {
            openSynthSwap (others[k].id);
            return true;
        }
    }
    if (l.ownEye.contains (p))
    {
        toggle (hiddenLinkInstances, InstanceRegistry::getInstance().getInstanceId (processor));
        repaint();
        return true;
    }
    for (size_t k = 0; k < l.rows.size(); ++k)
    {
        if (l.rows[k].preview.contains (p))
        {
            startMergeDrag (others[k], shown);
            return true;
        }
        if (l.rows[k].hideArea.contains (p))
        {
            toggle (hiddenLinkInstances, others[k].id);
            repaint();
            return true;
        }
    }
    return true;
}

void PianoRollEditor::startMergeDrag (const InstanceSummary& source, juce::Point<float> p)
{
    // Notes are picked by the instance's identity: another instance of the same name keeps its own.
    mergeNotes.clear();
    for (auto& n : InstanceRegistry::getInstance().getOtherInstancesNotes (processor))
        if (n.sourceId == source.id)
            mergeNotes.push_back (std::move (n.note));
    mergeDragActive = true;
    mergePanelOpen = true;
    mergeSource = source.id;
    mergeSourceName = source.name;
    mergeSourceColour = source.colour;
    mergePosition = p;
    linkPanelOpen = false;
    repaint();
}

bool PianoRollEditor::dragMerge (juce::Point<float> p)
{
    if (! mergeDragActive)
        return false;
    mergePosition = p;
    repaint();
    return true;
}

bool PianoRollEditor::releaseMerge (juce::Point<float> p)
{
    if (! mergeDragActive)
        return false;
    mergeDragActive = false;
    mergePanelOpen = false;
    // A source that closed during the drag merges nothing.
    const bool sourceOpen = InstanceRegistry::getInstance().findInstance (mergeSource) != nullptr;
    if (sourceOpen && getGridBounds().contains (p) && ! mergeNotes.empty())
        mergeNotesFromInstance (mergeNotes);
    mergeNotes.clear();
    mergeSource = 0;
    repaint();
    return true;
}

void PianoRollEditor::mergeNotesFromInstance (const std::vector<NoteData>& notesToMerge)
{
    if (notesToMerge.empty())
        return;
    // One undo step and one store call, however many notes: the audio thread never plays
    // half a merge. Start beats and pitches stay as they were in the other instance.
    sketchStore->pushUndoSnapshot();
    auto copies = notesToMerge;
    sketchStore->addNotes ({}, copies);
    syncFromStore();
    repaint();
}

bool PianoRollEditor::handleLinkPanelDoubleClick (juce::Point<float> p)
{
    if (! linkPanelOpen || processor == nullptr || coveredAt (RollLayer::linkPanel, p))
        return false;
    const auto l = currentLinkPanelLayout (InstanceRegistry::getInstance().countOtherInstances (processor));
    const auto onPanel = vt::roll::linkPanelFit (*this, l).toNatural (p);
    if (! onPanel.has_value() || ! l.ownRow.contains (*onPanel))
        return false;
    showInstanceRenameEditor();
    return true;
}

void PianoRollEditor::showInstanceRenameEditor()
{
    if (renameEditor != nullptr || processor == nullptr)
        return;
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    auto editor = std::make_unique<juce::TextEditor> ("linkRename");
    editor->setInputRestrictions (32);
    editor->setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 12.0f * globalOptions().uiScaleFactor()));
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xfff1f5f9));
    editor->setColour (juce::TextEditor::outlineColourId, accent);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3b82f6));
    editor->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    editor->setText (InstanceRegistry::getInstance().getInstanceName (processor), false);
    editor->selectAll();
    editor->onReturnKey = [this] { commitInstanceRename (true); };
    editor->onFocusLost = [this] { commitInstanceRename (true); };
    editor->onEscapeKey = [this] { commitInstanceRename (false); };
    addAndMakeVisible (*editor);
    renameEditor = std::move (editor);
    placeRenameEditor();
    if (isShowing() && renameEditor->isVisible())
        renameEditor->grabKeyboardFocus();
}

void PianoRollEditor::placeRenameEditor()
{
    if (renameEditor == nullptr || processor == nullptr)
        return;
    // Over the name in the own row, where the row is shown; hidden while the row is scrolled away
    // or a card or dialog drawn over the panel covers it.
    const auto l = currentLinkPanelLayout (InstanceRegistry::getInstance().countOtherInstances (processor));
    const auto row = l.zoom.unscaled (l.ownRow);
    const float w = std::max (std::max (row.getWidth() - 28.0f, 0.0f) - 30.0f, 0.0f);
    const auto field = l.zoom.grown ({ row.getX() + 28.0f, row.getY() + 4.0f, w, 20.0f });
    const auto bounds = vt::roll::linkPanelFit (*this, l).fieldBounds (field);
    if (bounds.has_value())
        renameEditor->setBounds (*bounds);
    renameEditor->setVisible (bounds.has_value() && ! coveredOver (RollLayer::linkPanel, *bounds));
}

void PianoRollEditor::commitInstanceRename (bool commit)
{
    if (renameEditor == nullptr)
        return;
    // Taken out first: removing a focused field reports a focus loss that lands here again.
    closedRenameEditor = std::move (renameEditor);
    if (commit && processor != nullptr)
    {
        auto name = closedRenameEditor->getText().trim().substring (0, 32);
        if (name.isEmpty())
            name = "Veltrancio";
        InstanceRegistry::getInstance().setInstanceName (processor, name);
        processor->instanceName = name;
    }
    removeChildComponent (closedRenameEditor.get());
    repaint();
}
