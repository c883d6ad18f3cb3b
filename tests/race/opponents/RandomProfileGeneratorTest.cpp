// Made-up rivals: orders that follow the stored seed and leave the shared generator where it
// was, names from the shipped lists, and pictures that are each handed out once, the last too.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/Preferences.h"
#include "core/Resources.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/util/SharedRandom.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "shared/FreshRace.h"

using engine::Preferences;
using ZarnothUtils::SharedRandom;
using Gen = RandomProfileGenerator;

namespace {

// Tests how RandomProfileGenerator deals out names and pictures from shuffled orders. What lasts
// between runs is in the preferences: the seed that decides the orders, and a cursor for how far
// each order has been used. The orders themselves are static and are built when a generator is
// constructed, so a test stores its seed first, constructs a generator and then reads them through
// Gen. Restart drops the state in memory and keeps the preferences, which is how the tests play
// several runs of the program.
std::string ShippedNames() {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + Gen::namesFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RandomProfileGeneratorTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    Preferences::Reload();
    // Starts each test as a new installation. A seed or cursor left by an earlier test would
    // change the orders or the place where dealing begins.
    Preferences::DeleteAll();
    glimra::testkit::FreshRace();
    // The generator finds its names under the content root that the base fixture set up, so the
    // shipped list is copied there before a test constructs one.
    WriteText(root + "/content/" + Gen::namesFile, ShippedNames());
  }
  void TearDown() override {
    // Registered resources are global. The whole range is removed, including in tests that
    // registered none, so that no picture reaches the next test.
    for (int n = 1; n <= Gen::pictureCount; ++n)
      engine::Resources::Unregister("ProfilePictures/male" + std::to_string(n));
    glimra::testkit::FreshRace();
    Preferences::DeleteAll();
    Preferences::Reload();
    FilesTest::TearDown();
  }
  // A new run of the program on the same installation.
  static void Restart() { glimra::testkit::FreshRace(); }
};

}  // namespace

TEST_F(RandomProfileGeneratorTest, OrdersFollowTheStoredSeed) {
  Preferences::SetInt(Gen::seedKey, 4711);
  SharedRandom::InitState(99);
  // Taken just before construction. Shuffling needs random numbers, and this shows that the
  // constructor leaves the shared generator in the state it found.
  const auto before = SharedRandom::state();
  Gen first;
  EXPECT_EQ(SharedRandom::state(), before) << "the shuffles disturbed the shared sequence";
  // Copies, not references, because Restart throws the orders away and they are compared
  // afterwards.
  const auto names = Gen::firstNameOrder();
  const auto pictures = Gen::pictureOrder();
  // Pinned: one build gives the same orders for the same seed.
  EXPECT_EQ(std::vector<int32_t>(names.begin(), names.begin() + 8),
            (std::vector<int32_t>{2, 15, 1, 8, 24, 37, 30, 34}));
  EXPECT_EQ(std::vector<int32_t>(pictures.begin(), pictures.begin() + 8),
            (std::vector<int32_t>{19, 62, 6, 64, 66, 79, 46, 18}));
  EXPECT_EQ(std::set<int32_t>(names.begin(), names.end()).size(), 38u);
  // Pictures are numbered from 1, while names are indexes from 0. Lowest 1, highest 99 and 99
  // distinct values together prove that each number occurs exactly once.
  EXPECT_EQ(*std::min_element(pictures.begin(), pictures.end()), 1);
  EXPECT_EQ(*std::max_element(pictures.begin(), pictures.end()), 99);
  EXPECT_EQ(std::set<int32_t>(pictures.begin(), pictures.end()).size(), 99u);

  // Another installation with the same seed, another run of the program: the same orders.
  Restart();
  // Another shared state than the 99 used before, so equal orders can come just from the stored
  // seed.
  SharedRandom::InitState(12345);
  Gen again;
  EXPECT_EQ(Gen::firstNameOrder(), names);
  EXPECT_EQ(Gen::pictureOrder(), pictures);
  Restart();
  Preferences::SetInt(Gen::seedKey, 4712);
  Gen other;
  EXPECT_NE(Gen::pictureOrder(), pictures);
}

TEST_F(RandomProfileGeneratorTest, AFreshInstallationChoosesAndKeepsASeed) {
  Gen g;
  // The fallback 0 lies below the allowed range, so a seed that was not stored fails the next
  // check.
  const int seed = Preferences::GetInt(Gen::seedKey, 0);
  EXPECT_GE(seed, 1);
  EXPECT_LE(seed, 9999998);
  const auto pictures = Gen::pictureOrder();
  Restart();
  // Moves the shared generator elsewhere, so choosing a seed again would not simply repeat the
  // first choice.
  SharedRandom::InitState(seed + 1);
  Gen later;
  EXPECT_EQ(Preferences::GetInt(Gen::seedKey, 0), seed);
  EXPECT_EQ(Gen::pictureOrder(), pictures);
}

