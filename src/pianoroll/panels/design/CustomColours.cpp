/*
 * Edits one colour slot of the Custom skin and keeps the roll's hue, saturation and brightness in
 * step with typed or picked colours. The hex entry and the eyedropper both end the same way:
 * takeHsb stores the colour for the bars, then writeCustomSlotColour puts it in the skin and
 * repaints. The roll holds all the state: the chosen slot, the three values, the entry and the
 * eyedropper flag. A slot must be chosen first, since a negative one turns writing into a no-op.
 */
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/DesignPanel.h"

// The Custom skin's colour editor: one slot at a time, by hue, saturation and brightness, by
// hexadecimal text or by a colour taken from the roll's own picture.

namespace vt::roll
{
namespace
{
// Alpha has no place in these three values. After "80FF0000" the slot holds the half-transparent
// red, while the roll holds hue 0, saturation 1 and brightness 1.
void takeHsb (PianoRollEditor& roll, juce::Colour c)
{
    roll.customHue = c.getHue();
    roll.customSaturation = c.getSaturation();
    roll.customBrightness = c.getBrightness();
}

void repaintAll (PianoRollEditor& roll)
{
    roll.repaint();
    // The skin is shared, so the window around the roll is repainted as well; a roll that is
    // itself the top level has already been marked.
    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}
} // namespace

std::optional<std::uint32_t> parseHexColour (const juce::String& text)
{
    const auto digits = text.trim().removeCharacters ("#");
    if (digits.length() != 6 && digits.length() != 8)
        return std::nullopt;
    // getHexValue64 skips characters that are not hex digits, so without this test a text such as
    // "12x456" would yield a colour instead of being refused.
    if (! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    const auto value = static_cast<std::uint32_t> (digits.getHexValue64());
    // Six digits carry no alpha and get an opaque one: "0d1117" becomes 0xff0d1117. Eight digits
    // are taken as they stand.
    return digits.length() == 6 ? (0xff000000u | value) : value;
}

void writeCustomSlotColour (PianoRollEditor& roll, std::uint32_t argb)
{
    const int slot = roll.customColourSlot;
    if (slot < 0 || slot >= SkinManager::numColourSlots)
        return;
    auto& skins = SkinManager::getInstance();
    if (skins.getCurrentIndex() != skins.getCustomIndex())
    {
        // Copy before switching: the Custom skin takes over the look in use, so only the edited
        // slot changes on screen. After setCurrentIndex the current index would already be the
        // custom one.
        skins.copySkinToCustom (skins.getCurrentIndex());
        skins.setCurrentIndex (skins.getCustomIndex());
    }
    skins.setCustomColour (slot, argb);
    // Slot 6 is the playhead, whose colour the roll also keeps in a field of its own.
    if (slot == 6)
        roll.playheadColour = argb;
    repaintAll (roll);
}

void showDesignHexEditor (PianoRollEditor& roll)
{
    if (roll.hexEditor != nullptr || roll.customColourSlot < 0)
        return;
    auto editor = std::make_unique<juce::TextEditor> ("designHex");
    editor->setMultiLine (false);
    // Nine characters are enough for '#' and eight digits; the length and form are judged only on
    // commit.
    editor->setInputRestrictions (9, "#0123456789abcdefABCDEF");
    editor->setFont (getRegularFont (11.0f));
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xfff1f5f9));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff60a5fa));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff60a5fa));
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3b82f6));
    editor->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    const auto colour = juce::Colour::fromHSV (roll.customHue, roll.customSaturation, roll.customBrightness, 1.0f);
    editor->setText ("#" + colour.toDisplayString (false), false);
    editor->selectAll();
    // Return and Escape arrive inside the entry's own key handler: deleting the entry there
    // would pull the object out from under the running call, so the close is posted.
    const auto post = [safeRoll = juce::Component::SafePointer<PianoRollEditor> (&roll),
                       safeEditor = juce::Component::SafePointer<juce::TextEditor> (editor.get())] (bool apply) {
        // The posted call may run after the entry has closed by another way, or after a new one
        // has opened. Comparing the pointers makes such a late call do nothing.
        juce::MessageManager::callAsync ([safeRoll, safeEditor, apply] {
            if (safeRoll != nullptr && safeEditor != nullptr && safeRoll->hexEditor.get() == safeEditor.getComponent())
                commitDesignHexEditor (*safeRoll, apply);
        });
    };
    editor->onReturnKey = [post] { post (true); };
    editor->onEscapeKey = [post] { post (false); };
    const auto field = designLayoutFor (roll).hexField;
    editor->setBounds (field.toNearestInt());
    roll.addAndMakeVisible (*editor);
    roll.hexEditor = std::move (editor);
    if (roll.isShowing())
        roll.hexEditor->grabKeyboardFocus();
}

void commitDesignHexEditor (PianoRollEditor& roll, bool apply)
{
    if (roll.hexEditor == nullptr)
        return;
    // Text that does not parse leaves the slot and the three values as they were; the entry closes
    // all the same.
    if (apply)
        if (const auto c = parseHexColour (roll.hexEditor->getText()))
        {
            takeHsb (roll, juce::Colour (*c));
            writeCustomSlotColour (roll, *c);
        }
    // The roll's pointer is emptied before the child is removed, so code that runs during the
    // removal, such as a focus change, already finds no open entry.
    auto gone = std::move (roll.hexEditor);
    roll.removeChildComponent (gone.get());
    gone.reset();
    roll.repaint();
}

void pickWithEyedropper (PianoRollEditor& roll, juce::Point<float> p)
{
    // Disarmed before the picture is taken, so the snapshot shows the dropper button at rest and a
    // failed picture cannot leave it armed.
    roll.eyedropperActive = false;
    const auto picture = roll.eyedropperSnapshot ? roll.eyedropperSnapshot (roll)
                                                 : roll.createComponentSnapshot (roll.getLocalBounds(), true, 1.0f);
    if (picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0)
    {
        // At scale 1 one pixel is one roll unit, so the position serves as the pixel index once
        // clamped: x = 800 in a picture 800 wide reads column 799.
        const int x = juce::jlimit (0, picture.getWidth() - 1, static_cast<int> (p.x));
        const int y = juce::jlimit (0, picture.getHeight() - 1, static_cast<int> (p.y));
        const auto c = picture.getPixelAt (x, y);
        takeHsb (roll, c);
        writeCustomSlotColour (roll, c.getARGB());
    }
    roll.setMouseCursor (juce::MouseCursor::NormalCursor);
    roll.repaint();
}
} // namespace vt::roll
