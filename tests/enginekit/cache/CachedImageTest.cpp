// CachedImage: decoding, one download served from memory and disk, the memory LRU, refresh of an
// expired copy, failures reaching every waiter.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/cache/CacheTestSupport.h"
#include "foundation/FoundationServices.h"
#include "enginekit/cache/CachedImage.h"

using namespace ZarnothUtils;
using cachetest::CacheTest;
using engine::TextureRef;

namespace {

// A w x h PNG whose top-left pixel is red and every other pixel is the given colour.
std::vector<uint8_t> MakePng(int w, int h, uint8_t shade, const std::string& scratch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px + y * s->pitch + 4 * x;
      const bool corner = x == 0 && y == 0;
      p[0] = corner ? 255 : shade;
      p[1] = corner ? 0 : shade;
      p[2] = corner ? 0 : shade;
      p[3] = 255;
    }
  IMG_SavePNG(s, scratch.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Serves URLs from a table; each fetch waits until the test answers it.
struct FakeWeb {
  std::map<std::string, std::vector<uint8_t>> bodies;
  std::vector<std::string> fetched;
  std::vector<std::pair<std::string, Tessolt::Deferred<CachedImage::Bytes>>> open;
  std::map<std::string, std::string> failures;

  void Install() {
    ZarnothUtils::FoundationServices::Edit([this](auto& s) {
      s.imageDownloader = [this](const CachedImage::Listener&, const std::string& url) {
        fetched.push_back(url);
        Tessolt::Deferred<CachedImage::Bytes> d;
        open.emplace_back(url, d);
        return d.Promise();
      };
    });
  }
  void AnswerAll() {
    auto pending = std::move(open);
    open.clear();
    for (auto& [url, d] : pending) {
      if (failures.count(url))
        d.Reject(Tessolt::Value(failures[url]));
      else
        d.Resolve(std::make_shared<const std::vector<uint8_t>>(bodies[url]));
    }
  }
};

class CachedImageTest : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    CachedImage::ClearMemory();
    web.Install();
    folder = (dir_ / "images").string();
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.imageDownloader = nullptr; });
    CachedImage::ClearMemory();
    CacheTest::TearDown();
  }
  std::string Url(int i) const { return "http://img.test/" + std::to_string(i) + ".png"; }
  CachedImage Image(int i, float cacheSeconds = 3600.0f) {
    return CachedImage(Url(i), Path(folder, "img" + std::to_string(i) + ".png"), cacheSeconds);
  }
  std::vector<uint8_t> Png(uint8_t shade) { return MakePng(3, 2, shade, (dir_ / "scratch.png").string()); }
  // Requests one texture and runs frames (answering downloads) until it settles.
  TextureRef Fetch(CachedImage image, std::string* error = nullptr) {
    TextureRef got;
    auto p = image.GetTexture2D(listener_);
    p.Done([&](const TextureRef& t) { got = t; });
    p.Fail([&](const std::string& why) {
      if (error) *error = why;
    });
    Frames([&] {
      web.AnswerAll();
      return p.State() != Tessolt::DeferredState::Pending;
    });
    return got;
  }
  FakeWeb web;
  std::string folder;
};

}  // namespace

TEST_F(CachedImageTest, DecodesIntoTextureRowsBottomUp) {
  const TextureRef t = CachedImage::Decode(Png(40));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->name, "cachedTexture2D");
  EXPECT_FALSE(t->mipChain());
  EXPECT_EQ(t->GetPixel32(0, 1), (engine::Color32{255, 0, 0, 255}));  // the image's top-left
  EXPECT_EQ(t->GetPixel32(0, 0), (engine::Color32{40, 40, 40, 255}));
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4, 5}})
    EXPECT_THROW(CachedImage::Decode(bad), std::runtime_error);
}

