/*
 * Opens the menus and popups one after another, judges what each draws and prints a line per
 * fault. Start puts a Runner on an object that outlives scene loads; once start-up and the menu
 * background have answered, the Runner gets its list of names, and its Update then opens, waits,
 * checks and tears down one screen at a time. Faults does the judging on the graphics and roots it
 * is handed, but looks up sliders in the live scene itself. The outcome travels through gDone and
 * gExit, which the caller polls with IsDone and exitCode.
 */
#include "app/dev/UiAudit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string_view>

#include <fmt/format.h>

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ResourcePaths.h"
#include "core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/topbar/TopBar.h"
#include "progression/career/CareerManager.h"
#include "race/core/hud/SledPowerPanel.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"
#include "menuscene/MenuBackground.h"

namespace UiAudit {

namespace {

// How long a screen settles before it is checked: its opening transition and first tweens.
constexpr int kSettleFrames = 60;
// Pixels an edge may pass another before it counts (rounding, outlines).
constexpr float kSlack = 2.0f;

// A tag needs both brackets with none between: "<b>Go</b>" becomes "Go", while "3 < 5" stays
// whole.
std::string StripTags(const std::string& text) {
  static const std::regex tag("<[^<>]*>");
  return std::regex_replace(text, tag, "");
}

// Blank text gives an empty string. The early return matters, as substr throws when it starts at
// npos.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// An object counts as its own ancestor; a null on either side gives false.
bool IsAncestorOrSelf(const engine::Transform* root, const engine::Transform* t) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}

// Climbs from the object to root and joins the names in reverse, root's own name included, as in
// "Menu/Panel/Title". With a null root it climbs to the top of the scene.
std::string PathFrom(const engine::Transform* root, const engine::Transform& t) {
  std::vector<std::string> names;
  for (const engine::Transform* x = &t; x; x = x->parent()) {
    names.push_back(x->gameObject().name);
    if (x == root) break;
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

std::string Box(const engine::Rect& r) {
  return fmt::format("{},{} {},{}", std::lround(r.xMin()), std::lround(r.yMin()), std::lround(r.xMax()),
                     std::lround(r.yMax()));
}

// The screen-pixel box of a rect transform.
engine::Rect ScreenBox(const engine::RectTransform& rt) {
  engine::Vector3 c[4];
  rt.GetWorldCorners(c);
  const engine::Canvas* canvas = rt.gameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? const_cast<engine::Canvas*>(canvas)->rootCanvas()->eventCamera() : nullptr;
  // The bounds start inverted, so the first corner replaces all four. Taking the least and
  // greatest of the corners gives a rotated element its enclosing upright box.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const engine::Vector3& p : c) {
    const engine::Vector2 s = engine::RectTransform::WorldToScreenPoint(camera, p);
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return engine::Rect::MinMax(x0, y0, x1, y1);
}

// One edge is enough. Against a right edge of 1920, an inner edge at 1921.5 is within the slack
// and one at 1923 is not.
bool Exceeds(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.xMin() < outer.xMin() - kSlack || inner.yMin() < outer.yMin() - kSlack ||
         inner.xMax() > outer.xMax() + kSlack || inner.yMax() > outer.yMax() + kSlack;
}

// Line breaks become spaces so that a fault stays on one output line.
std::string Quoted(const std::string& text) {
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  return "\"" + flat + "\"";
}

// The scroller whose content holds the object, inside root; none without one.
const engine::ScrollRect* ScrollerOf(const engine::Transform& t, const engine::Transform* root) {
  // Starts at the parent, so a scroller's own graphic is not measured against its own view.
  for (const engine::Transform* x = t.parent(); x; x = x->parent()) {
    if (const auto* scroll = x->gameObject().GetComponent<engine::ScrollRect>()) {
      // Being under the scroller is not enough: parts beside the content, such as a scroll bar,
      // are no scrolled elements, and the climb goes on to an outer scroller.
      if (scroll->content && IsAncestorOrSelf(&scroll->content->transform(), &t)) return scroll;
    }
    if (x == root) break;
  }
  return nullptr;
}

// The loading screen's layouts the check shows after the menus and popups, filled as a race
// fills them: the standard one of start-up and the career's with the power panel's rows.
constexpr const char* kLoadingStandard = "LoadingScreen";
constexpr const char* kLoadingCareer = "LoadingScreenCareer";

// The longest loading tip, so that its wrapping is checked.
std::string LongestTip() {
  // Length is counted in bytes, not drawn width. Numbers without a translation are passed over,
  // and with none at all the tip is empty.
  std::string longest;
  for (int i = 1; i <= LoadingScreen::maxHints; ++i) {
    std::string tip;
    if (LocalizationManager::TryGetTranslation(LoadingScreen::tipTermPrefix + std::to_string(i), tip) &&
        tip.size() > longest.size())
      longest = std::move(tip);
  }
  return longest;
}

void OpenLoadingScreen(const std::string& name) {
  LoadingScreen& screen = LoadingScreen::Open();
  if (name == kLoadingStandard) {
    screen.InitStandard(false);
    screen.InitOpponentBikePowerWarning(false, false, 0);
  } else {
    screen.InitCareer(CareerManager::GetZoneName(1), "Northern Lights Ridge", false, CareerManager::careerModeText,
                      false, false);
    screen.InitOpponentBikePowerWarning(1, 1, true, true, 3);
  }
  if (auto* panel = screen.sledPowerPanel()) {
    panel->UpdateTipText(LongestTip());
    const char* names[] = {"Titais Greimu", "Sart Ragraiwais", "Fufynd Skymum"};
    // The standard layout gets no opponents. The career layout gets three, with the values 1685,
    // 1285 and 885, and opponentCount grows with each row filled.
    for (int i = 0; i < (name == kLoadingStandard ? 0 : 3); ++i) {
      panel->opponentsBikePower[i]->Init(names[i], 4 - i, 1685 - 400 * i, panel->neutralBikePowerColor, std::nullopt);
      panel->opponentCount = i + 1;
    }
    // The player's row is filled only if the panel does not have one yet.
    if (name != kLoadingStandard && !panel->hasLocalPlayer) {
      panel->playerPower->Init("Player", 1, 560, panel->neutralBikePowerColor, std::nullopt);
      panel->hasLocalPlayer = true;
    }
  }
  screen.OnAllPlayersLoaded(false);
  screen.OnFinishedLoading();
}

}  // namespace

// The prefix is cut off because the rest is the name under which the Runner opens the screen and
// reports its faults.
std::vector<std::string> ScreenNames() {
  std::vector<std::string> names;
  for (const auto prefix : {UIResources::kMenus, UIResources::kPopups})
    for (const std::string& path : engine::ResourceObjectPaths(prefix)) names.push_back(path.substr(prefix.size()));
  return names;
}

bool LooksLikeKey(const std::string& raw) {
  // Tags go first, since the field-name pattern must match the whole text: "<b>longestWheelie</b>"
  // would otherwise slip past it.
  const std::string text = Trim(StripTags(raw));
  if (text.empty()) return false;
  // A path of names: "Popup/GenericErrorPopup/Error" (not "km/h" or "2/9").
  static const std::regex path("(^|\\s)[A-Z][A-Za-z0-9_]*(/[A-Za-z0-9_][A-Za-z0-9_.\\-]*)+");
  // A raw id: "team_velmora", "colour team_velmora".
  static const std::regex id("(^|\\s)[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]+(\\s|$)");
  // A field name: "longestWheelie".
  static const std::regex camel("^[a-z]+[A-Z][A-Za-z0-9]*$");
  // Paths and ids are searched for anywhere in the text, a field name only as the entire text, so
  // ordinary sentences holding such a word are not caught by the last pattern.
  if (std::regex_search(text, path) || std::regex_search(text, id) || std::regex_match(text, camel)) return true;
  // Any other single word that is a term of the table, shown as its key.
  if (text.find(' ') == std::string::npos && text.size() > 1) {
    std::string translation;
    // A word whose translation is the same word is accepted, because it cannot be told from a
    // properly translated one.
    if (LocalizationManager::TryGetTranslation(text, translation) && translation != text) return true;
  }
  return false;
}

// The braces must hold one unbroken name or number; "{}" and "{two words}" do not count.
bool HasUnfilledForm(const std::string& text) {
  static const std::regex form("\\{\\[?[A-Za-z0-9_]+\\]?\\}");
  return std::regex_search(text, form);
}

std::vector<std::string> Faults(const std::string& screen, const std::vector<engine::DrawnGraphic>& drawn,
                                const std::vector<const engine::Transform*>& roots, float screenWidth,
                                float screenHeight) {
  std::vector<std::string> out;
  auto fault = [&](const std::string& what) { out.push_back("fault " + screen + " " + what); };
  const engine::Rect screenRect{0, 0, screenWidth, screenHeight};
  struct Shown {
    // Borrowed from the drawn list, so valid only while the screen's objects live; it is not kept
    // past the call.
    const engine::Text* text;
    engine::Rect box;
    size_t root;
    std::string path;
  };
  std::vector<Shown> texts;
  for (const engine::DrawnGraphic& d : drawn) {
    // Nearly invisible graphics are ignored, so something faded out cannot raise a fault.
    if (!d.graphic || d.alpha < 0.02f) continue;
    const engine::Transform& t = d.graphic->transform();
    // The value roots.size() stands for "under no root". The loop does not stop at a match, so
    // with nested roots the last one listed wins.
    size_t rootIndex = roots.size();
    for (size_t i = 0; i < roots.size(); ++i)
      if (IsAncestorOrSelf(roots[i], &t)) rootIndex = i;
    if (!roots.empty() && rootIndex == roots.size()) continue;
    const engine::Transform* root = roots.empty() ? nullptr : roots[rootIndex];
    // Only the part left after clipping is judged. A list row scrolled fully out of view has an
    // empty box and is dropped on the next line.
    const engine::Rect box = d.clipped ? engine::Rect::Intersect(d.box, d.clip) : d.box;
    if (box.width <= 0 || box.height <= 0) continue;
    const std::string path = PathFrom(root, t);
    const auto* text = dynamic_cast<const engine::Text*>(d.graphic);
    if (text) {
      const std::string shown = Trim(StripTags(text->text()));
      // Blank text shows nothing, so it also skips the position checks below.
      if (shown.empty()) continue;
      if (LooksLikeKey(text->text())) fault("key " + path + " " + Quoted(shown));
      if (HasUnfilledForm(text->text())) fault("unfilled " + path + " " + Quoted(shown));
      texts.push_back({text, box, rootIndex, path});
    }
    // A band across the whole screen is a backdrop or a bar's ground: it may bleed past the edges.
    const bool band = (box.xMin() <= 0 && box.xMax() >= screenWidth) || (box.yMin() <= 0 && box.yMax() >= screenHeight);
    if (!band && Exceeds(box, screenRect)) fault("offscreen " + path + " " + Box(box));
    if (const engine::ScrollRect* scroll = ScrollerOf(t, root)) {
      // A scroller without a viewport is measured by its own rectangle.
      const engine::RectTransform* view = scroll->viewport ? scroll->viewport : engine::AsRect(scroll->transform());
      // The box is already cut to its clip, so content that is masked properly fits the view; what
      // still reaches outside was not masked.
      if (view && Exceeds(box, ScreenBox(*view))) fault("unmasked " + path + " " + Box(box));
    }
    if (!text && d.untextured && !d.graphic->gameObject().GetComponent<engine::PlainColour>())
      fault("untextured " + path);
    if (const auto* image = dynamic_cast<const engine::Image*>(d.graphic)) {
      // Only a Filled image is cut by its fill amount. One of another type with fillAmount 0.4
      // draws whole and is reported as "0.40/1".
      if (image->type != engine::Image::Type::Filled && image->fillAmount < 0.999f)
        fault(fmt::format("bar {} {:.2f}/1", path, image->fillAmount));
    }
  }
  // Sliders drawn full below their maximum.
  for (const engine::Slider* slider : engine::FindObjectsOfType<engine::Slider>(false)) {
    if (!slider->gameObject().activeInHierarchy() || !slider->fillRect) continue;
    // The last matching root wins here too, and sliders outside the given roots are left out.
    const engine::Transform* root = nullptr;
    for (const engine::Transform* r : roots)
      if (IsAncestorOrSelf(r, &slider->transform())) root = r;
    if (!roots.empty() && !root) continue;
    const engine::RectTransform* bar = engine::AsRect(slider->transform());
    const float full = bar ? bar->rect().width : 0;
    // On a bar 200 wide at value 0.4, a fill 80 wide is right and one of 199.8 or more is a fault.
    // A bar without width is skipped, as nothing can be compared.
    if (full > 0 && slider->normalizedValue() < 0.999f && slider->fillRect->rect().width >= full * 0.999f)
      fault(fmt::format("bar {} {:.2f}/1", PathFrom(root, slider->transform()), slider->normalizedValue()));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    // Starting at i + 1 reports each pair once and never sets a text against itself.
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Shown &a = texts[i], &b = texts[j];
      // Texts under different roots may cover each other, as a popup lies over the menu behind it.
      if (a.root != b.root) continue;
      const engine::Rect common = engine::Rect::Intersect(a.box, b.box);
      // The shared area must be more than the slack both ways: 50 by 1.5 pixels is let through.
      if (common.width <= kSlack || common.height <= kSlack) continue;
      fault("overlap " + a.path + " " + Quoted(Trim(StripTags(a.text->text()))) + " " + b.path + " " +
            Quoted(Trim(StripTags(b.text->text()))));
    }
  }
  return out;
}

namespace {

bool gDone = false;
// Failure is the starting value, so a run that never reaches its end does not report success.
int gExit = 1;

// What is shown now: the current menu and the top bar, and every open popup's canvas.
std::vector<const engine::Transform*> ShownRoots() {
  std::vector<const engine::Transform*> roots;
  if (Menu<>* menu = Menu<>::current()) roots.push_back(&menu->transform());
  if (TopBar* bar = TopBar::instance(); bar && bar->gameObject().activeInHierarchy())
    roots.push_back(&bar->transform());
  // Popups come last, so Faults assigns a graphic to its popup even if that lies under an earlier
  // root.
  for (Popup<>* p : Popup<>::popupList()) {
    if (!p || p->isDestroyed()) continue;
    // A popup without a canvas is its own root. The cast gives both branches the same type.
    const engine::Component* holder = p->canvas() ? static_cast<const engine::Component*>(p->canvas()) : p;
    roots.push_back(&holder->transform());
  }
  return roots;
}

// Holds the place in the list between frames: next_ is the screen in hand, open_ says whether it
// is up, and wait_ counts idle updates. Opened in frame N with a wait of 60, a screen is checked
// in frame N + 61.
class Runner : public engine::Component {
 public:
  std::vector<std::string> screens;
  bool begun = false;

