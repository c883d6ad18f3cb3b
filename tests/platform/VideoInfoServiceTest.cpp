// The video-information service's local layer: no address setting, no request; the id is
// URL-encoded into the query; only an http(s) address of the answer's first video is taken;
// the level-up hook forwards to the game's popup; the browser takes only web addresses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "platform/activity/HostActivity.h"
#include "platform/ui/UiHooks.h"
#include "platform/video/VideoInfoService.h"
#include "shared/ServicesScope.h"

namespace {

using platform::VideoInfoService;

// Exercises the service without a network: tests replace fetchUrl in the scoped services and keep
// what it was asked. The address setting is an environment variable, which belongs to the whole
// process, so it is removed after each test.
class VideoInfoServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv(VideoInfoService::kAddressVariable); }
  ServicesScope<platform::PlatformServices> services;
};

TEST_F(VideoInfoServiceTest, WithoutTheSettingEveryRequestFails) {
  int fetches = 0;
  // Never calls back. If a request did go out, the count would rise and the answer would stay
  // unset.
  services->fetchUrl = [&](const std::string&, size_t, auto) { ++fetches; };
  // Unset, empty and a lone slash all count as no address. The cast gives the list a single
  // element type, which a bare nullptr would prevent.
  for (const char* value : {static_cast<const char*>(nullptr), "", "/"}) {
    // setenv needs a real string, so the null case removes the variable instead.
    if (value)
      ::setenv(VideoInfoService::kAddressVariable, value, 1);
    else
      ::unsetenv(VideoInfoService::kAddressVariable);
    std::optional<VideoInfoService::Answer> got;
    VideoInfoService::Request("abc", [&](const VideoInfoService::Answer& a) { got = a; });
    // Stops the test if the callback has not run yet, since the next lines read through the
    // optional.
    ASSERT_TRUE(got) << "answered at once";
    EXPECT_NE(got->error.find(VideoInfoService::kAddressVariable), std::string::npos) << got->error;
    EXPECT_TRUE(got->url.empty());
  }
  EXPECT_EQ(fetches, 0);
}

TEST_F(VideoInfoServiceTest, TheIdIsEncodedIntoTheQuery) {
  ::setenv(VideoInfoService::kAddressVariable, "http://127.0.0.1:9/", 1);
  std::string asked;
  services->fetchUrl = [&](const std::string& url, size_t, auto done) {
    asked = url;
    const std::string body = R"({"videos":[{"url":"https://cdn.example/v.mp4"},{"url":"http://second"}]})";
    done(std::vector<uint8_t>(body.begin(), body.end()), "");
  };
  std::optional<VideoInfoService::Answer> got;
  // This id has characters with a meaning in a query: a space, &, = and #. Unencoded, the & would
  // start a second url parameter and the # would cut the rest off.
  VideoInfoService::Request("a b&url=http://evil/#x", [&](const VideoInfoService::Answer& a) { got = a; });
  // The watch address is encoded as a whole, so the id's & becomes %26 and its # becomes %23. The
  // setting's closing slash is not doubled before api.
  EXPECT_EQ(asked,
            "http://127.0.0.1:9/api/info?url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3Da%20b%26url%3Dhttp%3A%2F%2F"
            "evil%2F%23x&format=best&flatten=true");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->url, "https://cdn.example/v.mp4");
  EXPECT_TRUE(got->error.empty());
}

TEST_F(VideoInfoServiceTest, AnswersAreRead) {
  struct Case {
    const char* body;
    const char* url;  // empty: refused
  };
  // The refused rows differ in kind: other schemes, an empty list, a missing url, an object where
  // the list belongs, a top level that is not an object, and text that is not JSON.
  const Case cases[] = {
      {R"({"videos":[{"url":"http://host/v"}]})", "http://host/v"},
      {R"({"videos":[{"url":"file:///etc/passwd"}]})", ""},
      {R"({"videos":[{"url":"javascript:void0"}]})", ""},
      {R"({"videos":[]})", ""},
      {R"({"videos":[{"link":"http://host/v"}]})", ""},
      {R"({"videos":{"url":"http://host/v"}})", ""},
      {R"([1,2])", ""},
      {"not json", ""},
  };
  for (const Case& c : cases) {
    const VideoInfoService::Answer a = VideoInfoService::ReadAnswer(c.body);
    EXPECT_EQ(a.url, c.url) << c.body;
    // Exactly one of the two is filled: an accepted url comes with an empty error, a refused one
    // with a reason.
    EXPECT_EQ(a.error.empty(), *c.url != '\0') << c.body << ": " << a.error;
  }
}

TEST_F(VideoInfoServiceTest, AFailedFetchIsTheRequestsError) {
  ::setenv(VideoInfoService::kAddressVariable, "http://127.0.0.1:9", 1);
  services->fetchUrl = [](const std::string&, size_t, auto done) { done({}, "connection refused"); };
  std::optional<VideoInfoService::Answer> got;
  VideoInfoService::Request("abc", [&](const VideoInfoService::Answer& a) { got = a; });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->error, "connection refused");
}

TEST_F(VideoInfoServiceTest, LevelUpHookOpensThroughTheRecordAndTheBrowserTakesWebAddressesOnly) {
  std::vector<std::pair<int, int>> shown;
  services->showLevelUpPopup = [&](int32_t a, int32_t b) { shown.emplace_back(a, b); };
  platform::UiHooks::ShowLevelUpPopup(9, 11);
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{9, 11}}));
  // This fixture does not clear the recorded calls itself, so the popup call is removed here.
  platform::UiHooks::Clear();

  // The list is static and may hold addresses from earlier tests, so growth is measured, not size.
  // One more after two calls means that the refused address was not recorded.
  const size_t before = platform::HostActivity::openedUrls().size();
  EXPECT_TRUE(platform::HostActivity::OpenUrl("https://chat.example/invite"));
  EXPECT_FALSE(platform::HostActivity::OpenUrl("file:///etc/passwd"));
  ASSERT_EQ(platform::HostActivity::openedUrls().size(), before + 1);
  EXPECT_EQ(platform::HostActivity::openedUrls().back(), "https://chat.example/invite");
}

}  // namespace
