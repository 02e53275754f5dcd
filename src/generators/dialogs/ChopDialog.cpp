/*
 * Builds the chop dialog's controls and turns their state into a list of slice times. The handlers
 * change a value and end in updatePreview, which recomputes sliceTimes and passes them to
 * onPreview. The mode decides the source: an even division from the slices slider, or the gates of
 * a rhythm, either picked from the list or kept from an earlier chop. The list holds the built-in
 * rhythms first and the user's after them, an order that reloading depends on. Children must be
 * set up before rhythms are loaded, and both before the controls are shown for the mode.
 */
#include "generators/dialogs/ChopDialog.h"

#include "generators/widgets/SegmentedRow.h"

#include <cmath>

ChopDialog::ChopDialog (const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), speedCanvas (lookIn.accent), gapCanvas (lookIn.accent2), velocityCanvas (lookIn.play), followButton (lookIn),
      saveButton (lookIn), bakeButton (lookIn), cancelButton (lookIn), scanButton (lookIn), openButton (lookIn),
      sliderLook (lookIn.accent)
{
    setUpChildren();
    loadRhythms();
    updateModeControls();
}

ChopDialog::~ChopDialog()
{
    // sliderLook is declared after the sliders and so is destroyed first; they must drop their
    // pointer to it here.
    for (auto* s : { &slicesSlider, &gapSlider, &rateSlider })
        s->setLookAndFeel (nullptr);
}

