/*
 * Shows achievements as rows of a recycling list and lets the player claim their rewards. Create
 * builds the scroller and gives the list two callbacks: one makes an empty row, the other binds a
 * row to an index of the achievements taken at that moment. Binding fills the texts, icon and
 * progress at once, while the claim button follows in the row's next Update. A claim goes from the
 * row to the achievement and then back through the scroller, which rebinds the rows and refreshes
 * the marks. The scroller made last is kept in a file-wide pointer for StatusLines.
 */
#include "menus/missions/AchievementList.h"

#include <algorithm>
#include <map>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/missions/AchievementIcons.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "progression/achievements/AchievementManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;
using achievements::Achievement;
using achievements::AchievementManager;

// Does not own the scroller: Create sets it and OnDestroy clears it, so it must not be used
// without a null check.
AchievementsScroller* gOpen = nullptr;

// Translates first and fills in the achievement's own parameters afterwards, since the
// placeholders are in the translated text.
std::string Localized(const std::string& key, const Achievement& a) {
  std::map<std::string, std::string> params;
  a.SetLocalizationParams(params);
  std::string text = LocalizationManager::GetTranslation(key);
  LocalizationManager::ApplyLocalizationParams(text, params, false);
  return text;
}

// Gives a null sprite when the icon atlas is not there, so a row can still be built and bound
// without art.
engine::SpriteRef IconSprite(const std::string& name) {
  const engine::SpriteAtlasRef& atlas = widgets::Icons();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

// Builds the widgets of one row without any achievement data; the list's bind callback supplies
// that later, and again whenever the row is reused. The pointers stored in the item are what the
// item's Set methods write to.
engine::RectTransform* MakeRow(engine::RectTransform& content, float height) {
  engine::RectTransform* row = engine::AsRect(*engine::CreateUIObject("AchievementRow", &content));
  row->SetSizeDelta({0, height});
  row->gameObject().AddComponent<engine::Image>()->color = {0.1f, 0.18f, 0.28f, 0.95f};
  auto* item = row->gameObject().AddComponent<AchievementScrollItem>();
  engine::RectTransform* icon =
      widgets::Box(*row, {.name = "Icon", .anchor = {0, 0.5f}, .position = {70, 0}, .size = {96, 96}});
  item->icon = icon->gameObject().AddComponent<engine::Image>();
  item->achievementName =
      widgets::Label(*widgets::Box(*row, {.name = "Name", .anchor = {0, 1}, .position = {420, -30}, .size = {560, 44}}),
                     {.fontSize = 30, .bold = true});
  item->description = widgets::Label(
      *widgets::Box(*row, {.name = "Description", .anchor = {0, 0.5f}, .position = {420, 0}, .size = {560, 40}}),
      {.fontSize = 24});
  engine::RectTransform* progress =
      widgets::Box(*row, {.name = "Progress", .anchor = {0, 0}, .position = {420, 28}, .size = {560, 30}});
  item->progressNode = &progress->gameObject();
  // The track shows the whole length, the fill only the value's share of it.
  progress->gameObject().AddComponent<engine::Image>()->color = {0.04f, 0.08f, 0.13f, 1};
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("ProgressFill", progress));
  fill->Stretch();
  item->progressBar = fill->gameObject().AddComponent<engine::Image>();
  item->progressBar->color = {0.35f, 0.85f, 0.3f, 1};
  // As a filled image the bar keeps its full stretched size and draws just the share in
  // fillAmount, so SetProgress never has to resize it.
  item->progressBar->type = engine::Image::Type::Filled;
  item->progressBar->raycastTarget = false;
  item->progressText = widgets::Label(
      *widgets::Box(*progress, {.name = "ProgressText", .anchor = {1, 0.5f}, .position = {60, 0}, .size = {120, 30}}),
      {.fontSize = 22});
  item->rewardLabel = widgets::Label(
      *widgets::Box(*row, {.name = "Reward", .anchor = {1, 0.5f}, .position = {-300, 0}, .size = {160, 60}}),
      {.fontSize = 26});
  item->claimButton =
      L::Button(*row, {.name = "ClaimButton", .anchor = {1, 0.5f}, .position = {-110, 0}, .size = {180, 90}}, "Claim");
  // The listener keeps a plain pointer to the item. The button is a child of the row that carries
  // the item, so both belong to the same object tree.
  AchievementScrollItem* self = item;
  item->claimButton->onClick.AddListener([self] { self->Claim(); });
  return row;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A row

int AchievementScrollItem::StatusOf(const Achievement& a) {
  // The claimed flag is tested first, so a claimed achievement is 2 whatever its progress says.
  if (a.hasClaimedReward) return 2;
  return a.isCompleted() ? 1 : 0;
}

// Only stores the pointers; RefreshCellView must follow, or a reused row goes on showing its
// previous achievement.
void AchievementScrollItem::Init(Achievement* shown, AchievementsScroller* owner) {
  achievement = shown;
  scroller = owner;
}

void AchievementScrollItem::RefreshCellView() {
  if (!achievement) return;
  iconName = AchievementIcons::Shipped().GetIcon(*achievement);
  if (icon) icon->sprite = IconSprite(iconName);
  if (achievementName) achievementName->SetText(Localized(achievement->nameLocalizationKey(), *achievement));
  if (description) description->SetText(Localized(achievement->descriptionLocalizationKey(), *achievement));
  SetProgress();
  SetReward();
  // Leaves the button's state to Update, which clears the flag again, so several refreshes before
  // the next Update cost one SetStatus.
  updateAnimator = true;
}

// Needs a non-null achievement, which RefreshCellView checks before calling.
void AchievementScrollItem::SetProgress() {
  const Achievement& a = *achievement;
  // A completed achievement counts as exactly 1 here. The stored value is not clamped, only the
  // bar's fill is: a progress of 1.2 on an open one fills the bar to 1.
  progressValue = a.isCompleted() ? 1.0f : a.currentProgress();
  if (progressBar) progressBar->fillAmount = std::clamp(progressValue, 0.0f, 1.0f);
  if (progressText) progressText->SetText(a.progressText());
  // An amount of 1 has no steps worth a bar, so it is hidden unless forced. Completion and the
  // hide flag are applied last and win over the show flag: amount 1 with both flags set stays
  // hidden, amount 10 at 0.3 shows a bar filled to 0.3.
  bool shown = a.triggerAmount() != 1 || a.forceShowProgressBar;
  if (a.isCompleted() || a.forceHideProgressBar) shown = false;
  if (progressNode) progressNode->SetActive(shown);
}

void AchievementScrollItem::SetReward() {
  const Reward reward = achievement->reward();
  if (!rewardLabel) return;
  // A reward without items is written out as text with sprites; as soon as it holds an item, the
  // translated name of the whole reward is shown instead.
  if (reward.itemRewards.empty())
    rewardLabel->SetText(reward.ToStringWithSpritesNoItems(" "));
  else
    rewardLabel->SetText(LocalizationManager::GetTranslation("CSV/" + achievement->rewardId));
}

// Status 0 hides the button, 1 shows it ready to press, and 2 leaves it visible but not pressable.
void AchievementScrollItem::SetStatus() {
  status = StatusOf(*achievement);
  if (claimButton) {
    claimButton->gameObject().SetActive(status != 0);
    claimButton->SetInteractable(status == 1);
  }
}

void AchievementScrollItem::Update() {
  // The status goes to the row's look a frame after a refresh.
  if (updateAnimator && achievement) {
    updateAnimator = false;
    SetStatus();
  }
}

void AchievementScrollItem::Claim() {
  if (!achievement || !achievement->isCompleted()) return;
  // Read before ClaimReward, so it tells whether the reward was still open at the time of the
  // press. Without it a repeated call would play the particles and open the popup again.
  const bool paying = !achievement->hasClaimedReward;
  const Reward reward = achievement->reward();
  achievement->ClaimReward();
  if (paying) {
    if (claimButton) CurrencyParticlesToTopBar::PlayRewardToTopBar(&claimButton->transform(), &reward);
    // A single item is not worth a popup: one item gives the particles alone, two or more also
    // open the reward popup.
    if (reward.itemRewards.size() >= 2)
      if (ShowStorePurchasePopup* popup = Popup<ShowStorePurchasePopup>::Open()) popup->Init("Reward", reward);
  }
  // Comes last because it rebinds the rows, this one included, and they should read the state
  // after the claim.
  if (scroller) scroller->RefreshData();
}

// ---------------------------------------------------------------------------------------------
// The list

AchievementsScroller* AchievementsScroller::Create(engine::RectTransform& parent, engine::GameObject* buttonMark) {
  engine::RectTransform* view = engine::AsRect(*engine::CreateUIObject("AchievementsScroller", &parent));
  view->Stretch();
  view->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.2f};
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = engine::AsRect(*engine::CreateUIObject("Content", view));
  scroll->horizontal = false;
  auto* scroller = view->gameObject().AddComponent<AchievementsScroller>();
  scroller->achivementButtonNotificationIcon = buttonMark;
  scroller->list = view->gameObject().AddComponent<engine::RecyclingList>();
  scroller->list->itemHeight = scroller->achievementHeight;
  scroller->list->spacing = 10;
  const float height = scroller->achievementHeight;
  scroller->list->createItem = [height](engine::RectTransform& content) { return MakeRow(content, height); };
  AchievementsScroller* self = scroller;
  // Rows are recycled, so the same row may come back with another index; everything that depends
  // on the achievement is therefore set again here. An index outside the list leaves the row
  // untouched.
  scroller->list->bindItem = [self](engine::RectTransform& row, int index) {
    auto* item = row.gameObject().GetComponent<AchievementScrollItem>();
    if (!item || index < 0 || static_cast<size_t>(index) >= self->achievements.size()) return;
    item->Init(self->achievements[static_cast<size_t>(index)], self);
    // Named for what it shows, so a script can tap one row's claim button.
    row.gameObject().name = item->achievement->achievementName;
    row.gameObject().SetActive(true);
    item->RefreshCellView();
  };
  // Must be filled before ReloadData, which takes the item count from it, and both callbacks must
  // already be set by then.
  scroller->achievements = AchievementManager::GetSortedAchievements();
  scroller->ReloadData();
  gOpen = scroller;
  return scroller;
}

