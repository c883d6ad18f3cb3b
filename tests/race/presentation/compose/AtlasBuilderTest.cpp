// The part atlas rig photographed headless: each rectangle shows its slot's base colour, decal,
// mud and roughness; plates pick their design by tier and show the number without dashes; the
// layout file is checked; mapped coordinates land in their rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Transform.h"
#include "race/presentation/compose/ComposeFixture.h"

using engine::Color;
using engine::Color32;

namespace {

// Bakes the sled's part atlas on a headless engine and checks single pixels of the result against
// expected colours. The tests fill small decal, mud, roughness or normal inputs, hand them to the
// one shared SledPartAtlasBuilder, and look up a slot's rectangle to find which pixel to read.
// Colour, decal and mud end up in the pixel's red, green and blue, and roughness in its alpha.
// Other tests cover the number plates, the life of the shared rig, the mapping of mesh coordinates
// into a rectangle and the refusal of bad layout text. The rig is shared state, so the fixture's
// TearDown destroys it after each test that uses the fixture.
engine::TextureRef Solid(Color c, int size = 4) {
  auto t = std::make_shared<engine::Texture2D>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
  return t;
}

class AtlasBake : public ComposeFixture {
 protected:
  // The pixel at (u, v) of a slot's rectangle of a 128 x 128 atlas.
  Color32 At(const engine::Texture2D& atlas, AtlasSlot slot, float u, float v) {
    // The rectangle's position is its lower corner and its scale is its size, both as fractions of
    // the atlas. So u and v first pick a point inside the rectangle, and only then does the atlas
    // size turn it into pixels. The cast cuts off the fraction, so keep u and v below 1 or the
    // lookup may land in a neighbouring rectangle.
    const auto* r = SledPartAtlasBuilder::instance()->subTexture(slot);
    const float x = r->localPosition().x + u * r->localScale().x, y = r->localPosition().y + v * r->localScale().y;
    return atlas.GetPixel32(static_cast<int>(x * atlas.width()), static_cast<int>(y * atlas.height()));
  }
};

struct PixelCase {
  const char* name;
  AtlasSlot slot;
  // Fractions of the slot's own rectangle, not of the whole atlas.
  float u, v;
  Color32 expected;
};

class AtlasPixels : public AtlasBake, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(AtlasPixels, EachRectangleShowsItsSlot) {
  AtlasTextureData decal, mud, roughness;
  // Opaque black is the starting point for every slot, so the base frame, which gets no colour of
  // its own below, is expected to read 0, 0, 0.
  decal.colors.fill(Color(0, 0, 0, 1));
  decal.color(AtlasSlot::Bar) = Color(1, 0, 0, 1);
  decal.color(AtlasSlot::Seat) = Color(0, 0, 1, 1);
  decal.texture(AtlasSlot::Seat) = Solid(Color(0, 1, 0, 1));  // a coloured decal keeps its colour
  decal.color(AtlasSlot::Skis) = Color(1, 1, 0, 1);
  decal.texture(AtlasSlot::Skis) = Solid(Color(0.5f, 0.5f, 0.5f, 1));  // a grey decal shades the colour
  decal.color(AtlasSlot::Track) = Color(1, 1, 1, 1);
  decal.texture(AtlasSlot::Track) = Solid(Color(0, 1, 0, 0));  // fully transparent: no decal
  decal.color(AtlasSlot::Hood) = Color(1, 1, 1, 1);
  mud.colors.fill(SledGraphicsComposer::HardcodedMudColor);
  // The mud colour is set for all slots, but the hood alone is given an amount here. With amount 1
  // the hood is muddy at v = 0.01 and still shows its white at v = 0.9.
  mud.value(AtlasSlot::Hood) = 1.0f;
  roughness.values.fill(0.0f);
  roughness.value(AtlasSlot::BaseFrame) = 0.5f;
  roughness.value(AtlasSlot::Hood) = 0.8f;
  roughness.texture(AtlasSlot::Track) = Solid(Color(0.2f, 0.9f, 0.9f, 1));
  roughness.value(AtlasSlot::Track) = 0.9f;  // ignored: the texture's red wins
  engine::Texture2D atlas(128, 128);
  // The one bake writes all rectangles, so each parameter case repeats the whole bake and then
  // looks at a single pixel of it.
  SledPartAtlasBuilder::instance()->BuildDiffuseAndRoughnessAtlas(decal, mud, roughness, atlas, false, "", 0, 0, 1, 1);
  const Color32 got = At(atlas, GetParam().slot, GetParam().u, GetParam().v);
  const Color32 want = GetParam().expected;
  // Channels run from 0 to 255, and a tolerance of 2 absorbs rounding: 0.5 becomes 127.5, which
  // may be stored as 127 or 128.
  EXPECT_NEAR(got.r, want.r, 2);
  EXPECT_NEAR(got.g, want.g, 2);
  EXPECT_NEAR(got.b, want.b, 2);
  EXPECT_NEAR(got.a, want.a, 2);
  EXPECT_FALSE(decal.texture(AtlasSlot::Seat)) << "the bake releases its source textures";
}

// The fourth number is roughness times 255: 0.5 gives 128, 0.8 gives 204, and the track texture's
// red of 0.2 gives 51. The grey decal multiplies the colour, so yellow (1, 1, 0) times 0.5 gives
// 128, 128, 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, AtlasPixels,
    ::testing::Values(PixelCase{"bar_base_colour", AtlasSlot::Bar, 0.5f, 0.9f, {255, 0, 0, 0}},
                      PixelCase{"seat_coloured_decal", AtlasSlot::Seat, 0.5f, 0.9f, {0, 255, 0, 0}},
                      PixelCase{"skis_grey_decal_shades", AtlasSlot::Skis, 0.5f, 0.9f, {128, 128, 0, 0}},
                      PixelCase{
                          "track_clear_decal_and_roughness_texture", AtlasSlot::Track, 0.5f, 0.9f, {255, 255, 255, 51}},
                      PixelCase{"base_frame_roughness_value", AtlasSlot::BaseFrame, 0.5f, 0.9f, {0, 0, 0, 128}},
                      PixelCase{"hood_top_clean", AtlasSlot::Hood, 0.5f, 0.9f, {255, 255, 255, 204}},
                      PixelCase{"hood_bottom_mud", AtlasSlot::Hood, 0.5f, 0.01f, {64, 26, 0, 204}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtlasBake, NormalAtlasIsFlatWhereASlotHasNoNormalMap) {
  AtlasTextureData normal;
  normal.texture(AtlasSlot::Hood) = Solid(Color(1, 0, 0, 1));
  engine::Texture2D atlas(128, 128);
  // This format has no alpha, so the hood pixel is expected to read back as opaque. It keeps five
  // bits of red, so a middle value of 128 can return as 16/31 of 255, about 132, which the
  // tolerance of 4 below admits.
  atlas.format = engine::TextureFormat::RGB565;
  SledPartAtlasBuilder::instance()->BuildNormalAtlas(normal, atlas);
  EXPECT_EQ(At(atlas, AtlasSlot::Hood, 0.5f, 0.5f), (Color32{255, 0, 0, 255}));
  // The bar got no normal map. Half red with full blue encodes a normal that points straight out
  // of the surface, so such a slot is lit as if it were smooth.
  const Color32 flat = At(atlas, AtlasSlot::Bar, 0.5f, 0.5f);
  EXPECT_NEAR(flat.r, 128, 4);
  EXPECT_NEAR(flat.b, 255, 1);
  EXPECT_FALSE(SledPartAtlasBuilder::instance()->quadRenderer(AtlasSlot::Hood)->sharedMaterial())
      << "the normal bake drops its quad materials";
}

// The hood's tier chooses the side plate and the bar's tier the front plate. The design index is
// the tier minus one, held within the list: hood tier 3 gives side 2, bar tier -4 gives front 0,
// and tier 40 gives the last side design.
struct PlateCase {
  const char* name;
  std::string number;
  int hoodTier, barTier;
  std::string shown;
  int side, front;  // -1: the last design
};

class Plates : public AtlasBake, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(Plates, TierPicksTheDesignAndDashesAreDropped) {
  auto* b = SledPartAtlasBuilder::instance();
  AtlasTextureData decal, mud, roughness;
  engine::Texture2D atlas(64, 64);
  b->BuildDiffuseAndRoughnessAtlas(decal, mud, roughness, atlas, true, GetParam().number, 0, 1, GetParam().hoodTier,
                                   GetParam().barTier);
  // The last index is taken from the rig's own lists, so the cases marked -1 stay right when
  // designs are added.
  const int lastSide = static_cast<int>(b->sidePlates.size()) - 1,
            lastFront = static_cast<int>(b->frontPlates.size()) - 1;
  EXPECT_EQ(b->shownSidePlate, GetParam().side < 0 ? lastSide : GetParam().side);
  EXPECT_EQ(b->shownFrontPlate, GetParam().front < 0 ? lastFront : GetParam().front);
  const auto& plate = b->sidePlates[static_cast<size_t>(b->shownSidePlate)];
  EXPECT_TRUE(plate->gameObject().activeSelf());
  ASSERT_FALSE(plate->texts.empty());
  EXPECT_EQ(plate->texts[0]->text(), GetParam().shown);
  EXPECT_EQ(plate->texts[0]->color, b->colorsData.GetColorData(1).fontColor);
  // Counts over all side designs, because a second plate left active beside the chosen one would
  // be drawn into the same rectangle.
  int shownDesigns = 0;
  for (auto& p : b->sidePlates) shownDesigns += p->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shownDesigns, 1);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Plates,
                         ::testing::Values(PlateCase{"dashes_removed", "12-3", 3, 5, "123", 2, 4},
                                           PlateCase{"empty_shows_nothing", "", 1, 1, "", 0, 0},
                                           PlateCase{"tier_zero_first_design", "7", 0, -4, "7", 0, 0},
                                           PlateCase{"beyond_last_design", "99", 40, 13, "99", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtlasBake, DrawnPlateChangesThePlateRectangleOnly) {
  auto* b = SledPartAtlasBuilder::instance();
  // Each call fills fresh inputs, since a bake releases the textures it was given. The two atlases
  // differ only in the plates flag, so any changed pixel comes from the plate.
  auto bake = [&](bool plates) {
    AtlasTextureData decal, mud, roughness;
    decal.colors.fill(Color(0.2f, 0.3f, 0.4f, 1));
    engine::Texture2D atlas(128, 128);
    b->BuildDiffuseAndRoughnessAtlas(decal, mud, roughness, atlas, plates, "88", 0, 1, 12, 12);
    return atlas;
  };
  const auto plain = bake(false), plated = bake(true);
  EXPECT_NE(At(plated, AtlasSlot::Sideplate, 0.5f, 0.5f), At(plain, AtlasSlot::Sideplate, 0.5f, 0.5f));
  EXPECT_EQ(At(plated, AtlasSlot::Hood, 0.5f, 0.5f), At(plain, AtlasSlot::Hood, 0.5f, 0.5f));
}

TEST_F(AtlasBake, DestroyForgetsTheRigAndTheNextUseBuildsAFreshOne) {
  // Destroy must accept that there is no rig, because the fixture's TearDown calls it even after a
  // test that made none. Asking hasInstance does not create one, while instance() does.
  SledPartAtlasBuilder::Destroy();  // nothing made yet: nothing happens
  EXPECT_FALSE(SledPartAtlasBuilder::hasInstance());
  auto* first = SledPartAtlasBuilder::instance();
  EXPECT_EQ(first->gameObject().name, "BikePartAtlasBuilder");
  EXPECT_FALSE(first->gameObject().activeSelf()) << "inactive between bakes";
  SledPartAtlasBuilder::Destroy();
  EXPECT_FALSE(SledPartAtlasBuilder::hasInstance());
  EXPECT_TRUE(SledPartAtlasBuilder::instance());
}

TEST_F(AtlasBake, UvMappingPutsTheUnitSquareIntoTheRectangle) {
  engine::Mesh m("m");
  m.SetVertices({{0, 0, 0}, {1, 1, 0}});
  m.SetUVs(0, {{0, 0}, {1, 0.5f}});
  const auto* rect = SledPartAtlasBuilder::instance()->subTexture(AtlasSlot::Hood);
  // The mesh is changed in place: each coordinate becomes position plus coordinate times size, so
  // (1, 0.5) lands on the right edge at half height. A second call on the same mesh would shrink
  // the coordinates again.
  SledPartAtlasBuilder::TransformUVs(m, *rect);
  const auto p = rect->localPosition(), s = rect->localScale();
  EXPECT_EQ(m.uv(0)[0], (engine::Vector2{p.x, p.y}));
  EXPECT_EQ(m.uv(0)[1], (engine::Vector2{p.x + s.x, p.y + 0.5f * s.y}));
}

struct LayoutCase {
  const char* name;
  const char* json;
  // A fragment that the error message must contain, not the whole message.
  const char* error;
};

class BadLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BadLayout, IsRefusedSayingWhy) {
  try {
    AtlasRigLayout::FromJsonText("layout.json", GetParam().json);
    // FAIL records the failure and returns without throwing, so the handler below does not take it
    // for a refusal.
    FAIL() << "accepted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
  }
}

// In the second case the bar starts at 0.9 and is 0.5 wide, so it ends at 1.4, past the edge. The
// other entries are missing there too, yet the bar's error is the one expected.
INSTANTIATE_TEST_SUITE_P(Layouts, BadLayout,
                         ::testing::Values(LayoutCase{"missing_rectangle",
                                                      R"({"rectangles": {}, "sidePlates": [], "frontPlates": []})",
                                                      "\"bar\""},
                                           LayoutCase{"outside", R"({"rectangles": {"bar": [0.9, 0, 0.5, 0.5]}})",
                                                      "inside the unit square"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