void ChopDialog::setUpChildren()
{
    const auto label = [this] (juce::Label& l, const juce::String& text, juce::Font f, juce::uint32 colour, bool right) {
        vt::frame::setUpLabel (*this, l, text, f, colour,
                               right ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
    };
    // The start value is set silently and differs from the real one (2 then 4 for slices), because
    // a slider sends nothing when its value stays the same. The notification is asynchronous, so
    // it arrives after the handlers further down have been assigned.
    const auto slider = [this] (juce::Slider& s, double lo, double hi, double step, double start, double value) {
        vt::frame::setUpSlider (*this, s, juce::Slider::LinearHorizontal, sliderLook, false);
        s.setRange (lo, hi, step);
        s.setValue (start, juce::dontSendNotification);
        s.setValue (value, juce::sendNotificationAsync);
    };
    slider (slicesSlider, 2, 256, 1, 2, 4);
    label (slicesLabel, "Slices", look.regular (15), 0xffffffff, false);
    label (slicesValueLabel, "4", look.regular (13), 0xff4ade80, true);
    slicesValueLabel.setEditable (true, true);
    slicesValueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff4ade80u));
    slicesValueLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293bu));
    slicesValueLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff4ade80u));
    label (speedLabel, "Speed", look.regular (13), look.accent, false);
    slider (gapSlider, 0, 99, 1, 0, 10);
    label (gapLabel, "Gap", look.regular (15), 0xffffffff, false);
    label (gapValueLabel, "10%", look.regular (13), 0xff4ade80, true);
    label (gapCurveLabel, "Gap Curve", look.regular (13), look.accent2, false);
    label (velocityLabel, "Velocity", look.regular (13), look.play, false);
    slider (rateSlider, 0.1, 8, 0.1, 0.1, 1);
    label (rateLabel, "Rate", look.semiBold (11), 0xff94a3b8, false);
    label (rateValueLabel, "1.0x", look.semiBold (11), 0xffffffff, true);
    // A double click opens this editor, a single click does not; the slices value opens on either.
    rateValueLabel.setEditable (false, true);

    // Playback reads the gap and velocity curves as straight lines; so do their canvases.
    gapCanvas.straightOnly = velocityCanvas.straightOnly = true;
    for (auto* c : { &speedCanvas, &gapCanvas, &velocityCanvas })
    {
        c->minValue = 0.0;
        c->maxValue = 1.0;
        // A flat line at the maximum, from position 0 to position 1.
        c->setPoints ({ PitchPoint (0, 1.0), PitchPoint (1, 1.0) });
        c->onChange = [this] { updatePreview(); };
        addAndMakeVisible (c);
    }
    for (auto* l : { &speedLabel, &gapLabel, &gapValueLabel, &gapCurveLabel, &velocityLabel })
        l->setVisible (true);
    gapSlider.setVisible (true);

    slicesSlider.onValueChange = [this] {
        slicesValueLabel.setText (juce::String (static_cast<int> (slicesSlider.getValue())), juce::dontSendNotification);
        updatePreview();
    };
    slicesValueLabel.onTextChange = [this] {
        const auto text = slicesValueLabel.getText().trim();
        const int v = text.getIntValue();
        // getIntValue reads leading digits and ignores the rest, so "12abc" would pass as 12
        // without the character test. An accepted number goes through the slider, whose handler
        // updates the label and the preview. That handler sets the label without notification, so
        // the two cannot call each other in a loop.
        if (text.containsOnly ("+-0123456789") && v >= 2 && v <= 256)
            slicesSlider.setValue (v, juce::sendNotificationSync);
    };
    // The gap plays no part in getRhythmSliceTimes; the call still repaints and runs onPreview.
    gapSlider.onValueChange = [this] {
        gapValueLabel.setText (juce::String (static_cast<int> (gapSlider.getValue())) + "%", juce::dontSendNotification);
        updatePreview();
    };
    rateSlider.onValueChange = [this] {
        rate = rateSlider.getValue();
        rateValueLabel.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
        updatePreview();
    };
    rateValueLabel.onTextChange = [this] {
        auto text = rateValueLabel.getText().trim();
        // Strips the unit and any space before it, so "2.5 x" becomes "2.5".
        while (text.endsWithChar ('x') || text.endsWithChar ('X') || text.endsWithChar (' '))
            text = text.dropLastCharacters (1);
        const double v = text.getDoubleValue();
        const bool numeric = text.containsAnyOf ("0123456789") && text.containsOnly ("0123456789.+-");
        const bool changed = numeric && v >= 0.1 && v <= 8.0;
        if (changed)
        {
            rate = v;
            // The slider snaps to steps of 0.1, so it is moved silently: a notification would run
            // its handler and replace a typed 1.25 in rate with the snapped value.
            rateSlider.setValue (v, juce::dontSendNotification);
        }
        // Runs for rejected text too, which puts the current rate back in the label.
        rateValueLabel.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
        if (changed)
            updatePreview();
    };

    const auto button = [this] (GlowButton& b, const char* text, juce::uint32 colour, int style) {
        vt::frame::setUpButton (*this, b, text, colour, style);
    };
    button (followButton, "Follow Curve", 0xff6366f1, 0);
    button (saveButton, "Save", 0xff22c55e, 1);
    button (bakeButton, "Bake", 0xfff59e0b, 3);
    button (cancelButton, "Cancel", 0xffef4444, 2);
    button (scanButton, "Scan", 0xff475569, 0);
    button (openButton, "Open", 0xff475569, 0);
    followButton.onClick = [this] {
        followCurve = ! followCurve;
        repaint();
        updatePreview();
    };
    // These may close and delete the dialog: each is the last step.
    saveButton.onClick = vt::frame::callOnClick (onApply);
    bakeButton.onClick = vt::frame::callOnClick (onBake);
    cancelButton.onClick = vt::frame::callOnClick (onCancel);
    // The selected index survives a rescan. If the list has become too short for it,
    // getWarpedRhythmGates returns no gates.
    scanButton.onClick = [this] {
        loadUserRhythms();
        rebuildRhythmList();
        updatePreview();
    };
    openButton.onClick = [] {
        const auto folder = getRhythmsFolder();
        folder.createDirectory();
        folder.revealToUser();
    };

    // Passing false leaves ownership with this dialog; listContent is a member and must not be
    // deleted by the viewport.
    listViewport.setViewedComponent (&listContent, false);
    listViewport.setScrollBarsShown (true, false);
    // Added hidden; updateModeControls shows it in rhythm mode.
    addChildComponent (listViewport);
}

void ChopDialog::loadRhythms()
{
    rhythms.clear();
    rhythmNames.clear();
    for (auto& r : vt::chop::builtInRhythms())
        addRhythm (r.name, std::move (r.rhythm));
    // Must be recorded before the user rhythms are appended, since loadUserRhythms cuts the list
    // back to this count.
    builtInRhythmCount = static_cast<int> (rhythms.size());
    loadUserRhythms();
    rebuildRhythmList();
}

void ChopDialog::addRhythm (const juce::String& name, ChopRhythm rhythm)
{
    rhythmNames.push_back (name);
    rhythms.push_back (std::move (rhythm));
}

