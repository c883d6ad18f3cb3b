/*
 * Builds and runs the scrolling list of skill cards. The builder loads the skills and lays out an
 * empty scroll view; Awake decides on the giveaway button and asks for one scroll; each
 * BeforeEnter calls Rebuild, which replaces the cards from the current save data. Rebuild takes
 * the locks from DrillyardProgress::WalkSkills, saves when that walk opened something new, and
 * hands the scroll to a routine that runs a frame later.
 */
#include "menus/skillschool/DrillyardSkillMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Application.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/remote/GameABTests.h"
#include "menus/skillschool/DrillyardCards.h"
#include "menus/skillschool/DrillyardProgress.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/SidewaysScroll.h"
#include "ui/widgets/WidgetArt.h"
#include "menuscene/MenuBackground.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

namespace L = PopupLayout;

constexpr float kCardWidth = 340;
constexpr float kCardSpacing = 40;
constexpr float kContentPadding = 60;

engine::Handle<engine::GameObject> BuildSkillMenu() {
  MenuShell<DrillyardSkillMenu> shell({.tint = engine::Color{0.06f, 0.1f, 0.18f, 0.92f}});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  DrillyardSkillMenu* menu = shell.menu;
  menu->isHidingBackgroundScene = true;
  // The skills are read once, when the menu is built. Later rebuilds reuse this list and refresh
  // just the progress.
  menu->skills = DrillyardSkillMenu::ShippedSkills();

  widgets::Label(*widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -170}, .size = {1200, 110}}),
                 {.fontSize = 72, .bold = true, .text = "Drill Yard"});
  DrillyardSkillMenu* self = menu;
  L::Button(*rt, {.name = "DrillyardLogo", .anchor = {1, 1}, .position = {-220, -170}, .size = {280, 100}}, "About")
      ->onClick.AddListener([self] { self->OnClickDrillyardLogo(); });
  engine::Button* giveaway = L::Button(
      *rt, {.name = "GiveawayButton", .anchor = {0, 1}, .position = {220, -170}, .size = {280, 100}}, "Giveaway");
  menu->giveawayButton = &giveaway->gameObject();
  // Hidden until Awake has checked the remote settings and the save data.
  menu->giveawayButton->SetActive(false);

  // The cards scroll sideways in a view across the screen.
  engine::RectTransform* view = widgets::Box(*rt, {.name = "Scroll", .position = {0, -60}, .size = {1800, 560}});
  engine::ScrollRect* scroll = widgets::SidewaysScroll(*view);
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = scroll->content;
  content->SetAnchoredPosition({0, 0});
  scroll->viewport = view;
  // Both fields point at the same node here. Rebuild puts the cards under skillCardParent and sets
  // the scroll width on contentParent.
  menu->contentParent = content;
  menu->skillCardParent = content;
  return go;
}

}  // namespace

// A failed load gives an empty list, so the menu still opens but has no cards.
std::vector<DrillyardSkill> DrillyardSkillMenu::ShippedSkills() {
  const std::string file = engine::Application::ContentPath() + "/" + kSkillsAsset;
  auto loaded = DrillyardSkills::Load(file);
  return loaded ? std::move(loaded->skills) : std::vector<DrillyardSkill>{};
}

void DrillyardSkillMenu::Awake() {
  Menu<DrillyardSkillMenu>::Awake();
  const auto& ab = GameABTests::drillyard();
  // The sent mark is looked up by list number, so an email sent for one list does not by itself
  // hide the button for another.
  const bool giveaway =
      ab.giveAwayEnabled.Get() && !PlayerData().drillyardInfo.data.HasAlreadySentEmail(ab.sendInBlueListNumber.Get());
  if (giveawayButton) giveawayButton->SetActive(giveaway);
  scroll = true;
}

void DrillyardSkillMenu::BeforeEnter() {
  Menu<DrillyardSkillMenu>::BeforeEnter();
  if (MenuBackground* background = MenuBackground::current())
    background->ReturnToCurrentBike();
  else
    engine::Log::Error("DrillyardSkillMenu.BeforeEnter: MenuBackground.current is null");
  Rebuild();
}

