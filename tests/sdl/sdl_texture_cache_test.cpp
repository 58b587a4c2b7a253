// Rasterised SVGs kept on disk: written once, read back whole, rewritten when damaged, shared by copies
// of a picture wherever they lie, never reused for an edited picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/platform/System.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

bool ImageLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libSDL2_image") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Before any test runs only linked libraries are mapped.
const bool kImageLibraryLinked = ImageLibraryMapped();

std::vector<fs::path> CacheFiles(const fs::path& data) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "sprite-cache", ec)) {
        out.push_back(e.path());
    }
    return out;
}

class SdlTextureCache : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data");
        picture_ = dir_ / "coin.svg";
        fs::copy_file(fs::path(FIRELANE_SOURCE_DIR) / "content/resources/UI/Result/coin.svg", picture_);
        engine::System::SetDataDir(dir_ / "data");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        engine::System::SetDataDir({});
    }
    // The picture through a fresh cache (nothing kept in memory from an earlier load).
    engine::Vec2 Load() {
        engine::sdl::TextureCache cache(renderer_);
        const auto* e = cache.ForFile(picture_, 100);
        return e != nullptr ? e->size : engine::Vec2{};
    }
    test_support::TempDir temp_{"raster"};
    fs::path dir_ = temp_.Path();
    fs::path picture_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(SdlTextureCache, WrittenOnceReadBackRewrittenWhenDamagedSharedByCopiesAndNotReusedAfterAnEdit) {
    engine::Vec2 size = Load();
    ASSERT_GT(size.x, 0);
    auto files = CacheFiles(dir_ / "data");
    ASSERT_EQ(files.size(), 1u);
    const auto whole = fs::file_size(files[0]);
    EXPECT_EQ(whole, 16 + static_cast<uintmax_t>(size.x * size.y * 4));

    EXPECT_EQ(Load().x, size.x) << "read back from the cache";
    EXPECT_EQ(CacheFiles(dir_ / "data").size(), 1u);

    // Too short for a header; a good header whose pixels are missing.
    const std::string damaged[] = {"short", std::string("FLSPR2\0\0\x10\0\0\0\x10\0\0\0", 16)};
    for (const std::string& damage : damaged) {
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damage;
        EXPECT_EQ(Load().x, size.x) << "a damaged copy is rasterised again";
        EXPECT_EQ(fs::file_size(files[0]), whole) << "and rewritten whole";
    }

    // The same bytes in another folder, written later (another install, the browser's package).
    const fs::path copy = dir_ / "elsewhere" / "coin.svg";
    fs::create_directories(copy.parent_path());
    fs::copy_file(picture_, copy);
    fs::last_write_time(copy, fs::last_write_time(picture_) + std::chrono::hours(1));
    {
        engine::sdl::TextureCache cache(renderer_);
        const auto* e = cache.ForFile(copy, 100);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->size.x, size.x);
    }
    EXPECT_EQ(CacheFiles(dir_ / "data").size(), 1u) << "a copy of the picture reads the same cached copy";

    std::ofstream(picture_, std::ios::app) << "<!-- edited -->\n";
    EXPECT_EQ(Load().x, size.x);
    EXPECT_EQ(CacheFiles(dir_ / "data").size(), 2u) << "an edited picture gets a copy of its own";
}

