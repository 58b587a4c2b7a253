// Render state and resources: camera projection round trips, material instances, path refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The camera is both offset and pitched, so a projection that ignored position or rotation would
// miss the points. The whole screen point is passed back, z included, because x and y alone fix a
// line of sight and not a single point on it.
TEST(CameraTest, WorldPointsRoundTripThroughTheScreenAndRaysPassThroughThem) {
    World& w = World::Reset();
    GameObject* cam = w.CreateObject("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform().SetPosition({2, -6, -12});
    cam->transform().SetEulerAngles({-25, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    ASSERT_EQ(Camera::Main(w), camera);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 4, 0}, Vec3{-2, 1, 0.5f}}) {
        Vec3 s = camera->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0) << "in front of the camera";
        Vec3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-3);
        Ray r = camera->ScreenPointToRay(s);
        // Steps along the ray by the straight-line distance from its own origin to p, wherever
        // that origin lies, so the result lands on p only if the ray passes through it.
        Vec3 onRay = r.GetPoint((p - r.origin).Length());
        EXPECT_NEAR(onRay.x, p.x, 1e-2);
        EXPECT_NEAR(onRay.y, p.y, 1e-2);
    }
    // The screen centre looks along the camera's forward axis.
    Ray centre = camera->ScreenPointToRay({540, 960, 0});
    // With a 25 degree pitch the forward y is about 0.42 in size, so a ray that ignored the tilt
    // would fail here.
    EXPECT_NEAR(centre.direction.Normalized().y, camera->Forward().y, 1e-4);
}

// The untagged camera stays enabled throughout, so the final null result also shows that it is
// never used as a fallback.
TEST(CameraTest, MainIsTheFirstEnabledCameraOfAnActiveObjectTaggedMainCamera) {
    World& w = World::Reset();
    EXPECT_EQ(Camera::Main(w), nullptr) << "no camera at all";
    w.CreateObject("Untagged")->AddComponent<Camera>();
    GameObject* hidden = w.CreateObject("Hidden");
    hidden->SetTag(Camera::kMainCameraTag);
    hidden->AddComponent<Camera>();
    // Created before the other tagged objects, so it would win by order if inactive objects
    // counted.
    hidden->SetActive(false);
    GameObject* first = w.CreateObject("First");
    first->SetTag(Camera::kMainCameraTag);
    auto* firstCamera = first->AddComponent<Camera>();
    firstCamera->SetEnabled(false);
    GameObject* second = w.CreateObject("Second");
    second->SetTag(Camera::kMainCameraTag);
    // Two cameras on one object, the earlier one disabled: the search must go on to the next
    // component and not give up on the object.
    second->AddComponent<Camera>()->SetEnabled(false);
    auto* secondEnabled = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(w), secondEnabled) << "the enabled one of the tagged object's cameras";
    firstCamera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(w), firstCamera) << "creation order decides";
    w.Destroy(first);
    EXPECT_EQ(Camera::Main(w), secondEnabled) << "an object destroyed in this frame no longer counts";
    // The component itself stays enabled; switching off its object is enough to rule it out.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(w), nullptr);
}

TEST(MaterialTest, RendererCopiesAreNamedInstancesAndLeaveTheSharedOneAlone) {
    // The registry is shared by the whole process, so it is emptied here and again at the end to
    // keep tests independent.
    Materials::Clear();
    Materials::Register("RoadMaterial/3", Material{"RoadRight", Color{1, 0, 0, 1}, "", ""});
    World& w = World::Reset();
    auto* r = w.CreateObject("Plane")->AddComponent<MeshRenderer>();
    MaterialPtr shared = Materials::Load("RoadMaterial/3");
    ASSERT_NE(shared, nullptr);
    r->SetSharedMaterial(shared);
    MaterialPtr own = r->Material();
    // The instance name is built from the material's own name, not from the key it was registered
    // under.
    EXPECT_EQ(own->name, "RoadRight (Instance)");
    own->color = Color{0, 1, 0, 1};
    EXPECT_EQ(shared->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r->Material(), own) << "the same copy on every later access";
    EXPECT_EQ(Materials::Load("RoadMaterial/3"), shared);
    // Emptied first so that the line found below can only come from the failed load.
    log::Clear();
    EXPECT_EQ(Materials::Load("RoadMaterial/9"), nullptr);
    EXPECT_FALSE(log::Lines().empty());
    Materials::Clear();
}

TEST(ResourcesTest, PathsThatWouldLeaveTheResourceFolderAreRefusedUnopened) {
    const test_support::TempDir temp("res");
    const fs::path root = temp / "root";
    fs::create_directories(root / "Framework/CSV");
    std::ofstream(root / "Framework/CSV/Language.csv") << "a,b\n";
    // Sits beside the root, so "../firelane-outside" plus ".csv" names a file that really exists
    // and the refusal cannot be put down to a missing file.
    const fs::path outside = temp / "firelane-outside.csv";
    std::ofstream(outside) << "secret\n";
    // The link's own path is inside the root and only its target is outside, so checking the text
    // of the path would not catch it.
    fs::create_symlink(outside, root / "Framework/CSV/Link.csv");
    // The root is global state, so the old value is put back at the end for later tests.
    fs::path saved = Resources::Root();
    Resources::SetRoot(root);

    EXPECT_TRUE(Resources::Resolve("Framework/CSV/Language", {".csv"}).has_value());
    struct Case {
        const char* path;
    };
    for (Case c : {Case{"../firelane-outside"}, Case{"/etc/passwd"}, Case{"Framework/../../x"},
                   Case{"Framework\\CSV"}, Case{""}, Case{"Framework/CSV/Link"}}) {
        log::Clear();
        // The empty suffix tries the path exactly as written, which matters for "/etc/passwd".
        EXPECT_FALSE(Resources::Resolve(c.path, {"", ".csv"}).has_value()) << c.path;
        EXPECT_FALSE(Resources::LoadText(c.path).has_value()) << c.path;
    }
    // The explicit length, 9 letters plus the NUL plus "x", keeps the NUL inside the string;
    // without it the path would end at "Framework".
    EXPECT_FALSE(Resources::Resolve(std::string("Framework\0x", 11), {".csv"}).has_value());

    // Links that stay inside resolve to their target; a dangling one is simply missing; redundant
    // "." and "//" parts name the same file.
    fs::create_symlink(root / "Framework/CSV/Language.csv", root / "Framework/CSV/Inside.csv");
    fs::create_directory_symlink(root / "Framework", root / "Alias");
    fs::create_symlink(root / "Framework/CSV/Gone.csv", root / "Framework/CSV/Dangling.csv");
    // Made canonical because the temporary folder may itself be reached through a link, and the
    // results are compared as exact paths.
    const fs::path language = fs::canonical(root / "Framework/CSV/Language.csv");
    log::Clear();
    EXPECT_EQ(Resources::Resolve("Framework/CSV/Inside", {".csv"}), language);
    EXPECT_EQ(Resources::Resolve("Alias/CSV/Language", {".csv"}), language);
    EXPECT_EQ(Resources::Resolve("./Framework//CSV/Language", {".csv"}), language);
    EXPECT_FALSE(Resources::Resolve("Framework/CSV/Dangling", {".csv"}).has_value());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log::Lines().empty()) << log::Lines().front().text;

    Resources::SetRoot(saved);
}

} // namespace