// Replaces the cards rather than updating them, so progress made since the last entry shows.
// allCards is cleared first, as its pointers refer to cards about to be destroyed.
void DrillyardSkillMenu::Rebuild() {
  allCards.clear();
  if (!skillCardParent) return;
  // A copy of the child list, so removing children cannot disturb the loop. Each one is hidden
  // first and does not show beside the new cards.
  const std::vector<engine::Transform*> old = skillCardParent->transform().children();
  for (engine::Transform* child : old) {
    child->gameObject().SetActive(false);
    engine::Destroy(&child->gameObject());
  }
  auto& section = PlayerData().drillyardInfo;
  const DrillyardProgress::SkillWalk walk = DrillyardProgress::WalkSkills(section.data, skills);
  int32_t lastUnlocked = -1;
  for (size_t i = 0; i < skills.size(); ++i) {
    DrillyardSkillCard* card = DrillyardSkillCard::Make(*skillCardParent, skills[i].tracksInfo.size());
    engine::RectTransform* rt = engine::AsRect(card->transform());
    // Positions are card centres: with the constants above, the first three lie at x = 230, 610
    // and 990.
    rt->SetAnchoredPosition(
        {kContentPadding + kCardWidth / 2 + static_cast<float>(i) * (kCardWidth + kCardSpacing), 0});
    card->gameObject().SetActive(true);
    card->Initialize(skills[i], walk.locked[i], false);
    allCards.push_back(card);
    // Read from the card after Initialize, not from the walk, since the card holds the final lock
    // state.
    if (!card->isLocked) lastUnlocked = static_cast<int32_t>(i);
  }
  // The last card has no gap after it, hence the one spacing taken off. Three skills give 120 + 3
  // * 380 - 40 = 1200 + 20 = 1220.
  const float width =
      2 * kContentPadding + static_cast<float>(skills.size()) * (kCardWidth + kCardSpacing) - kCardSpacing;
  if (contentParent) contentParent->SetSizeDelta({std::max(width, 0.0f), 0});
  if (walk.newlyUnlocked) section.Save();
  if (scroll) {
    // Cleared at once, so later entries keep the player's scroll position. The target is the card
    // before the last open one, which leaves that one in view with its predecessor; with no open
    // card, or just the first, it is card 0.
    scroll = false;
    StartRoutine(ScrollTo(std::max(lastUnlocked - 1, 0)));
  }
}

// Waits a frame before measuring. The checks come after the wait because the cards may have been
// rebuilt meanwhile.
engine::Routine DrillyardSkillMenu::ScrollTo(int32_t index) {
  co_await engine::NextFrame{};
  if (!contentParent || index < 0 || static_cast<size_t>(index) >= allCards.size() || !allCards[index]) co_return;
  const engine::RectTransform* card = engine::AsRect(allCards[index]->transform());
  const float cardX = card->anchoredPosition().x - card->sizeDelta().x / 2;
  // How far the content can move left before its end passes the view's.
  const engine::RectTransform* view = engine::AsRect(*contentParent->transform().parent());
  // Keeps the content's end from being pulled inside the view. With content 2360 wide and a view
  // of 1800 the limit is 560, so a card whose left edge is at 820 scrolls to x = -560, and one at
  // 440 to x = -440.
  const float limit = std::max(contentParent->sizeDelta().x - (view ? view->rect().width : 0), 0.0f);
  const float x = -std::min(cardX, limit);
  contentParent->SetAnchoredPosition({x, contentParent->anchoredPosition().y});
  scrolledToIndex = index;
}

void DrillyardSkillMenu::OnClickDrillyardLogo() { Popup<DrillyardAboutPopup>::Open(); }

std::string DrillyardSkillMenu::localizedTitle() const { return "Drill Yard"; }

std::vector<std::string> DrillyardSkillMenu::StatusLines() {
  std::vector<std::string> lines;
  for (DrillyardSkillMenu* menu : engine::FindObjectsOfType<DrillyardSkillMenu>(false)) {
    for (const DrillyardSkillCard* card : menu->allCards) {
      if (!card || !card->skill) continue;
      // Locked takes precedence over grey when a card is both.
      const char* state = card->isLocked ? "locked" : card->isCareerGrayedOut ? "grey" : "unlocked";
      lines.push_back(fmt::format("skill {} {} marks {}/{}", card->skill->skillID, state, card->completedMarks(),
                                  card->skill->tracksInfo.size()));
    }
  }
  if (lines.empty()) lines.push_back("skills none");
  return lines;
}

void DrillyardSkillMenu::RegisterTemplate() { UIResources::RegisterMenu<DrillyardSkillMenu>(&BuildSkillMenu); }
