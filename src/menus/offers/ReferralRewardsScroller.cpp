/*
 * Lists referral rewards in recycled rows, the highest number on top, and places the player's
 * avatar on the row that equals the friend count. Make builds the nodes and connects the list's
 * callbacks, through which rows are created and then filled by BindCell. Refresh and the
 * referralsUpdated flag both lead to UpdateReferrals, which resets the list and requests a jump
 * that Update carries out once the list is active. Row index and reward number run in opposite
 * directions, so each conversion goes through rewardsCount.
 */
#include "menus/offers/ReferralRewardsScroller.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "progression/economy/ReferralRewards.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace {

int ClaimedReferrals() { return PlayerData().stats.data.claimedReferrals; }

engine::RectTransform* MakeRow(engine::RectTransform& parent) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = "ReferralRow", .size = {1000, ReferralRewardsScroller::kRowHeight - 8}});
  widgets::Panel(*box, {.color = {0.1f, 0.2f, 0.35f, 0.9f}});
  auto* row = box->gameObject().AddComponent<ReferralRewardItem>();
  row->referralNumberLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Number", .anchor = {0, 0.5f}, .position = {80, 0}, .size = {120, 100}}),
      {.fontSize = 52, .bold = true});
  row->rewardLabel =
      widgets::Label(*widgets::Box(*box, {.name = "Reward", .position = {0, 0}, .size = {360, 100}}), {.fontSize = 44});
  widgets::Icon(*widgets::Box(*box, {.name = "Currency", .position = {-220, 0}, .size = {80, 80}}), "currency hard");
  row->profilePictureTarget =
      widgets::Box(*box, {.name = "AvatarTarget", .anchor = {1, 0.5f}, .position = {-90, 0}, .size = {110, 110}});
  // Off until BindCell finds that the row is the current one.
  row->profilePictureTarget->gameObject().SetActive(false);
  return box;
}

}  // namespace

// ---- one row

int ReferralRewardItem::StatusFor(int number, int referrals, int claimed) {
  // With 3 referrals and 1 claimed, row 3 gives 1, row 2 gives 0 because 1 < 2, and row 1 gives 2.
  // Once all 3 are claimed, rows 1 to 3 give 2 and row 4 gives 0.
  if (number == referrals) return claimed == referrals ? 2 : 1;
  return claimed < number ? 0 : 2;
}

void ReferralRewardItem::Init(int referrals, int amount, int number) {
  if (rewardLabel) rewardLabel->SetText("x " + std::to_string(amount));
  if (referralNumberLabel) referralNumberLabel->SetText(std::to_string(number));
  friendReferrals = referrals;
  dataIndex = number;
  // The status is not worked out here but in the next Update, so a recycled row holds its earlier
  // status until then.
  updateAnimation = true;
}

void ReferralRewardItem::Update() {
  // Runs once for each Init; a later change in the claimed count reaches the row only when it is
  // bound again.
  if (!updateAnimation) return;
  status = StatusFor(dataIndex, friendReferrals, ClaimedReferrals());
  updateAnimation = false;
}

// ---- the list

ReferralRewardsScroller* ReferralRewardsScroller::Make(engine::RectTransform& parent, float width, float height) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "ReferralRewards", .size = {width, height}});
  auto* list = root->gameObject().AddComponent<ReferralRewardsScroller>();
  engine::RectTransform* view = widgets::Box(*root, {.name = "Scroller", .size = {width, height}});
  // Clips the rows that reach beyond the view's edges.
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  list->scroller = view->gameObject().AddComponent<engine::RecyclingList>();
  list->scroller->itemHeight = kRowHeight;
  list->scroller->createItem = [](engine::RectTransform& into) { return MakeRow(into); };
  // The callback keeps a plain pointer to the list component, which sits on the parent of the
  // scroller's object.
  list->scroller->bindItem = [list](engine::RectTransform& item, int index) { list->BindCell(item, index); };
  // Each state node starts switched off. Only the error node's label is kept, since its text is
  // set at run time while the others use a fixed term.
  auto state = [&](const char* name, const char* term) {
    engine::RectTransform* box = widgets::Box(*root, {.name = name, .size = {width, 120}});
    engine::Text* label = widgets::Label(*box, {.fontSize = 36, .term = term});
    box->gameObject().SetActive(false);
    return std::pair{&box->gameObject(), label};
  };
  list->loadingSpinner = state("Loading", "General/Loading").first;
  list->nothingFound = state("NothingFound", "Popup/Referrals/NothingFound").first;
  auto error = state("Error", nullptr);
  list->errorScreen = error.first;
  list->errorLabel = error.second;
  // A single avatar serves the whole list: it is loaded once in Start and then moved to the
  // current row, rather than loaded for each row.
  list->profilePictureRoot = widgets::Box(*root, {.name = "Avatar", .size = {110, 110}});
  list->profilePicture = list->profilePictureRoot->gameObject().AddComponent<ProfilePicture>();
  list->profilePicture->avatarImage = list->profilePictureRoot->gameObject().AddComponent<engine::RawImage>();
  list->profilePictureRoot->gameObject().SetActive(false);
  return list;
}

