// The profile picture: pictures that arrive late for a row reused since, the default picture at
// once for bots, empty ids and the signed-out player, the player's own picture, failures, and
// the frame a user record names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/UserRecords.h"
#include "net/endpoints/ScoreRecords.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/FreshNet.h"
#include "ui/UIServices.h"
#include "ui/accounts/AvatarManager.h"
#include "ui/widgets/ProfilePicture.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"

namespace {

// Swaps the picture service for a stub that records what was asked and keeps the answer open, so a
// test decides when, in which order and whether it arrives. The fixture builds a row holding a
// ProfilePicture and a RawImage; a test calls LoadAvatar, looks at the recorded request, then
// resolves or rejects it and reads the shown texture back. Requests are indexed in the order they
// were made, so requests[1] belongs to the second LoadAvatar that reached the service.
struct Request {
  std::string userId, avatarUrl;
  bool chosen;
  // Must stay tied to the promise already handed out when the vector grows and moves it: tests
  // resolve an early entry after later ones were pushed.
  Tessolt::Deferred<engine::TextureRef> answer;
};

class ProfilePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshNet();
    services->getAvatar = [this](const engine::Handle<engine::Component>&, const std::string& id,
                                 const std::string& url, bool chosen) {
      // The empty braces give each request a new, unanswered Deferred.
      requests.push_back({id, url, chosen, {}});
      return requests.back().answer.Promise();
    };
    auto go = engine::CreateUIObject("Row");
    picture = go->AddComponent<ProfilePicture>();
    picture->avatarImage = engine::CreateUIObject("Avatar", &go->transform())->AddComponent<engine::RawImage>();
    // Starts disabled, so a test can tell that loading a picture also switches the image on.
    picture->avatarImage->SetEnabled(false);
  }
  void TearDown() override {
    glimra::testkit::FreshNet();
    engine::Engine::Reset();
  }
  // Each call allocates its own texture and the tests compare references, so two 4 by 4 pictures
  // still count as different.
  static engine::TextureRef Picture() { return std::make_shared<engine::Texture2D>(4, 4); }
  const engine::TextureRef& shown() const { return picture->avatarImage->texture; }

  ServicesScope<UIServices> services;
  std::vector<Request> requests;
  ProfilePicture* picture = nullptr;
};

TEST_F(ProfilePictureTest, ALateAnswerForAnEarlierUserIsDropped) {
  std::vector<std::string> called;
  picture->LoadAvatar("user-a", picture, [&] { called.push_back("a"); });
  picture->LoadAvatar("user-b", picture, [&] { called.push_back("b"); });
  ASSERT_EQ(requests.size(), 2u);
  const auto a = Picture(), b = Picture();
  requests[1].answer.Resolve(b);
  EXPECT_EQ(shown(), b);
  EXPECT_TRUE(picture->avatarImage->enabled());
  // The stale answer must neither replace the texture nor run its callback, so the list of calls
  // keeps the single entry "b".
  requests[0].answer.Resolve(a);
  EXPECT_EQ(shown(), b) << "user a's picture arrived after the row moved on to b";
  EXPECT_EQ(called, std::vector<std::string>{"b"});

  // The same order the other way round: the latest wins however the answers arrive.
  picture->LoadAvatar("user-c", picture, [&] { called.push_back("c"); });
  // Supersedes c before c is answered. Now the stale answer comes first: requests[2] changes
  // nothing and b stays up until requests[3] brings d.
  picture->LoadAvatar("user-d", picture, [&] { called.push_back("d"); });
  requests[2].answer.Resolve(a);
  EXPECT_EQ(shown(), b);
  const auto d = Picture();
  requests[3].answer.Resolve(d);
  EXPECT_EQ(shown(), d);
  EXPECT_EQ(called, (std::vector<std::string>{"b", "d"}));
}

// An empty picture draws white: the default stands in while the download runs; a picture already
// shown stays until the answer.
TEST_F(ProfilePictureTest, AnEmptyPictureShowsTheDefaultWhileItsDownloadRuns) {
  picture->LoadAvatar("user-a", picture);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(shown(), AvatarManager::defaultAvatar());
  EXPECT_TRUE(picture->avatarImage->enabled());
  const auto a = Picture();
  requests[0].answer.Resolve(a);
  // This request stays unanswered, so what is shown afterwards is what LoadAvatar left in place.
  picture->LoadAvatar("user-b", picture);
  EXPECT_EQ(shown(), a);
}

