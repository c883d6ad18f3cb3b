// Downloadable assets from the bundles folder: key, fallback key, missing allowed, the logged
// refusal; a sled part's loads fall back to their second path and never fail; frame textures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikePart.h"
#include "garage/ProfileFrameManager.h"
#include "GarageTestKit.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;

// What a watched promise has done so far. With both flags false it is still pending; asset may be
// null even when resolved is true, and reason is filled only when the rejection carries a string.
struct Outcome {
  bool resolved = false, rejected = false;
  DownloadableAssetPtr asset;
  std::string reason;
};

// Points the content path at a temporary folder with a few small files whose text tells which one
// was loaded. Loads settle only as frames are stepped, so a test starts them, steps the engine and
// then looks at the outcomes.
class AssetLoadTest : public garagetest::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    // Must be read before the next line replaces it; TearDown puts it back for the tests that
    // follow.
    previous_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(dir_.string());
    host_ = engine::GameObject::Create("assets");
    // Loads are tied to a component that listens for them. An empty script on a bare object is
    // enough.
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    // The first two files have an extension and are asked for without it; Exact has none, so its
    // key is its full name.
    Put("SledParts/hood_t1_mesh0_lod0.obj", "mesh");
    Put("SledParts/plastic_t1_normal0.png", "normal");
    Put("SledParts/Exact", "exact");
    Put("ProfileFrames/gold.png", "gold");
  }
  void TearDown() override {
    engine::Application::SetContentPath(previous_);
    GarageTest::TearDown();
  }
  // Creates the folders on the way and replaces a file that is already there. The stream is a
  // temporary, closed at the end of its statement, so the text is on disk before a load can look
  // for it.
  void Put(const std::string& rel, const std::string& text) {
    const fs::path p = dir_.path() / "Bundles" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Hooks both outcomes of a promise into one record. The callbacks each hold a shared pointer to
  // it, so the record stays alive however late the promise settles.
  template <class P>
  std::shared_ptr<Outcome> Watch(P promise) {
    auto o = std::make_shared<Outcome>();
    promise.Then([o](const DownloadableAssetPtr& a) {
      o->resolved = true;
      o->asset = a;
    });
    promise.Fail([o](const Tessolt::Value& v) {
      o->rejected = true;
      // A rejection value of another type leaves reason empty but still sets the flag.
      if (const auto* s = std::any_cast<std::string>(&v)) o->reason = *s;
    });
    return o;
  }
  static std::string Text(const DownloadableAssetPtr& a) {
    return a ? std::string(a->bytes.begin(), a->bytes.end()) : "<none>";
  }

  testkit::TempDir dir_{"garage-assets"};
  std::string previous_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

TEST_F(AssetLoadTest, KeysFallbacksAndRefusals) {
  engine::LogCapture capture;
  // All six loads start before the first frame is stepped, so none of them may depend on another
  // having finished.
  auto byStem = Watch(DownloadableAssetManager::LoadAsset(listener_, "SledParts/hood_t1_mesh0_lod0"));
  auto exact = Watch(DownloadableAssetManager::LoadAsset(listener_, "SledParts/Exact"));
  auto fallback = Watch(DownloadableAssetManager::LoadAsset(listener_, "SledParts/nope", "SledParts/Exact"));
  // A fallback of "SledParts/" names a folder and no file, so both keys miss. With the last
  // argument true this resolves with a null asset; without it, as in the next call, the promise is
  // rejected.
  auto allowed = Watch(DownloadableAssetManager::LoadAsset(listener_, "SledParts/nope", "SledParts/", true));
  auto refused = Watch(DownloadableAssetManager::LoadAsset(listener_, "SledParts/nope", "SledParts/"));
  auto climbing = Watch(DownloadableAssetManager::LoadAsset(listener_, "../../etc/passwd"));
  EXPECT_FALSE(byStem->resolved) << "one frame later";
  engine::Engine::StepFrames(2);
  EXPECT_EQ(Text(byStem->asset), "mesh");
  EXPECT_EQ(Text(exact->asset), "exact");
  EXPECT_EQ(Text(fallback->asset), "exact");
  // The asset carries the key that was found, not the one first asked for.
  EXPECT_EQ(fallback->asset->key, "SledParts/Exact");
  EXPECT_TRUE(allowed->resolved);
  EXPECT_EQ(allowed->asset, nullptr);
  EXPECT_TRUE(refused->rejected);
  // The refusal names the first key, although the fallback was tried too.
  EXPECT_EQ(refused->reason, "Unable to load asset with key SledParts/nope.");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Unable to load asset with key SledParts/nope."));
  EXPECT_TRUE(climbing->rejected) << "keys never leave the bundles folder";
}

// A folder's names are kept between lookups, yet a file added or removed is seen at once, with
// the first name of a stem still winning (the folders' time stamps set an hour back, as on
// shipped content, so the kept listing is used).
TEST_F(AssetLoadTest, KeptFolderListingsFollowChanges) {
  const fs::path folder = dir_.path() / "Bundles" / "RiderGear";
  Put("RiderGear/helmet.png", "png");
  // Adding or removing a file moves the folder's stamp to the present. Setting it to 60, 59 and
  // then 58 minutes ago keeps it old while giving it a new value after each change.
  auto age = [&](int minutes) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  };
  auto found = [](const char* key) {
    const auto path = DownloadableAssetManager::Locate(key);
    // Only the file name is compared, since the folder part differs from run to run.
    return path ? fs::path(*path).filename().string() : std::string("<none>");
  };
  age(60);
  EXPECT_EQ(found("RiderGear/helmet"), "helmet.png");
  // This miss comes before boots.obj exists; the later lookup of the same key must not repeat it.
  EXPECT_EQ(found("RiderGear/boots"), "<none>");
  Put("RiderGear/boots.obj", "obj");
  Put("RiderGear/helmet.obj", "obj");
  age(59);
  EXPECT_EQ(found("RiderGear/boots"), "boots.obj") << "an added file is found";
  // Both helmet.obj and helmet.png now share the stem. The .obj comes first by name, although the
  // .png was written first.
  EXPECT_EQ(found("RiderGear/helmet"), "helmet.obj") << "the first name of the stem wins";
  fs::remove(folder / "helmet.obj");
  age(58);
  EXPECT_EQ(found("RiderGear/helmet"), "helmet.png") << "a removed file is no longer named";
  fs::remove(folder / "helmet.png");
  // The stamp is left at the present here, unlike the steps above, so the removal must show
  // without an aged stamp.
  Put("RiderGear/other.txt", "");
  EXPECT_EQ(found("RiderGear/helmet"), "<none>") << "a folder changed just now is listed again";
}

