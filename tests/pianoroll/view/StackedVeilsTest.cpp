#include "pianoroll/RollTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/view/RollVeils.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"
#include "support/PaintToImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Settings cards opened one over another (User Preferences, MPE Recording over it, Camera over
// both) dim the roll as their veils laid in turn would, while the roll's pixels are blended
// about once, not once per card.

// A named namespace: the test batches compile several test files together.
namespace stacked_veils_test
{
using L = RollLayer;

/** A software context that adds up the pixels filled, inside the clip's bounds, in a veil's
    colour: the veil's own, or one as dark as several of it laid in turn. */
struct FillCounter final : juce::LowLevelGraphicsSoftwareRenderer
{
    FillCounter (const juce::Image& image, juce::Colour veilToCount)
        : juce::LowLevelGraphicsSoftwareRenderer (image), veil (veilToCount)
    {
    }
    void setFill (const juce::FillType& f) override
    {
        counting = f.isColour() && f.colour.withAlpha (veil.getAlpha()) == veil && f.colour.getAlpha() >= veil.getAlpha();
        juce::LowLevelGraphicsSoftwareRenderer::setFill (f);
    }
    void add (juce::Rectangle<int> r)
    {
        if (counting)
            pixels += static_cast<double> (r.getIntersection (getClipBounds()).getWidth())
                      * r.getIntersection (getClipBounds()).getHeight();
    }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        add (r);
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        add (r.getSmallestIntegerContainer());
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (const auto& r : list)
            add (r.getSmallestIntegerContainer());
        juce::LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }
    juce::Colour veil;
    bool counting = false;
    double pixels = 0.0;
};

struct VeilFixture
{
    VeilFixture()
    {
        settings = std::make_unique<GlobalSettings> (folder.get().getChildFile ("settings.json"), registry);
        world->settings = settings.get();
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.setPreviewSink (&sink);
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.setSize (vt::test::defaultSize.rollWidth, vt::test::defaultSize.rollHeight);
        roll.updateLayoutMetrics();
        roll.timerCallback();
    }
    ~VeilFixture() { world->settings = nullptr; }

    juce::Image shot() { return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    /** Opens the first `count` cards of the stack, each painted before the next opens. */
    void openCards (int count)
    {
        const std::function<void()> opens[] = { [this] { roll.preferencesPanelOpen = true; },
                                                [this] { roll.showMpeRecordingPanel(); },
                                                [this] { roll.cameraPanelOpen = true; } };
        for (int i = 0; i < count; ++i)
        {
            opens[i]();
            roll.repaint();
            shot();
        }
    }

    vt::test::TempFolder folder;
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    SketchStore store;
    PianoRollEditor roll { store };
    vt::test::RecordingSink sink;
};

const L stack[] = { L::preferencesPanel, L::mpeRecordingPanel, L::cameraSettingsPanel };
const auto veil = vt::roll::veilColour (L::preferencesPanel);

TEST (StackedVeils, TheRollUnderThreeSettingsCardsIsVeiledAboutOnce)
{
    VeilFixture f;
    f.openCards (3);
    ASSERT_EQ (f.roll.cardsTopDown(), (std::vector<L> { L::cameraSettingsPanel, L::mpeRecordingPanel, L::preferencesPanel }));
    juce::Image image (juce::Image::ARGB, f.roll.getWidth(), f.roll.getHeight(), true);
    FillCounter counter (image, veil);
    {
        juce::Graphics g (counter);
        f.roll.paintEntireComponent (g, false);
    }
    const auto rollPixels = static_cast<double> (f.roll.getWidth()) * f.roll.getHeight();
    EXPECT_GT (counter.pixels, 0.9 * rollPixels) << "no veil was counted";
    // One veil around the cards and one under each (about 1.4 rolls), not one per card (3).
    EXPECT_LT (counter.pixels, 2.0 * rollPixels) << "each card veils the whole roll again";
}

TEST (StackedVeils, ThreeStackedCardsLookAsTheirVeilsLaidInTurn)
{
    // Every part of the picture against the stack up to the card standing there, with the
    // veils of the cards above laid over it one by one.
    std::vector<juce::Image> upTo;
    std::vector<juce::Rectangle<int>> grounds;
    for (int count = 0; count <= 3; ++count)
    {
        VeilFixture f;
        f.openCards (count);
        upTo.push_back (f.shot());
        if (count == 3)
            for (const auto layer : stack)
            {
                const auto g = f.roll.groundsOf (layer);
                ASSERT_EQ (g.size(), 1u);
                grounds.push_back (g.front());
            }
    }
    const auto& stacked = upTo.back();
    const auto nearAnEdge = [&grounds] (juce::Point<int> p) {
        return std::any_of (grounds.begin(), grounds.end(),
                            [p] (juce::Rectangle<int> r) { return r.expanded (4).contains (p) && ! r.reduced (4).contains (p); });
    };
    int worst = 0, compared = 0;
    juce::Point<int> worstAt;
    for (int k = 0; k <= 3; ++k)
    {
        auto expected = upTo[static_cast<size_t> (k)].createCopy();
        {
            juce::Graphics g (expected);
            for (int above = k; above < 3; ++above)
                g.fillAll (veil);
        }
        for (int y = 0; y < stacked.getHeight(); y += 2)
            for (int x = 0; x < stacked.getWidth(); x += 2)
            {
                const juce::Point<int> p (x, y);
                int standing = 0;
                for (int i = 0; i < 3; ++i)
                    if (grounds[static_cast<size_t> (i)].contains (p))
                        standing = i + 1;
                if (standing != k || nearAnEdge (p))
                    continue;
                const auto a = stacked.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                          std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                ++compared;
                if (d > worst)
                {
                    worst = d;
                    worstAt = p;
                }
            }
    }
    EXPECT_GT (compared, 100000);
    EXPECT_LE (worst, 1) << "at " << worstAt.toString();
}
} // namespace stacked_veils_test
