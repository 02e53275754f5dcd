/*
 * Creates the real editor without a desktop window and checks what it paints and how it behaves
 * around the update check. A local HTTP server takes the place of the version service, so it and
 * the host override are set up before the editor is created. Each test tells the processor that
 * the editor is going away before deleting it.
 */
#include "LoopbackHttpServer.h"
#include "NetworkTestSupport.h"
#include "support/TempFolder.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/UpdateBanner.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

// The editor paints headless: a background and its header band, not an empty image.
TEST (EditorPaint, PaintsBackgroundAndTitleWithoutAWindow)
{
    VeltrancioAudioProcessor processor;
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    const auto image = vt::test::paintToImage (*editor, 800, 500);
    // A pixel near the bottom right corner serves as the reference colour, and full opacity shows
    // that the editor filled its area.
    const auto background = image.getPixelAt (790, 490);
    EXPECT_EQ (background.getAlpha(), 255);

    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.getPixelAt (x, y) != background)
                ++differing;
    // The sampled strip has 60 * 300 = 18000 pixels, so 50 is a low bar that depends on no exact
    // drawing.
    EXPECT_GT (differing, 50) << "the header band is drawn across the top";

    // JUCE expects this call before an editor is destroyed, as the processor may still hold it as
    // its active editor.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// With a version server that knows a newer release, the editor shows the update banner.
TEST (EditorPaint, UpdateBannerAppearsWhenANewerVersionIsKnown)
{
    const vt::test::TempFolder temp;
    vt::test::LoopbackHttpServer server ([] (const auto&) { return vt::test::LoopbackHttpServer::Reply { 200, R"({"latest": "9.0"})" }; });
    const vt::test::ScopedWebHosts hosts ({ {}, server.baseUrl() });
    VeltrancioAudioProcessor processor;
    EXPECT_TRUE (processor.getSynthDatabase().compatListDownloader != nullptr);
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    // The banner's expected width follows from this size: 800 - 2 * 6 = 788.
    editor->setSize (800, 500);
    UpdateBanner* banner = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* b = dynamic_cast<UpdateBanner*> (child))
            banner = b;
    ASSERT_NE (banner, nullptr);
    // The answer arrives from another thread, so messages are pumped until the banner shows
    // instead of checking at once.
    ASSERT_TRUE (vt::test::pumpUntil ([banner] { return banner->isVisible(); }));
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (6, 48, 788, 26)) << "directly under the 48-pixel header";
    EXPECT_EQ (UpdateCheckResult::getInstance().getLatestVersion(), "9.0");
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// A system that cannot start another thread still opens the editor; the check is skipped.
TEST (EditorPaint, OpensWhenTheUpdateCheckCannotStartAThread)
{
    const vt::test::TempFolder temp;
    vt::test::LoopbackHttpServer server ([] (const auto&) { return vt::test::LoopbackHttpServer::Reply { 200, R"({"latest": "9.1"})" }; });
    const vt::test::ScopedWebHosts hosts ({ {}, server.baseUrl() });
    auto& services = vt::web::WebServices::getInstance();
    // Throws the same error that std::thread reports when the system has no thread left to give.
    services.setThreadLauncher ([] (std::function<void()>) -> std::thread
                                { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
    VeltrancioAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    EXPECT_NO_THROW (editor.reset (processor.createEditor()));
    // The services are shared by the whole process, so the normal launcher is put back before the
    // assertion, which could leave the test early.
    services.setThreadLauncher ({});
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (services.countRunning(), 0);
    // No connection reached the server, so the check was skipped and not run on the calling
    // thread.
    EXPECT_EQ (server.connectionCount(), 0);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
