/*
 * Runs the bar that binds parameters of the hosted instrument to automation slots. A source name
 * shows the controls and drives the layout; a processor supplies the slot names and stores the
 * mappings. Learning takes two clicks on one toggle: the first takes a snapshot and starts the
 * glow timer, the second asks which parameter changed and binds it to the target slot. Each change
 * of a mapping is followed by a refresh of the drop-down, since the names are copied into it.
 */
#include "instrument_panels/ParamMappingStrip.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"
#include "instrument_panels/MappingStripLayout.h"

using namespace vt::panels;

namespace
{
// Slots run from 0 to 127, while the drop-down's item ids run from 1 to 128, because JUCE uses id
// 0 for "nothing selected". Code that crosses between the two adds or subtracts 1.
constexpr int numSlots = 128;
}

// Passes a function rather than a number, so the scale can be read again later instead of being
// fixed at construction.
ParamMappingStrip::CappedPopupLookAndFeel::CappedPopupLookAndFeel()
    : vt::platform::ScaledMenuLook ([] { return GlobalSettings::getInstance().getUiScaleFactor(); })
{
}

ParamMappingStrip::ParamMappingStrip()
    : helpLook (neutralBevelColours()), clearLook (neutralBevelColours()), learnLook (neutralBevelColours()),
      guideLook (makeGreenBevelColours()), newSynthLook (makeRedBevelColours())
{
    setName ("ParamMappingStrip");
    const auto& skins = SkinManager::getInstance();
    const bool light = skins.isCurrentSkinLight();
    slotBox.setTextWhenNothingSelected ("Select Parameter");
    for (int i = 1; i <= numSlots; ++i)
        slotBox.addItem ("Param " + juce::String (i), i);
    slotBox.setSelectedId (1, juce::dontSendNotification);
    slotBox.setScrollWheelEnabled (true);
    slotBox.onChange = [this] { refreshSlotNames(); };
    slotBox.setLookAndFeel (&popupLook);
    slotBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (skins.getSurfaceColour()));
    slotBox.setColour (juce::ComboBox::textColourId, juce::Colour (light ? 0xff111111u : 0xfff1f5f9u));
    slotBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (skins.getRaisedSurfaceColour()));
    slotBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (light ? 0xff555555u : 0xffb0bec5u));

    clearButton.setButtonText (juce::String::fromUTF8 ("\xc3\x97"));
    // The button flips its state before onClick runs, so onLearnClicked sees the new state: on
    // means start, off means finish.
    learnButton.setClickingTogglesState (true);
    learnButton.onClick = [this] { onLearnClicked(); };
    clearButton.onClick = [this] { onClearClicked(); };
    // The callback is tested at the moment of the click, so it may be assigned after construction
    // or left empty.
    helpButton.onClick = [this] { if (onShowHelp) onShowHelp(); };
    guideButton.onClick = [this] { onGuideClicked(); };
    newSynthButton.onClick = [this] { if (onNewSynth) onNewSynth(); };

    // Each button has a look of its own, which lets Learn turn green and the guide change colour
    // without affecting the others.
    const std::pair<juce::TextButton*, BevelLF*> looks[] {
        { &learnButton, &learnLook }, { &clearButton, &clearLook }, { &helpButton, &helpLook }, { &guideButton, &guideLook }, { &newSynthButton, &newSynthLook }
    };
    for (const auto& [button, look] : looks)
        button->setLookAndFeel (look);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &slotBox, &learnButton, &clearButton, &helpButton })
        addAndMakeVisible (c);
    // These two start hidden and appear once setSynthInfo receives a name.
    addChildComponent (guideButton);
    addChildComponent (newSynthButton);
}

ParamMappingStrip::~ParamMappingStrip()
{
    stopTimer();
    // The looks are declared after the controls and are therefore destroyed before them; JUCE
    // requires that no component still uses a look when it goes.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &slotBox, &learnButton, &clearButton, &helpButton, &guideButton, &newSynthButton })
        c->setLookAndFeel (nullptr);
}

void ParamMappingStrip::setProcessor (VeltrancioAudioProcessor* p)
{
    // Only a raw pointer is kept, so the owner must pass null before the processor is destroyed.
    // With null the refresh below returns at once and the old slot names remain in the list.
    processor = p;
    if (processor == nullptr)
    {
        stopTimer();
        isLearning = false;
    }
    refreshSlotNames();
}

void ParamMappingStrip::setSynthInfo (const juce::String& name, const juce::String& guide, int style)
{
    synthName = name;
    guideText = guide;
    guideStyle = style;
    guideLook.setColours (guideBevelColours (style));
    const bool shown = name.isNotEmpty();
    for (juce::Component* c : std::initializer_list<juce::Component*> { &guideButton, &newSynthButton, &slotBox, &learnButton, &clearButton, &helpButton })
        c->setVisible (shown);
    // Called directly because the layout depends on the name's width, and a new name does not
    // change the strip's size, which is what normally triggers it.
    resized();
    repaint();
}

