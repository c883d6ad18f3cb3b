/*
 * Builds and drives the level displays: a claim popup for levels gained, and a rank popup with a
 * wide level bar, an arrow and cards grouped in classes. Builder functions assemble the widget
 * trees in code and are registered as popup templates; the real values arrive afterwards through
 * Show or Init. RankProgressionPopup::Init passes the player's level and progress to the arrow,
 * the bar and the class groups, then shifts the content to centre the player's position. Arrow,
 * bar and content shift share one scale, content width over maxLevel, so maxLevel has to be set
 * before Init runs.
 */
#include "menus/popups/ProgressionPopups.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationUtil.h"
#include "menus/popups/PopupMessages.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/widgets/LevelUpWidget.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

namespace L = PopupLayout;
using ZarnNet::Glimra::UserData::PlayerProgression;

engine::Handle<engine::GameObject> BuildLevelUp() {
  auto built = L::Animated<LevelUpPopup>("LevelUpPopup", {1000, 680});
  LevelUpPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  engine::RectTransform* area =
      widgets::Box(*panel, {.name = "LevelUpWidget", .position = {0, 60}, .size = {900, 520}});
  popup->widget = LevelUpWidget::Build(*area);
  // Filled before Show names the levels: the player's own level, reached from the one before.
  const int32_t level = PlayerData().playerProgression.data.Level();
  // At level 1 there is no level before, so the clamp gives 1 to 1 instead of 0 to 1.
  // LevelUpPopup::Show replaces these values right after opening.
  popup->widget->Show(std::max(1, level - 1), level);
  popup->claimButton =
      L::Button(*panel, {.name = "ClaimButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}},
                LocalizationManager::GetTranslation("General/Button/Claim"));
  LevelUpPopup* p = popup;
  popup->claimButton->onClick.AddListener([p] { p->OnClickClaim(); });
  return built.root;
}

}  // namespace

// ---------------------------------------------------------------- LevelUpPopup

LevelUpPopup* LevelUpPopup::Show(int32_t oldLevelIn, int32_t newLevelIn) {
  LevelUpPopup* popup = Popup<LevelUpPopup>::Open();
  if (!popup) return nullptr;
  if (popup->widget) popup->widget->Show(oldLevelIn, newLevelIn);
  popup->oldLevel = oldLevelIn;
  popup->newLevel = newLevelIn;
  return popup;
}

// The range starts one above the old level because that level's reward belongs to an earlier
// level-up: going from 3 to 5 merges the rewards of levels 4 and 5. Nothing is granted here; the
// method displays the reward and closes.
void LevelUpPopup::OnClickClaim() {
  const Reward reward = PlayerProgression::GetRewardsInRange(oldLevel + 1, newLevel);
  // Copied out of the popup because the reward popup's callback can run after this popup has
  // closed, when reading the member would no longer be valid.
  auto done = onClose;
  if (reward.itemRewards.empty()) {
    if (done) done();
  } else if (ShowStorePurchasePopup* shown = Popup<ShowStorePurchasePopup>::Open()) {
    // With items to show, the callback waits for the reward popup to finish. Without items, or
    // when that popup cannot open, it runs at once, so each path calls it and the caller is not
    // left waiting.
    shown->Init(LocalizationUtil::Translate(kRewardTitleTerm, {std::to_string(newLevel)}), reward).Finally([done] {
      if (done) done();
    });
  } else if (done) {
    done();
  }
  if (widget) widget->Hide();
  Close();
}

void LevelUpPopup::OnClickBackButton() { engine::Log::Warning(PopupMessages::kNoBackBehaviour); }

void LevelUpPopup::RegisterTemplate() { UIResources::RegisterPopup<LevelUpPopup>(&BuildLevelUp); }

// ---------------------------------------------------------------- the level bar

