#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A microtonal tuning: a table of cent offsets, one per scale degree, added to the
// ordinary 12-tone pitch of a key. A key keeps its own 12-tone pitch and is moved
// by the offset of the degree it maps to; the table never names absolute pitches.
struct Tuning
{
    juce::String name;
    juce::String category;          // "Just Intonation", "EDO", "Historical", "World", "Special", "Custom"
    bool rootDependent = true;      // degree 0 is the chosen root; otherwise degrees count from C
    int numIntervals = 12;          // degrees per octave
    std::vector<double> centOffsets;
    bool builtIn = true;
    juce::String sourcePath;        // the Scala file a custom tuning was imported from
    juce::String filePath;          // the ".vttune" file a custom tuning was loaded from; empty otherwise

    // Cents for a key against a root (pitch class) at a reference pitch for A.
    // A degree without an entry, an empty table or fewer than one step per
    // octave (only possible from a malformed file) all give 0.
    double centsFor (int pitch, int root, double referenceHz) const;

    // The degree a key maps to, or -1 when the tuning cannot map keys
    // (fewer than one step per octave).
    int degreeFor (int pitch, int root) const;

    bool operator== (const Tuning&) const = default;
};

namespace vt
{
// Integer nearest to x, halves away from zero.
int nearestInt (double x);

// The shift that moves A from 440 Hz to referenceHz, in cents; 0 when the
// reference lies within 0.01 Hz of 440 (or is not a usable frequency).
double referenceShiftCents (double referenceHz);
} // namespace vt
