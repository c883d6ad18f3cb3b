// The screen check's rules on a small screen: which texts read as keys or unfilled forms, and
// which drawn elements it reports (past the edge, outside an unmasked scroller's view, texts over
// each other, an image without a picture, a bar drawn full below its maximum) and which it lets be.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/dev/UiAudit.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

TEST(UiAudit, TextsThatAreKeysOrUnfilledForms) {
  struct Case {
    const char* text;
    bool key, unfilled;
  };
  const Case cases[] = {
      {"Popup/GenericErrorPopup/Error", true, false},
      {"Menus/CareerMenu/Championship", true, false},
      {"<b>Teams/Teams_teamMenu_any</b>", true, false},
      {"longestWheelie", true, false},
      {"colour team_velmora", true, false},
      {"Finish {0} races", false, true},
      {"Reach {[0]} m", false, true},
      {"Hello {name}", false, true},
      {"Finish 1 race", false, false},
      {"3/9", false, false},
      {"120 km/h", false, false},
      {"Championship", false, false},
      {"OK", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiAudit::LooksLikeKey(c.text), c.key) << c.text;
    EXPECT_EQ(UiAudit::HasUnfilledForm(c.text), c.unfilled) << c.text;
  }
}

engine::RectTransform* Child(engine::Transform& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
  auto go = engine::CreateUIObject(name, &parent);
  auto* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

engine::Text* Label(engine::Transform& parent, const char* name, const char* text, engine::Vector2 at) {
  auto* t = Child(parent, name, {300, 60}, at)->gameObject().AddComponent<engine::Text>();
  t->fontSize = 30;
  t->SetText(text);
  return t;
}

engine::Image* Picture(engine::Transform& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
  return Child(parent, name, size, at)->gameObject().AddComponent<engine::Image>();
}

bool Has(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(UiAudit, ReportsWhatDrewWrongAndLetsTheRestBe) {
  engine::Engine::Reset();
  engine::DeviceInfo::Override(engine::DeviceInfo{});
  engine::Canvas::SetScreenSize(1280, 720);
  auto canvas = engine::CreateUIObject("Screen");
  canvas->AddComponent<engine::Canvas>();
  engine::Transform& root = canvas->transform();
  // Plain colours by design, a textured picture would need content: plain panels stand in.
  auto plain = [](engine::Image* i) {
    i->gameObject().AddComponent<engine::PlainColour>();
    return i;
  };
  plain(Picture(root, "Panel", {400, 200}, {0, 0}));
  Picture(root, "Box", {100, 100}, {-300, 200});
  plain(Picture(root, "Offscreen", {100, 100}, {640, 0}));
  plain(Picture(root, "Backdrop", {2000, 100}, {0, -300}));
  engine::Image* bar = plain(Picture(root, "Bar", {200, 20}, {300, -200}));
  bar->fillAmount = 0.4f;
  engine::Image* filled = plain(Picture(root, "Filled", {200, 20}, {300, -250}));
  filled->type = engine::Image::Type::Filled;
  filled->fillAmount = 0.4f;
  Label(root, "Key", "Menus/CareerMenu/Title", {-400, 0});
  Label(root, "Count", "Finish {0} races", {-400, -100});
  Label(root, "Over", "Left words", {0, 100});
  Label(root, "Under", "Right words", {40, 110});
  Label(root, "Alone", "Fine words", {0, -150});
  // Two scrollers, their second row hanging below the view: the masked one clips it.
  for (const bool masked : {false, true}) {
    engine::RectTransform* list = Child(root, masked ? "Masked" : "Open", {200, 100}, {masked ? 400.f : -100.f, 250});
    auto* scroll = list->gameObject().AddComponent<engine::ScrollRect>();
    if (masked) list->gameObject().AddComponent<engine::RectMask2D>();
    engine::RectTransform* content = Child(*list, "Content", {200, 100}, {0, 0});
    scroll->content = content;
    plain(Picture(*content, "Row1", {180, 40}, {0, 20}));
    plain(Picture(*content, "Row2", {180, 40}, {0, -60}));
  }

  // A video's picture: a raw image drawn from its material's render texture, not untextured;
  // the same image with neither a texture nor such a material is.
  for (const bool video : {true, false}) {
    auto* raw = Child(root, video ? "Video" : "Blank", {160, 90}, {video ? -500.f : 500.f, -280})
                    ->gameObject()
                    .AddComponent<engine::RawImage>();
    if (!video) continue;
    auto material = std::make_shared<engine::Material>(*engine::DefaultUIMaterial());
    material->SetTexture("_MainTex", std::make_shared<engine::RenderTexture>(16, 9, 1));
    raw->material = material;
  }

  const std::vector<std::string> lines = UiAudit::Faults("Screen", engine::DrawnGraphics(), {&root}, 1280, 720);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  const char* expected[] = {
      "fault Screen key Screen/Key \"Menus/CareerMenu/Title\"",
      "fault Screen unfilled Screen/Count \"Finish {0} races\"",
      "fault Screen untextured Screen/Box",
      "fault Screen untextured Screen/Blank",
      "fault Screen offscreen Screen/Offscreen ",
      "fault Screen bar Screen/Bar 0.40/1",
      "fault Screen overlap Screen/Over \"Left words\" Screen/Under \"Right words\"",
      "fault Screen unmasked Screen/Open/Content/Row2 ",
  };
  for (const char* e : expected) EXPECT_TRUE(Has(lines, e)) << e << " not in:\n" << all;
  EXPECT_EQ(lines.size(), std::size(expected)) << all;
  engine::Engine::Reset();
  engine::DeviceInfo::ClearOverride();
}

}  // namespace