void LevelProgressionBarMarker::Init(int32_t level, int32_t playerLevel, float levelProgress, float stride) {
  // Only x is replaced; the height set by the builder is kept.
  if (auto* rt = engine::AsRect(transform())) {
    engine::Vector2 at = rt->anchoredPosition();
    at.x = static_cast<float>(level) * stride;
    rt->SetAnchoredPosition(at);
  }
  // The lower bound keeps level 0 out, which would otherwise pass the modulo test and get a
  // number.
  const bool major = level >= 5 && level % 5 == 0;
  if (mark) {
    mark->color = major ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0.25f};
    const float position = static_cast<float>(playerLevel) + levelProgress;
    // The comparison is strict, so a level just reached loses its mark: at level 7 with half the
    // progress the position is 7.5, which hides mark 7 and leaves mark 8. The label sits on a
    // sibling object and stays visible either way.
    mark->gameObject().SetActive(position < static_cast<float>(level));
  }
  if (label) label->SetText(major ? std::to_string(level) : std::string());
}

// Can be called repeatedly: the markers of the previous call are destroyed and forgotten before
// new ones are made, so they do not pile up and the list holds no pointers to destroyed objects.
void LevelProgressionBar::Init(float contentWidth, int32_t playerLevel, int32_t maxLevel, float levelProgress) {
  for (LevelProgressionBarMarker* m : markers)
    if (m) engine::Destroy(&m->gameObject());
  markers.clear();
  // Without a maximum there is no scale: the bar stays empty and carries no markers.
  if (maxLevel <= 0) {
    if (slider) slider->SetValueWithoutNotify(0);
    return;
  }
  const float position = static_cast<float>(playerLevel) + levelProgress;
  // Set without notification, as this is a display update and not user input. Level 9 with no
  // progress out of 45 gives 0.2.
  if (slider) slider->SetValueWithoutNotify(position / static_cast<float>(maxLevel));
  // Units between neighbouring levels: a width of 3600 over 45 levels gives 80.
  const float stride = contentWidth / static_cast<float>(maxLevel);
  if (levelProgressionBarMarkerTemplate) {
    // Both ends are included, so a maximum of 45 makes 46 markers.
    for (int32_t level = 0; level <= maxLevel; ++level) {
      LevelProgressionBarMarker* marker = levelProgressionBarMarkerTemplate(transform());
      if (!marker) continue;
      marker->Init(level, playerLevel, levelProgress, stride);
      markers.push_back(marker);
    }
  }
  // Later siblings draw on top, and the markers were just added after the fill, so it has to move
  // to the end again on each call.
  if (fillArea) fillArea->transform().SetAsLastSibling();
}

// Uses the same formula as the bar, which keeps the arrow above the end of the fill: level 9 with
// half the progress is 9.5 / 45 * 3600 = 760 units from the left edge of the content.
void LevelProgressionArrow::Init(int32_t level, float contentWidth, int64_t xpLeftForNextLevel, float levelProgress,
                                 int32_t maxLevel) {
  if (auto* rt = engine::AsRect(transform())) {
    engine::Vector2 at = rt->anchoredPosition();
    at.x = maxLevel > 0 ? (static_cast<float>(level) + levelProgress) / static_cast<float>(maxLevel) * contentWidth : 0;
    rt->SetAnchoredPosition(at);
  }
  if (label) label->SetText(std::to_string(xpLeftForNextLevel) + " <sprite name=xp> until next Rank");
}

// ---------------------------------------------------------------- cards and classes

void RankProgressionPopupCard::SetCardState(CardState s) {
  // Each face is switched by its own comparison with the state, so exactly one of the three stays
  // on, whatever was visible before.
  state = s;
  if (archived) archived->SetActive(s == CardState::Archived);
  if (open) open->SetActive(s == CardState::Open);
  if (locked) locked->SetActive(s == CardState::Locked);
}

