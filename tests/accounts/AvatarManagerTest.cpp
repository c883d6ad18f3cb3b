// The avatar service against glimra-server: pictures asked of "getuseravatar", fetched from
// "/avatars/<id>", kept in memory and on disk for two hours, retried on game time.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AccountsFixture.h"
#include "core/Engine.h"
#include "foundation/FoundationServices.h"
#include "menus/accounts/avatars/AvatarManager.h"
#include "menus/accounts/login/ProviderFlows.h"
#include "net/FoundationHooks.h"
#include "net/WebRequest.h"
#include "shared/FreshMenus.h"
#include "ui/accounts/AvatarManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace {

using accountstest::AccountsTest;
using accountstest::Outcome;
using engine::TextureRef;
namespace fs = std::filesystem;

// A w x h PNG of one colour.
std::vector<uint8_t> MakePng(int w, int h, SDL_Color colour, const fs::path& scratch) {
  // RGBA32 means the byte order R, G, B, A on any machine, which lets the loop write the channels
  // as single bytes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are found by pitch, since SDL may pad a row beyond 4 * w bytes.
      uint8_t* p = px + y * s->pitch + 4 * x;
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
    }
  // The encoder writes to a path, so the PNG goes through the scratch file and is read back as
  // bytes.
  IMG_SavePNG(s, scratch.string().c_str());
  SDL_FreeSurface(s);
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two counters tell the tests where a picture came from: NewRequests() lists the backend calls and
// fetched_ the picture downloads. Both staying unchanged means that memory or disk answered.
class AvatarManagerTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    glimra::testkit::FreshMenus();
    // The real loader is captured once and still does the work; the wrapper only notes each
    // address, so every attempt counts, including failed ones.
    foundation_->remoteUrlRequest = [this, load = ZarnNet::RemoteUrlLoader()](const std::string& url,
                                                                              std::size_t maxBytes) {
      fetched_.push_back(url);
      return load(url, maxBytes);
    };
  }

  Outcome<TextureRef> Get(const std::string& userId, const std::string& url = "", bool chosen = false) {
    return Settle<TextureRef>(accounts::AvatarManager::GetAvatar(Listener(), userId, url, chosen));
  }
  // Each call adds a new component, so a test can destroy the listener of one request without
  // touching the owner or other requests.
  engine::Handle<engine::Component> Listener() { return owner_->AddComponent<Tessolt::PromiseFactory::EmptyScript>(); }

  // A new Google Play account, signed in, with that picture uploaded.
  std::string AccountWithPicture(const std::string& playerId, const std::vector<uint8_t>& png) {
    Script("game-service.json",
           {{"available", true}, {"authenticated", true}, {"playerId", playerId}, {"name", "Pic"}});
    const auto login = Settle<LoginResult>(GooglePlayLoginFlow::Login(*owner_, false));
    // Creation builds on the login just before it, so the order matters. The login's own failure
    // is not checked there but is reported if no account results.
    const auto made = Settle<CreateAccountResult>(GooglePlayLoginFlow::CreateNewAccount({"pic" + Suffix()}, *owner_));
    if (!made.value || !made.value->credential) {
      ADD_FAILURE() << "no account: " << made.failure.value_or(login.failure.value_or(""));
      return "";
    }
    // An empty picture skips the upload and gives an account without one.
    if (!png.empty()) {
      const auto sent = Settle<std::shared_ptr<ZarnNet::UploadResponse>>(
          ZarnNet::API::UploadAvatar::SendRequest(Listener(), std::vector<ZarnNet::ZNFile>{{"blob", png}}));
      EXPECT_TRUE(sent.value) << sent.failure.value_or("");
    }
    // The setup's own traffic is dropped from both counters, so a test sees only what it causes
    // itself.
    NewRequests();
    fetched_.clear();
    return made.value->credential->userId;
  }
  // Digits unique to this test: names are 3-15 characters.
  static std::string Suffix() {
    // The remainder has at most five digits, so "pic" plus suffix stays between 4 and 8
    // characters.
    return std::to_string(std::hash<std::string>{}(::testing::UnitTest::GetInstance()->current_test_info()->name()) %
                          100000);
  }
  static void SetWriteTime(const fs::path& file, std::chrono::seconds fromNow) {
    // A negative offset dates the file in the past, a positive one in the future.
    fs::last_write_time(file, fs::file_time_type::clock::now() + fromNow);
  }

  ServicesScope<ZarnothUtils::FoundationServices> foundation_;
  std::vector<std::string> fetched_;
};

