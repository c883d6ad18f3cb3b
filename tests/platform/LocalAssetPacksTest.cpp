// The local asset-pack service over a map of served files: the pack list, install-time packs
// there from the start, a download checked file by file (manifest, sizes, SHA-256, safe names)
// into the pack's folder, failures and cancel leaving nothing behind, and no content host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/PlatformServices.h"
#include "platform/assetpacks/LocalAssetPacks.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::AssetPackStatus;
using platform::LocalAssetPacks;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class LocalAssetPacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedContent_ = engine::Application::ContentPath();
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetContentPath((root_.path() / "content").string());
    engine::Application::SetPersistentDataPath((root_.path() / "data").string());
    fs::create_directories(root_.path() / "content" / "Bundles");
    fs::create_directories(root_.path() / "data");
    std::ofstream(root_.path() / "content" / LocalAssetPacks::listFileName)
        << R"({"entries":[{"AssetPackName":"base","DeliveryType":1,"AssetBundles":["SledParts"]},)"
           R"({"AssetPackName":"extras","DeliveryType":2,"AssetBundles":["Extras"]},)"
           R"({"AssetPackName":"more","DeliveryType":3,"AssetBundles":["More"]}]})";
    services_->contentHost = [this]() -> std::optional<std::string> { return host_; };
    // Answers queued until the test releases them, or at once.
    // Like the transport, a body above the fetch's limit fails it.
    services_->fetchUrl = [this](const std::string& url, size_t maxBytes, auto done) {
      ++fetches_;
      auto answer = [this, url, maxBytes, done] {
        auto it = served_.find(url);
        if (it == served_.end())
          done({}, "404 Not Found");
        else if (it->second.size() > maxBytes)
          done({}, "larger than its limit of " + std::to_string(maxBytes) + " bytes");
        else
          done(it->second, "");
      };
      if (hold_)
        held_.push_back(answer);
      else
        answer();
    };
    Serve("extras", {{"Extras/a.txt", "alpha"}, {"Extras/deep/b.bin", std::string("\0\1\2", 3)}});
  }
  void TearDown() override {
    engine::Application::SetContentPath(savedContent_);
    engine::Application::SetPersistentDataPath(savedData_);
  }
  // Serves the pack's files and a manifest naming them.
  void Serve(const std::string& pack, const std::vector<std::pair<std::string, std::string>>& files) {
    nlohmann::json manifest = {{"files", nlohmann::json::array()}};
    for (const auto& [path, text] : files) {
      served_[*host_ + "AssetPacks/" + pack + "/" + path] = Bytes(text);
      manifest["files"].push_back(
          {{"path", path}, {"size", text.size()}, {"sha256", LocalAssetPacks::Sha256Hex(Bytes(text))}});
    }
    ServeManifest(pack, manifest.dump());
  }
  void ServeManifest(const std::string& pack, const std::string& text) {
    served_[*host_ + "AssetPacks/" + pack + "/manifest.json"] = Bytes(text);
  }
  // Answers the fetches held so far (not those they start).
  void Release() {
    auto now = std::move(held_);
    held_.clear();
    for (auto& answer : now) answer();
  }
  fs::path PackFolder(const std::string& pack) { return root_.path() / "data" / "AssetPacks" / pack; }
  AssetPackStatus StateOf(LocalAssetPacks& packs, const std::string& name) {
    AssetPackStatus found = AssetPackStatus::Unknown;
    packs.GetStates({name}, [&](std::vector<platform::AssetPackState> states) { found = states.at(0).status; });
    return found;
  }

  testkit::TempDir root_{"local-packs"};
  ServicesScope<platform::PlatformServices> services_;
  std::optional<std::string> host_ = std::string("http://host/files/");
  std::map<std::string, std::vector<uint8_t>> served_;
  std::vector<std::function<void()>> held_;
  bool hold_ = false;
  int fetches_ = 0;
  std::string savedContent_, savedData_;
};

TEST_F(LocalAssetPacksTest, ManifestNamesMustBePlainRelativePaths) {
  struct Case {
    const char* path;
    bool safe;
  };
  for (const Case& c :
       {Case{"Extras/a.txt", true}, Case{"a", true}, Case{"x/y/z.bin", true}, Case{"", false},
        Case{"/etc/passwd", false}, Case{"../up", false}, Case{"a/../../b", false}, Case{"a//b", false},
        Case{"a/./b", false}, Case{"a/", false}, Case{"a\\b", false}, Case{"C:/x", false}, Case{"a\nb", false}}) {
    EXPECT_EQ(LocalAssetPacks::IsSafeRelativePath(c.path), c.safe) << c.path;
  }
}

