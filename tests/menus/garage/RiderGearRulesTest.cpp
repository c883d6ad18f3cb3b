// The rider gear rules on a small hand-made catalogue: trying on, equipping, taking off, the worn
// test, the suit's resets, and the gear tabs' choice and order of decals.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "menus/garage/RiderGearEquipmentCustomization.h"
#include "race/presentation/compose/MeshSets.h"

namespace {

using Rider = RiderGearRules::Rider;
using Map = std::map<int32_t, std::string>;
// Slot keys of riderGearDecal, written as plain numbers. The expected maps below match only while
// these agree with the keys the rules derive from RiderGearType.
constexpr int32_t kHelmet = 0, kGloves = 2, kJersey = 3, kPants = 4;

// Four sets cover the cases the rules tell apart: the default set without gloves, "suits" and
// "team" with a mesh-pair entry, and "plain" with two pieces but no entry.
struct Catalogue {
  RiderGearManager gears;
  MeshPairHandler pairs;
  std::set<std::string> owned;

  // Puts one shared decal into the id map, the list and its set's list, so a flag changed through
  // the returned pointer is seen in all three. The diffuse texture is derived from the id, which
  // keeps textures distinct; the tab listing drops a decal whose texture repeats an earlier one.
  std::shared_ptr<RiderGearDecal> Add(const char* id, RiderGearType type, const char* set, const char* name = nullptr) {
    auto d = std::make_shared<RiderGearDecal>();
    d->id = id;
    d->name = name ? name : id;
    d->type = type;
    d->decalSetName = set;
    d->textureDiffuse = std::string(id) + "_diffuse";
    gears.allRiderGearDecalsDict[id] = d;
    gears.allRiderGearDecalsList.push_back(d);
    // An empty set name enters no set list, so such a decal belongs to a set with no pieces. The
    // worn test below depends on that.
    if (*set) gears.riderGearDecalBySetDict[set].push_back(d);
    return d;
  }
  // Uses at(), so a mistyped id in a test throws instead of inserting a null decal.
  const RiderGearDecal& operator[](const std::string& id) const { return *gears.allRiderGearDecalsDict.at(id); }

  // The order of the calls is part of the data: the set tab shows the first decal added for each
  // set, so plain_jersey stands for "plain" because it comes before plain_helmet.
  Catalogue() {
    Add("u_helmet", RiderGearType::Helmet, kDefaultGearSet);
    Add("u_jersey", RiderGearType::Jersey, kDefaultGearSet);
    Add("u_pants", RiderGearType::Pants, kDefaultGearSet);  // no unbranded gloves
    // A one-piece suit is a jersey with a flag: it is worn in the jersey slot, and no Monosuit
    // slot exists in the rider's map.
    Add("suit", RiderGearType::Jersey, "suits")->isMonosuit = true;
    Add("suit_pants", RiderGearType::Pants, "suits");
    Add("plain_jersey", RiderGearType::Jersey, "plain");
    Add("plain_helmet", RiderGearType::Helmet, "plain", "Plain Helmet");
    Add("team_jersey", RiderGearType::Jersey, "team");
    Add("team_gloves", RiderGearType::Gloves, "team");
    pairs.AddGearPair("suits", {{{{RiderGearType::Jersey, RiderGearType::Pants, RiderGearType::Monosuit}}}});
    pairs.AddGearPair("team", {{{{RiderGearType::Jersey, RiderGearType::Gloves}}}});
    owned = {"u_helmet", "u_jersey", "u_pants"};
  }
};

// The rules write straight into preview and saved, and the hooks capture this, so a Riders must
// stay where it was built. The rules member comes last because it is built from the members above
// it.
struct Riders {
  Catalogue cat;
  Rider preview, saved;
  std::vector<std::string> lookedAt;
  RiderGearRules rules{preview, saved, cat.gears, cat.pairs};

