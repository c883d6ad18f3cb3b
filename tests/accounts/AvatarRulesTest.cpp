// The avatar service's rules: the users it keeps in memory and the address it fetches.

#include <gtest/gtest.h>

#include "menus/accounts/avatars/AvatarRules.h"

namespace {

// The cache holds 50 users, and looking one up counts as use. Without the Find of "u0" that user
// would be the oldest and the one dropped for "u50"; with it, "u1" goes instead.
TEST(AvatarCache, TheFiftyFirstUserDropsTheLeastRecentlyAsked) {
  AvatarCache<int> cache;
  for (int i = 0; i < 50; ++i) cache.Insert("u" + std::to_string(i), i);
  ASSERT_NE(cache.Find("u0"), nullptr);  // u0 is now the most recent; u1 the least
  cache.Insert("u50", 50);
  EXPECT_EQ(cache.size(), 50u);
  EXPECT_EQ(cache.Find("u1"), nullptr);
  ASSERT_NE(cache.Find("u0"), nullptr);
  EXPECT_EQ(*cache.Find("u0"), 0);
  EXPECT_NE(cache.Find("u50"), nullptr);
  cache.Remove("u0");
  EXPECT_EQ(cache.Find("u0"), nullptr);
  EXPECT_EQ(cache.size(), 49u);
}

// Only the backend's scheme is used, not its host or port. The swap reaches an address inside the
// query as well, as the third case shows, and the size is appended at the very end. Schemes other
// than http and https are refused.
TEST(AvatarRules, PictureAddressFollowsTheBackendsSchemeAndAsksTheSize) {
  const struct {
    const char* url;
    const char* backend;
    const char* address;  // null: refused
  } cases[] = {
      {"http://host/avatars/a", "https://backend/", "https://host/avatars/a=s300"},
      {"https://host/avatars/a", "http://127.0.0.1:8080/", "http://host/avatars/a=s300"},
      {"https://host/a?next=https://x", "http://b/", "http://host/a?next=http://x=s300"},
      {"http://host/a", "", "http://host/a=s300"},
      {"file:///etc/passwd", "http://b/", nullptr},
      {"ftp://host/a", "http://b/", nullptr},
      {"", "http://b/", nullptr},
  };
  for (const auto& c : cases) {
    const auto address = AvatarRules::PictureAddress(c.url, c.backend);
    if (c.address)
      EXPECT_EQ(address, std::optional<std::string>(c.address)) << c.url;
    else
      EXPECT_FALSE(address) << c.url;
  }
}

TEST(AvatarRules, APictureFileNeverLeavesItsFolder) {
  // The ids try to climb out, to name a subfolder or to be empty. A name without a slash stays a
  // direct entry of the folder it is joined to.
  for (const char* id : {"../../credential", "a/b", "..", ""}) {
    const std::string name = AvatarRules::PictureFileName(id);
    EXPECT_EQ(name.find('/'), std::string::npos) << id;
    EXPECT_NE(name, "..png") << id;
  }
  EXPECT_EQ(AvatarRules::PictureFileName("3f9a"), "3f9a.png");
}

}  // namespace
