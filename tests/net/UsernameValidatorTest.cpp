// The user-name rules: bounds, characters, trimming and the names refused as taken.
#include <gtest/gtest.h>

#include <string>

#include "net/UsernameValidator.h"
#include "shared/FreshNet.h"

using ZarnNet::UsernameValidator;

class UsernameValidatorTest : public ::testing::Test {
 protected:
  // The validator is used through static calls, so a name refused in one test must not be seen by
  // the next. That is why the reset runs on both sides.
  void SetUp() override { glimra::testkit::FreshNet(); }
  void TearDown() override { glimra::testkit::FreshNet(); }
};

TEST_F(UsernameValidatorTest, TheDefaultRules) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"", false},
      {"ab", false},
      {"abc", true},
      {"abcdefghijklmno", true},    // 15
      {"abcdefghijklmnop", false},  // 16
      {"ab cd", false},
      {"Zo\xc3\xab", false},  // an accented letter
      {"Snow_Rider-99", true},
      {"a.b", false},
      {" abc", false},  // blanks count unless trimmed first
  };
  // The accented name is four bytes long and so within the length bounds: it fails on its
  // characters, not on its size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UsernameValidator::IsValid(c.name), c.valid);
  }
}

TEST_F(UsernameValidatorTest, OtherBoundsAndCharacterSets) {
  EXPECT_TRUE(UsernameValidator::IsValid("ab", 2, 4));
  EXPECT_FALSE(UsernameValidator::IsValid("abcde", 2, 4));
  EXPECT_FALSE(UsernameValidator::IsValid("", 0, 4)) << "empty fails even when the bounds allow it";
  EXPECT_TRUE(UsernameValidator::IsValid("a b", 1, 10, "ab "));
  // The given set replaces the default one, so "c" is refused here although it is an ordinary
  // letter.
  EXPECT_FALSE(UsernameValidator::IsValid("abc", 1, 10, "ab "));
}

TEST_F(UsernameValidatorTest, TrimKeepsTheInsideAndCutsToFifteen) {
  // The inner blank survives, so a trimmed name can still fail the default rules.
  EXPECT_EQ(UsernameValidator::Trim("  snow rider \t"), "snow rider");
  // Twenty letters go in and the first fifteen stay, which is the longest length IsValid accepts
  // by default.
  EXPECT_EQ(UsernameValidator::Trim("abcdefghijklmnopqrst"), "abcdefghijklmno");
  EXPECT_EQ(UsernameValidator::Trim("   "), "");
}

TEST_F(UsernameValidatorTest, ARefusedNameFailsEveryFormButOnlyInItsOwnCase) {
  UsernameValidator::AddUnavailableUsername("Taken");
  EXPECT_FALSE(UsernameValidator::IsUsernameAvailable("Taken"));
  EXPECT_FALSE(UsernameValidator::IsValid("Taken"));
  EXPECT_FALSE(UsernameValidator::IsValid("Taken", 1, 30));
  // The allowed set contains every letter of the name and the bounds fit, so only the refusal can
  // make this fail.
  EXPECT_FALSE(UsernameValidator::IsValid("Taken", 1, 30, "Taken"));
  EXPECT_TRUE(UsernameValidator::IsValid("taken"));
  EXPECT_TRUE(UsernameValidator::IsValid("TAKEN"));
}
