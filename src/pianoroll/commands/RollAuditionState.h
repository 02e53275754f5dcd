#pragma once
#include <cstdint>
#include <set>
#include <vector>

/** The Stamp tool's chord preview (Space held, the ghost crossed by the playhead, the
    arpeggiated preview) and the count-in before playback. */
struct RollAuditionState
{
    struct GhostArpEvent
    {
        int pitch;
        double startBeat;
        double endBeat;
    };

    // Notes the preview switched on and must switch off; channels are 1-based.
    std::vector<int> heldPreviewPitches;
    std::vector<int> heldPreviewChannels;
    int chordPreviewBasePitch = -1;
    bool spaceHoldPending = false;
    std::int64_t spaceHoldStartMs = 0;
    bool chordPreviewActive = false;
    bool ghostPreviewArmed = false;
    bool ghostPreviewSounding = false;

    bool arpRunning = false;
    int arpStep = 0;
    std::int64_t arpLastStepMs = 0;
    std::vector<int> arpNotes;
    int arpCurrentNote = -1, arpCurrentChannel = -1;
    int bassNote = -1, bassChannel = -1;
    std::vector<GhostArpEvent> ghostArpEvents;
    int ghostArpIndex = -1, ghostArpChannel = -1;

    // What the keyboard strip lights as auditioned (-1: none).
    int keyboardPreviewPitch = -1;
    int previewNotePitch = -1;
    int previewBentPitch = -1;
    bool keyboardMidiOn = false;
    std::set<int> keyboardMidiHeldNotes;

    // Count-in.
    bool countInActive = false;
    int countInBeatsLeft = 0;
    std::int64_t countInNextMs = 0;
    double countInIntervalMs = 500.0;
    double countInStartBeat = 0.0;
    bool countInForwardSpace = false;
};
