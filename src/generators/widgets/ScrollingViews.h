#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/* Scrolling views in a dialog
   ---------------------------
   The wheel over a list or a text that scrolls moves it while it can move that way. Once it
   can move no further, the wheel goes on to the dialog's parent when the dialog is shown
   scrolled (vt::frame::wheelScrollsDialog), so the dialog scrolls; a dialog that fits keeps it,
   as the list simply ends there. A view with nothing to scroll passes the wheel on as any part
   of the dialog does. */

/** A viewport for a list in a dialog; its scroll bar treats the wheel as the list does. */
class ListViewport : public juce::Viewport
{
public:
    ListViewport();

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Moves a scrolling view by the wheel where it can move that way, and says whether the
        view took the wheel: true when it moved, and at its end in a dialog that fits; false
        when the wheel is the parent's (at its end in a dialog shown scrolled, or with nothing
        to scroll). */
    static bool viewTakesWheel (juce::Viewport&, const juce::MouseEvent&, const juce::MouseWheelDetails&);

private:
    juce::ScrollBar* createScrollBarComponent (bool isVertical) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListViewport)
};

/** A text field of several lines in a dialog: the wheel over its text, or over its scroll bar,
    scrolls it as a list. */
class ScrollingTextEditor : public juce::TextEditor
{
public:
    ScrollingTextEditor();
    ~ScrollingTextEditor() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    /** Watches the editor's own scroll bar, which keeps every wheel turn: one that moved nothing
        goes on to the dialog. The bar's position is noted as the pointer reaches it and after
        every turn, so a turn that moved nothing is known. */
    class BarWheel final : public juce::MouseListener
    {
    public:
        explicit BarWheel (ScrollingTextEditor& e) : editor (e) {}
        void mouseEnter (const juce::MouseEvent&) override { note(); }
        void mouseMove (const juce::MouseEvent&) override { note(); }
        void mouseUp (const juce::MouseEvent&) override { note(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        void note();
        ScrollingTextEditor& editor;
        double start = 0.0;
    };

    juce::Viewport* view() const;

    BarWheel barWheel { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingTextEditor)
};