TEST_F(CachedImageTest, DownloadsOnceThenServesFromMemoryAndDisk) {
  web.bodies[Url(1)] = Png(10);
  CachedImage image = Image(1);
  // Two requests while loading share one download and one texture.
  TextureRef a, b;
  auto other = engine::GameObject::Create("other");
  engine::Handle<engine::Component> otherListener(other->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  auto gone = engine::GameObject::Create("gone");
  engine::Handle<engine::Component> goneListener(gone->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  bool goneSettled = false;
  image.GetTexture2D(listener_).Done([&](const TextureRef& t) { a = t; });
  image.GetTexture2D(otherListener).Done([&](const TextureRef& t) { b = t; });
  image.GetTexture2D(goneListener).Finally([&] { goneSettled = true; });
  EXPECT_TRUE(image.isLoading());
  engine::Destroy(gone);
  Frames([&] {
    web.AnswerAll();
    return a && b;
  });
  EXPECT_EQ(a, b);
  EXPECT_FALSE(goneSettled);
  EXPECT_EQ(web.fetched.size(), 1u);
  EXPECT_FALSE(image.isLoading());
  ASSERT_TRUE(Frames([&] { return std::filesystem::exists(folder + "/img1.png"); }));
  EXPECT_TRUE(image.isUpToDate());

  // A memory hit comes one frame later, without the disk or the network.
  std::filesystem::remove(folder + "/img1.png");
  TextureRef hit;
  image.GetTexture2D(listener_).Done([&](const TextureRef& t) { hit = t; });
  EXPECT_FALSE(hit);
  engine::Engine::StepFrame();
  EXPECT_EQ(hit, a);
  EXPECT_EQ(web.fetched.size(), 1u);
}

TEST_F(CachedImageTest, MemoryKeepsTheTwentyMostRecentlyUsed) {
  for (int i = 0; i < 21; ++i) {
    web.bodies[Url(i)] = Png(static_cast<uint8_t>(i));
    ASSERT_TRUE(Fetch(Image(i))) << i;
    engine::Engine::StepFrames(2);  // disk copies written
  }
  EXPECT_FALSE(CachedImage::IsInMemory(Url(0)));
  EXPECT_EQ(CachedImage::EvictQueue().size(), 20u);
  for (int i = 1; i < 21; ++i) EXPECT_TRUE(CachedImage::IsInMemory(Url(i))) << i;
  // Using image 1 again makes image 2 the least recently used.
  Fetch(Image(1));
  EXPECT_EQ(CachedImage::EvictQueue().front(), Url(2));
  // The dropped image comes back from its disk copy, not the network.
  const size_t downloads = web.fetched.size();
  const TextureRef again = Fetch(Image(0));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetPixel32(1, 0).r, 0);
  EXPECT_EQ(web.fetched.size(), downloads);
  EXPECT_FALSE(CachedImage::IsInMemory(Url(2)));
}

TEST_F(CachedImageTest, AnExpiredDiskCopyIsShownThenReplacedEverywhere) {
  const std::string file = folder + "/img7.png";
  const std::vector<uint8_t> oldPng = Png(50), newPng = Png(200);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(oldPng.data()), static_cast<std::streamsize>(oldPng.size()));
  cachetest::Offset() = TimeSpan::FromSeconds(120);  // the copy is two minutes old
  web.bodies[Url(7)] = newPng;
  CachedImage image = Image(7, 60.0f);
  EXPECT_FALSE(image.isUpToDate());

  TextureRef shown;
  image.GetTexture2D(listener_).Done([&](const TextureRef& t) { shown = t; });
  ASSERT_TRUE(Frames([&] { return shown != nullptr; }));
  EXPECT_EQ(shown->GetPixel32(1, 0).r, 50);  // the disk copy, at once
  ASSERT_EQ(web.fetched.size(), 1u);         // and a download behind it
  web.AnswerAll();
  ASSERT_TRUE(Frames([&] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == newPng;
  }));
  // The re-downloaded image replaces the one in memory.
  const TextureRef later = Fetch(image);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->GetPixel32(1, 0).r, 200);
  EXPECT_TRUE(image.isUpToDate());
}

TEST_F(CachedImageTest, FailuresRejectEveryWaiterAndTheNextRequestTriesAgain) {
  web.failures[Url(3)] = "Not found";
  std::string error;
  EXPECT_FALSE(Fetch(Image(3), &error));
  EXPECT_EQ(error, "Not found");
  web.failures.clear();
  web.bodies[Url(3)] = {'n', 'o', 'p', 'e'};
  error.clear();
  EXPECT_FALSE(Fetch(Image(3), &error));
  EXPECT_EQ(error, "Failed to load image from data");
  EXPECT_FALSE(std::filesystem::exists(folder + "/img3.png"));  // an undecodable body is not stored
  web.bodies[Url(3)] = Png(9);
  EXPECT_TRUE(Fetch(Image(3)));
  EXPECT_EQ(web.fetched.size(), 3u);

  // A disk copy that does not decode rejects with the decoding error.
  std::ofstream(folder + "/img4.png") << "garbage";
  error.clear();
  EXPECT_FALSE(Fetch(Image(4), &error));
  EXPECT_EQ(error, "Failed to load image from data");
}