void ReferralRewardsScroller::Start() {
  if (profilePicture) profilePicture->LoadAvatar(engine::Handle<engine::Component>(this));
}

void ReferralRewardsScroller::ShowLoading() {
  if (loadingSpinner) loadingSpinner->SetActive(true);
  if (nothingFound) nothingFound->SetActive(false);
  if (errorScreen) errorScreen->SetActive(false);
}

void ReferralRewardsScroller::ShowError(const std::string& message) {
  if (errorLabel) errorLabel->SetText(message);
  if (errorScreen) errorScreen->SetActive(true);
}

void ReferralRewardsScroller::Refresh() {
  ShowLoading();
  // Only the number of rewards is read here. UpdateReferrals relies on friendReferrals, which must
  // already hold the current count.
  rewardsCount = ReferralRewards::GetRewardsSize();
  UpdateReferrals();
  if (loadingSpinner) loadingSpinner->SetActive(false);
}

void ReferralRewardsScroller::UpdateReferrals() {
  if (scroller) {
    scroller->SetItemCount(rewardsCount);
    scroller->SetScrollPosition(0);
  }
  // The inverse of BindCell's numbering: 20 rewards and 3 friends give index 17, which is number
  // 3. No friends gives 20, one past the end, which Update limits to 19; more friends than rewards
  // gives a negative index, which means no jump.
  shouldRefreshJumpToIndex = rewardsCount - friendReferrals;
  // Row numbers start at 1, so with no friends there is no row for the avatar to sit on.
  if (profilePictureRoot) profilePictureRoot->gameObject().SetActive(friendReferrals != 0);
}

void ReferralRewardsScroller::Update() {
  if (referralsUpdated) {
    UpdateReferrals();
    // Raised when the claimed count is behind, for example 1 claimed out of 3 friends.
    if (ClaimedReferrals() < friendReferrals) updateClaimedRewards = true;
    referralsUpdated = false;
  }
  // The request is kept until the list is active in the hierarchy, then reset to -1 so that the
  // jump happens once and the player can scroll freely afterwards.
  if (shouldRefreshJumpToIndex >= 0 && scroller && scroller->gameObject().activeInHierarchy()) {
    // The list keeps the row inside its ends.
    scroller->JumpToDataIndex(std::min(shouldRefreshJumpToIndex, std::max(0, rewardsCount - 1)), 0.2f, 0);
    shouldRefreshJumpToIndex = -1;
  }
}

void ReferralRewardsScroller::BindCell(engine::RectTransform& item, int index) {
  auto* row = item.gameObject().GetComponent<ReferralRewardItem>();
  if (!row) return;
  // With 20 rewards, index 0 is number 20 and index 19 is number 1. Rewards are looked up from
  // zero, hence number - 1 below.
  const int number = rewardsCount - index;
  const bool current = number == friendReferrals;
  // Switched both ways because rows are reused: one that carried the avatar before must turn its
  // target off when it shows another number.
  if (row->profilePictureTarget) row->profilePictureTarget->gameObject().SetActive(current);
  if (current && profilePictureRoot && row->profilePictureTarget) {
    // Moved without keeping its world position, then set to zero so that it sits on the target's
    // anchor.
    profilePictureRoot->SetParent(row->profilePictureTarget, false);
    profilePictureRoot->SetAnchoredPosition({0, 0});
  }
  row->Init(friendReferrals, ReferralRewards::GetReward(number - 1), number);
  item.gameObject().SetActive(true);
}

std::string ReferralRewardsScroller::StatusLine() const {
  std::string line = "referrals rows " + std::to_string(rewardsCount) + " avatar " +
                     (friendReferrals != 0 ? std::to_string(friendReferrals) : std::string("none")) + " status";
  // Statuses are computed directly rather than read from the rows, so those scrolled out of view
  // are included. Three rewards, 2 friends and 1 claimed give "referrals rows 3 avatar 2 status
  // 3:0 2:1 1:2".
  const int claimed = ClaimedReferrals();
  for (int i = 0; i < rewardsCount; ++i) {
    const int number = rewardsCount - i;
    line += " " + std::to_string(number) + ":" +
            std::to_string(ReferralRewardItem::StatusFor(number, friendReferrals, claimed));
  }
  return line;
}
