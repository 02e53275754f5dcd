// The module's entry point, factory and descriptor, seen through dlopen.
#include "ClapModule.h"
#include "ClapPluginFixture.h"
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace vt::test;

// Loads the module anew for each case and checks its C interface: version, factory lookup,
// descriptor and plug-in creation. Control runs from the entry's init to get_factory, then to the
// factory's descriptor and create_plugin calls, and a created instance is taken through init and
// destroy. The module object owns the loaded library, so pointers got from the entry or factory
// are used while it is in scope. Null checks that guard a later dereference use ASSERT, which
// leaves the test before the pointer is followed.
TEST (ClapEntry, DeclaresClapOneTwoSevenAndInitSucceeds)
{
    ClapModule module;
    // Checked before the entry, so that a failed load prints module.error instead of just a null
    // entry.
    ASSERT_NE (module.handle, nullptr) << module.error;
    ASSERT_NE (module.entry, nullptr);
    EXPECT_EQ (module.entry->clap_version.major, 1u);
    EXPECT_EQ (module.entry->clap_version.minor, 2u);
    EXPECT_EQ (module.entry->clap_version.revision, 7u);
    EXPECT_TRUE (module.init());
}

TEST (ClapEntry, AnswersOnlyThePluginFactory)
{
    ClapModule module;
    ASSERT_TRUE (module.init());
    EXPECT_NE (module.entry->get_factory (CLAP_PLUGIN_FACTORY_ID), nullptr);
    // Near misses such as an added suffix or other letter case must fail, so the lookup has to
    // compare whole ids exactly.
    for (const char* other : { "clap.preset-discovery-factory/2", "clap.plugin-invalidation-factory/1", "clap.plugin-factory.x", "", "CLAP.PLUGIN-FACTORY" })
        EXPECT_EQ (module.entry->get_factory (other), nullptr) << other;
    EXPECT_EQ (module.entry->get_factory (nullptr), nullptr);
}

TEST (ClapEntry, DescriptorNamesThePlugin)
{
    ClapModule module;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    // With one plug-in, index 1 is the first one out of range.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->clap_version.major, 1u);
    EXPECT_STREQ (d->id, veltrancioId);
    EXPECT_STREQ (d->name, "Veltrancio");
    EXPECT_STREQ (d->vendor, "Veltrancio");
    EXPECT_STREQ (d->version, "0.9.91");

    std::set<std::string> features;
    // The feature list ends with a null pointer. Collecting it in a set makes the comparison
    // independent of its order.
    for (auto* const* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.insert (*f);
    EXPECT_EQ (features, (std::set<std::string> { "instrument", "synthesizer", "stereo", "note-effect" }));
}

TEST (ClapEntry, FactoryRefusesForeignIdsAndCreatesOwn)
{
    ClapModule module;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();
    ClapTestHost host;

    for (const char* foreign : { "com.example.other", "app.veltrancio.sketch2", "app.veltrancio", "" })
        EXPECT_EQ (factory->create_plugin (factory, host.get(), foreign), nullptr) << foreign;
    EXPECT_EQ (factory->create_plugin (factory, host.get(), nullptr), nullptr);
    EXPECT_EQ (factory->create_plugin (factory, nullptr, veltrancioId), nullptr);

    const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
    ASSERT_NE (plugin, nullptr);
    EXPECT_STREQ (plugin->desc->id, veltrancioId);
    ASSERT_TRUE (plugin->init (plugin));
    plugin->destroy (plugin);
}

TEST (ClapEntry, InitAndDeinitAreCountedAndCreateNeedsInit)
{
    ClapModule module;
    ClapTestHost host;
    ASSERT_TRUE (module.init());
    ASSERT_TRUE (module.entry->init (VT_CLAP_PATH)); // a second init
    module.entry->deinit();                          // one deinit left: still usable

    const auto* factory = module.factory();
    const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->init (plugin));
    plugin->destroy (plugin);

    // Two inits and one deinit left the count at 1, and this call takes it to 0. The library is
    // still mapped, so the old factory pointer can be called, but it must now refuse to create.
    module.deinit();
    EXPECT_EQ (factory->create_plugin (factory, host.get(), veltrancioId), nullptr);
}
