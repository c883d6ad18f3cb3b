// The shipped icon atlas loads with every sprite the interface texts name, each rectangle on its
// own pixels; broken lists are refused with the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "shared/TempDir.h"

using namespace engine;

namespace {

// Loads the shipped atlases and some tiny written ones through LoadSpriteAtlas(), which takes a
// picture and a JSON list and gives back either an atlas or an error text. The first two tests
// look sprites up by name and then read the atlas's pixels inside and beside each rectangle, so a
// list that no longer fits its picture fails even when every name is present. The last test writes
// its own picture and lists to a temporary folder and compares the error texts. Both shipped paths
// hang on a macro that the build has to define as a string literal.
const std::string kPng = GLIMRA_SOURCE_DATA_DIR "/UI/Icons.png";
const std::string kList = GLIMRA_SOURCE_DATA_DIR "/UI/Icons.json";

TEST(SpriteAtlasFile, ShippedIconsHoldEveryNamedSprite) {
  const auto loaded = LoadSpriteAtlas(kPng, kList);
  // The assertion ends the test before the dereference below, so a load that failed reports its
  // reason and is never used as an atlas.
  ASSERT_TRUE(loaded) << loaded.error();
  SpriteAtlasRef atlas = *loaded;
  for (const char* name : {"pause",     "exit",   "restart",       "rewind",      "nitro",         "throttle",
                           "brake",     "stick",  "arrow_left",    "arrow_right", "currency soft", "currency hard",
                           "mod_coin",  "xp",     "battlepass_xp", "bolt",        "sort-none",     "sort-asc",
                           "sort-desc", "trophy", "ticket_white",  "timer"}) {
    SpriteRef s = atlas->GetSprite(name);
    ASSERT_TRUE(s) << name;
    // Something is drawn in the middle of each icon, and its clear border stays clear.
    const Texture2D& t = *atlas->texture();
    const int cx = static_cast<int>(s->rect.x + s->rect.width / 2),
              cy = static_cast<int>(s->rect.y + s->rect.height / 2);
    // Counts the pixels with any alpha in a 17 by 17 window around the centre. One is enough, so
    // an icon with a hole in its exact middle still passes.
    int drawn = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx) drawn += t.GetPixel32(cx + dx, cy + dy).a > 0;
    EXPECT_GT(drawn, 0) << name;
    // The pixel just left of the rectangle, at mid height, has to be fully clear. A rectangle
    // shifted to the right would have part of its own icon there.
    EXPECT_EQ(t.GetPixel32(static_cast<int>(s->rect.x) - 1, cy).a, 0) << name;
  }
}

// The menus' and popups' sprites: each there, drawn, and the sliced ones with their borders.
TEST(SpriteAtlasFile, ShippedFrameworkSpritesCarryTheirBorders) {
  const auto loaded =
      LoadSpriteAtlas(GLIMRA_SOURCE_DATA_DIR "/UI/Framework.png", GLIMRA_SOURCE_DATA_DIR "/UI/Framework.json");
  ASSERT_TRUE(loaded) << loaded.error();
  // An empty border stands for four zeros, so for the plain sprites the comparison also proves
  // that no border was given.
  struct Case {
    const char* name;
    Vector4 border;
  } cases[] = {
      {"popup_panel", {40, 40, 40, 40}},
      {"popup_header", {32, 0, 32, 32}},
      {"popup_dim", {}},
      {"button_primary", {32, 32, 32, 32}},
      {"button_secondary", {32, 32, 32, 32}},
      {"button_warning", {32, 32, 32, 32}},
      {"button_disabled", {32, 32, 32, 32}},
      {"button_pressed", {32, 32, 32, 32}},
      {"spinner", {}},
      {"topbar", {48, 0, 48, 0}},
      {"glow", {}},
      {"toggle_background", {32, 0, 32, 0}},
      {"toggle_knob", {}},
      {"tab_on", {24, 0, 24, 24}},
      {"tab_off", {24, 0, 24, 24}},
      {"dot", {}},
      {"tooltip", {32, 40, 32, 32}},
  };
  for (const Case& c : cases) {
    SpriteRef s = (*loaded)->GetSprite(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->border, c.border) << c.name;
    // Drawn across its middle row (the spinner's ring leaves its very centre clear).
    const Texture2D& t = *(*loaded)->texture();
    int drawn = 0;
    for (int x = 0; x < static_cast<int>(s->rect.width); ++x)
      drawn += t.GetPixel32(static_cast<int>(s->rect.x) + x, static_cast<int>(s->rect.y + s->rect.height / 2)).a > 0;
    // More than an eighth of the row has to be drawn, by integer division: a 64 pixel wide sprite
    // needs at least 9 pixels with some alpha.
    EXPECT_GT(drawn, static_cast<int>(s->rect.width) / 8) << c.name;
  }
}

TEST(SpriteAtlasFile, RefusesBrokenLists) {
  testkit::TempDir dir("atlas");
  // Four different colours, so that the corner read back below tells which way up the picture was
  // loaded.
  const Color32 px[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  const std::string png = (dir / "a.png").string();
  ASSERT_TRUE(WritePNG(png, 2, 2, px, true));
  // A null reason marks a list that must load; otherwise the reason is a piece of the expected
  // error. The cases sit right at the limits: x 1 plus width 2 reaches 3 in a picture 2 wide, and
  // borders of 1 and 1 just fill a sprite 2 wide while 2 and 1 do not fit.
  struct Case {
    const char* list;
    const char* reason;
  } cases[] = {
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":0,"y":0,"w":2,"h":2}]})", nullptr},
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":1,"y":0,"w":2,"h":2}]})", "lies outside the picture"},
      {R"({"width":4,"height":2,"sprites":[]})", "not the size the list gives"},
      {R"({"width":2,"height":2,"sprites":[{"x":0,"y":0,"w":1,"h":1}]})", "a sprite without a name"},
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":"0","y":0,"w":1,"h":1}]})", "not made of numbers"},
      {R"([1,2])", "not a sprite list"},
      {"{\"width\":2,\n\"height\":2,\n,}", "a.json line 3: column 1: "},
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":0,"y":0,"w":2,"h":2,"border":[1,0,1,0]}]})", nullptr},
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":0,"y":0,"w":2,"h":2,"border":[2,0,1,0]}]})",
       "a border wider than itself"},
      {R"({"width":2,"height":2,"sprites":[{"name":"a","x":0,"y":0,"w":2,"h":2,"border":[1,1]}]})", "not four numbers"},
  };
  for (const Case& c : cases) {
    const std::string list = (dir / "a.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file. Opening it also empties the previous case's list.
    std::ofstream(list) << c.list;
    const auto loaded = LoadSpriteAtlas(png, list);
    const std::string& error = loaded.error();
    // A failed load becomes a null atlas here, so both branches below can test the same pointer.
    SpriteAtlasRef atlas = loaded.value_or(nullptr);
    if (!c.reason) {
      ASSERT_TRUE(atlas) << error;
      // Bottom-left origin: the sprite's first pixel is the picture's bottom-left one.
      EXPECT_EQ(atlas->texture()->GetPixel32(0, 0), px[0]);
    } else {
      EXPECT_FALSE(atlas) << c.list;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  // The last case left a refused list in the file. The valid one is put back so that only the
  // absent picture can make the next load fail.
  std::ofstream((dir / "a.json").string()) << cases[0].list;
  const auto missing = LoadSpriteAtlas((dir / "none.png").string(), (dir / "a.json").string());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("none.png"), std::string::npos) << missing.error();
}

}  // namespace
