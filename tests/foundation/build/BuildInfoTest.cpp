// The build's facts and version values: parsing version texts, ordering, validity, the hash, and
// the content-delivery address that follows the backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "core/Application.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/build/VersionNumber.h"

using namespace ZarnothUtils;

// Sends each text through the three ways in: TryParse to a value, the constructor, and TryParse to
// separate integers. All must agree, so a rule changed in one has to hold in the others.
TEST(VersionNumber, ParsesVersionTexts) {
  struct Case {
    const char* text;
    bool ok;
    VersionNumber value;
  };
  // The first three parts must each be a whole 32-bit number, with a sign and surrounding spaces
  // allowed. What follows a third dot is not looked at, so "1.4.12.x.y" passes, while "1.4.12
  // (88)" fails because the extra text belongs to the third part.
  for (const Case& c : {
           Case{"1.4.12", true, {1, 4, 12}},
           Case{"1.4.12.2149", true, {1, 4, 12}},  // the build number is ignored
           Case{"1.4.12.x.y", true, {1, 4, 12}},
           Case{"2.0", false, {}},  // no third part
           Case{"2", false, {}},
           Case{"", false, {}},
           Case{"1.x.3", false, {}},
           Case{"a.4.12", false, {}},
           Case{"1.4.", false, {}},
           Case{"1..12", false, {}},
           Case{"1.4.12 (88)", false, {}},
           Case{" 1. 4 .12 ", true, {1, 4, 12}},
           Case{"-1.0.0", true, {-1, 0, 0}},
           Case{"+2.0.1", true, {2, 0, 1}},
           Case{"1.4.2147483647", true, {1, 4, 2147483647}},
           Case{"1.4.2147483648", false, {}},  // beyond 32 bits
           Case{"1.4.1e3", false, {}},
       }) {
    // Starts at 7.7.7 so that a failed parse that left its output alone would be noticed.
    VersionNumber parsed{7, 7, 7};
    EXPECT_EQ(VersionNumber::TryParse(c.text, parsed), c.ok) << c.text;
    EXPECT_EQ(parsed, c.value) << c.text << ": a failure leaves 0.0.0";
    // The constructor reports no error: a bad text simply becomes 0.0.0, which IsValid rejects.
    EXPECT_EQ(VersionNumber(c.text), c.value) << c.text;
    int32_t major = 5, minor = 5, maintenance = 5;
    EXPECT_EQ(VersionNumber::TryParse(c.text, major, minor, maintenance), c.ok) << c.text;
    EXPECT_EQ(VersionNumber(major, minor, maintenance), c.value) << c.text;
  }
}

TEST(VersionNumber, OrdersPartByPart) {
  const VersionNumber v{1, 4, 12};
  EXPECT_LT(v, VersionNumber(1, 5, 0));
  // Parts compare as numbers. Compared as text, "12" would sort before "9".
  EXPECT_GT(v, VersionNumber(1, 4, 9));
  EXPECT_GT(v, VersionNumber(0, 99, 99));
  EXPECT_LE(v, VersionNumber(1, 4, 12));
  EXPECT_GE(v, VersionNumber(1, 4, 12));
  EXPECT_EQ(v, VersionNumber("1.4.12"));
  EXPECT_NE(v, VersionNumber(1, 12, 4));
  EXPECT_EQ(v.ToString(), "1.4.12");
  EXPECT_EQ(VersionNumber(-1, 0, 30).ToString(), "-1.0.30");
}

TEST(VersionNumber, ValidityAndTheDeveloperVersion) {
  struct Case {
    VersionNumber v;
    bool valid, debug;
  };
  // A version is valid when no part is negative and it is neither 0.0.0 nor the developer version
  // 9.9.9. The neighbours 0.0.1 and 9.9.8 show that only those exact values are shut out.
  for (const Case& c : {Case{{0, 0, 0}, false, false}, Case{{9, 9, 9}, false, true}, Case{{-1, 0, 0}, false, false},
                        Case{{1, -1, 0}, false, false}, Case{{1, 0, -1}, false, false}, Case{{0, 0, 1}, true, false},
                        Case{{9, 9, 8}, true, false}, Case{{1, 4, 12}, true, false}}) {
    EXPECT_EQ(c.v.IsValid(), c.valid) << c.v.ToString();
    EXPECT_EQ(c.v.IsDebugVersion(), c.debug) << c.v.ToString();
  }
}

TEST(VersionNumber, HashMixesThePartsIn32Bits) {
  // The scaled parts are combined by exclusive or, not added: this gives 1002988, where a sum
  // would give 1004012.
  EXPECT_EQ(VersionNumber(1, 4, 12).GetHashCode(), 1'000'000 ^ 4'000 ^ 12);
  EXPECT_EQ(VersionNumber(0, 0, 0).GetHashCode(), 0);
  // Overflow wraps as 32-bit arithmetic does: 3000 * 1,000,000 mod 2^32, read signed.
  EXPECT_EQ(VersionNumber(3000, 0, 0).GetHashCode(), static_cast<int32_t>(3'000'000'000u));
  EXPECT_EQ(VersionNumber(-1, 0, 0).GetHashCode(), -1'000'000);
  // The repeated 1.4.12 is dropped, which needs the hash and the equality to agree.
  std::unordered_set<VersionNumber> set{{1, 4, 12}, {1, 4, 12}, {1, 5, 0}};
  EXPECT_EQ(set.size(), 2u);
}

// These literals are pinned to the current build, so a version change has to be made here too.
TEST(BuildInfo, ThisBuildsFacts) {
  EXPECT_EQ(BuildInfo::version(), "1.4.12");
  EXPECT_EQ(BuildInfo::versionAndBuild(), "1.4.12.2149");
  EXPECT_EQ(BuildInfo::branch(), "release");
  EXPECT_EQ(BuildInfo::assetBundleVersion(), "release-1.4-001");
  EXPECT_TRUE(BuildInfo::buildAppBundle);
  EXPECT_EQ(BuildInfo::iOSBuildNumber, BuildInfo::androidVersionCode);
  EXPECT_EQ(BuildInfo::androidPlatform, AndroidPlatform::Google);
  EXPECT_FALSE(BuildInfo::isArcadeMode);
  EXPECT_EQ(VersionNumber::current(), VersionNumber(1, 4, 12));
  // Parsing drops the build number, so the long and the short text must give the same version.
  EXPECT_EQ(VersionNumber::current(), VersionNumber(BuildInfo::versionAndBuild()));
  EXPECT_TRUE(VersionNumber::current().IsValid());
}

TEST(BuildInfo, BundleAddressFollowsTheBackend) {
  // The backend address is shared by the whole process, so it is put back at the end. The loop
  // uses EXPECT, which lets a failed case still reach that line.
  const std::string saved = engine::Application::BackendUrl();
  struct Case {
    const char* backend;
    std::optional<std::string> uri;
  };
  // No backend gives no address at all. Otherwise "files/" is appended after exactly one slash,
  // and a path such as /api/ is kept.
  for (const Case& c : {Case{"", std::nullopt}, Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/files/"},
                        Case{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/files/"},
                        Case{"http://127.0.0.1:8080/api/", "http://127.0.0.1:8080/api/files/"}}) {
    engine::Application::SetBackendUrl(c.backend);
    EXPECT_EQ(BuildInfo::bundleBaseUri(), c.uri) << c.backend;
  }
  engine::Application::SetBackendUrl(saved);
}