// A card is locked below its class, open from the class start, and archived from its trigger level
// on. With a class start of 15 and a trigger of 20, level 14 is locked, 15 to 19 open and 20
// archived.
void RankProgressionPopupCard::Init(int32_t classStartLevel, int32_t triggerLevel, int32_t playerLevel) {
  // An unused card hides its faces and labels but keeps its place in the layout; its state field
  // is left as it was.
  if (!useThisCard) {
    for (engine::GameObject* image : {archived, open, locked})
      if (image) image->SetActive(false);
    for (engine::Text* label : {bikeLabel, zoneLabel, otherLabel})
      if (label) label->gameObject().SetActive(false);
    return;
  }
  if (playerLevel < classStartLevel)
    SetCardState(CardState::Locked);
  else if (playerLevel < triggerLevel)
    SetCardState(CardState::Open);
  else
    SetCardState(CardState::Archived);
}

// The argument order differs from the card's Init, which takes the player's level last; all are
// int32_t, so a swap would compile unnoticed. Card A's trigger equals the class start, so it goes
// straight from locked to archived and is never open.
void RankProgressionPopupClass::Init(int32_t playerLevel, int32_t classStartLevel) {
  if (cardA) cardA->Init(classStartLevel, classStartLevel, playerLevel);
  if (cardB) cardB->Init(classStartLevel, classStartLevel + 5, playerLevel);
  if (cardC) cardC->Init(classStartLevel, classStartLevel + 10, playerLevel);
}

// ---------------------------------------------------------------- RankProgressionPopup

namespace {

// The three faces are stacked at the same place and size, and SetCardState picks the visible one.
// The labels are created after the faces so that they draw over whichever is on.
RankProgressionPopupCard* BuildCard(engine::Transform& parent, const std::string& name, float x) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = name, .anchor = {0, 0.5f}, .position = {x, -120}, .size = {150, 180}});
  auto* card = box->gameObject().AddComponent<RankProgressionPopupCard>();
  // One card face a state, each with its mark: earned has a tick, locked a padlock, open none.
  auto face = [&](const char* state, engine::Color tint) {
    engine::RectTransform* r = widgets::Box(*box, {.name = state, .size = {150, 180}});
    widgets::Panel(*r, {.color = tint});
    return r;
  };
  engine::RectTransform* archived = face("Archived", {0.3f, 0.7f, 0.35f, 1});
  // The tick on a dark badge: the icon's green would vanish on the green face.
  engine::RectTransform* badge =
      widgets::Box(*archived, {.name = "Tick", .anchor = {1, 1}, .position = {-28, -28}, .size = {44, 44}});
  widgets::Panel(*badge, {.color = {0.08f, 0.12f, 0.2f, 1}});
  auto* tick = widgets::Box(*badge, {.name = "Mark", .size = {34, 34}})->gameObject().AddComponent<engine::Image>();
  // The atlas reference may be empty; the tick then simply has no sprite.
  if (const engine::SpriteAtlasRef& icons = widgets::Icons()) tick->sprite = icons->GetSprite("mark_check");
  tick->preserveAspect = true;
  tick->raycastTarget = false;
  card->archived = &archived->gameObject();
  card->open = &face("Open", {0.25f, 0.55f, 0.95f, 1})->gameObject();
  engine::RectTransform* locked = face("Locked", {0.3f, 0.3f, 0.35f, 1});
  widgets::Panel(*widgets::Box(*locked, {.name = "Padlock", .size = {64, 64}}),
                 {.sprite = "topbar_lock", .color = {1, 1, 1, 0.5f}, .preserveAspect = true});
  card->locked = &locked->gameObject();
  card->bikeLabel = widgets::Label(
      *widgets::Box(*box, {.name = "BikeLabel", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {140, 40}}),
      {.fontSize = 22, .bold = true});
  card->zoneLabel = widgets::Label(*widgets::Box(*box, {.name = "ZoneLabel", .size = {140, 40}}), {.fontSize = 22});
  card->otherLabel = widgets::Label(
      *widgets::Box(*box, {.name = "OtherLabel", .anchor = {0.5f, 0}, .position = {0, 30}, .size = {140, 40}}),
      {.fontSize = 22});
  return card;
}