 protected:
  void Update() override {
    // Before begun is set the list is still empty, and going on would end the run at once with no
    // faults.
    if (!begun || gDone) return;
    if (wait_ > 0) {
      --wait_;
      return;
    }
    if (open_) {
      Check(screens[next_]);
      // The loading screen is not torn down, and loading_ stays set so that Check looks at nothing
      // else. The loading layouts must therefore stay at the end of the list.
      if (loading_) {
        open_ = false;
        ++next_;
        return;
      }
      Popup<>::DestroyAll();
      Menu<>::DestroyAll();
      open_ = false;
      ++next_;
      // Leaves two idle updates between tearing down one screen and opening the next.
      wait_ = 2;
      return;
    }
    if (next_ >= screens.size()) {
      engine::Log::Info(fmt::format("Screen check: {} screens, {} faults", screens.size(), faults_));
      gExit = faults_ > 0 ? 1 : 0;
      gDone = true;
      return;
    }
    const std::string& name = screens[next_];
    engine::Log::Debug("Screen check: opening " + name);
    if (name == kLoadingStandard || name == kLoadingCareer) {
      loading_ = true;
      OpenLoadingScreen(name);
      open_ = true;
      wait_ = kSettleFrames;
      return;
    }
    // A screen that cannot open counts as one fault and the run moves on, with nothing to settle
    // or destroy.
    if (auto problem = DevMenuScreens::OpenOverMainMenu(name)) {
      Say("fault " + name + " open " + *problem);
      ++faults_;
      ++next_;
      return;
    }
    open_ = true;
    wait_ = kSettleFrames;
  }

