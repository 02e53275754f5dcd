/*
 * Holds the state behind the tuning picker and reacts when it changes. Built-in and custom tunings
 * are joined into allTunings, and the category entries and selectedTuning are indices into it, so
 * whatever rebuilds the lists must choose the selection again. A change of tuning, notes, root or
 * reference ends in updatePreview, which turns the whole state into text. Import and delete wait
 * for an answer from the services, so their callbacks check that the dialog still exists before
 * touching it.
 */
#include "generators/dialogs/TuneDialog.h"

#include "generators/BuiltInTunings.h"
#include "generators/PitchNames.h"
#include "generators/TuningFiles.h"
#include "generators/TuningRoots.h"

TuneDialog::TuneDialog (const GeneratorLook& lookIn, DialogServices servicesIn)
    : GeneratorDialog (lookIn), applyButton (lookIn), cancelButton (lookIn), services (std::move (servicesIn)),
      chooserHolder (std::make_shared<std::unique_ptr<vt::platform::FileChooserWindow>>())
{
    services.fillInNative (chooserHolder);

    // Both lists must be loaded before rebuildLists joins them, and selectCategoryOf needs the
    // categories that rebuildLists makes.
    builtInTunings = getBuiltInTunings();
    customTunings = loadCustomTunings();
    rebuildLists();
    // Open where the selected tuning is listed, with its row lit.
    selectCategoryOf (selectedTuning);
    autoRoot = true;
    setUpChildren();
}

TuneDialog::~TuneDialog()
{
    // JUCE expects a LookAndFeel to be detached from its components before it is destroyed.
    rootBox.setLookAndFeel (nullptr);
    // Empties the unique_ptr inside the shared holder, so the chooser window goes with the dialog
    // even while another copy of the holder is alive.
    chooserHolder->reset();
}

void TuneDialog::setUpChildren()
{
    for (auto* l : { &rootLabel, &refLabel })
    {
        l->setFont (look.regular (13));
        l->setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1u));
        addAndMakeVisible (l);
    }
    rootLabel.setText ("Root", juce::dontSendNotification);
    refLabel.setText ("Ref:", juce::dontSendNotification);

    // JUCE keeps combo id 0 for "nothing selected", so pitch class n has id n + 1: class 9 is id
    // 10, and getRoot subtracts the 1 again.
    for (int i = 0; i < 12; ++i)
        rootBox.addItem (pitchClassName (i), i + 1);
    vt::platform::copyMenuColours (juce::LookAndFeel::getDefaultLookAndFeel(), rootBoxLook);
    rootBox.setLookAndFeel (&rootBoxLook);
    rootBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1e293bu));
    rootBox.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    rootBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff475569u));
    rootBox.onChange = [this] { updatePreview(); };
    // The notification is posted rather than sent, so onChange runs after the constructor has
    // finished setting up the children it draws into.
    rootBox.setSelectedId (1, juce::sendNotificationAsync);
    addAndMakeVisible (rootBox);

    referenceField.setFont (look.regular (13)); // before the text: it is drawn in the font it was given in
    referenceField.setText ("440.0", false);
    referenceField.setJustification (juce::Justification::centred);
    referenceField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293bu));
    referenceField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    referenceField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff475569u));
    referenceField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (look.accent));
    referenceField.setInputRestrictions (6, "0123456789.");
    // Giving away the focus also brings the onFocusLost handler, so the commit repeats on the text
    // it has just rewritten.
    referenceField.onReturnKey = [this] {
        commitReference();
        referenceField.giveAwayKeyboardFocus();
    };
    referenceField.onFocusLost = [this] { commitReference(); };
    addAndMakeVisible (referenceField);

    previewEditor.setMultiLine (true, true);
    previewEditor.setReadOnly (true);
    previewEditor.setFont (look.regular (12));
    previewEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117u));
    previewEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0u));
    previewEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155u));
    addAndMakeVisible (previewEditor);

    vt::frame::setUpApplyCancel (*this, applyButton, cancelButton, onApply, onCancel);
    applyButton.setText ("Apply Tuning");
    applyButton.setColour (look.accent);
}

// Custom tunings go behind the built-in ones, so a built-in index survives a reload while a custom
// one may not. The selection returns to the first tuning; selectedCategory is left alone, and the
// caller must bring it into line with the new categories.
void TuneDialog::rebuildLists()
{
    allTunings = builtInTunings;
    allTunings.insert (allTunings.end(), customTunings.begin(), customTunings.end());
    lists = vt::tune::buildLists (allTunings);
    categories = lists.categories;
    if (! allTunings.empty())
        selectedTuning = 0;
}

// An index outside the lists gives an empty result, so callers can ask before any category exists.
std::vector<int> TuneDialog::categoryEntries() const
{
    if (selectedCategory < 0 || selectedCategory >= static_cast<int> (lists.entries.size()))
        return {};
    return lists.entries[static_cast<size_t> (selectedCategory)];
}

// An index out of range or a category without a tab leaves the current tab selected.
void TuneDialog::selectCategoryOf (int tuningIndex)
{
    if (tuningIndex < 0 || tuningIndex >= static_cast<int> (allTunings.size()))
        return;
    const int c = categories.indexOf (allTunings[static_cast<size_t> (tuningIndex)].category);
    if (c >= 0)
        selectedCategory = c;
}