// Mark and label are separate children of the box, so Init can hide the mark without losing the
// number above it. The x position is left to Init, which measures from the parent's left edge, as
// anchored here.
LevelProgressionBarMarker* BuildMarker(engine::Transform& parent) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "Marker", .anchor = {0, 0.5f}, .size = {8, 40}});
  auto* marker = box->gameObject().AddComponent<LevelProgressionBarMarker>();
  engine::RectTransform* mark = widgets::Box(*box, {.name = "Mark", .size = {6, 40}});
  marker->mark = mark->gameObject().AddComponent<engine::Image>();
  // A thin tick of the scale: a line of plain white.
  mark->gameObject().AddComponent<engine::PlainColour>();
  marker->label = widgets::Label(*widgets::Box(*box, {.name = "Label", .position = {0, 40}, .size = {60, 36}}),
                                 {.fontSize = 22, .bold = true});
  return marker;
}

// The content is as wide as 45 levels of 80 units.
constexpr float kContentWidth = 3600;
// Class k starts at level k * kClassStride: 0, 15, 30 and so on up to 90.
constexpr int32_t kClassCount = 7;

engine::Handle<engine::GameObject> BuildRank() {
  auto root = L::Root("RankProgressionPopup");
  auto* popup = root->AddComponent<RankProgressionPopup>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  popup->blurBackground = true;
  popup->popup = L::Panel(root->transform(), {1200, 640});
  // The long content scrolls under a window of the panel's width that cuts it off.
  engine::RectTransform* viewport = widgets::Box(*popup->popup, {.name = "Viewport", .size = {1160, 600}});
  viewport->gameObject().AddComponent<engine::RectMask2D>();
  // Anchor and pivot both lie on the left edge, so the content's x is the offset of level 0 from
  // the left of the viewport. Init's centring relies on this.
  popup->content = widgets::Box(
      *viewport, {.name = "Content", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {kContentWidth, 500}});
  engine::RectTransform* bar = widgets::Box(*popup->content, {.name = "LevelProgressionBar",
                                                              .anchor = {0, 0.5f},
                                                              .pivot = {0, 0.5f},
                                                              .position = {0, 60},
                                                              .size = {kContentWidth, 30}});
  widgets::Panel(*bar, {.sprite = "goal_progress_track"});
  auto* levelBar = bar->gameObject().AddComponent<LevelProgressionBar>();
  levelBar->slider = bar->gameObject().AddComponent<engine::Slider>();
  // It shows the level; keys and pads pass it by.
  levelBar->slider->SetInteractable(false);
  // The slider moves the fill's right anchor to its value: empty until the bar is set.
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("FillArea", bar));
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetPivot({0, 0.5f});
  widgets::Panel(*fill, {.sprite = "goal_progress_fill", .color = {1, 0.85f, 0.35f, 1}});
  levelBar->slider->fillRect = fill;
  levelBar->fillArea = &fill->gameObject();
  // The bar makes its markers through this function during Init, since their number depends on
  // maxLevel, which is not known while building.
  levelBar->levelProgressionBarMarkerTemplate = &BuildMarker;
  popup->levelProgressionBar = levelBar;
  engine::RectTransform* arrow = widgets::Box(
      *popup->content, {.name = "LevelProgressionArrow", .anchor = {0, 0.5f}, .position = {0, 150}, .size = {420, 60}});
  popup->levelProgressionArrow = arrow->gameObject().AddComponent<LevelProgressionArrow>();
  popup->levelProgressionArrow->label = widgets::Label(*arrow, {.fontSize = 28, .bold = true});
  for (int32_t k = 0; k < kClassCount; ++k) {
    // Fixed at 80 units a level, so class 2 stands at 30 * 80 = 2400. The bar divides the width by
    // maxLevel instead, so cards and markers line up when maxLevel is 45.
    const float x = static_cast<float>(k * RankProgressionPopup::kClassStride) * (kContentWidth / 45.0f);
    engine::RectTransform* group =
        widgets::Box(*popup->content,
                     {.name = "Class" + std::to_string(k), .anchor = {0, 0.5f}, .position = {x, 0}, .size = {10, 10}});
    auto* cls = group->gameObject().AddComponent<RankProgressionPopupClass>();
    // The cards are 400 units apart, which is five levels of 80, matching the steps of 5 between
    // their trigger levels.
    cls->cardA = BuildCard(*group, "CardA", 80);
    cls->cardB = BuildCard(*group, "CardB", 480);
    cls->cardC = BuildCard(*group, "CardC", 880);
    popup->classes.push_back(cls);
  }
  RankProgressionPopup* p = popup;
  // Attached to the panel and not to the viewport, so the mask does not cut it and it stays put
  // when the content moves.
  L::Button(*popup->popup, {.name = "CancelButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->OnClickCancel(); });
  return root;
}

}  // namespace

