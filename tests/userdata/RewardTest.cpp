// Reward bundles and prices: the text form read and written (its refusals too), the arithmetic
// with single-precision products rounded half to even, the printed forms through the catalogue
// entries, the battle-pass experience text, and a price's texts, equality and sum.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "userdata/Reward.h"
#include "userdata/UserDataServices.h"

using ZarnothUtils::Decimal;

namespace {

// Replaces the installed services with a small item catalogue and battle-pass record for each
// test, so kinds, names and the multiplier that Reward asks for are known values.
class RewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before Install so TearDown can put it back. The new record holds a lambda that
    // captures this fixture, and it must not stay installed once the fixture is destroyed.
    saved_ = UserDataServices::Get();
    UserDataServices record;
    // 1 sled part, 2 decal, 3 colour, 4 gear, 5 sled, 6 trail, 7 frame, 8 sled upgrade, 9 chest.
    record.itemType = [](const std::string& id) {
      static const std::map<std::string, int32_t> kinds = {{"part_b", 1},   {"decal_a", 2},      {"red", 3},
                                                           {"helmet_a", 4}, {"bike_2", 5},       {"fire", 6},
                                                           {"frame_x", 7},  {"sled_upgrade", 8}, {"chest_c", 9}};
      const auto it = kinds.find(id);
      // Kind 0 stands for an id the catalogue does not know; IndividualPartsByKind expects such
      // ids in the unknown list.
      return it == kinds.end() ? 0 : it->second;
    };
    // Only helmet_a has a name that differs from its id, so a printed text shows whether it went
    // through the catalogue ("Helmet A") or kept the raw id ("helmet_a").
    record.itemNameLocalized = [](const std::string& id) { return id == "helmet_a" ? "Helmet A" : id; };
    record.battlePassExperienceName = [] { return std::string("battle_pass_experience_s1"); };
    // Reads the field at call time, so a test changes the multiplier by assignment without
    // installing a new record.
    record.battlePassXpMultiplier = [this] { return multiplier; };
    UserDataServices::Install(record);
  }
  void TearDown() override { UserDataServices::Install(saved_); }

  // For texts that must parse. A refusal is recorded as a test failure and gives an empty Reward,
  // so the caller carries on without dereferencing a failed result.
  static Reward Parsed(const char* text) {
    engine::Result<Reward> r = Reward::Parse(text);
    EXPECT_TRUE(r.ok()) << text << ": " << r.error();
    return r.ok() ? *r : Reward();
  }

  float multiplier = 1.0f;

 private:
  UserDataServices saved_;
};

TEST_F(RewardTest, TextFormReads) {
  struct Case {
    const char* text;
    const char* web;  // written back
    int32_t soft;
  };
  // Both rules for repeated counters show in the soft rows: "soft=5&Soft=7" gives 5 + 7 = 12,
  // while "Soft=5&soft=7" gives 7 because the exact key comes last and overwrites.
  const Case cases[] = {
      {"", "", 0},
      {"&&&", "", 0},
      {"soft=500&nitro=3&helmet_a&part_b=2", "soft=500&nitro=3&helmet_a&part_b=2", 500},
      {"soft=5&soft=7", "soft=7", 7},            // the exact key replaces
      {"Soft=5&soft=7", "soft=7", 7},            // ... the earlier sum too
      {"soft=5&Soft=7", "soft=12", 12},          // another case adds to the counter
      {"soft= 15 ", "soft=15", 15},              // blanks around the digits
      {" hard =2", "hard=2", 0},                 // and around the key
      {"helmet_a&helmet_a=3", "helmet_a=4", 0},  // repeated items add up
      {"part_b=2=9", "part_b=2", 0},             // further parts ignored
      {"MOD_COIN=4&xp=1&rewind=2", "xp=1&rewind=2&mod_coin=4", 0},
      {"soft=0&helmet_a=0", "helmet_a", 0},  // a zero counter is not written; count 0 is bare
      {"soft=2147483647", "soft=2147483647", 2147483647},
      {"a.b-c_D=2", "a.b-c_D=2", 0},  // ids keep their case
  };
  for (const auto& c : cases) {
    const Reward r = Parsed(c.text);
    EXPECT_EQ(r.ToWebString(), c.web) << c.text;
    EXPECT_EQ(r.soft, c.soft) << c.text;
  }
  engine::LogCapture capture;
  // An empty key is not a format error: the entry is logged and dropped, and the entries after it
  // are still read, so soft ends at 1.
  const Reward empty = Parsed("=5&soft=1");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Attempt to add item reward with null or empty id!"));
  EXPECT_TRUE(empty.itemRewards.empty());
  EXPECT_EQ(empty.soft, 1);
}