// The pointer leads into allTunings and goes stale at the next rebuildLists, so it must not be
// kept. It is null when the selection is out of range.
const Tuning* TuneDialog::getSelectedTuning() const
{
    if (selectedTuning < 0 || selectedTuning >= static_cast<int> (allTunings.size()))
        return nullptr;
    return &allTunings[static_cast<size_t> (selectedTuning)];
}

bool TuneDialog::selectedIsRootDependent() const
{
    const auto* t = getSelectedTuning();
    return t != nullptr && t->rootDependent;
}

void TuneDialog::withoutAutoRoot()
{
    offersAutoRoot = false;
    autoRoot = false;
    relayout();
    updatePreview();
}

// Sorts the notes by nn, keeping the given order among equals, and proposes the lowest note's
// pitch class as root. The combo changes silently, so the preview is built once, by the call at
// the end.
void TuneDialog::setNotes (std::vector<NoteData> n, std::set<std::pair<int, int>> alone)
{
    notes = std::move (n);
    pointsAlone = std::move (alone);
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    rootBox.setSelectedId (lowestPitchClass (notes) + 1, juce::dontSendNotification);
    updatePreview();
}

void TuneDialog::setRoot (int pitchClass)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 11, and so id 12.
    rootBox.setSelectedId (((pitchClass % 12) + 12) % 12 + 1, juce::dontSendNotification);
    updatePreview();
}

void TuneDialog::updatePreview()
{
    const auto* t = getSelectedTuning();
    if (t == nullptr)
        return;
    previewEditor.setText (vt::tune::previewText (*t, notes, pointsAlone, autoRoot, getRoot(), referenceHz), false);
}

// The field is rewritten from the accepted value with one decimal, so it shows what the preview
// works with whatever was typed.
void TuneDialog::commitReference()
{
    referenceHz = vt::tune::clampReference (referenceField.getText());
    referenceField.setText (juce::String (referenceHz, 1), false);
    updatePreview();
    repaint();
}

void TuneDialog::reloadCustomTunings()
{
    customTunings = loadCustomTunings();
    rebuildLists();
}

void TuneDialog::importScala()
{
    // The file is chosen later, and the dialog may be closed by then; the SafePointer turns null
    // in that case.
    juce::Component::SafePointer<TuneDialog> self (this);
    services.chooseFile ({ "Import Scala Tuning File", "*.scl", false, {} }, [self] (const juce::File& chosen) {
        if (self != nullptr)
            self->afterImport (chosen);
    });
}

void TuneDialog::afterImport (const juce::File& chosen)
{
    const auto result = saveImportedTuning (chosen);
    // The status "nothing" ends the import silently; only "failed" brings a warning.
    if (result.status == TuningImportResult::Status::nothing)
        return;
    if (result.status == TuningImportResult::Status::failed)
    {
        services.warn ("Import Scala Tuning File", result.message);
        return;
    }
    reloadCustomTunings();
    // The reload has reset the selection, so both indices are looked up afresh. indexOf gives -1
    // for a missing category, which becomes the first tab; the new tuning is recognised by its
    // file path, as its place in the joined list is not known.
    selectedCategory = std::max (0, categories.indexOf ("Custom"));
    for (size_t i = 0; i < allTunings.size(); ++i)
        if (allTunings[i].filePath == result.tuning.filePath)
            selectedTuning = static_cast<int> (i);
    listScroll = 0.0f;
    updatePreview();
    relayout();
}

void TuneDialog::deleteTuning (int index)
{
    if (index < 0 || index >= static_cast<int> (allTunings.size()) || allTunings[static_cast<size_t> (index)].builtIn)
        return;
    // A copy, because the lists may be rebuilt before the answer comes, and the index or a
    // reference would then mean another tuning.
    const auto victim = allTunings[static_cast<size_t> (index)];
    juce::Component::SafePointer<TuneDialog> self (this);
    services.confirm ("Delete Tuning", "Delete the tuning \"" + victim.name + "\"?\n" + victim.filePath,
                      [self, victim] (bool ok) {
                          if (! ok || self == nullptr)
                              return;
                          if (! vt::tuning::deleteFileOf (victim))
                              self->services.warn ("Delete Tuning", "Failed to delete:\n" + victim.filePath);
                          // Runs after a failed delete too, so the list shows what the folder
                          // really holds.
                          self->reloadCustomTunings();
                          const int custom = self->categories.indexOf ("Custom");
                          if (custom >= 0)
                              self->selectedCategory = custom;
                          // A category that vanished leaves the index on its neighbour.
                          self->selectedCategory = std::clamp (self->selectedCategory, 0, std::max (0, self->categories.size() - 1));
                          const auto entries = self->categoryEntries();
                          self->selectedTuning = entries.empty() ? 0 : entries.front();
                          self->listScroll = 0.0f;
                          self->updatePreview();
                          self->relayout();
                      });
}

// Calls resized directly because the size has not changed and JUCE would not call it. The root row
// depends on the selected tuning and on Auto, so it must be placed again when either changes.
void TuneDialog::relayout()
{
    resized();
    repaint();
}