// The first parameter, the level before, is not used. Missing parts are skipped one by one, so a
// partly built popup can still be filled.
void RankProgressionPopup::Init(int32_t, int32_t levelNow, int64_t xpLeftForNextLevel, float levelProgress) {
  const float w = content ? content->rect().width : 0;
  if (levelProgressionArrow) levelProgressionArrow->Init(levelNow, w, xpLeftForNextLevel, levelProgress, maxLevel);
  if (levelProgressionBar) levelProgressionBar->Init(w, levelNow, maxLevel, levelProgress);
  if (content && popup) {
    const float p = static_cast<float>(levelNow) + levelProgress;
    const float share = maxLevel > 0 ? p / static_cast<float>(maxLevel) : 0;
    engine::Vector2 at = content->anchoredPosition();
    const auto* view = content->parent() ? engine::AsRect(*content->parent()) : nullptr;
    // Puts the player's position in the middle of the window: at level 9 of 45, 1160 * 0.5 - 3600
    // * 0.2 = -140. The result is not clamped, so at position 0 the content starts at mid-window,
    // at 580.
    at.x = (view ? view->rect().width : popup->rect().width) * 0.5f - w * share;
    content->SetAnchoredPosition(at);
  }
  for (size_t k = 0; k < classes.size(); ++k)
    if (classes[k]) classes[k]->Init(levelNow, static_cast<int32_t>(k) * kClassStride);
}

// The values are taken by copy because the coroutine outlives the call that starts it. They are
// the ones given at the start, not read again after the wait.
engine::Routine RankProgressionPopup::TickTack(int32_t newLevel, int64_t xpLeftForNextLevel, float levelProgress) {
  co_await engine::WaitForSeconds{kOpenDelaySeconds};
  if (RankProgressionPopup* shown = Popup<RankProgressionPopup>::Open())
    shown->Init(0, newLevel, xpLeftForNextLevel, levelProgress);
}

// Logs a warning and stays open; the cancel button is what closes this popup.
void RankProgressionPopup::OnClickBackButton() { engine::Log::Warning(PopupMessages::kNoBackBehaviour); }

void RankProgressionPopup::RegisterTemplate() { UIResources::RegisterPopup<RankProgressionPopup>(&BuildRank); }

// ---------------------------------------------------------------- Tier

const std::vector<std::string>& Tier::tierNames() {
  // Built on the first call and kept for the life of the program, so the references handed out by
  // both methods stay valid.
  static const std::vector<std::string> names = {"Beginner", "Novice", "Intermediate", "Expert",
                                                 "Pro-Am",   "Pro",    "Factory"};
  return names;
}

const std::string& Tier::GetTierName(int32_t tier) {
  const auto& names = tierNames();
  const int32_t last = static_cast<int32_t>(names.size()) - 1;
  // Tiers count from 1 and the list from 0: tier 1 gives "Beginner", tier 7 "Factory". Tier 0 also
  // gives "Beginner", and tier 9 gives "Factory".
  return names[static_cast<size_t>(std::clamp(tier - 1, 0, last))];
}
