// Every generator dialog, in the states that show different texts, painted at each UI scale:
// its texts must stay whole (or end with an ellipsis), inside their clips and the dialog, clear
// of each other and of the controls. The whole texts are the ones painted at 100 %.
#include "generators/dialogs/ArpDialog.h"
#include "generators/dialogs/ChopDialog.h"
#include "generators/dialogs/JoinSettingsDialog.h"
#include "generators/dialogs/LFODialog.h"
#include "generators/dialogs/RampDialog.h"
#include "generators/dialogs/SimplifyDialog.h"
#include "generators/dialogs/StrumDialog.h"
#include "generators/dialogs/TuneDialog.h"
#include "generators/dialogs/UnisonDialog.h"
#include "generators/TuningFiles.h"
#include "../TempAppData.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vt::test;

namespace
{
// The size the roll gives each kind of dialog at 100 %, and whether that size grows with the
// UI scale (the dialogs may settle their own heights).
struct DialogSize
{
    int width, height;
    bool scaled;
};

constexpr DialogSize arpSize { 440, 360, false }, unisonSize { 440, 370, true }, rampSize { 480, 490, true },
    strumSize { 480, 400, false }, chopSize { 520, 680, true }, joinSize { 420, 300, true },
    simplifySize { 340, 196, false }, lfoSize { 480, 570, true }, tuneSize { 460, 480, false };

GeneratorLook lookAt (float scale)
{
    GeneratorLook look;
    look.uiScale = scale;
    // The default keys of the transforms, so every key hint is shown.
    look.primaryKey = [] (int action) -> juce::juce_wchar {
        switch (action)
        {
            case vt::actions::quickJoin: return 'j';
            case vt::actions::quickLFO: return 'l';
            case vt::actions::quickRamp: return 'r';
            case vt::actions::strum: return 'g';
            case vt::actions::chop: return 'k';
            case vt::actions::unison: return 'u';
            case vt::actions::tune: return 't';
            default: return 0;
        }
    };
    return look;
}

/** The settings the Join dialog under test edits (one dialog at a time). */
JoinSettings& joinSettings()
{
    static JoinSettings settings;
    return settings;
}

/** A dialog put in one state, with the areas that scroll their rows (rows cut at their
    top and bottom edges are scrolled, not cut short). */
struct MadeDialog
{
    std::unique_ptr<juce::Component> dialog;
    std::vector<juce::Rectangle<float>> scrollingAreas;
};

std::vector<juce::Rectangle<float>> scrollingAreasOf (const juce::Component&) { return {}; }
std::vector<juce::Rectangle<float>> scrollingAreasOf (const TuneDialog& d) { return { d.listBounds.toFloat() }; }
std::vector<juce::Rectangle<float>> scrollingAreasOf (const ChopDialog& d)
{
    if (! d.listViewport.isVisible())
        return {};
    return { d.listViewport.getBounds().toFloat() };
}

struct FitCase
{
    friend void PrintTo (const FitCase& c, std::ostream* os) { *os << c.name; }
    std::string name;
    DialogSize size;
    std::function<MadeDialog (const GeneratorLook&, juce::Rectangle<int>)> make;
};

/** A case of dialog D: made with the look, sized, then put in its state by `setUp`. */
template <typename D, typename SetUp>
FitCase fitCase (std::string name, DialogSize size, SetUp setUp)
{
    return { std::move (name), size, [setUp] (const GeneratorLook& look, juce::Rectangle<int> bounds) {
                std::unique_ptr<D> d;
                if constexpr (std::is_same_v<D, JoinSettingsDialog>)
                {
                    joinSettings() = {};
                    d = std::make_unique<D> (joinSettings(), look);
                }
                else
                    d = std::make_unique<D> (look);
                d->setBounds (bounds);
                // The sliders report their first values once the message loop runs.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                setUp (*d);
                auto areas = scrollingAreasOf (*d);
                return MadeDialog { std::move (d), std::move (areas) };
            } };
}

constexpr auto asOpened = [] (auto&) {};

std::vector<FitCase> fitCases()
{
    std::vector<FitCase> cases;
    const auto add = [&cases] (FitCase c) { cases.push_back (std::move (c)); };

    const char* arpStates[] = { "NoteUp", "DotDown", "TripUD", "DU", "Conv", "Rand" };
    for (int i = 0; i < 6; ++i)
        add (fitCase<ArpDialog> (std::string ("Arp_") + arpStates[i], arpSize, [i] (ArpDialog& d) {
            d.noteType = i % 3;
            d.pattern = i;
        }));

    add (fitCase<UnisonDialog> ("Unison_Semitones", unisonSize, asOpened));
    add (fitCase<UnisonDialog> ("Unison_Cents", unisonSize, [] (UnisonDialog& d) { d.setCentsMode (true); }));
    for (int voices : { 5, 9 })
        add (fitCase<UnisonDialog> ("Unison_Voices" + std::to_string (voices), unisonSize, [voices] (UnisonDialog& d) {
            d.voicesSlider.setValue (voices, juce::sendNotificationSync);
            d.detuneSlider.setValue (12, juce::sendNotificationSync);
        }));

    add (fitCase<RampDialog> ("Ramp_Free", rampSize, asOpened));
    add (fitCase<RampDialog> ("Ramp_EndPresetsOnNewSeed", rampSize, [] (RampDialog& d) {
        d.fromEnd = true;
        d.freeTime = false;
        d.time = RampDialog::timePresets[0];
        d.extendMidi = true;
        d.randomDepth = true;
        d.resized();
    }));
    for (int j = 1; j < 6; ++j)
        add (fitCase<RampDialog> ("Ramp_Preset" + std::to_string (j), rampSize, [j] (RampDialog& d) {
            d.freeTime = false;
            d.time = RampDialog::timePresets[j];
            d.resized();
        }));

    for (int i = 0; i < 6; ++i)
        add (fitCase<StrumDialog> ("Strum_" + std::to_string (i), strumSize, [i] (StrumDialog& d) {
            d.direction = i % 3;
            d.endMode = i % 2;
            d.amountFromSlider = false;
            d.amount = StrumDialog::amountPresets[i];
        }));

    add (fitCase<ChopDialog> ("Chop_Slices", chopSize, asOpened));
    add (fitCase<ChopDialog> ("Chop_Rhythm", chopSize, [] (ChopDialog& d) { d.selectRhythm (0); }));
    add (fitCase<ChopDialog> ("Chop_UserRhythm", chopSize, [] (ChopDialog& d) {
        d.addRhythm ("Groove From The Last Session", d.rhythms.front());
        d.selectRhythm (static_cast<int> (d.rhythms.size()) - 1);
        d.listViewport.setViewPosition (0, d.listContent.getHeight()); // scrolled to the end
    }));

    for (int i = 0; i < 8; ++i)
        add (fitCase<JoinSettingsDialog> ("Join_Length" + std::to_string (i), joinSize, [i] (JoinSettingsDialog& d) {
            joinSettings().transitionLength = vt::join::presetBeats[i];
            d.setHasSelection (true);
        }));
    add (fitCase<JoinSettingsDialog> ("Join_Random", joinSize, [] (JoinSettingsDialog& d) {
        d.randomize = true;
        d.minIndex = 1;
        d.maxIndex = 6;
        d.resized();
    }));

    add (fitCase<SimplifyDialog> ("Simplify_Off", simplifySize, [] (SimplifyDialog& d) {
        d.noteCount = 3;
        d.totalPoints = 120;
    }));
    add (fitCase<SimplifyDialog> ("Simplify_On", simplifySize, [] (SimplifyDialog& d) {
        d.noteCount = 1;
        d.totalPoints = 12;
        d.removeBeziers = d.roundToSemitone = true;
    }));

    add (fitCase<LFODialog> ("LFO_Opened", lfoSize, asOpened));
    for (int id : { 4, 10 })
        add (fitCase<LFODialog> ("LFO_Preset" + std::to_string (id), lfoSize,
                                 [id] (LFODialog& d) { d.presetBox.setSelectedId (id, juce::sendNotificationSync); }));

    for (int c = 0; c < 5; ++c) // the built-in categories
        add (fitCase<TuneDialog> ("Tune_Category" + std::to_string (c), tuneSize, [c] (TuneDialog& d) {
            if (c >= d.categories.size())
                return;
            d.selectedCategory = c;
            const auto entries = d.categoryEntries();
            if (! entries.empty())
                d.selectedTuning = entries.front();
            d.resized();
        }));
    add (fitCase<TuneDialog> ("Tune_Custom", tuneSize, [] (TuneDialog& d) {
        for (const auto& old : getTuningsFolder().findChildFiles (juce::File::findFiles, false))
            old.deleteFile(); // one custom tuning, whichever scale the case was made at before
        const auto scala = juce::File::createTempFile (".scl");
        scala.replaceWithText ("! custom.scl\n!\nSeven tones, stretched for the bells of the old clock\n 3\n!\n 350.0\n 700.0\n 2/1\n");
        saveImportedTuning (scala);
        scala.deleteFile();
        d.reloadCustomTunings();
        d.selectedCategory = std::max (0, d.categories.indexOf ("Custom"));
        d.selectedTuning = d.categoryEntries().empty() ? 0 : d.categoryEntries().front();
        d.resized();
    }));
    add (fitCase<TuneDialog> ("Tune_RootByHand", tuneSize, [] (TuneDialog& d) {
        d.selectedCategory = std::max (0, d.categories.indexOf ("Just Intonation"));
        d.selectedTuning = d.categoryEntries().empty() ? 0 : d.categoryEntries().front();
        d.autoRoot = false;
        d.resized();
    }));
    add (fitCase<TuneDialog> ("Tune_NoAutoRoot", tuneSize, [] (TuneDialog& d) {
        d.selectedCategory = std::max (0, d.categories.indexOf ("Historical"));
        d.selectedTuning = d.categoryEntries().empty() ? 0 : d.categoryEntries().front();
        d.withoutAutoRoot();
    }));
    return cases;
}

juce::Rectangle<int> boundsAt (DialogSize size, float scale)
{
    const float s = size.scaled ? scale : 1.0f;
    return { 0, 0, static_cast<int> (s * static_cast<float> (size.width)), static_cast<int> (s * static_cast<float> (size.height)) };
}

/** The visible child a run was drawn by (its clip lies within the child), else null. */
const juce::Component* ownerOf (const TextRun& run, const juce::Component& dialog)
{
    for (auto* child : dialog.getChildren())
        if (child->isVisible() && child->getBounds().toFloat().expanded (0.5f).contains (run.clip))
            return child;
    return nullptr;
}

bool isShortened (const juce::String& text)
{
    return text.endsWith ("...") || text.endsWith (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
}

/** A shortened text without its ellipsis. */
juce::String stemOf (const juce::String& text)
{
    return (text.endsWith ("...") ? text.dropLastCharacters (3) : text.dropLastCharacters (1)).trimEnd();
}

/** True when a text shortened now was whole at 100 % (one shortened there too may be
    shortened differently). */
bool shortenedOnlyNow (const juce::String& text, const juce::StringArray& wholeTexts)
{
    if (! isShortened (text) || wholeTexts.contains (text))
        return false;
    const auto stem = stemOf (text);
    for (const auto& whole : wholeTexts)
        if (isShortened (whole) && (stemOf (whole).startsWith (stem) || stem.startsWith (stemOf (whole))))
            return false;
    return true;
}

/** What is wrong with the texts of one painted dialog; empty when nothing is. `grown`: the
    dialog is larger than at 100 %, so a text whole there has the room to stay whole. */
juce::StringArray textFaults (const PaintRecord& record, const MadeDialog& made, const juce::StringArray& wholeTexts, bool grown)
{
    const auto& dialog = *made.dialog;
    juce::StringArray faults;
    const auto area = dialog.getLocalBounds().toFloat().expanded (0.5f);
    auto visible = record.runs; // the runs as far as their clips show them
    for (auto& run : visible)
        run.ink = run.ink.getIntersection (run.clip);
    for (const auto& run : record.runs)
    {
        if (run.ink.isEmpty())
            continue;
        if (cutWithoutEllipsis (run.text, wholeTexts))
            faults.add ("cut without an ellipsis: " + describe (run));
        if (grown && shortenedOnlyNow (run.text, wholeTexts))
            faults.add ("shortened though the dialog grew: " + describe (run));
        if (run.font.getHorizontalScale() < 0.79f)
            faults.add ("squeezed to " + juce::String (run.font.getHorizontalScale(), 2) + ": " + describe (run));
        // Rows of a scrolling list may be cut at its top and bottom edges, never at its sides.
        const bool scrolled = std::any_of (made.scrollingAreas.begin(), made.scrollingAreas.end(),
                                           [&run] (auto a) { return a.expanded (0.5f).contains (run.clip); });
        auto clip = run.clip.expanded (0.5f);
        if (scrolled)
            clip = clip.withY (run.ink.getY()).withHeight (run.ink.getHeight());
        if (! clip.contains (run.ink))
            faults.add ("ink outside its clip " + run.clip.toString() + ": " + describe (run));
        const auto shown = run.ink.getIntersection (run.clip);
        if (! area.contains (shown))
            faults.add ("ink outside the dialog: " + describe (run));
        for (const auto* fill : fillsOver (record, run))
            if (! fill->bounds.contains (run.ink)) // a whole text dimmed by an overlay is meant
                faults.add ("covered by a fill at " + fill->bounds.toString() + ": " + describe (run));
        const auto* owner = ownerOf (run, dialog);
        for (auto* child : dialog.getChildren())
            if (child != owner && child->isVisible())
            {
                const auto both = child->getBounds().toFloat().getIntersection (shown);
                if (both.getWidth() > 1.0f && both.getHeight() > 1.0f)
                    faults.add ("under the child at " + child->getBounds().toString() + ": " + describe (run));
            }
    }
    for (const auto& [a, b] : overlappingRuns (visible))
        faults.add ("text over text: " + describe (*a) + " and " + describe (*b));
    return faults;
}

struct DialogTextFit : ::testing::TestWithParam<FitCase>
{
    TempAppData appData;
};
} // namespace

TEST_P (DialogTextFit, TextsStayWholeAndApartAtEveryScale)
{
    const auto& c = GetParam();
    juce::StringArray wholeTexts;
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        const auto made = c.make (lookAt (scale), boundsAt (c.size, scale));
        const auto& dialog = made.dialog;
        const auto record = recordPaint (*dialog);
        if (scale == 1.0f)
            for (const auto& run : record.runs)
                wholeTexts.addIfNotAlreadyThere (run.text);
        EXPECT_FALSE (record.runs.empty());
        const auto faults = textFaults (record, made, wholeTexts, c.size.scaled && scale > 1.0f);
        EXPECT_TRUE (faults.isEmpty()) << c.name << " at " << juce::roundToInt (scale * 100.0f) << " % ("
                                       << dialog->getWidth() << " x " << dialog->getHeight() << "):\n  "
                                       << faults.joinIntoString ("\n  ");
    }
}

INSTANTIATE_TEST_SUITE_P (GeneratorDialogs, DialogTextFit, ::testing::ValuesIn (fitCases()),
                          [] (const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });
