// The fixture base: a fresh process for every test, through the mid-end.
#include "tests/support/HostFixture.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace test_support {

HostTest::HostTest() {
    options_.resourceRoot = engine::Resources::DefaultRoot();
    options_.language = engine::System::Language::English;
    options_.seed = 1;
    options_.buildStartScene = false;
}

void HostTest::SetUp() {
    // The options are copied into the host here, so a change to `options_` after this point does
    // not reach the boot.
    host_.Options() = options_;
    std::string error;
    ASSERT_TRUE(host_.Boot(error)) << error;
    world_ = &host_.World();
    // Drops the lines logged during boot, so a test reads only its own.
    engine::log::Clear();
}

void HostTest::TearDown() {
    host_.Shutdown();
    firelane::GameHost::ResetProcess();
    // A test may have booted with or set another root; the next one must not inherit it.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    engine::log::Clear();
}

} // namespace test_support