void AchievementsScroller::OnDestroy() {
  // Cleared only if it still points here: when a second scroller is made before the first is
  // destroyed, the pointer already belongs to the second.
  if (gOpen == this) gOpen = nullptr;
}

// For a changed number of achievements: it sets the count again. RefreshData keeps the count and
// only rebinds, which is enough after a claim.
void AchievementsScroller::ReloadData() {
  if (list) {
    list->SetItemCount(static_cast<int>(achievements.size()));
    list->Refresh();
  }
  RefreshMarks();
}

void AchievementsScroller::RefreshData() {
  if (list) list->RebindAll();
  RefreshMarks();
}

void AchievementsScroller::RefreshMarks() {
  const bool waiting = AchievementManager::HasUnclaimedAchievements();
  if (achivementButtonNotificationIcon) achivementButtonNotificationIcon->SetActive(waiting);
  // There may be no top bar yet, in which case only the tab button's mark is updated.
  if (TopBarView* bar = TopBarView::Existing()) bar->RefreshProfileNotificationIcon();
}

std::vector<std::string> AchievementsScroller::StatusLines() {
  std::vector<std::string> lines;
  AchievementsScroller* s = gOpen;
  if (!s || !s->gameObject().activeInHierarchy() || !s->list) return lines;
  // lastVisible is one past the end: 2 and 5 report rows 2, 3 and 4. The status is worked out from
  // the achievement, not read from the row, so it is right even before the row's Update has run.
  for (int i = s->list->firstVisible(); i < s->list->lastVisible(); ++i) {
    if (i < 0 || static_cast<size_t>(i) >= s->achievements.size()) continue;
    const Achievement& a = *s->achievements[static_cast<size_t>(i)];
    lines.push_back("row " + std::to_string(i) + " " + a.achievementName + " status " +
                    std::to_string(AchievementScrollItem::StatusOf(a)));
  }
  lines.push_back(std::string("marks ") + (AchievementManager::HasUnclaimedAchievements() ? "on" : "off"));
  return lines;
}