void ParamMappingStrip::refreshSlotNames()
{
    if (processor == nullptr)
        return;
    // Renaming the shown item would leave its old text in the box and no selection; keep
    // the selection on the same slot under its new name instead.
    const int shownId = slotBox.getSelectedId();
    for (int i = 1; i <= numSlots; ++i)
        if (const auto* slot = processor->getMappableParameter (i - 1))
        {
            const auto mapped = slot->getMappedName();
            // A mapped slot whose parameter has no name falls back to its number, so no entry
            // becomes blank.
            slotBox.changeItemText (i, slot->isMapped() && mapped.isNotEmpty() ? mapped : "Param " + juce::String (i));
        }
    if (shownId > 0)
        slotBox.setSelectedId (shownId, juce::dontSendNotification);
    slotBox.repaint();
}

// The selected slot wins even if it is already mapped, so learning replaces its binding: id 5
// gives slot 4. With nothing selected the first unmapped slot is taken, and slot 0 when there is
// none. The caller must have checked that the processor is not null.
int ParamMappingStrip::learnTargetSlot() const
{
    if (const int id = slotBox.getSelectedId(); id > 0)
        return id - 1;
    for (int slot = 0; slot < numSlots; ++slot)
        if (const auto* p = processor->getMappableParameter (slot); p != nullptr && ! p->isMapped())
            return slot;
    return 0;
}

void ParamMappingStrip::onLearnClicked()
{
    if (processor == nullptr)
        return;
    if (learnButton.getToggleState())
    {
        // The snapshot has to be taken before the user moves a control, since the second click
        // looks for what changed.
        processor->pluginHost.startLearnSnapshot();
        isLearning = true;
        learnButton.setButtonText ("Listening...");
        learnLook.setColours (makeGreenBevelColours());
        learnGlowPhase = 0.0f;
        // At 0.12 rad per 33 ms tick, one pulse of the glow takes about 1.7 seconds.
        startTimer (33);
        learnButton.repaint();
        return;
    }
    stopTimer();
    isLearning = false;
    juce::String name;
    const int index = processor->pluginHost.findChangedParameter (name);
    // A negative index changes no mapping, yet the button still returns to its idle look below.
    if (index >= 0)
    {
        const int target = learnTargetSlot();
        if (target >= 0 && target < numSlots)
        {
            processor->setParameterMapping (target, index, name);
            refreshSlotNames();
            // Shows the slot just bound, which matters when nothing was selected and
            // learnTargetSlot picked one.
            slotBox.setSelectedId (target + 1, juce::dontSendNotification);
        }
    }
    learnButton.setButtonText ("Learn");
    learnLook.setColours (neutralBevelColours());
    learnButton.repaint();
    // The glow lies outside the button's bounds, so repainting the button alone would leave its
    // last frame on the strip.
    repaint();
}

void ParamMappingStrip::onClearClicked()
{
    if (processor == nullptr)
        return;
    const int slot = slotBox.getSelectedId() - 1;
    // With nothing selected the id is 0 and slot becomes -1, which must not reach the processor.
    if (slot < 0 || slot >= numSlots)
        return;
    processor->clearParameterMapping (slot);
    refreshSlotNames();
}

void ParamMappingStrip::onGuideClicked()
{
    if (onShowGuide)
        onShowGuide (synthName, guideText.isEmpty() ? generalMpeTips() : guideText);
}

void ParamMappingStrip::timerCallback()
{
    learnGlowPhase = advanceGlowPhase (learnGlowPhase);
    // The strip itself paints the glow, so the strip is repainted rather than the button.
    repaint();
}

void ParamMappingStrip::resized()
{
    // Must measure with the same font that paint uses, or the guide button would no longer sit
    // just after the name.
    const auto l = layoutMappingStrip (getWidth(), getHeight(), synthName.isNotEmpty(), getSemiBoldFont (15.0f).getStringWidthFloat (synthName));
    newSynthButton.setBounds (l.newSynth);
    helpButton.setBounds (l.help);
    slotBox.setBounds (l.slots);
    learnButton.setBounds (l.learn);
    clearButton.setBounds (l.clear);
    guideButton.setBounds (l.guide);
}

void ParamMappingStrip::paint (juce::Graphics& g)
{
    const auto& skins = SkinManager::getInstance();
    g.fillAll (juce::Colour (skins.getShadowColour()));
    g.setColour (juce::Colour (skins.getRaisedSurfaceColour()));
    g.fillRect (0, 0, getWidth(), 1);
    const int b = getHeight() < 9 ? 0 : getHeight() - 8;
    if (synthName.isNotEmpty())
    {
        const auto font = getSemiBoldFont (15.0f);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        // The text box ends 4 px before the guide button: a name 100 px wide gets x 6 to 116, and
        // the guide starts at 120.
        g.drawText (synthName, juce::Rectangle<int> (6, 4, static_cast<int> (font.getStringWidthFloat (synthName) + 10.0f), b),
                    juce::Justification::centredLeft, true);
    }
    if (isLearning)
    {
        const auto [inner, outer] = learnGlowAlphas (learnGlowPhase);
        const auto r = learnButton.getBounds().toFloat();
        // The cast selects the overload of withAlpha that takes 0 to 255; the float overload
        // expects 0 to 1.
        g.setColour (juce::Colour (0xff22c55e).withAlpha (static_cast<juce::uint8> (inner)));
        // Drawn outside the button because child components paint over their parent and would hide
        // a ring within their bounds.
        g.drawRoundedRectangle (r.expanded (3.0f), 6.0f, 2.5f);
        g.setColour (juce::Colour (0xff22c55e).withAlpha (static_cast<juce::uint8> (outer)));
        g.drawRoundedRectangle (r.expanded (6.0f), 8.0f, 1.5f);
    }
}
