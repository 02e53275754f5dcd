#pragma once

#include "model/NoteData.h"

#include <vector>

// A run of notes that overlap in time, used to pick one root for a chord.
struct NoteCluster
{
    double start = 0.0;
    double end = 0.0;
    int root = 0;             // pitch class 0..11
    std::vector<int> ids;     // in the order the notes joined
};

// Clusters of notes whose spans overlap (a note starting exactly where the
// running cluster ends opens a new one); each root is the lowest pitch of the
// cluster's notes modulo 12.
std::vector<NoteCluster> groupOverlappingNotes (const std::vector<NoteData>& notes);

// Pitch class of the lowest sounding pitch (note pitch plus its curve) among the
// notes that sound at the beat, both ends included; 0 when none sounds.
int lowestSoundingPitchClassAt (const std::vector<NoteData>& notes, double beat);

// The lowest note pitch modulo 12; 0 for no notes.
int lowestPitchClass (const std::vector<NoteData>& notes);
