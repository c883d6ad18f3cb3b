// CountryFlag: shipped sprites before downloads, the download address and disk copy, retries
// 5 s apart in unscaled time, starting over on another nation, resizing to the flag's shape,
// and nation ids that could leave the flags folder or the address refused.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/FoundationServices.h"
#include "foundation/cache/CacheTestSupport.h"
#include "foundation/files/GamePaths.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "userdata/CachedImageHooks.h"
#include "userdata/nations/CountryFlag.h"

using namespace ZarnothUtils;
using ZarnNet::CountryFlag;

namespace {

std::vector<uint8_t> MakePng(int w, int h, const std::string& scratch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 80, 160, 255));
  IMG_SavePNG(s, scratch.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<UserNation> Nation(std::string id, std::string name) {
  auto n = std::make_shared<UserNation>();
  n->id = std::move(id);
  n->name = std::move(name);
  return n;
}

class CountryFlagTest : public cachetest::CacheTest {
 protected:
  struct Fetch {
    std::string url;
    float at;  // unscaled time
  };

  void SetUp() override {
    CacheTest::SetUp();
    CachedImage::ClearMemory();
    engine::Application::SetBackendUrl("http://backend.test:8080/");
    FoundationServices::Edit([this](auto& s) {
      s.imageDownloader = [this](const CachedImage::Listener&, const std::string& url) {
        fetches.push_back({url, engine::Time::unscaledTime()});
        Tessolt::Deferred<CachedImage::Bytes> d;
        open.push_back(d);
        return d.Promise();
      };
    });
    png = MakePng(250, 150, (dir_ / "scratch.png").string());
    element = engine::CreateUIObject("flag");
    engine::AsRect(*element)->SetSizeDelta({60, 60});
    raw = element->AddComponent<engine::RawImage>();
    flag = element->AddComponent<CountryFlag>();
  }
  void TearDown() override {
    FoundationServices::Edit([](auto& s) { s.imageDownloader = nullptr; });
    engine::Application::SetBackendUrl("");
    CachedImage::ClearMemory();
    CacheTest::TearDown();
  }
  // Answers the waiting downloads (with the flag, or failing), then runs a frame.
  void Frame() {
    auto pending = std::move(open);
    open.clear();
    for (auto& d : pending) {
      if (serve)
        d.Resolve(std::make_shared<const std::vector<uint8_t>>(png));
      else
        d.Reject(Tessolt::Value(std::string("HTTP 404")));
    }
    engine::Engine::StepFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  engine::Image* AddImage() {
    auto child = engine::CreateUIObject("sprite", &element->transform());
    engine::AsRect(*child)->SetSizeDelta({60, 60});
    return child->AddComponent<engine::Image>();
  }
  std::shared_ptr<engine::SpriteBundle> Bundle(int w, int h) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "no";
    sprite->texture = std::make_shared<engine::Texture2D>(w, h);
    sprite->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    auto bundle = std::make_shared<engine::SpriteBundle>();
    bundle->sprites.push_back(sprite);
    return bundle;
  }
  engine::Vector2 Size(engine::Component& c) const {
    const engine::Rect r = engine::AsRect(c.transform())->rect();
    return {r.width, r.height};
  }

  std::vector<uint8_t> png;
  bool serve = true;
  std::vector<Fetch> fetches;
  std::vector<Tessolt::Deferred<CachedImage::Bytes>> open;
  engine::Handle<engine::GameObject> element;
  engine::RawImage* raw = nullptr;
  CountryFlag* flag = nullptr;
};

}  // namespace