TEST_F(LocalAssetPacksTest, AFastFollowPackDownloadsIntoItsFolder) {
  LocalAssetPacks packs;
  ASSERT_EQ(packs.CustomAssetPacks().size(), 3u);
  EXPECT_EQ(StateOf(packs, "base"), AssetPackStatus::Completed) << "installed with the game";
  EXPECT_EQ(packs.PackLocation("base"), (root_.path() / "content" / "Bundles").string());
  EXPECT_EQ(StateOf(packs, "extras"), AssetPackStatus::NotInstalled);
  EXPECT_EQ(packs.PackLocation("extras"), std::nullopt);

  hold_ = true;
  auto op = packs.Download({"base", "extras"});
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(StateOf(packs, "extras"), AssetPackStatus::Downloading);
  std::vector<float> seen;
  while (!held_.empty()) {
    auto next = held_.front();
    held_.erase(held_.begin());
    next();
    seen.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone());
  // The manifest, then 5 of 8 bytes, then all of them.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[1], 5.0f / 8.0f);
  EXPECT_EQ(op->downloadedPacks(), (std::vector<std::string>{"base", "extras"}));
  EXPECT_TRUE(op->failedPacks().empty());
  std::ifstream in(PackFolder("extras") / "Extras" / "a.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "alpha");
  EXPECT_EQ(fs::file_size(PackFolder("extras") / "Extras" / "deep" / "b.bin"), 3u);
  EXPECT_FALSE(fs::exists(PackFolder("extras.partial")));
  EXPECT_EQ(StateOf(packs, "extras"), AssetPackStatus::Completed);
  EXPECT_EQ(packs.PackLocation("extras"), PackFolder("extras").string());
  EXPECT_TRUE(fs::exists(root_.path() / "data" / LocalAssetPacks::logFileName));
}

TEST_F(LocalAssetPacksTest, ABadPackFailsAndLeavesNothing) {
  const std::string sha = LocalAssetPacks::Sha256Hex(Bytes("alpha"));
  auto entry = [&](const std::string& path, uint64_t size, const std::string& hash) {
    return nlohmann::json{{"path", path}, {"size", size}, {"sha256", hash}}.dump();
  };
  struct Case {
    const char* name;
    std::string manifest;
    std::string error;  // a part of the failure's text
  };
  const Case cases[] = {
      {"not JSON", "{", "not JSON"},
      {"no list", R"({"file":[]})", "list"},
      {"climbing out", R"({"files":[)" + entry("../../outside.txt", 5, sha) + "]}", "unsafe path"},
      {"twice", R"({"files":[)" + entry("Extras/a.txt", 5, sha) + "," + entry("Extras/a.txt", 5, sha) + "]}", "twice"},
      {"a longer file", R"({"files":[)" + entry("Extras/a.txt", 4, sha) + "]}", "a.txt: larger than its limit of 4"},
      {"a shorter file", R"({"files":[)" + entry("Extras/a.txt", 6, sha) + "]}", "5 bytes, the manifest says 6"},
      {"a long manifest", R"({"files":[)" + std::string(LocalAssetPacks::maxManifestBytes, ' ') + "]}",
       "manifest: larger than its limit of 4194304"},
      {"a wrong hash", R"({"files":[)" + entry("Extras/a.txt", 5, std::string(64, 'a')) + "]}", "SHA-256"},
      {"an upper-case hash", R"({"files":[)" + entry("Extras/a.txt", 5, std::string(64, 'A')) + "]}", "hex"},
      {"too large", R"({"files":[)" + entry("Extras/a.txt", LocalAssetPacks::maxFileBytes + 1, sha) + "]}",
       "too large"},
      {"missing file", R"({"files":[)" + entry("Extras/gone.txt", 5, sha) + "]}", "404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeManifest("extras", c.manifest);
    LocalAssetPacks packs;
    auto op = packs.Download({"extras"});
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->failedPacks(), std::vector<std::string>{"extras"});
    EXPECT_TRUE(op->downloadedPacks().empty());
    EXPECT_FALSE(fs::exists(PackFolder("extras")));
    EXPECT_FALSE(fs::exists(PackFolder("extras.partial")));
    EXPECT_FALSE(fs::exists(root_.path() / "outside.txt"));
    std::ifstream log(root_.path() / "data" / LocalAssetPacks::logFileName);
    std::string last, line;
    while (std::getline(log, line)) last = line;
    EXPECT_NE(last.find(c.error), std::string::npos) << last;
  }
}

TEST_F(LocalAssetPacksTest, CancelStopsThePackAndAnUnknownNameFails) {
  LocalAssetPacks packs;
  hold_ = true;
  auto op = packs.Download({"extras", "nosuch"});
  Release();  // the manifest: the first file's fetch is now held
  ASSERT_FALSE(op->isDone());
  packs.Cancel({"extras"});
  EXPECT_TRUE(op->isDone());
  const int fetches = fetches_;
  Release();
  EXPECT_EQ(fetches_, fetches) << "no fetch after the cancel";
  EXPECT_EQ(op->failedPacks(), (std::vector<std::string>{"nosuch", "extras"}));
  EXPECT_FALSE(fs::exists(PackFolder("extras.partial")));
  EXPECT_FALSE(fs::exists(PackFolder("extras")));
}

TEST_F(LocalAssetPacksTest, WithoutAContentHostADownloadRaisesTheMissingLibrary) {
  host_.reset();
  LocalAssetPacks packs;
  EXPECT_THROW(packs.Download({"extras"}), platform::AssetPackLibraryMissing);
  EXPECT_NO_THROW(packs.Download({"base"})) << "an install-time pack needs no host";
  EXPECT_EQ(fetches_, 0);
}

TEST_F(LocalAssetPacksTest, AnUnreadablePackListGivesNoPacks) {
  for (const char* text : {"{", R"({"entries":[{"AssetPackName":"x","DeliveryType":7,"AssetBundles":[]}]})",
                           R"({"entries":[{"AssetPackName":"../x","DeliveryType":2,"AssetBundles":[]}]})"}) {
    SCOPED_TRACE(text);
    std::ofstream(root_.path() / "content" / LocalAssetPacks::listFileName) << text;
    EXPECT_TRUE(LocalAssetPacks().CustomAssetPacks().empty());
  }
}

}  // namespace
