// The colour scheme's lookups and ColorUtil's hex and overlay texts.
#include <gtest/gtest.h>

#include "core/Resources.h"
#include "foundation/color/ColorScheme.h"

using Enum = ColorScheme::ColorEnum;

TEST(ColorSchemeAsset, LookupsByRoleAndRarity) {
  ColorScheme scheme;
  scheme.colorDictionary = {{Enum::Common, {0.1f, 0.1f, 0.1f, 1}},
                            {Enum::Rare, {1, 0, 0, 1}},
                            {Enum::Rare, {0, 1, 0, 1}},  // a later duplicate loses
                            {Enum::Epic, {0, 0, 1, 1}},
                            {Enum::Legendary, {0.5f, 0.5f, 0.5f, 1}}};
  EXPECT_EQ(scheme.GetColor(Enum::Rare), (engine::Color{1, 0, 0, 1}));
  struct Case {
    int rarity;
    Enum want;
  };
  for (const Case& c : {Case{0, Enum::Common}, Case{1, Enum::Rare}, Case{2, Enum::Epic}, Case{3, Enum::Legendary},
                        Case{4, Enum::Common}, Case{-1, Enum::Common}})
    EXPECT_EQ(scheme.GetColor(c.rarity), scheme.GetColor(c.want)) << c.rarity;
  EXPECT_EQ(scheme.GetHtmlStringRGB(Enum::Rare), "#FF0000");
  EXPECT_EQ(scheme.GetHtmlStringRGB(Enum::Legendary), "#808080");              // 127.5 rounds to even 128
  EXPECT_EQ(scheme.GetColor(Enum::StoreTitlePrefix), engine::Color::white());  // no entry

  // The shipped asset has every role.
  engine::Resources::Clear();
  auto shipped = ColorScheme::Instance();
  ASSERT_TRUE(shipped);
  for (int e = 0; e <= 9; ++e) {
    bool found = false;
    for (const auto& entry : shipped->colorDictionary) found |= entry.key == static_cast<Enum>(e);
    EXPECT_TRUE(found) << e;
  }
}

TEST(ColorUtilTexts, HexAndOverlay) {
  EXPECT_EQ(ColorUtil::AsHexString(engine::Color::white()), "#ffffff");
  EXPECT_EQ(ColorUtil::AsHexString(engine::Color::white(), true), "#ffffffff");
  EXPECT_EQ(ColorUtil::AsHexString({0.5f, 0, 0.0627451f, 0.5f}, true), "#7f00107f");
  const engine::Color o = ColorUtil::Overlay({0.25f, 0.75f, 0.5f, 0.3f}, {1, 0, 0.5f, 1});
  EXPECT_FLOAT_EQ(o.r, 0.5f);
  EXPECT_FLOAT_EQ(o.g, 0.5f);
  EXPECT_FLOAT_EQ(o.b, 0.5f);
  EXPECT_FLOAT_EQ(o.a, 0.3f);
}