TEST_F(RandomProfileGeneratorTest, NamesWalkTheShuffledFirstNamesAndAreCapitalised) {
  Preferences::SetInt(Gen::seedKey, 321);
  const auto& lists = Gen::names();
  ASSERT_EQ(lists.firstNames.size(), 38u);
  Gen g;
  const auto order = Gen::firstNameOrder();
  std::vector<std::string> firstWords;
  int full = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string name = g.NextName();
    ASSERT_FALSE(name.empty());
    std::istringstream words(name);
    std::string word, first;
    int count = 0;
    while (words >> word) {
      EXPECT_TRUE(word[0] >= 'A' && word[0] <= 'Z') << name;
      if (count++ == 0) first = word;
    }
    EXPECT_EQ(count, 2) << name;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lists are in lower case, so the name is lowered before comparing. A draw of the full
    // name does not use up a first name, so it is left out of the walk through the order.
    if (lower == lists.fullNames[0]) {
      ++full;
      continue;
    }
    first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
    firstWords.push_back(first);
  }
  EXPECT_GT(full, 0);
  // More than 76 means that the 38 names were gone through twice and begun again, so the wrap is
  // really tested.
  ASSERT_GT(firstWords.size(), 76u);
  // The cycle of 38 starts over in the same order.
  for (size_t i = 0; i < firstWords.size(); ++i)
    ASSERT_EQ(firstWords[i], lists.firstNames[static_cast<size_t>(order[i % 38])]) << i;
  // The cursor is stored; a new generator continues where this one stopped.
  EXPECT_EQ(Preferences::GetInt(Gen::firstNameKey, -1), static_cast<int>(firstWords.size() % 38));
  Gen next;
  EXPECT_EQ(next.currentFirstName, static_cast<int32_t>(firstWords.size() % 38));
}

TEST_F(RandomProfileGeneratorTest, EveryPictureIsHandedOutOnceTheLastToo) {
  for (int n = 1; n <= Gen::pictureCount; ++n) {
    // Each texture is named after its number, so a picture that was handed out can be traced to
    // its place in the order. The loader captures n by value because it can run after the loop has
    // moved on.
    engine::Resources::RegisterData<engine::Texture2D>("ProfilePictures/male" + std::to_string(n), [n] {
      auto t = std::make_shared<engine::Texture2D>(1, 1);
      t->name = std::to_string(n);
      return t;
    });
  }
  Preferences::SetInt(Gen::seedKey, 77);
  std::vector<int> handed;
  {
    Gen g;
    // A new installation's first draw always gives one.
    auto first = g.NextPicture();
    ASSERT_TRUE(first);
    handed.push_back(std::stoi(first->name));
    // A draw may give no picture even though all are registered, so empty results are skipped and
    // do not count as failures.
    for (int i = 0; i < 300; ++i)
      if (auto p = g.NextPicture()) handed.push_back(std::stoi(p->name));
  }
  // The rest over later runs of the program, from the stored cursor.
  for (int run = 0; run < 5; ++run) {
    // The five later runs add up to 1500 draws, far more than there are pictures left. Exactly 99
    // results therefore also shows that nothing is dealt again after the end.
    Restart();
    Gen g;
    for (int i = 0; i < 300; ++i)
      if (auto p = g.NextPicture()) handed.push_back(std::stoi(p->name));
  }
  const auto order = Gen::pictureOrder();
  ASSERT_EQ(handed.size(), 99u);
  EXPECT_EQ(handed, std::vector<int>(order.begin(), order.end()));
  // The cursor stops one past the last index. Unlike the cursor for first names, it does not go
  // back to 0.
  EXPECT_EQ(Preferences::GetInt(Gen::pictureKey, 0), 99);
}

TEST_F(RandomProfileGeneratorTest, MissingPictureStillMovesTheCursor) {
  Preferences::SetInt(Gen::seedKey, 5);
  Gen g;
  // No picture is registered in this test, so the load fails. The cursor still goes from 0 to 1,
  // in memory and in the preferences, so one missing file cannot block the pictures after it.
  EXPECT_FALSE(g.NextPicture());
  EXPECT_EQ(g.currentPicture, 1);
  EXPECT_EQ(Preferences::GetInt(Gen::pictureKey, 0), 1);
}

TEST(RandomProfileNames, ShippedListsAndRefusals) {
  const Gen::Names shipped = Gen::ParseNames(ShippedNames());
  EXPECT_EQ(shipped.firstNames.size(), 38u);
  EXPECT_EQ(shipped.lastNames.size(), 190u);
  ASSERT_EQ(shipped.fullNames.size(), 1u);
  std::set<std::string> all(shipped.firstNames.begin(), shipped.firstNames.end());
  all.insert(shipped.lastNames.begin(), shipped.lastNames.end());
  // 38 + 190 = 228, so no name is repeated within a list or shared between the two.
  EXPECT_EQ(all.size(), 228u) << "a name appears twice";

  // Builds a JSON array of numbered names: list(2, "a") gives ["a0","a1"].
  auto list = [](int n, const std::string& name) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? ",\"" : "\"") + name + std::to_string(i) + "\"";
    return out + "]";
  };
  auto doc = [&](const std::string& first, const std::string& last, const std::string& full) {
    return "{\"firstNames\":" + first + ",\"lastNames\":" + last + ",\"fullNames\":" + full + "}";
  };
  // The accepted document comes first. The first five bad ones each change one thing in it, so the
  // refusal can be put down to that change.
  EXPECT_NO_THROW(Gen::ParseNames(doc(list(38, "a"), list(190, "b"), "[\"c d\"]")));
  // In order: one first name too few, capitals, a full name without a space, a last name with one,
  // an object in place of a list, a root that is no object, and text cut off after the brace. All
  // of them must end in std::runtime_error.
  for (const std::string& bad :
       {doc(list(37, "a"), list(190, "b"), "[\"c d\"]"), doc(list(38, "A"), list(190, "b"), "[\"c d\"]"),
        doc(list(38, "a"), list(190, "b"), "[\"cd\"]"), doc(list(38, "a"), list(190, "b x"), "[\"c d\"]"),
        doc(list(38, "a"), "{}", "[\"c d\"]"), std::string("[1]"), std::string("{")})
    EXPECT_THROW(Gen::ParseNames(bad), std::runtime_error) << bad;
}