  Riders() {
    saved.riderGearDecal = {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}};
    preview = saved;
    // Ownership is looked up at call time, so a test may add to cat.owned after construction.
    rules.owned = [this](const RiderGearDecal& d) { return cat.owned.count(d.id) > 0; };
    // Keeps the ids in call order, so the tests check the order as well as the content.
    rules.lookedAt = [this](const std::string& id) { lookedAt.push_back(id); };
  }
  // Copies the slots into an ordered map that compares with a literal; a slot too many or too few
  // fails as well as a wrong id.
  static Map Of(const Rider& r) { return Map(r.riderGearDecal.begin(), r.riderGearDecal.end()); }
};

TEST(RiderGearRulesTest, TryingAndEquippingWriteThePreviewAndOnlyOwnedPiecesToTheSavedRider) {
  // Each case starts from a rider in the three unbranded pieces. The field save is the expected
  // result of EquipItems and stays false for cases that only preview. An unowned single piece
  // returns false, while an unowned whole set returns true although the saved rider is unchanged.
  struct Case {
    const char* name;
    std::set<std::string> alsoOwned;
    const char* decal;
    bool wholeSet;
    bool equip;
    Map preview, saved;
    std::vector<std::string> lookedAt;
    bool save;
  } cases[] = {
      {"an unowned decal equipped is only tried on",
       {},
       "plain_helmet",
       false,
       true,
       {{kHelmet, "plain_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {},
       false},
      {"an owned decal equipped",
       {"plain_helmet"},
       "plain_helmet",
       false,
       true,
       {{kHelmet, "plain_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "plain_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {"plain_helmet"},
       true},
      // A set without a mesh-pair entry: one slot, even with a set name.
      {"a piece of an unpaired set tried on alone",
       {},
       "plain_jersey",
       false,
       false,
       {{kHelmet, "u_helmet"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {},
       false},
      {"a paired piece brings its group mates",
       {},
       "suit",
       false,
       false,
       {{kHelmet, "u_helmet"}, {kJersey, "suit"}, {kPants, "suit_pants"}},
       {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {},
       false},
      {"a whole set tried on",
       {},
       "plain_jersey",
       true,
       false,
       {{kHelmet, "plain_helmet"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {},
       false},
      // Two owned pieces of the set reach the saved rider, the rest is tried on, one save.
      {"a partly owned set equipped",
       {"team_jersey", "team_gloves"},
       "team_jersey",
       true,
       true,
       {{kHelmet, "u_helmet"}, {kGloves, "team_gloves"}, {kJersey, "team_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "u_helmet"}, {kGloves, "team_gloves"}, {kJersey, "team_jersey"}, {kPants, "u_pants"}},
       {"team_jersey", "team_gloves"},
       true},
      {"an unowned whole set equipped still saves once",
       {},
       "plain_helmet",
       true,
       true,
       {{kHelmet, "plain_helmet"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}},
       {{kHelmet, "u_helmet"}, {kJersey, "u_jersey"}, {kPants, "u_pants"}},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Riders r;
    // Added to the three unbranded pieces that the catalogue already marks as owned.
    r.cat.owned.insert(c.alsoOwned.begin(), c.alsoOwned.end());
    bool save = false;
    if (c.equip)
      save = r.rules.EquipItems(r.cat[c.decal], c.wholeSet);
    else
      r.rules.PreviewItems(r.cat[c.decal], c.wholeSet);
    EXPECT_EQ(Riders::Of(r.preview), c.preview);
    EXPECT_EQ(Riders::Of(r.saved), c.saved);
    EXPECT_EQ(r.lookedAt, c.lookedAt);
    EXPECT_EQ(save, c.save);
  }
}

TEST(RiderGearRulesTest, APlainJerseyOverASuitResetsThePantsToUnbranded) {
  Riders r;
  // All three must be owned, otherwise equipping would stop at the preview and the saved rider
  // would never wear the suit.
  r.cat.owned.insert({"suit", "suit_pants", "plain_jersey"});
  r.rules.EquipItems(r.cat["suit"], false);
  ASSERT_EQ(Riders::Of(r.saved).at(kPants), "suit_pants");
  // The example of the rules: the suit's group collected, minus the jersey; Monosuit has no slot
  // to reset and is passed over without a word.
  EXPECT_EQ(r.rules.FindUnequipList(r.cat["plain_jersey"], std::nullopt, false),
            (RiderGearTypes{RiderGearType::Pants, RiderGearType::Monosuit}));
  // Opened after the suit was equipped, so it counts the warnings of the calls below only.
  engine::LogCapture log;

  r.rules.PreviewItems(r.cat["plain_jersey"], false);
  EXPECT_EQ(Riders::Of(r.preview), (Map{{kHelmet, "u_helmet"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}}));
  EXPECT_EQ(Riders::Of(r.saved).at(kPants), "suit_pants") << "trying on leaves the saved rider";

  // The preview already wears the plain jersey here, while the saved rider still has suit and
  // suit_pants. The saved pants therefore need their own reset to u_pants.
  EXPECT_TRUE(r.rules.EquipItems(r.cat["plain_jersey"], false));
  EXPECT_EQ(Riders::Of(r.saved), (Map{{kHelmet, "u_helmet"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(RiderGearRulesTest, TakingOffATriedSuitPutsTheSavedPiecesBackAndReportsBoth) {
  Riders r;
  r.rules.PreviewItems(r.cat["suit"], false);
  // Previewing the suit changed two slots, jersey and pants, and both replaced decals come back in
  // that order.
  const auto replaced = r.rules.ResetItems(r.cat["suit"]);
  std::vector<std::string> ids;
  for (const RiderGearDecal* d : replaced) ids.push_back(d->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"suit", "suit_pants"}));
  EXPECT_EQ(Riders::Of(r.preview), Riders::Of(r.saved));

  // A lone decal taken off reports nothing replaced.
  r.rules.PreviewItems(r.cat["plain_helmet"], false);
  // An empty result does not mean that nothing changed: the helmet slot did go back to u_helmet.
  // Callers cannot use it as a sign of success.
  EXPECT_TRUE(r.rules.ResetItems(r.cat["plain_helmet"]).empty());
  EXPECT_EQ(Riders::Of(r.preview), Riders::Of(r.saved));
}

TEST(RiderGearRulesTest, TheWornTestComparesLowerCasedNamesNotIds) {
  Riders r;
  // Another id, the worn decal's name in other letters.
  auto twin = r.cat.Add("twin_helmet", RiderGearType::Helmet, "", "PLAIN HELMET");
  // Only the saved rider is changed. The preview still wears u_helmet, so the answers below show
  // that the worn test reads the saved one.
  r.saved.riderGearDecal[kHelmet] = "twin_helmet";
  EXPECT_TRUE(r.rules.IsGearEquipped(r.cat["plain_helmet"], false));
  EXPECT_FALSE(r.rules.IsGearEquipped(r.cat["u_helmet"], false));
  // A whole set needs every piece; the default set is worn whole.
  EXPECT_FALSE(r.rules.IsGearEquipped(r.cat["plain_helmet"], true));
  r.saved.riderGearDecal[kHelmet] = "u_helmet";
  EXPECT_TRUE(r.rules.IsGearEquipped(r.cat["u_pants"], true));
  EXPECT_TRUE(r.rules.IsGearEquipped(*twin, true)) << "an empty set counts as worn";
}

TEST(RiderGearRulesTest, UnknownWornIdsAndAMissingUnbrandedPieceAreSkippedAndLogged) {
  Riders r;
  // Stands for an id the catalogue does not know, worn where the suit's pants are about to go.
  r.preview.riderGearDecal[kPants] = "from_another_device";
  {
    // Limited to this block, so the second capture below starts with no messages from here.
    engine::LogCapture log;
    r.rules.PreviewItems(r.cat["suit"], false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "from_another_device"));
  }
  EXPECT_EQ(Riders::Of(r.preview).at(kPants), "suit_pants");

  // The team pair holds gloves; the default set has none, so the gloves stay and it is said.
  Riders t;
  // Brings team_gloves along through the pair. The plain jersey then leaves Gloves to be reset,
  // and no unbranded gloves exist to take their place.
  t.rules.PreviewItems(t.cat["team_jersey"], false);
  engine::LogCapture log;
  t.rules.PreviewItems(t.cat["plain_jersey"], false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no Gloves"));
  EXPECT_EQ(Riders::Of(t.preview),
            (Map{{kHelmet, "u_helmet"}, {kGloves, "team_gloves"}, {kJersey, "plain_jersey"}, {kPants, "u_pants"}}));
}

TEST(RiderGearRulesTest, EachTabListsItsDecalsOnceAndTheBrandOrderGroupsThem) {
  Catalogue c;
  // Made with an empty set name, so sets play no part. The list all is filled by hand and leaves
  // out the decals that the Catalogue constructor added.
  auto add = [&](const char* id, RiderGearType type, const char* brand, bool buyable, const char* why = "") {
    auto d = c.Add(id, type, "");
    d->brand = brand;
    d->isPurchasable = buyable;
    d->localizationIfNotPurchasable = why;
    return d;
  };
  std::vector<std::shared_ptr<RiderGearDecal>> all;
  all.push_back(add("b_owned", RiderGearType::Helmet, "Bravo", false));
  all.push_back(add("a_sale", RiderGearType::Helmet, "alpha", true));
  // Neither owned nor for sale, and without a reason text, so no tab lists it. The team helmet is
  // not for sale either but is owned, which keeps it.
  all.push_back(add("hidden", RiderGearType::Helmet, "alpha", false));
  all.push_back(add("team", RiderGearType::Helmet, "Alpha", false, "TeamOnly"));
  auto look = add("lookalike", RiderGearType::Helmet, "alpha", true);
  // Same picture as a_sale, which comes earlier in the list, so only a_sale is shown.
  look->textureDiffuse = "a_sale_diffuse";
  all.push_back(look);
  auto suit = add("suit", RiderGearType::Jersey, "alpha", true);
  suit->isMonosuit = true;
  all.push_back(suit);
  all.push_back(add("jersey", RiderGearType::Jersey, "alpha", true));
  const std::set<std::string> owned = {"b_owned", "team"};
  auto isOwned = [&](const RiderGearDecal& d) { return owned.count(d.id) > 0; };
  auto ids = [](const std::vector<const RiderGearDecal*>& v) {
    std::vector<std::string> out;
    for (auto* d : v) out.push_back(d->id);
    return out;
  };
  struct Case {
    RiderGearType type;
    std::vector<std::string> ids;
  } byType[] = {
      {RiderGearType::Helmet, {"b_owned", "a_sale", "team"}},
      {RiderGearType::Jersey, {"jersey"}},
      {RiderGearType::Monosuit, {"suit"}},
  };
  for (const Case& k : byType) {
    SCOPED_TRACE(RiderGearTypeHelpers::Name(k.type));
    EXPECT_EQ(ids(GetRiderGearDecalsByType(all, k.type, isOwned)), k.ids);
  }

  auto name = [](const RiderGearDecal& d) { return d.id; };
  const auto helmets = GetRiderGearDecalsByType(all, RiderGearType::Helmet, isOwned);
  // A brand filter ignores case, so "ALPHA" finds both Alpha and alpha. The all-brands filter is
  // matched exactly, so "All_Brands" counts as a brand that no decal has and gives an empty list.
  struct Order {
    const char* brand;
    std::vector<std::string> ids;
  } orders[] = {
      // Ordinal: upper-case brands first; owned ahead within a brand.
      {kAllBrandsFilter, {"team", "b_owned", "a_sale"}},
      {"ALPHA", {"team", "a_sale"}},
      {"All_Brands", {}},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.brand);
    EXPECT_EQ(ids(OrderRiderGearDecals(helmets, o.brand, isOwned, name)), o.ids);
  }
}

TEST(RiderGearRulesTest, TheSetTabListsOneTilePerSetWhateverIsOwned) {
  Catalogue c;
  std::vector<std::string> ids;
  // Ownership is answered with false throughout, yet each of the four sets keeps its tile.
  for (auto* d : GetRiderGearDecalsByType(c.gears.allRiderGearDecalsList, RiderGearType::Set,
                                          [](const RiderGearDecal&) { return false; }))
    ids.push_back(d->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"u_helmet", "suit", "plain_jersey", "team_jersey"}));
}

}  // namespace
