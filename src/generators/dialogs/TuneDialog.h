#pragma once

#include "model/NoteData.h"
#include "generators/Tuning.h"
#include "generators/TunePreview.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/DialogServices.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/ScaledComboBoxLookAndFeel.h"
#include "generators/widgets/ScrollingViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

/** "Tune Points": picks a tuning (category tabs over a list), a root or Auto
    and the reference pitch, previews how far each note moves, and imports
    Scala files as custom tunings. Apply and Cancel only call back. */
class TuneDialog : public GeneratorDialog
{
public:
    explicit TuneDialog (const GeneratorLook& look = currentGeneratorLook(), DialogServices services = {});
    ~TuneDialog() override;


    std::vector<Tuning> builtInTunings;
    std::vector<Tuning> customTunings;
    std::vector<Tuning> allTunings;
    juce::StringArray categories;
    int selectedCategory = 0;
    int selectedTuning = 0;
    std::vector<NoteData> notes;
    /** Points tuned alone (note id, point index): of these notes only these points. */
    std::set<std::pair<int, int>> pointsAlone;
    bool autoRoot = true;
    /** False for points: no Auto toggle, the root is the combo's. */
    bool offersAutoRoot = true;
    /** Hides the Auto toggle, so the preview shows the root Apply uses. */
    void withoutAutoRoot();
    double referenceHz = 440.0;
    float listScroll = 0.0f;
    static constexpr int rowHeight = 24;

    void setNotes (std::vector<NoteData>, std::set<std::pair<int, int>> pointsAlone = {});
    /** Shows `pitchClass` (0..11) in the root combo, without a change notification, and
        refreshes the preview. */
    void setRoot (int pitchClass);
    void rebuildLists();
    /** The tunings (indices into allTunings) of the selected category. */
    std::vector<int> categoryEntries() const;
    void updatePreview();
    void commitReference();
    /** The root the piano roll applies with when Auto is off (0..11). */
    int getRoot() const { return rootBox.getSelectedId() - 1; }
    const Tuning* getSelectedTuning() const;

    /** Reloads the custom tunings from their folder and rebuilds the lists. */
    void reloadCustomTunings();
    /** Opens the Scala import (file dialog, then import and select). */
    void importScala();
    /** Asks, then deletes the custom tuning allTunings[index] and its file. */
    void deleteTuning (int index);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Children and stored layout, public for the owner's tests.
    juce::Label rootLabel, refLabel;
    /** The root list draws at the dialog's scale, in the menu colours of the moment. */
    ScaledComboBoxLookAndFeel rootBoxLook { look.uiScale };
    juce::ComboBox rootBox;
    juce::TextEditor referenceField;
    ScrollingTextEditor previewEditor;
    GlowButton applyButton, cancelButton;
    std::vector<juce::Rectangle<int>> tabBounds;
    juce::Rectangle<int> listBounds, autoBounds, importBounds;
    int separator1 = -1, separator2 = -1;

    /** Row i of the visible list, in dialog pixels. */
    juce::Rectangle<int> rowBounds (int i) const;

private:
    void setUpChildren();
    void selectCategoryOf (int tuningIndex);
    bool selectedIsRootDependent() const;
    void afterImport (const juce::File&);
    void paintTabs (juce::Graphics&);
    void paintList (juce::Graphics&);
    void paintRootRow (juce::Graphics&);
    bool pressTab (juce::Point<int>);
    bool pressList (const juce::MouseEvent&);
    void relayout();

    DialogServices services;
    DialogServices::ChooserHolder chooserHolder;
    vt::tune::TuningLists lists;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneDialog)
};