TEST_F(AvatarManagerTest, APictureIsFetchedOpaqueAtItsSizeKeptOnDiskAndReadBackWithoutARequest) {
  // The alpha of 100 is deliberate: it tells the downloaded texture, made opaque, from the one
  // read back from disk.
  const std::string id = AccountWithPicture(Id("gp-pic"), MakePng(3, 2, {10, 200, 30, 100}, dir_ / "a.png"));
  ASSERT_FALSE(id.empty());

  const auto first = Get(id);
  ASSERT_TRUE(first.value) << first.failure.value_or("");
  const TextureRef picture = *first.value;
  ASSERT_NE(picture, ::AvatarManager::defaultAvatar());
  EXPECT_EQ(picture->width(), 3);
  EXPECT_EQ(picture->name, "avatarTexture");
  for (const auto& pixel : picture->pixels()) EXPECT_EQ(pixel, (engine::Color32{10, 200, 30, 255}));
  // The address was not given, so the backend is asked for it once and the picture is then
  // downloaded once.
  EXPECT_EQ(NewRequests(), std::vector<std::string>{"getuseravatar"});
  ASSERT_EQ(fetched_.size(), 1u);
  EXPECT_EQ(fetched_[0], server_->url() + "avatars/" + id + "=s300");
  const fs::path file = accounts::AvatarManager::GetPicturePath(id).unsafePath();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(file.parent_path() / ".nomedia"));
  // The player's own picture marks the account.
  EXPECT_TRUE(PlayerData().stats.data.hasChosenProfilePicture);
  EXPECT_EQ(ZarnNet::Net().credential->avatarUrl, server_->url() + "avatars/" + id);

  // A new run: memory empty, the disk copy fresh.
  glimra::testkit::FreshMenus();
  const auto again = Get(id);
  ASSERT_TRUE(again.value);
  // Alpha is 100 again, which shows that the file holds the downloaded bytes and not the opaque
  // texture.
  EXPECT_EQ((*again.value)->GetPixel32(0, 0), (engine::Color32{10, 200, 30, 100})) << "the file as downloaded";
  EXPECT_TRUE(NewRequests().empty());
  EXPECT_EQ(fetched_.size(), 1u);

  accounts::AvatarManager::RemoveUserAvatarCache();
  EXPECT_FALSE(fs::exists(file));
}

// The asks run in one session without clearing memory. Together they cause a single backend
// request, and the last one downloads nothing although it brings an address, because the missing
// picture is already remembered.
TEST_F(AvatarManagerTest, AUserWithoutAPictureIsAskedOnceAndServedFromMemory) {
  const std::string id = AccountWithPicture(Id("gp-none"), {});
  ASSERT_FALSE(id.empty());
  const struct {
    std::string userId, url;
    bool chosen;
  } asks[] = {{"", "", false}, {id, "", false}, {id, server_->url() + "avatars/" + id, true}};
  for (const auto& ask : asks) {
    const auto got = Get(ask.userId, ask.url, ask.chosen);
    ASSERT_TRUE(got.value) << ask.url;
    EXPECT_EQ(*got.value, ::AvatarManager::defaultAvatar()) << ask.url;
  }
  EXPECT_EQ(NewRequests(), std::vector<std::string>{"getuseravatar"});
  EXPECT_TRUE(fetched_.empty());
}