TEST_F(RewardTest, TextFormRefusals) {
  // One character over the limit, against a key exactly at the limit below, which pins the
  // boundary as inclusive.
  const std::string longKey(Reward::kMaxKeyLength + 1, 'k');
  const std::string justFits(Reward::kMaxKeyLength, 'k');
  // 2147483648 is one more than an int32 can hold. The long key follows a valid "soft=1", so one
  // bad entry refuses the whole text instead of yielding a partial bundle.
  for (const std::string& text :
       {std::string("soft=abc"), std::string("soft=-5"), std::string("soft=2147483648"), std::string("soft="),
        std::string("soft=1.5"), std::string("helmet a=1"), std::string("x/../y"), std::string("a<b>"),
        std::string("soft=1&") + longKey, std::string("id\xc3\xa9")}) {
    const engine::Result<Reward> r = Reward::Parse(text);
    EXPECT_FALSE(r.ok()) << text;
    // rfind with position 0 can only match at the start, so this is a prefix test on the message.
    EXPECT_EQ(r.error().rfind("format error", 0), 0u) << r.error();
  }
  EXPECT_TRUE(Reward::Parse(justFits).ok());
}

TEST_F(RewardTest, TextFormRoundTrips) {
  // The counters are given as soft, hard, xp, rewind, nitro, mod coins; an optional seventh
  // argument is the victory points.
  Reward r(3, 4, 5, 6, 7, 8);
  r.AddItem("Helmet_A", 1);
  r.AddItem("part_b", 12);
  r.AddItem("chest_c", 1);
  EXPECT_EQ(Parsed(r.ToWebString().c_str()), r);
  // Victory points and counts below 1 do not survive.
  r.victoryPoints = 2;
  // A count of 0 is written as the bare id, and a bare id reads back as 1, so "zero" returns with
  // one item.
  r.AddItem("zero", 0);
  const Reward back = Parsed(r.ToWebString().c_str());
  EXPECT_EQ(back.victoryPoints, 0);
  EXPECT_EQ(back.ItemCount("zero"), 1);
  // Counters are written only when above zero, so a negative one vanishes from the text just as a
  // zero does.
  Reward negative(-5, 0, 0, 0, 0, 0);
  EXPECT_EQ(negative.ToWebString(), "");
}

TEST_F(RewardTest, Arithmetic) {
  Reward a(10, 1, 0, 0, 0, 0, 1);
  a.AddItem("x", 2);
  a.AddItem("y", 1);
  Reward b(5, 0, 3, 0, 0, 0, 2);
  b.AddItem("y", 1);
  b.AddItem("z", 4);
  const Reward sum = a + b;
  EXPECT_EQ(sum.soft, 15);
  EXPECT_EQ(sum.victoryPoints, 3);
  // The written order puts hard before soft, unlike the constructor. The 3 victory points are in
  // the sum but not in the text.
  EXPECT_EQ(sum.ToWebString(), "hard=1&soft=15&xp=3&x=2&y=2&z=4");
  EXPECT_EQ(a.ItemCount("y"), 1) << "operands unchanged";

  // Counters and items differ here: xp goes to 0 - 3 = -3, whereas an item that is missing on the
  // left gets no negative entry.
  const Reward difference = a - b;  // y drops to 0 and goes; z was never there
  EXPECT_EQ(difference.soft, 5);
  EXPECT_EQ(difference.xp, -3);
  EXPECT_EQ(difference.itemRewards, (std::vector<std::pair<std::string, int32_t>>{{"x", 2}}));

  EXPECT_EQ(Reward::Merge({}), Reward());
  EXPECT_TRUE(Reward::Merge({}).isEmpty());
  EXPECT_EQ(Reward::Merge({a, b}), sum);

  // Empty means that nothing differs from zero: a negative counter, or victory points alone,
  // already make a bundle non-empty.
  Reward neg(-1, 0, 0, 0, 0, 0);
  EXPECT_FALSE(neg.isEmpty());
  EXPECT_FALSE(Reward(0, 0, 0, 0, 0, 0, 1).isEmpty());

  Reward big(2147483647, 0, 0, 0, 0, 0);
  EXPECT_EQ((big + big).soft, 2147483647) << "sums stop at the limit";

  Reward sub;
  sub.AddItem("q", 3);
  sub.SubtractItem("q", 1);
  sub.SubtractItem("absent", 1);
  EXPECT_EQ(sub.ItemCount("q"), 2);
}

