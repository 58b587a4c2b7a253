// Fuzz target: opening a key-value store file of arbitrary bytes either reads it or moves it aside and
// starts anew; either way the store then takes and returns values. In a writable folder an open that
// does neither is a finding: the game would refuse to start on every launch.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("firelane-fuzz-store-" + std::to_string(::getpid()));
    engine::log::SetEcho(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "save.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::KeyValueStore store;
        if (!store.Open(file)) {
            __builtin_trap();
        }
        (void)store.GetInt("CoinCount", 0);
        (void)store.GetString("SelectObj", "");
        store.SetInt("CoinCount", 42);
        if (store.GetInt("CoinCount", 0) != 42) {
            __builtin_trap();
        }
        store.Close();
    }
    engine::log::Clear();
    return 0;
}