TEST_F(AssetLoadTest, SledPartLoadsNeverFail) {
  BikePart hood;
  hood.type = BikePartType::Hood;
  hood.mesh0 = "hood_t7_mesh0";
  // There is no file for tier 7, so the load falls back to hood_t1_mesh0_lod0, whose text is
  // "mesh".
  auto mesh = Watch(hood.LoadMesh(listener_, 0, 0, {}, nullptr));                    // second attempt: the stock mesh
  auto normal = Watch(hood.LoadTexture(listener_, hood.NormalTexture(0, nullptr)));  // no name: nothing to load
  // Every path here is missing or empty, yet the promise resolves with a null asset, so callers
  // need no failure branch for a part without files.
  auto nothing = Watch(BikePart::LoadSledPartAsset(listener_, "missing", "", "also_missing", false));
  auto empty = Watch(BikePart::LoadSledPartAsset(listener_, "", "", "", false));
  // A second attempt starts only after the first has missed, so more frames are stepped than for a
  // single load.
  engine::Engine::StepFrames(4);
  EXPECT_EQ(Text(mesh->asset), "mesh");
  EXPECT_TRUE(normal->resolved);
  EXPECT_EQ(Text(normal->asset), "<none>") << "an empty texture name loads nothing";
  EXPECT_TRUE(nothing->resolved);
  EXPECT_FALSE(nothing->rejected);
  EXPECT_EQ(nothing->asset, nullptr);
  EXPECT_TRUE(empty->resolved);
  EXPECT_EQ(empty->asset, nullptr);
}

TEST_F(AssetLoadTest, FrameTextures) {
  // The folder holds a picture for gold but none for the frame called none, which the list check
  // below relies on.
  ASSERT_TRUE(ProfileFrames().LoadFromText(R"({"frameList": [
        {"id": "none", "frameReference": "ProfileFrames/none"},
        {"id": "gold", "frameReference": "ProfileFrames/gold"}]})"));
  const auto& h = *ProfileFrames().frameHandler;
  auto gold = Watch(h.GetFrameSprite(listener_, "gold"));
  auto none = Watch(h.GetFrameSprite(listener_, "unknown"));
  // The player owns gold, whose picture exists. The owned list also takes in the default frame,
  // and that one missing picture makes the whole list fail.
  player.owned.insert("gold");
  bool listFailed = false;
  // The capture has to start before the list is asked for, or its warning could be missed.
  engine::LogCapture log;
  h.GetOwnedFrameSprites(listener_).Fail([&](const Tessolt::Value&) { listFailed = true; });
  engine::Engine::StepFrames(3);
  EXPECT_EQ(Text(gold->asset), "gold");
  EXPECT_TRUE(none->resolved) << "a single frame's texture never fails";
  EXPECT_EQ(none->asset, nullptr);
  EXPECT_TRUE(listFailed) << "the default frame has no picture in this folder, so the list fails";
  // The list's failure is named in its warning, never a bare placeholder.
  bool named = false;
  for (const auto& line : log.lines()) {
    // A "{0}" left in a line would mean that the message was logged without its argument filled
    // in.
    EXPECT_EQ(line.text.find("{0}"), std::string::npos) << line.text;
    if (line.text.find("Failed to load ") != std::string::npos &&
        line.text.find("GetOwnedFrameSprites") != std::string::npos)
      named = true;
  }
  EXPECT_TRUE(named);

  // An empty frame: a 2 x 2 transparent picture, handed over on the next frame.
  engine::TextureRef empty;
  // The callback writes to a local by reference, so the frame that settles it must be stepped
  // within this test.
  ProfileFrameHandler::CreateEmptyProfileFrame(listener_).Done([&](const engine::TextureRef& t) { empty = t; });
  EXPECT_EQ(empty, nullptr);
  engine::Engine::StepFrames(1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width(), 2);
  EXPECT_EQ(empty->height(), 2);
  EXPECT_EQ(empty->format, engine::TextureFormat::ARGB32);
  // Alpha is checked along with the colours: all four channels are 0.
  for (const auto& pixel : empty->pixels()) EXPECT_EQ(pixel, (engine::Color32{0, 0, 0, 0}));
}

}  // namespace