TEST_F(CountryFlagTest, DownloadsFromTheFlagsFolderKeepsTheDiskCopyAndFitsTheHeight) {
  EXPECT_FALSE(raw->enabled()) << "the raw image starts hidden";
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(30);
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].url, "http://backend.test:8080//flags/png250px/se.png");
  ASSERT_TRUE(flag->isLoaded());
  EXPECT_TRUE(raw->enabled());
  ASSERT_TRUE(raw->texture);
  EXPECT_EQ(raw->texture->width(), 250);
  // 250 x 150 in an element 60 high.
  EXPECT_FLOAT_EQ(Size(*raw).x, 100.0f);
  EXPECT_FLOAT_EQ(Size(*raw).y, 60.0f);
  ASSERT_TRUE(cachetest::CacheTest::Frames([] { return GamePaths::flagsPath().WithFileName("se.png").Exists(); }));

  // The same nation again (another record of it) keeps the flag.
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(5);
  EXPECT_TRUE(flag->isLoaded());
  EXPECT_TRUE(raw->enabled());
  EXPECT_EQ(fetches.size(), 1u);

  // Another nation hides the texture until its own flag is found; the width can lead instead.
  flag->aspect = CountryFlag::Aspect::BasedOnWidth;
  engine::AsRect(*element)->SetSizeDelta({50, 50});
  flag->SetNation(Nation("no", "Norway"));
  EXPECT_FALSE(flag->isLoaded());
  EXPECT_FALSE(raw->enabled());
  EXPECT_FALSE(raw->texture);
  Frames(30);
  ASSERT_EQ(fetches.size(), 2u);
  EXPECT_EQ(fetches[1].url, "http://backend.test:8080//flags/png250px/no.png");
  EXPECT_TRUE(raw->enabled());
  EXPECT_FLOAT_EQ(Size(*raw).x, 50.0f);
  EXPECT_FLOAT_EQ(Size(*raw).y, 30.0f);
}

TEST_F(CountryFlagTest, FailedDownloadsAreRetriedFiveSecondsApartInUnscaledTime) {
  serve = false;
  engine::Time::SetTimeScale(0.25f);  // game time slowed: the retries keep to real seconds
  engine::LogCapture log;
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(60 * 16);
  ASSERT_GE(fetches.size(), 3u);
  EXPECT_LE(fetches.size(), 4u);
  for (size_t i = 1; i < fetches.size(); ++i)
    EXPECT_GE(fetches[i].at - fetches[i - 1].at, 5.0f - 1e-3f) << "attempt " << i;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to download flag image for Sweden: HTTP 404"));
  EXPECT_FALSE(flag->isLoaded());
  EXPECT_FALSE(raw->enabled());

  // The server has it again: the next attempt shows it and the attempts stop.
  serve = true;
  Frames(60 * 6);
  EXPECT_TRUE(flag->isLoaded());
  const size_t attempts = fetches.size();
  Frames(60 * 10);
  EXPECT_EQ(fetches.size(), attempts);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CountryFlagTest, AShippedSpriteIsShownWithoutADownload) {
  engine::Image* image = AddImage();
  flag->image = image;
  flag->builtInFlags = Bundle(250, 150);
  flag->SetNation(Nation("NO", "Norway"));
  Frames(10);
  EXPECT_TRUE(flag->isLoaded());
  EXPECT_TRUE(fetches.empty());
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite->name, "no");
  EXPECT_FALSE(raw->enabled());
  EXPECT_FLOAT_EQ(Size(*image).x, 100.0f);

  // A nation the bundle lacks is downloaded, and the texture replaces the sprite.
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(30);
  EXPECT_EQ(fetches.size(), 1u);
  EXPECT_TRUE(raw->enabled());
  EXPECT_FALSE(image->enabled());
}

TEST_F(CountryFlagTest, TheShippedFlagsAreDecodedOnTheirFirstAsk) {
  const auto bundle = CountryFlag::ShippedFlags();
  EXPECT_EQ(CountryFlag::ShippedFlags(), bundle) << "one bundle for all";
  EXPECT_TRUE(bundle->sprites.empty());
  const engine::SpriteRef se = bundle->Find("se");
  ASSERT_TRUE(se);
  EXPECT_EQ(se->rect.width, 250.0f);
  EXPECT_EQ(bundle->Find("se"), se);
  for (const char* name : {"SE", "qq", "..", "s/", "sex"}) EXPECT_FALSE(bundle->Find(name)) << name;
  EXPECT_EQ(bundle->sprites.size(), 1u);

  engine::Image* image = AddImage();
  flag->image = image;
  flag->builtInFlags = bundle;
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(5);
  EXPECT_TRUE(flag->isLoaded());
  EXPECT_TRUE(fetches.empty());
  EXPECT_EQ(image->sprite, se);
}

