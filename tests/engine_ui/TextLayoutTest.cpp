// Text layout: made once and again only when what it depends on changes; wrapping at spaces,
// breaking long words, line breaks, alignment, inline sprites and the visible-character limit.
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

// Checks how Text turns a string into lines and quads, and when it does that work again. The tests
// put a label on a canvas from the UITest fixture, change its fields or its rectangle, and then
// ask for sizes and counts or have PopulateMesh() fill a UIGeometry. layoutCount() is the witness
// for caching: it has to rise when something that shapes the text changes and stand still for
// colours, moves and the visible limit. The later tests cover inline sprites from the text's own
// or the shared atlas, fonts and bytes that cannot be read, and the pixel density of canvases in
// the world.
TEST_F(UITest, TextIsLaidOutAgainOnlyWhenSomethingItDependsOnChanges) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {300, 80});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->SetText("00:00.000");
  Canvas::ForceUpdateCanvases();
  // The first update lays the text out once. That is the baseline for the steps below.
  ASSERT_EQ(text->layoutCount(), 1u);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool relaid;
  };
  // The steps run in order on the same text and nothing is undone between them, so each one has to
  // differ from the state the earlier ones left. Setting the same string again only means
  // something while the first string is still in place.
  const Step steps[] = {
      {"another frame", [] {}, false},
      {"the same text again", [&] { text->SetText("00:00.000"); }, false},
      {"a colour", [&] { text->color = Color(1, 0, 0, 0.5f); }, false},
      {"a move",
       [&] {
         rt->SetAnchoredPosition({50, 20});
       },
       false},
      {"the outline's colour", [&] { text->outlineColor = Color(0, 1, 0, 1); }, false},
      {"new text", [&] { text->SetText("00:01.017"); }, true},
      {"a width",
       [&] {
         rt->SetSizeDelta({250, 80});
       },
       true},
      {"the font size", [&] { text->fontSize = 40; }, true},
      {"bold", [&] { text->bold = true; }, true},
      {"an outline", [&] { text->outlineWidth = 2; }, true},
      {"alignment", [&] { text->alignment = TextAnchor::MiddleRight; }, true},
      {"the canvas's scale",
       [&] {
         // The fixture's 1280x720 screen is twice this reference size on both axes, so the canvas
         // no longer has the scale the text was laid out for.
         auto* s = canvas->gameObject().AddComponent<CanvasScaler>();
         s->referenceResolution = {640, 360};
       },
       true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t before = text->layoutCount();
    s.change();
    Canvas::ForceUpdateCanvases();
    // The second update has nothing new to do. A text that stayed marked as changed would be laid
    // out twice here and miss the expected count of one.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(text->layoutCount(), before + (s.relaid ? 1 : 0));
  }
}

TEST_F(UITest, TextWrapsAtSpacesBreaksLongWordsAndHonoursLineBreaks) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {1000, 400});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  text->SetText("one two three four");
  const Vector2 one = text->textSize();
  EXPECT_EQ(text->lineCount(), 1);
  EXPECT_GT(one.x, 100);
  // Narrower than the whole line: words go down whole.
  rt->SetSizeDelta({one.x * 0.6f, 400});
  // The size is not needed here; the call comes before lineCount() is read so that the count
  // belongs to the new width. The other reads of lineCount() in this test follow the same order.
  text->textSize();
  EXPECT_EQ(text->lineCount(), 2);
  EXPECT_LE(text->textSize().x, one.x * 0.6f);
  text->wrap = false;
  // The comma operator evaluates textSize() first and then compares only lineCount() with 1.
  EXPECT_EQ((text->textSize(), text->lineCount()), 1);
  // The rectangle is still at 0.6 of the line's width, so the preferred width has to come from the
  // text and not from the room it has.
  EXPECT_GT(text->preferredWidth(), one.x * 0.99f);
  text->wrap = true;
  // A word wider than the line is broken, not dropped.
  rt->SetSizeDelta({30, 400});
  text->SetText("WWWWWWWW");
  text->textSize();
  EXPECT_GT(text->lineCount(), 1);
  text->SetText("a\n\nb");
  text->textSize();
  EXPECT_EQ(text->lineCount(), 3) << "an empty line between";
  text->SetText("");
  EXPECT_EQ(text->textSize().x, 0);
}