TEST_F(RewardTest, ProductsRoundHalfToEvenInSinglePrecision) {
  struct Case {
    int32_t value;
    float factor;
    int32_t expected;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 1.5 gives 2 and -2.5 gives -2.
  // 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216 even when multiplied
  // by 1. The last row stops at the int32 limit.
  const Case cases[] = {{5, 0.5f, 2},      {7, 0.5f, 4},
                        {3, 0.5f, 2},      {-5, 0.5f, -2},
                        {10, 1.5f, 15},    {16777217, 1.0f, 16777216},  // single precision, not double
                        {1000, 0.1f, 100}, {2147483647, 2.0f, 2147483647}};
  for (const auto& c : cases) {
    Reward r(c.value, c.value, c.value, c.value, c.value, c.value, 9);
    r.AddItem("item", 1);
    const Reward p = r * c.factor;
    EXPECT_EQ(p.soft, c.expected) << c.value << " x " << c.factor;
    EXPECT_EQ(p.modCoin, c.expected);
    EXPECT_EQ(p.victoryPoints, 9);
    EXPECT_EQ(p.ItemCount("item"), 1) << "items are not multiplied";
    // The factor may stand on either side with the same result.
    EXPECT_EQ((c.factor * r), p);
  }
}

TEST_F(RewardTest, PrintedForms) {
  Reward r(5, 3, 2, 0, 7, 0);
  r.AddItem("helmet_a", 1);
  r.AddItem("part_b", 2);
  // The given separator stands between the counters and before the item list, but the items
  // themselves are joined by a bare comma. ToStringItems uses a comma and a space.
  EXPECT_EQ(r.ToStringWithSprites(" | "),
            "<sprite name=currency soft> 5 | <sprite name=currency hard> 3 | <sprite name=xp> 2 | "
            "<sprite name=nitro> 7 | 1x Helmet A,2x part_b");
  // This form leaves out more than the items: the 7 nitro are missing too.
  EXPECT_EQ(r.ToStringWithSpritesNoItems("/"),
            "<sprite name=currency soft> 5/<sprite name=currency hard> 3/"
            "<sprite name=xp> 2");
  EXPECT_EQ(r.ToStringItems(), "1x Helmet A, 2x part_b");
  EXPECT_EQ(r.ToStringWithSpritesCurrencies(), "<sprite name=currency soft> 5 <sprite name=currency hard> 3");
  // The plain form prints raw ids without their counts and has two blanks before the first item.
  EXPECT_EQ(r.ToString(), "soft: 5 hard: 3 xp: 2 nitro: 7  helmet_a part_b");
  Reward items;
  items.AddItem("helmet_a", 1);
  EXPECT_EQ(items.ToStringWithSprites(", "), "1x Helmet A") << "no leading separator";
  EXPECT_EQ(Reward().ToStringWithSprites(", "), "");
  Reward modCoins(0, 0, 0, 4, 0, 9);
  EXPECT_EQ(modCoins.ToStringWithSprites(" "), "<sprite name=rewind> 4 <sprite name=mod_coin> 9");
  EXPECT_EQ(Reward(0, 7, 0, 0, 0, 0).ToStringWithSpritesCurrencies(), "<sprite name=currency hard> 7");
}

TEST_F(RewardTest, BattlePassExperienceText) {
  struct Case {
    float multiplier;
    int32_t amount;
    const char* text;
  };
  // The amount already includes the bonus. The base is the amount divided by the multiplier,
  // rounded half to even, and the green part is the rest: 103 / 2 = 51.5 gives 52, and 103 - 52 =
  // 51. At multiplier 1 the green part is left out; above 1 it appears even as +0.
  const Case cases[] = {{1.0f, 101, "<sprite name=battlepass_xp>101"},
                        {2.0f, 101, "<sprite name=battlepass_xp>50<color=green>+51</color>"},  // 50.5 to even
                        {2.0f, 103, "<sprite name=battlepass_xp>52<color=green>+51</color>"},  // 51.5 to even
                        {1.5f, 150, "<sprite name=battlepass_xp>100<color=green>+50</color>"},
                        {2.5f, 0, "<sprite name=battlepass_xp>0<color=green>+0</color>"}};
  for (const auto& c : cases) {
    multiplier = c.multiplier;
    EXPECT_EQ(Reward::ToStringWithSpritesBattlePassExp(c.amount), c.text) << c.multiplier << " " << c.amount;
  }
  multiplier = 1.0f;
  Reward r;
  // The id matches battlePassExperienceName from SetUp, so its count is the amount printed; a
  // bundle without that item prints 0.
  r.AddItem("battle_pass_experience_s1", 40);
  EXPECT_EQ(r.ToStringWithSpritesBattlePassExp(), "<sprite name=battlepass_xp>40");
  EXPECT_EQ(Reward().ToStringWithSpritesBattlePassExp(), "<sprite name=battlepass_xp>0");
}

TEST_F(RewardTest, IndividualPartsByKind) {
  Reward r;
  for (const char* id : {"part_b", "decal_a", "red", "helmet_a", "mystery", "bike_2", "fire", "frame_x", "sled_upgrade",
                         "chest_c", "mystery2"})
    r.AddItem(id, 1);
  std::vector<std::string> parts, decals, colours, gear, unknown, bikes, trails, frames, chests;
  // The lists are outputs that the call empties first; the stale entry must not survive.
  parts = {"stale"};
  r.GetIndividualParts(parts, decals, colours, gear, unknown, bikes, trails, frames, chests);
  using V = std::vector<std::string>;
  EXPECT_EQ(parts, V{"part_b"});
  EXPECT_EQ(decals, V{"decal_a"});
  EXPECT_EQ(colours, V{"red"});
  EXPECT_EQ(gear, V{"helmet_a"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(unknown, (V{"mystery", "mystery2"}));
  EXPECT_EQ(bikes, V{"bike_2"});
  EXPECT_EQ(trails, V{"fire"});
  EXPECT_EQ(frames, V{"frame_x"});
  EXPECT_EQ(chests, V{"chest_c"});  // the sled upgrade is in no list
}

TEST_F(RewardTest, PriceTextsEqualityAndSum) {
  // Sets the term the sprite form looks up for a free price, so the expected text does not depend
  // on loaded localization.
  LocalizationManager::SetTerm("Menus/Store/Free", "Free");
  const Decimal dollars = *Decimal::Parse("4.99");
  struct Case {
    Price price;
    const char* plain;
    const char* sprites;
  };
  // The plain form picks one amount, while the sprite form lists hard before soft. For a local
  // price the plain form builds "(49.00 SEK)" from number and code, and the sprite form shows the
  // ready-made text. A dollar price alone still reads "Free" with sprites.
  const Case cases[] = {
      {Price(0, 0, dollars, 0, "", ""), "$4.99", "Free"},
      {Price(100, 5), "100", "<sprite name=currency hard>\u00A05<sprite name=currency soft>\u00A0100"},
      {Price(0, 5), "5", "<sprite name=currency hard>\u00A05"},
      {Price(0, 0, 0, *Decimal::Parse("49.00"), "SEK", "49,00 kr"), "(49.00 SEK)", "49,00 kr"},
      {Price(-3, 0), "0", "<sprite name=currency soft>\u00A0-3"},
      {Price::zero(), "0", "Free"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.price.ToString(), c.plain);
    EXPECT_EQ(c.price.ToStringWithSprites(), c.sprites) << c.plain;
  }
  // Dollars count here although equality ignores them; the currency code and the text do not
  // count.
  EXPECT_FALSE(Price(0, 0, dollars, 0, "", "").isZero());
  EXPECT_TRUE(Price(0, 0, 0, 0, "SEK", "text").isZero());

  // Equality: soft, hard and the local price; dollars and texts take no part.
  const Price a(1, 2, dollars, *Decimal::Parse("10.0"), "SEK", "10 kr");
  // 10.0 and 10 are equal, so decimals compare by value and not by their number of digits.
  EXPECT_EQ(a, Price(1, 2, 0, 10, "USD", "other"));
  EXPECT_NE(a, Price(1, 2, dollars, *Decimal::Parse("10.01"), "SEK", "10 kr"));
  EXPECT_NE(a, Price(1, 3, dollars, 10, "SEK", "10 kr"));

  // The sum keeps the left side's currency code and drops the ready-made text, since neither
  // operand's text describes the new amount. The digits after the point are kept: 4.99 + 0.01
  // prints as 5.00.
  const Price sum = a + Price(4, 0, *Decimal::Parse("0.01"), 5, "USD", "x");
  EXPECT_EQ(sum.soft, 5);
  EXPECT_EQ(sum.csvDollarPrice.ToString(), "5.00");
  EXPECT_EQ(sum.localizedPrice.ToString(), "15.0");
  EXPECT_EQ(sum.isoCurrencyCode, "SEK");
  EXPECT_EQ(sum.localizedPriceString, "");
}

}  // namespace