// An image without its sprite draws white: it waits hidden until a flag is found, and stays
// hidden for a nation that has none.
TEST_F(CountryFlagTest, TheImageStaysHiddenUntilAFlagIsFound) {
  engine::Image* image = AddImage();
  flag->image = image;
  flag->builtInFlags = Bundle(250, 150);
  Frames(2);
  EXPECT_FALSE(image->enabled()) << "no nation given yet";
  for (const char* id : {"", "../../x"}) {
    image->SetEnabled(true);
    flag->SetNation(Nation(id, "Nowhere"));
    Frames(10);
    EXPECT_FALSE(image->enabled()) << "\"" << id << "\"";
    EXPECT_FALSE(raw->enabled()) << "\"" << id << "\"";
  }
  flag->SetNation(Nation("NO", "Norway"));
  Frames(10);
  EXPECT_TRUE(image->enabled());
}

TEST_F(CountryFlagTest, ABundleWithoutAnImageWarnsOncePerNationAndDownloads) {
  flag->builtInFlags = Bundle(250, 150);
  engine::LogCapture log;
  flag->SetNation(Nation("NO", "Norway"));
  Frames(30);
  EXPECT_EQ(fetches.size(), 1u);
  EXPECT_TRUE(flag->isLoaded());
  flag->SetNation(Nation("SE", "Sweden"));
  Frames(30);
  int warnings = 0;
  for (const auto& line : log.lines())
    if (line.text.find("You must add an Image component to the CountryFlag object") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 2);
}

TEST_F(CountryFlagTest, NationIdsThatAreNotTwoLettersAreRefused) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SE", "se"}, {"se", "se"}, {"sE", "se"}, {"..", ""},   {"s/", ""},       {"/s", ""}, {"S", ""},
      {"", ""},     {"SWE", ""},  {"1a", ""},   {"s\0"s, ""}, {"\xc3\xa9", ""}, {"%2", ""}, {"s ", ""},
  };
  for (const auto& [id, want] : cases) {
    const auto safe = CountryFlag::SafeId(id);
    EXPECT_EQ(safe.value_or(""), want) << "\"" << id << "\"";
  }

  // Nothing is asked for, nor a disk copy made, for a refused id; it is said once.
  engine::LogCapture log;
  flag->SetNation(Nation("../../x", "Nowhere"));
  Frames(60 * 6);
  EXPECT_TRUE(fetches.empty());
  EXPECT_FALSE(flag->cachedImage().has_value());
  EXPECT_FALSE(flag->isLoaded());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

  // The warning shows a hostile id bounded and without control characters.
  log.Clear();
  flag->SetNation(Nation("se\nERROR forged line" + std::string(100, 'x'), "Nowhere"));
  Frames(2);
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
  const std::string& line = log.lines().back().text;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_LT(line.size(), 100u) << line;
  EXPECT_TRUE(fetches.empty());
}

TEST_F(CountryFlagTest, ADestroyedFlagDropsItsDownload) {
  flag->SetNation(Nation("SE", "Sweden"));
  engine::Engine::StepFrame();
  ASSERT_EQ(open.size(), 1u);
  engine::Destroy(element);
  Frames(10);  // the download is answered after the flag is gone
  EXPECT_EQ(fetches.size(), 1u);
}

// Against glimra-server on loopback: the base address ends in "/", so the flag is asked for as
// "//flags/png250px/<id>.png", which the server answers from the shipped flags.
TEST_F(CountryFlagTest, AFlagComesFromGlimraServer) {
  FoundationServices::Edit([](auto& s) { s.imageDownloader = ZarnNet::Glimra::UserData::CachedImageDownloader(); });
  testkit::ServerProcess server;
  if (server.port() == 0) GTEST_SKIP() << "glimra-server is not built";
  engine::Application::SetBackendUrl(server.url());
  flag->SetNation(Nation("SE", "Sweden"));
  ASSERT_TRUE(testkit::Pump([&] { return flag->isLoaded(); }, 500));
  ASSERT_TRUE(raw->texture);
  EXPECT_EQ(raw->texture->width(), 250);
  EXPECT_EQ(CountryFlag::DownloadUrl("se"), server.url() + "/flags/png250px/se.png");
}