void ChopDialog::loadUserRhythms()
{
    // Drops the user entries of an earlier load, so repeated scans do not pile up duplicates. With
    // 6 built-in and 2 user rhythms, both lists shrink to 6 before the folder is read again. Names
    // and rhythms share an index and must be cut together.
    rhythms.resize (static_cast<size_t> (builtInRhythmCount));
    rhythmNames.resize (static_cast<size_t> (builtInRhythmCount));
    for (auto& r : vt::chop::loadUserRhythms (getRhythmsFolder()))
        addRhythm (r.name, std::move (r.rhythm));
}

void ChopDialog::rebuildRhythmList()
{
    // Reusing the current position keeps the scroll offset, which a viewport stores as the
    // position of its content. The minimum size covers an empty list and a viewport that has no
    // width yet.
    listContent.setBounds (listContent.getX(), listContent.getY(), std::max (listViewport.getWidth() - 12, 100),
                           std::max (rhythmRowHeight() * static_cast<int> (rhythms.size()), 10));
    listContent.repaint();
}

std::vector<RhythmGate> ChopDialog::getWarpedRhythmGates() const
{
    // Kept gates are returned as they are: rate and the speed curve are not applied to them.
    if (mode == 1 && selectedRhythm < 0 && ! keptGates.empty())
        return keptGates;
    // A missing or stale selection gives an empty result instead of an index out of range.
    if (mode != 1 || selectedRhythm < 0 || selectedRhythm >= static_cast<int> (rhythms.size()))
        return {};
    return vt::chop::warpedRhythmGates (rhythms[static_cast<size_t> (selectedRhythm)], rate, speedCanvas.points);
}

std::vector<double> ChopDialog::getRhythmSliceTimes() const
{
    if (mode == 1)
        return vt::chop::rhythmSliceTimes (getWarpedRhythmGates());
    return vt::chop::evenSliceTimes (static_cast<int> (slicesSlider.getValue()), speedCanvas.points);
}

void ChopDialog::updatePreview()
{
    sliceTimes = getRhythmSliceTimes();
    repaint();
    // The callback may close and delete the dialog. Calling a copy keeps the function alive for
    // the whole call, and no member may be touched afterwards, so callers make updatePreview their
    // last step.
    if (auto cb = onPreview)
        cb (sliceTimes);
}

void ChopDialog::updateModeControls()
{
    const bool slices = mode == 0;
    for (juce::Component* c : { static_cast<juce::Component*> (&slicesSlider), static_cast<juce::Component*> (&slicesLabel),
                                static_cast<juce::Component*> (&slicesValueLabel) })
        c->setVisible (slices);
    for (juce::Component* c : { static_cast<juce::Component*> (&listViewport), static_cast<juce::Component*> (&scanButton),
                                static_cast<juce::Component*> (&openButton), static_cast<juce::Component*> (&rateSlider),
                                static_cast<juce::Component*> (&rateLabel), static_cast<juce::Component*> (&rateValueLabel) })
        c->setVisible (! slices);
    speedLabel.setVisible (true);
    speedCanvas.setVisible (true);
    // The row positions depend on the mode. This has to come before rebuildRhythmList, which takes
    // its width from the viewport that resized places.
    resized();
    if (! slices)
        rebuildRhythmList();
    repaint();
}

void ChopDialog::selectRhythm (int index)
{
    mode = 1;
    selectedRhythm = index;
    // Picking from the list ends the use of kept gates.
    keptGates.clear();
    updateModeControls();
    updatePreview();
}

void ChopDialog::keepRhythm (std::vector<RhythmGate> gates, double lengthBeats)
{
    keptGates = std::move (gates);
    keptRhythmLength = lengthBeats;
    // -1 marks the kept gates as the rhythm in use; without gates the choice falls back to the
    // first rhythm. Neither mode nor the preview changes here, and the kept gates only take effect
    // once mode is 1.
    selectedRhythm = keptGates.empty() ? 0 : -1;
}

double ChopDialog::rhythmLength() const
{
    if (mode == 1 && selectedRhythm < 0 && ! keptGates.empty())
        return keptRhythmLength;
    // Not limited to rhythm mode: in slices mode a valid selection still gives its own length, and
    // 4 is returned only when the index is outside the list.
    if (selectedRhythm >= 0 && selectedRhythm < static_cast<int> (rhythms.size()))
        return rhythms[static_cast<size_t> (selectedRhythm)].lengthBeats;
    return 4.0;
}