TEST_F(UITest, AVisibleLimitDrawsTheFirstCharactersAndKeepsTheWholeTextsLayout) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {1000, 100});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  text->SetText("ab <color=#ff0000>cd</color>");
  EXPECT_EQ(text->characterCount(), 5) << "the tags are no characters, the space is one";
  const float width = text->textSize().x;
  const uint64_t layouts = text->layoutCount();
  // The visible characters are a, b, space, c and d, and the space draws no quad. A limit of 3
  // therefore ends on the space and gives 2 quads, 4 gives 3, and 99 gives the same 4 quads as -1,
  // which means no limit.
  const struct {
    int32_t limit;
    size_t quads;
  } cases[] = {{-1, 4}, {0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {99, 4}};
  for (const auto& c : cases) {
    text->maxVisibleCharacters = c.limit;
    // Each limit gets a new geometry, so the count holds the quads of this pass alone.
    UIGeometry g;
    text->PopulateMesh(g, 1);
    EXPECT_EQ(g.quads().size(), c.quads) << c.limit;
  }
  EXPECT_EQ(text->layoutCount(), layouts) << "a limit lays nothing out again";
  EXPECT_FLOAT_EQ(text->textSize().x, width);
}

TEST_F(UITest, InlineSpritesTakeTheirWidthAndUnknownOnesNothing) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {1000, 100});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  auto tex = std::make_shared<Texture2D>(64, 32);
  text->spriteAtlas = std::make_shared<SpriteAtlas>(tex);
  text->spriteAtlas->Add("wide", {0, 0, 64, 32});
  text->SetText("a");
  const float plain = text->textSize().x;
  text->SetText("a<sprite name=wide>");
  EXPECT_NEAR(text->textSize().x, plain + 40, 0.5f) << "twice as wide as tall, at the font size";
  text->SetText("a<sprite name=missing>");
  EXPECT_NEAR(text->textSize().x, plain, 0.01f);
  UIGeometry g;
  text->SetText("a<sprite name=wide>");
  text->PopulateMesh(g, 1);
  // One quad for the letter and one for the sprite, in text order, so index 1 is the sprite.
  ASSERT_EQ(g.quads().size(), 2u);
  EXPECT_EQ(g.quads()[1].texture->get(), tex.get()) << "the sprite draws from the sprite atlas";
}

TEST_F(UITest, ATextWithoutItsOwnAtlasTakesItsInlineSpritesFromTheSharedDefault) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {1000, 100});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  auto shared = std::make_shared<Texture2D>(32, 32);
  auto atlas = std::make_shared<SpriteAtlas>(shared);
  atlas->Add("currency soft", {0, 0, 32, 32});
  int asked = 0;
  // The default is given as a function and not as an atlas, and the counter shows how often the
  // texts call it.
  Text::SetDefaultSpriteAtlas([&] {
    ++asked;
    return atlas;
  });
  text->SetText("a");
  const float plain = text->textSize().x;
  // The name contains a space, so the tag carries it in quotes.
  text->SetText("a<sprite name=\"currency soft\">");
  EXPECT_NEAR(text->textSize().x, plain + 20, 0.5f);
  UIGeometry g;
  text->PopulateMesh(g, 1);
  ASSERT_EQ(g.quads().size(), 2u);
  EXPECT_EQ(g.quads()[1].texture->get(), shared.get());
  // A text's own atlas wins over the default.
  auto own = std::make_shared<Texture2D>(32, 32);
  // No SetText() follows, so assigning the atlas has to be enough for the next mesh to draw from
  // it.
  text->spriteAtlas = std::make_shared<SpriteAtlas>(own);
  text->spriteAtlas->Add("currency soft", {0, 0, 32, 32});
  UIGeometry g2;
  text->PopulateMesh(g2, 1);
  ASSERT_EQ(g2.quads().size(), 2u);
  EXPECT_EQ(g2.quads()[1].texture->get(), own.get());
  EXPECT_EQ(asked, 1) << "the default is read once";
  // The function holds references to this test's local variables, so it has to be taken out before
  // they go out of scope.
  Text::SetDefaultSpriteAtlas(nullptr);
}

