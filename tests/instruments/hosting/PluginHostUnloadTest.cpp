#include "HostingTestSupport.h"

#include <atomic>
#include <memory>

using namespace vt::test;

namespace
{
/** The stand-in instrument, counting its destructions. */
struct CountedInstrument : RecordingInstrument
{
    explicit CountedInstrument (std::shared_ptr<std::atomic<int>> freedCount) : freed (std::move (freedCount)) {}
    ~CountedInstrument() override { ++*freed; }
    std::shared_ptr<std::atomic<int>> freed;
};
} // namespace

// Unloading takes the instrument out at once, but frees it later, in another round of the event
// loop: a socket callback for the instrument may be collected behind the unloading event in
// the same round. The host's destructor frees it at once.
TEST (PluginHostUnload, FreesTheInstrumentOnALaterMessageAndAtOnceWhenTheHostGoes)
{
    const auto freed = std::make_shared<std::atomic<int>> (0);
    {
        HostRig rig;
        // No block runs in between: the graph's audio side never took the instrument, so the
        // graph lets go of it during the unload (as with no audio device running).
        ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<CountedInstrument> (freed)));
        rig.host.unloadPlugin();
        EXPECT_FALSE (rig.host.hasPlugin());
        EXPECT_EQ (rig.host.getInstrument(), nullptr);
        rig.run();
        EXPECT_TRUE (rig.isSilent()) << "out of the graph at once";
        EXPECT_EQ (freed->load(), 0) << "freed inside the unloading message";
        // Messages posted by the unload run before this one, in the same drain of the queue.
        bool drained = false;
        juce::MessageManager::callAsync ([&drained] { drained = true; });
        ASSERT_TRUE (pumpUntil ([&] { return drained; }, 5000));
        EXPECT_EQ (freed->load(), 0) << "freed by a message posted during the unload";
        EXPECT_TRUE (pumpUntil ([&] { return freed->load() == 1; }, 5000));

        ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<CountedInstrument> (freed)));
    }
    EXPECT_EQ (freed->load(), 2) << "the host's destructor frees at once";
}