// A link in place of a cache file, or of the cache's folder, leads nowhere the game writes: the
// outside file is neither read as a picture nor overwritten, and nothing is created outside.
TEST_F(SdlTextureCache, LinksInTheCacheAreNeitherReadNorWrittenThrough) {
    const engine::Vec2 size = Load();
    auto files = CacheFiles(dir_ / "data");
    ASSERT_EQ(files.size(), 1u);
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    fs::copy_file(files[0], outside / "picture"); // a valid cache file, so reading it would succeed
    fs::remove(files[0]);
    fs::create_symlink(outside / "picture", files[0]);
    const auto outsideSize = fs::file_size(outside / "picture");
    { std::ofstream(outside / "picture", std::ios::binary | std::ios::in | std::ios::out).write("XXXX", 4); }
    EXPECT_EQ(Load().x, size.x);
    EXPECT_TRUE(fs::is_symlink(files[0]));
    EXPECT_EQ(fs::file_size(outside / "picture"), outsideSize);
    std::ifstream in(outside / "picture", std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    EXPECT_EQ(std::string(head, 4), "XXXX"); // not rewritten through the link

    fs::remove_all(dir_ / "data" / "sprite-cache");
    fs::create_directory_symlink(outside, dir_ / "data" / "sprite-cache");
    EXPECT_EQ(Load().x, size.x);
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(SdlTextureCache, AStartWithTheCacheFilledNeverLoadsTheImageLibrary) {
    ASSERT_FALSE(kImageLibraryLinked) << "linked instead of loaded when needed";
    if (ImageLibraryMapped()) {
        GTEST_SKIP() << "an earlier test in this process has loaded SDL_image (ctest runs each alone)";
    }
    // Another process fills the cache, as an earlier run of the game would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(Load().x > 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(ImageLibraryMapped());

    EXPECT_GT(Load().x, 0);
    EXPECT_FALSE(ImageLibraryMapped()) << "read back from the cache without SDL_image";

    fs::remove_all(dir_ / "data" / "sprite-cache");
    EXPECT_GT(Load().x, 0);
    EXPECT_TRUE(ImageLibraryMapped()) << "a picture to rasterise loads it";
}

// On the software renderer an opaque picture drawn tinted comes from a tinted copy made once: the frame
// is the same to the pixel as the renderer's own tinting, and pictures with translucent pixels, or more
// tints than are kept, are tinted as they are drawn.
TEST_F(SdlTextureCache, AnOpaquePictureDrawnTintedLooksAsTheRendererTintsIt) {
    engine::sdl::TextureCache cache(renderer_);
    const auto* ground =
        cache.ForFile(fs::path(FIRELANE_SOURCE_DIR) / "content/resources/Textures/ground.svg", 40);
    const auto* coin = cache.ForFile(picture_, 40);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(cache.Tinted(coin->texture, 0x7C, 0xC4, 0x6A), nullptr) << "translucent pixels";
    ASSERT_NE(cache.Tinted(ground->texture, 0x7C, 0xC4, 0x6A), nullptr);
    EXPECT_EQ(cache.Tinted(ground->texture, 0x7C, 0xC4, 0x6A),
              cache.Tinted(ground->texture, 0x7C, 0xC4, 0x6A));

    auto frame = [&](bool tints, engine::Color tint) {
        engine::sdl::Painter painter(renderer_);
        painter.UseTints(tints ? &cache : nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Once at the picture's size and once magnified, upright so that both are copies.
        const engine::Vec2 a[4] = {{2, 42}, {2, 2}, {42, 2}, {42, 42}};
        const engine::Vec2 b[4] = {{20, 64}, {20, 10}, {64, 10}, {64, 64}};
        painter.Quad(a, tint);
        painter.Quad(a, tint, ground->texture);
        painter.Quad(b, tint, ground->texture);
        SDL_RenderFlush(renderer_);
        const auto* px = static_cast<const Uint8*>(surface_->pixels);
        return std::vector<Uint8>(px, px + static_cast<size_t>(surface_->pitch) * surface_->h);
    };
    const engine::Color green{0x7C / 255.0f, 0xC4 / 255.0f, 0x6A / 255.0f, 1};
    EXPECT_EQ(frame(true, green), frame(false, green));
    EXPECT_NE(frame(true, green), frame(true, {1, 1, 1, 1})) << "the tint shows";
    for (int i = 0; i < 100; ++i) {
        cache.Tinted(ground->texture, 0x10, 0x20, static_cast<Uint8>(i));
    }
    EXPECT_EQ(cache.Tinted(ground->texture, 0x11, 0x22, 0x33), nullptr) << "no more copies than the limit";
    EXPECT_NE(cache.Tinted(ground->texture, 0x7C, 0xC4, 0x6A), nullptr) << "kept copies stay";
    const engine::Color other{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1};
    EXPECT_EQ(frame(true, other), frame(false, other)) << "past the limit, tinted as drawn";
}

// A picture must come out of the rasteriser the same whatever the heap held before: a shape that reads
// memory it never wrote (as the rasteriser's dashing of curved outlines does) drew stray strokes that
// changed from one start to the next. Each of the game's pictures is rasterised after the heap has
// been filled with two different patterns, and the two results must match to the byte.
TEST(SdlPictures, EveryPictureRasterisesTheSameWhateverTheHeapHeld) {
    auto dirtyHeap = [](unsigned seed) {
        for (unsigned i = 0; i < 200; ++i) {
            const size_t size = 1000 + static_cast<size_t>(i) * 997;
            auto* block = static_cast<unsigned char*>(std::malloc(size));
            ASSERT_NE(block, nullptr);
            for (size_t k = 0; k < size; ++k) {
                block[k] = static_cast<unsigned char>(k * 31 + i + seed);
            }
            std::free(block);
        }
    };
    auto rasterise = [](const fs::path& file, int width) {
        std::vector<Uint8> pixels;
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (rw == nullptr) {
            return pixels;
        }
        if (SDL_Surface* s = engine::sdl::image::LoadSizedSvg(rw, width, 0)) {
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
                pixels.insert(pixels.end(), row, row + static_cast<size_t>(s->w) * 4);
            }
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
        return pixels;
    };
    std::vector<fs::path> pictures;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(FIRELANE_SOURCE_DIR) / "content")) {
        if (e.path().extension() == ".svg") {
            pictures.push_back(e.path());
        }
    }
    std::sort(pictures.begin(), pictures.end());
    ASSERT_FALSE(pictures.empty());
    for (const fs::path& picture : pictures) {
        for (int width : {66, 132}) {
            dirtyHeap(0);
            const std::vector<Uint8> first = rasterise(picture, width);
            dirtyHeap(101);
            const std::vector<Uint8> second = rasterise(picture, width);
            ASSERT_FALSE(first.empty()) << picture;
            EXPECT_TRUE(first == second)
                << picture.lexically_relative(FIRELANE_SOURCE_DIR) << " at " << width << " px wide";
        }
    }
}

} // namespace
