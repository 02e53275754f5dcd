#pragma once
#include "files/FileCommandUi.h"

#include <functional>
#include <memory>

class VeltrancioAudioProcessor;

/** The File menu's sketch commands: open and save ".vt" sketches, import and merge MIDI and
    ".mpe" files. The editor owns one and calls the show... functions from its menu; the
    completion handlers are public so that tests (and drops) can call them with a file.
    Message thread only. Commands that change the sketch push exactly one undo step, and
    only once the file has been read and checked. */
class SketchFileCommands
{
public:
    SketchFileCommands (VeltrancioAudioProcessor&, FileCommandUi&);
    ~SketchFileCommands();

    /** Called after a command changed the sketch (the piano roll repaints). */
    std::function<void()> onSketchChanged;

    void showOpenSketchChooser();
    void openSketchFile (const juce::File&);
    void showSaveSketchChooser();
    void saveSketchFile (const juce::File&);
    /** Where the save chooser starts: the last browsed folder (else the home folder) and the
        sketch's name (see proposedName) with ".vt". */
    juce::File proposedSaveFile();
    /** The same folder and the sketch's name with another extension (".mid", ".wav"): where the
        export choosers start. */
    juce::File proposedFile (const juce::String& extension);
    /** The sketch's name: that of the file it was last opened from or saved to (kept with the
        processor's state), else the instance's name, else "Untitled"; without an extension, fit
        for a file name. */
    juce::String proposedName() const;

    void showImportMidiChooser();
    void showMergeMidiChooser();
    void importMidiFile (const juce::File&);
    void mergeMidiFile (const juce::File&);

private:
    void writeSketch (const juce::File& target);
    void addNotesFromFile (const juce::File&, bool replace);
    template <typename Fn>
    auto guarded (Fn&& fn);

    VeltrancioAudioProcessor& processor;
    FileCommandUi& ui;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
