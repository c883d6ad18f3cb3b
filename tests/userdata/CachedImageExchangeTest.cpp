// Image downloads through the backend client's HTTP GET, from glimra-server's file folder on loopback.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "foundation/FoundationServices.h"
#include "foundation/cache/CacheTestSupport.h"
#include "enginekit/cache/CachedImage.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "userdata/CachedImageHooks.h"

using namespace ZarnothUtils;

namespace {

// Fetches images over real HTTP from a local server process and checks what CachedImage then keeps
// in memory and on disk. SetUp empties the memory cache, installs the downloader, writes a small
// PNG into a served folder and starts the server on it; each test then requests a texture and
// pumps until the result arrives. The memory cache and the downloader are shared beyond one test,
// so TearDown resets both.
class CachedImageExchange : public cachetest::CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    CachedImage::ClearMemory();
    ZarnothUtils::FoundationServices::Edit(
        [](auto& s) { s.imageDownloader = ZarnNet::Glimra::UserData::CachedImageDownloader(); });
    served_ = dir_ / "served";
    std::filesystem::create_directories(served_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    // Red, green and blue all differ, so a decode that swapped channels would fail the pixel
    // comparison.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 128, 255, 255));
    IMG_SavePNG(s, (served_ / "avatar.png").string().c_str());
    SDL_FreeSurface(s);
    server_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{"--files", served_.string()});
    if (server_->port() == 0) GTEST_SKIP() << "glimra-server is not built";
  }
  // GoogleTest calls this even when SetUp skipped the test, so the downloader and the cache are
  // reset in that case too.
  void TearDown() override {
    server_.reset();
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.imageDownloader = nullptr; });
    CachedImage::ClearMemory();
    CacheTest::TearDown();
  }
  std::string Url(const char* name) const { return server_->url() + "files/" + name; }
  static bool Pump(const std::function<bool()>& done) { return testkit::Pump(done, 500); }

  std::filesystem::path served_;
  // Held by pointer because the server can start only once the served folder exists, and reset()
  // must be able to stop it early.
  std::unique_ptr<testkit::ServerProcess> server_;
};

}  // namespace

TEST_F(CachedImageExchange, DownloadsDecodesAndKeepsTheDiskCopy) {
  const Path file((dir_ / "images").string(), "avatar.png");
  CachedImage image(Url("avatar.png"), file, 3600.0f);
  engine::TextureRef texture;
  image.GetTexture2D(listener_).Done([&](const engine::TextureRef& t) { texture = t; });
  ASSERT_TRUE(Pump([&] { return texture != nullptr; }));
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->GetPixel32(2, 2), (engine::Color32{0, 128, 255, 255}));
  // Waited for separately, since having the texture does not mean that the file has been written
  // yet.
  ASSERT_TRUE(Pump([&] { return file.Exists(); }));

  // A second image object for the same address is served from memory: the server no longer has it.
  std::filesystem::remove(served_ / "avatar.png");
  CachedImage again(Url("avatar.png"), file, 3600.0f);
  engine::TextureRef second;
  again.GetTexture2D(listener_).Done([&](const engine::TextureRef& t) { second = t; });
  ASSERT_TRUE(Pump([&] { return second != nullptr; }));
  // Compares the references, not the pixels: a second decode of the same picture would give a
  // different object and fail.
  EXPECT_EQ(second, texture);
}

TEST_F(CachedImageExchange, AMissingImageIsRejected) {
  CachedImage image(Url("nothing.png"), Path((dir_ / "images").string(), "nothing.png"), 3600.0f);
  bool failed = false;
  image.GetTexture2D(listener_).Fail([&] { failed = true; });
  ASSERT_TRUE(Pump([&] { return failed; }));
  // A rejection has to end the loading state just as a success does.
  EXPECT_FALSE(image.isLoading());
}

TEST_F(CachedImageExchange, ARequesterDestroyedMidDownloadDoesNotStopTheDownload) {
  const Path file((dir_ / "images").string(), "avatar.png");
  CachedImage image(Url("avatar.png"), file, 3600.0f);
  auto gone = engine::GameObject::Create("gone");
  // This requester's listener lives on its own object, so destroying that object leaves listener_
  // usable for the later request.
  engine::Handle<engine::Component> goneListener(gone->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  bool goneSettled = false;
  image.GetTexture2D(goneListener).Finally([&] { goneSettled = true; });
  engine::Engine::StepFrame();  // the transfer is under way
  // Guards the premise: had the transfer already ended, destroying the requester below would prove
  // nothing.
  ASSERT_TRUE(image.isLoading());
  engine::Destroy(gone);
  ASSERT_TRUE(Pump([&] { return !image.isLoading(); })) << "the image stayed loading";
  // Finally would run on success and on failure alike, so false means that neither outcome was
  // delivered.
  EXPECT_FALSE(goneSettled) << "a gone requester is not told";
  EXPECT_TRUE(CachedImage::IsInMemory(Url("avatar.png")));
  ASSERT_TRUE(Pump([&] { return file.Exists(); }));

  // The next requester is served at once from memory.
  engine::TextureRef texture;
  image.GetTexture2D(listener_).Done([&](const engine::TextureRef& t) { texture = t; });
  ASSERT_TRUE(Pump([&] { return texture != nullptr; }));
  EXPECT_EQ(texture, CachedImage::InMemory(Url("avatar.png")));
}