 private:
  static void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so the faults found so far are out even if a later screen brings the
    // process down.
    std::fflush(stdout);
  }
  void Check(const std::string& name) {
    const std::vector<engine::DrawnGraphic> drawn = engine::DrawnGraphics();
    std::vector<const engine::Transform*> roots = ShownRoots();
    if (loading_) roots = {&LoadingScreen::instance()->transform()};
    const auto lines = Faults(name, drawn, roots, static_cast<float>(engine::Canvas::screenWidth()),
                              static_cast<float>(engine::Canvas::screenHeight()));
    for (const std::string& line : lines) Say(line);
    faults_ += lines.size();
  }
  size_t next_ = 0;
  int wait_ = 0;
  bool open_ = false;
  bool loading_ = false;
  size_t faults_ = 0;
};

}  // namespace

bool Start(Tessolt::Promise<> startup) {
  gDone = false;
  gExit = 1;
  DevMenuScreens::Register([](const std::string&, int) {});
  auto host = engine::GameObject::Create("ScreenCheck");
  engine::DontDestroyOnLoad(*host);
  auto* runner = host->AddComponent<Runner>();
  // The promises may settle after the object is gone; the handle lets the callback notice that,
  // where a bare pointer would dangle.
  engine::Handle<engine::Component> alive(runner);
  startup
      .Then([alive] {
        auto begin = [alive] {
          if (!alive) return;
          auto* runner = static_cast<Runner*>(alive.Get());
          runner->screens = ScreenNames();
          runner->screens.insert(runner->screens.end(), {kLoadingStandard, kLoadingCareer});
          runner->begun = true;
        };
        // The background is waited for but not required: the check begins whether its load
        // succeeds or fails.
        MenuBackground::Load().Then(begin).Fail([begin](const Tessolt::Value&) { begin(); });
      })
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Error("Screen check: start-up failed: " + Tessolt::ValueText(reason));
        // Without start-up the Runner never begins, so the run has to be ended here, or the caller
        // would poll forever.
        gDone = true;
        gExit = 1;
      });
  return true;
}

bool IsDone() { return gDone; }

int exitCode() { return gExit; }

}  // namespace UiAudit