TEST_F(ProfilePictureTest, DefaultPictureAtOnceWithoutAsking) {
  const std::string me(ZarnNet::API::LocalUserId);
  for (const std::string& id : {std::string(), std::string("bot:12"), me}) {
    // Another picture goes in first, so the default seen below was set by this pass and is not
    // left over from the one before.
    picture->avatarImage->texture = Picture();
    bool called = false;
    picture->LoadAvatar(id, picture, [&] { called = true; });
    // No frame is stepped between the call and this check, so a callback put off to a later frame
    // would fail here.
    EXPECT_TRUE(called) << "'" << id << "': called back in the same call";
    EXPECT_EQ(shown(), AvatarManager::defaultAvatar()) << id;
  }
  EXPECT_TRUE(requests.empty());
  ASSERT_TRUE(AvatarManager::defaultAvatar());
  // The other tests compare the shown texture with a new call to defaultAvatar, which works only
  // if it returns the same texture each time.
  EXPECT_EQ(AvatarManager::defaultAvatar(), AvatarManager::defaultAvatar()) << "made once";
}

TEST_F(ProfilePictureTest, AFailedPictureShowsTheDefault) {
  bool called = false;
  picture->LoadAvatar("user-a", picture, [&] { called = true; });
  // Replaces the default that stood in during the download; otherwise the last check would pass
  // even if the rejection changed nothing.
  picture->avatarImage->texture = Picture();
  requests[0].answer.Reject(std::string("404"));
  EXPECT_TRUE(called);
  EXPECT_EQ(shown(), AvatarManager::defaultAvatar());
}

TEST_F(ProfilePictureTest, TheRecordsAddressAndChoiceAreAsked) {
  ZarnNet::API::User user;
  user.userId = "user-r";
  user.avatarUrl = "https://pictures.invalid/r.png";
  user.hasChosenAvatar = true;
  // This overload takes a whole record and hands its address and choice on to the service
  // unchanged.
  picture->LoadAvatar(user, picture);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].userId, "user-r");
  EXPECT_EQ(requests[0].avatarUrl, user.avatarUrl);
  EXPECT_TRUE(requests[0].chosen);
}

TEST_F(ProfilePictureTest, OwnPicture) {
  struct Case {
    const char* name;
    bool signedIn, chosen, asks;
  };
  // A request needs both a credential and a chosen picture. The first case keeps chosen true, so
  // only the absent credential can explain the default.
  const Case cases[] = {
      {"signed out", false, true, false},
      {"signed in, no picture chosen", true, false, false},
      {"signed in with a chosen picture", true, true, true},
  };
  for (const Case& c : cases) {
    // Drops the requests of earlier cases, so the count and index 0 speak for this case alone.
    requests.clear();
    ZarnNet::Net().credential =
        c.signedIn ? std::make_shared<ZarnNet::Credential>("me-1", "Me", "pw", ZarnNet::Authentication::User) : nullptr;
    PlayerData().stats.data.hasChosenProfilePicture = c.chosen;
    picture->avatarImage->texture = nullptr;
    picture->LoadAvatar(picture);
    ASSERT_EQ(requests.size(), c.asks ? 1u : 0u) << c.name;
    if (c.asks) {
      EXPECT_EQ(requests[0].userId, "me-1");
      EXPECT_EQ(requests[0].avatarUrl, "");
      // The player's flag decides whether to ask at all but is not passed on: the request goes out
      // with false and an empty address.
      EXPECT_FALSE(requests[0].chosen);
      EXPECT_EQ(picture->userId(), "me-1");
    } else {
      EXPECT_EQ(shown(), AvatarManager::defaultAvatar()) << c.name;
      // The id stays empty whenever the default is used, even for the signed-in player with no
      // chosen picture.
      EXPECT_EQ(picture->userId(), "") << c.name;
    }
  }
}

TEST_F(ProfilePictureTest, WithoutAPictureServiceTheDefaultArrivesNextFrame) {
  services->getAvatar = {};
  bool called = false;
  picture->LoadAvatar("user-a", picture, [&] { called = true; });
  EXPECT_FALSE(called);
  // The callback had not run when LoadAvatar returned, so it has to come out of these frames.
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(called);
  EXPECT_EQ(shown(), AvatarManager::defaultAvatar());
}

TEST_F(ProfilePictureTest, AGoneWidgetIgnoresItsAnswer) {
  bool called = false;
  picture->LoadAvatar("user-a", picture, [&] { called = true; });
  // Destroys the row at once, so `picture` must not be used from here on. The request lives in the
  // fixture and can still be answered; only the local flag is read.
  engine::DestroyImmediate(&picture->gameObject());
  requests[0].answer.Resolve(Picture());
  EXPECT_FALSE(called);
}

TEST_F(ProfilePictureTest, FrameOfAUserRecord) {
  ZarnNet::API::User user;
  EXPECT_EQ(ProfilePicture::FrameIdOf(nullptr), "none");
  EXPECT_EQ(ProfilePicture::FrameIdOf(&user), "none");
  // A record with properties but without the frame key gives "none", just like a null record or an
  // empty one.
  user.properties["other"] = "x";
  EXPECT_EQ(ProfilePicture::FrameIdOf(&user), "none");
  user.properties["glimra_frame"] = "gold_frame";
  EXPECT_EQ(ProfilePicture::FrameIdOf(&user), "gold_frame");
}

}  // namespace