TEST_F(UITest, AFontThatCannotBeOpenedDrawsNothingAndBadBytesDoNotStopAText) {
  Canvas* canvas = MakeCanvas();
  auto* rt = Child(*canvas, "label", {400, 100});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->font = std::make_shared<Font>("/nonexistent/NoSuchFont.ttf");
  text->SetText("Hello");
  UIGeometry g;
  text->PopulateMesh(g, 1);
  EXPECT_TRUE(g.quads().empty());
  EXPECT_TRUE(Font::Locate("NoSuchFont.ttf").empty());
  EXPECT_FALSE(Font::Locate("DejaVuSans.ttf").empty());
  // With no font set the text still has to draw, as the count of quads below shows.
  text->font = nullptr;
  // The bytes ff and fe never occur in UTF-8. The literal is split before the b because b is a hex
  // digit and would otherwise be read as part of the escape. c3 and a9 join to a whole e-acute,
  // and e2 82 at the end lacks its third byte.
  text->SetText(std::string("a\xff\xfe"
                            "b\xc3") +
                "\xa9" + "\xe2\x82");  // invalid, a split euro, cut short
  g.Clear();
  text->PopulateMesh(g, 1);
  EXPECT_GE(g.quads().size(), 3u) << "a, b and the e-acute at least";
}

TEST_F(UITest, HugeTextsScaleClampedGlyphsAndWorldTextsTakeTheirCamerasPixels) {
  Canvas* canvas = MakeCanvas();
  // The rectangle is far larger than the biggest glyph below, so its width does not force a line
  // break.
  auto* rt = Child(*canvas, "label", {100000, 100000});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->SetText("W");
  text->fontSize = 100;
  const float at100 = text->textSize().x;
  text->fontSize = 5000;  // far past what the atlas holds as one glyph
  text->outlineWidth = 40;
  // 5000 is 50 times the size 100 measured above, so the width has to be about 50 times as large.
  // The 5 percent leave room for a glyph that is scaled up from a smaller one.
  EXPECT_NEAR(text->textSize().x, at100 * 50, at100 * 50 * 0.05f);
  UIGeometry g;
  text->PopulateMesh(g, 1);
  ASSERT_EQ(g.quads().size(), 2u) << "outline and fill, drawn scaled up";
  // Index 1 is the fill. Its height from corner 0 to corner 2 has to pass half the font size,
  // which a glyph drawn at its clamped size would not.
  EXPECT_GT(g.quads()[1].v[2].position.y - g.quads()[1].v[0].position.y, 2500);

  auto camGo = GameObject::Create("camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->pixelHeight = 720;
  auto wgo = CreateUIObject("sign");
  auto* wc = wgo->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  wgo->transform().SetPosition({0, 0, 10});
  // 720 pixels over 2 * 10 * tan(30 degrees) units, to a quarter octave: 64.
  EXPECT_FLOAT_EQ(wc->pixelsPerUnit(), 64.0f);
  wgo->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // The unrounded value is 62.35 * 0.01, about 0.62. Its nearest quarter octave, about 0.595, and
  // the scaled 0.64 both lie in the accepted range of 0.576 to 0.704.
  EXPECT_NEAR(wc->pixelsPerUnit(), 0.64f, 0.64f * 0.1f);
  wgo->transform().SetPosition({0, 0, -10});
  EXPECT_FLOAT_EQ(wc->pixelsPerUnit(), 1.0f) << "behind the camera";
  // Behind the camera the value comes from this field alone: the scale of 0.01 is still set, yet 8
  // has to come back as 8.
  wc->referencePixelsPerUnit = 8;
  EXPECT_FLOAT_EQ(wc->pixelsPerUnit(), 8.0f);
}