TEST_F(AvatarManagerTest, ADiskCopyIsShownWhileFreshAndFetchedAgainOtherwise) {
  // Ages are offsets from now, tried against the two-hour limit: -1 h is fresh and -3 h is stale.
  // A file from the future counts as stale too, so a changed clock cannot keep a picture alive.
  const struct {
    const char* name;
    std::chrono::seconds age;
    bool fetched;
  } cases[] = {{"one hour old", std::chrono::hours(-1), false},
               {"three hours old", std::chrono::hours(-3), true},
               {"dated in the future", std::chrono::hours(1), true}};
  const auto png = MakePng(2, 2, {1, 2, 3, 255}, dir_ / "b.png");
  for (const auto& c : cases) {
    // Fresh menus and an id per case keep an earlier case from answering out of memory.
    glimra::testkit::FreshMenus();
    fetched_.clear();
    const std::string id = std::string("disk") + std::to_string(&c - cases);
    const fs::path file = accounts::AvatarManager::GetPicturePath(id).unsafePath();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    // The time is set after the write, as writing would renew it; the temporary stream has closed
    // the file by then.
    SetWriteTime(file, c.age);
    // No picture on the server: a fetch answers 404, the default picture.
    const auto got = Get(id, server_->url() + "avatars/" + id, true);
    ASSERT_TRUE(got.value) << c.name << ": " << got.failure.value_or("");
    EXPECT_EQ(fetched_.size(), c.fetched ? 1u : 0u) << c.name;
    // A stale copy leads to the 404 and so to the default picture, while a fresh one shows the
    // file. The result is therefore the default exactly when a fetch took place.
    EXPECT_EQ(*got.value == ::AvatarManager::defaultAvatar(), c.fetched) << c.name;
  }
}

TEST_F(AvatarManagerTest, AMissingPictureIsNotRetriedAndTheAddressTakesTheBackendsScheme) {
  std::string https = server_->url();
  // Replaces the leading "http", so the request carries a scheme that the test server does not
  // use.
  https.replace(0, 4, "https");
  const auto got = Get("nobody", https + "avatars/nobody", true);
  ASSERT_TRUE(got.value) << got.failure.value_or("");
  EXPECT_EQ(*got.value, ::AvatarManager::defaultAvatar());
  // The single entry proves both points: the scheme was turned back to the backend's, and the 404
  // was not tried again.
  EXPECT_EQ(fetched_, std::vector<std::string>{server_->url() + "avatars/nobody=s300"});
}

// Steps frames of a quarter second of game time until the promise settles.
template <class P>
double GameSecondsToSettle(P promise, bool& settled, std::optional<std::string>& failure, double limit) {
  // The callbacks hold references to the caller's variables, which must outlive the promise even
  // if the limit ends the loop first.
  promise.Fail([&](const Tessolt::Value& reason) {
    settled = true;
    failure = LoginFailureText(reason);
  });
  promise.Done([&](const TextureRef&) { settled = true; });
  double seconds = 0;
  while (!settled && seconds < limit) {
    // The network gets real time before each step, so that the game seconds counted are mainly the
    // waits between attempts and not the transfers.
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame(0.25);
    seconds += 0.25;
  }
  return seconds;
}

TEST_F(AvatarManagerTest, AnUnreachableHostIsTriedSixTimesEightGameSecondsApart) {
  bool settled = false;
  std::optional<std::string> failure;
  const double took =
      GameSecondsToSettle(accounts::AvatarManager::GetAvatar(Listener(), "far", "http://127.0.0.1:1/avatars/far", true),
                          settled, failure, 120);
  ASSERT_TRUE(settled);
  ASSERT_TRUE(failure);
  EXPECT_FALSE(failure->empty());
  EXPECT_EQ(fetched_.size(), 6u);
  // Six attempts have five waits between them, 5 * 8 = 40 game seconds. The upper bound leaves up
  // to 2 more for each attempt.
  EXPECT_GE(took, 40);
  EXPECT_LT(took, 40 + 6 * 2);

  // The listener gone between attempts: nothing more is fetched and nothing settles.
  fetched_.clear();
  // Clears what the first half left in memory for the same user.
  glimra::testkit::FreshMenus();
  auto listener = Listener();
  bool abandoned = false;
  accounts::AvatarManager::GetAvatar(listener, "far", "http://127.0.0.1:1/avatars/far", true).Finally([&] {
    abandoned = true;
  });
  // Stops as soon as the first attempt is made. Eight frames are 2 game seconds, well before a
  // second attempt is due at 8.
  for (int i = 0; i < 8 && fetched_.empty(); ++i) {
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame(0.25);
  }
  engine::Destroy(listener.Get());
  // 200 frames are 50 game seconds, longer than the 40 that a full series of retries takes, so a
  // surviving retry would show up.
  for (int i = 0; i < 200; ++i) engine::Engine::StepFrame(0.25);
  EXPECT_EQ(fetched_.size(), 1u);
  // Not even Finally runs once the listener is gone, so callers cannot rely on it for cleanup.
  EXPECT_FALSE(abandoned);
}

}  // namespace
