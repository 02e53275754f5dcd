#pragma once

#include "generators/Tuning.h"

#include <vector>

// Custom tunings, one ".vttune" JSON file each in the user's tunings folder.
namespace vt::tuning
{
inline constexpr int maxSteps = 4096;
inline constexpr double maxOffsetCents = 9600.0;

/** 1..maxSteps steps and every offset finite and within ±maxOffsetCents. */
bool isValid (const Tuning&);

/** The name with space / \ : * ? " < > | replaced by "_" (no extension). */
juce::String sanitisedFileName (const juce::String& name);

/** The single-line JSON text of a ".vttune" file. */
juce::String toJson (const Tuning&);

/** A custom tuning from a parsed ".vttune" value; anything but an object
    gives the defaults ("Custom", 12 steps, no offsets). */
Tuning fromJson (const juce::var&);

/** Every valid ".vttune" file directly in the folder, in name order; each
    tuning remembers its file in `filePath`. Files that are not a JSON object,
    oversized or invalid are skipped. */
std::vector<Tuning> loadFrom (const juce::File& folder);

struct WriteResult
{
    bool ok = false;
    juce::File file;      ///< where it was (or would have been) written
};

/** Writes the tuning into the folder under its sanitised name. A file of that
    name holding the same tuning (same name and source) is replaced; one holding
    a different tuning is kept and a free name "<name>_2", "_3" ... is used. */
WriteResult writeInto (const juce::File& folder, const Tuning&);

/** Deletes the file the tuning was loaded from; false when it has none or the
    file could not be deleted. Built-in tunings are never touched. */
bool deleteFileOf (const Tuning&);
} // namespace vt::tuning

/** "tunings" in "Veltrancio" of the user's application-data folder, created
    when missing. */
juce::File getTuningsFolder();

/** The custom tunings of the tunings folder (see vt::tuning::loadFrom). */
std::vector<Tuning> loadCustomTunings();

/** What an import did, for the dialog to report and select. */
struct TuningImportResult
{
    enum class Status { nothing, imported, failed } status = Status::nothing;
    Tuning tuning;          ///< the imported tuning (status imported)
    juce::String message;   ///< the warning to show (status failed)
};

/** Reads a Scala file and writes it to the tunings folder as a ".vttune" file.
    No file, or one that is not an existing file: nothing. */
TuningImportResult saveImportedTuning (const juce::File& scalaFile);
