/*
 * Builds a reward tile with all its possible looks stacked in place, then shows the ones that fit
 * its state. Create makes the objects, Init picks frame, icons, texts and scale from the flags it
 * is given, and Update plays the scale pop and refreshes the countdown. ShowUnlockTimer has to
 * follow Init, because Init drops the unlock date. A claim changes the player's saved data first
 * and then runs Init again with the claimed flag set, so the looks are decided in one place.
 */
#include "menus/dailydash/DailyDashRewardTemplate.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "progression/events/DailyDashManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/DailyDash.h"

using ZarnNet::Glimra::UserData::DailyDash;
using ZarnNet::Glimra::UserData::DailyDashClock;
using ZarnothUtils::DateTime;

namespace {

// Anchors the child to its parent's centre, so positions are offsets from the middle. In a 240 by
// 300 tile the edges lie at 120 and 150 from the centre, which puts an icon at {90, 120} near a
// corner.
engine::RectTransform* Child(engine::RectTransform& parent, const char* name, engine::Vector2 at,
                             engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta(size);
  return rt;
}

// A picture of the interface's atlas tinted `color` (a plain box of it without the atlas).
engine::GameObject* Panel(engine::RectTransform& parent, const char* name, const char* sprite, engine::Color color,
                          engine::Vector2 size = {240, 300}, engine::Vector2 at = {0, 0}) {
  engine::RectTransform* rt = Child(parent, name, at, size);
  widgets::Panel(*rt, {.sprite = sprite, .color = color, .preserveAspect = false, .fallbackColor = color});
  return &rt->gameObject();
}

engine::Text* Label(engine::RectTransform& parent, const char* name, engine::Vector2 at, int size) {
  engine::RectTransform* rt = Child(parent, name, at, {230, 60});
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  return text;
}

// Overshoots a little before settling, as a tile pops into place.
float BackEaseOut(float t) {
  // c3 being c1 + 1 makes the curve start at exactly 0: at t = 0, u is -1 and the sum is 1 - c3 +
  // c1. At t = 0.5 it is already about 1.09, it peaks near 1.1, and at t = 1 it returns to exactly
  // 1.
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

DailyDashRewardTemplate* DailyDashRewardTemplate::Create(engine::RectTransform& parent, const char* name) {
  engine::RectTransform* rt = Child(parent, name, {0, 0}, {240, 300});
  auto* tile = rt->gameObject().AddComponent<DailyDashRewardTemplate>();
  // The glow is 100 units larger than the tile both ways, so it reaches 50 past each edge of the
  // frames, which have the tile's own size.
  tile->frameGlowRoot = Panel(*rt, "FrameGlow", "glow", {1.0f, 0.85f, 0.3f, 0.6f}, {340, 400});
  tile->frameLockedRoot = Panel(*rt, "FrameLocked", "dd_tile_frame", {0.36f, 0.39f, 0.46f, 1.0f});
  tile->frameSelectedRoot = Panel(*rt, "FrameSelected", "dd_tile_frame", {0.25f, 0.6f, 1.0f, 1.0f});
  tile->frameCompletedRoot = Panel(*rt, "FrameCompleted", "dd_tile_frame", {0.3f, 0.82f, 0.35f, 1.0f});
  tile->frameGoldenRoot = Panel(*rt, "FrameGolden", "dd_tile_golden", engine::Color::white());
  tile->rewardNumberLabel = Label(*rt, "RewardNumber", {0, 120}, 36);
  tile->rewardLabel = Label(*rt, "Reward", {0, 10}, 28);
  tile->revealTimerLabel = Label(*rt, "RevealTimer", {0, -80}, 24);
  tile->questionmarkRoot = Panel(*rt, "Questionmark", "dd_question", engine::Color::white(), {120, 120}, {0, 10});
  tile->lockRoot = Panel(*rt, "Lock", "topbar_lock", engine::Color::white(), {56, 56}, {90, 120});
  tile->checkmarkRoot = Panel(*rt, "Checkmark", "goal_checkmark", engine::Color::white(), {56, 56}, {90, 120});
  tile->claimButton = PopupLayout::Button(*rt, {.name = "ClaimButton", .position = {0, -120}, .size = {200, 60}},
                                          LocalizationManager::GetTranslation("General/Button/Claim"));
  tile->claimRewardButtonRoot = &tile->claimButton->gameObject();
  // The listener holds a handle instead of the raw pointer, so a click that arrives after the tile
  // is gone does nothing.
  engine::Handle<DailyDashRewardTemplate> self(tile);
  tile->claimButton->onClick.AddListener([self] {
    if (self) self->OnClickClaim();
  });
  return tile;
}

// Decides the look in order of precedence: unlocked, then current, then final, then locked. A
// final tile that is also current therefore gets the selected frame, and the golden one appears
// only while it is neither unlocked nor current.
void DailyDashRewardTemplate::Init(const Reward& shown, int32_t index, bool unlocked, bool claimed, bool current,
                                   bool final) {
  reward = shown;
  rewardIndex = index;
  isUnlocked = unlocked;
  isClaimed = claimed;
  isCurrentReward = current;
  isFinalReward = final;
  // Forgets the countdown of an earlier Init, so a tile that should show one needs ShowUnlockTimer
  // afterwards.
  unlockDateTime.reset();
  if (revealTimerLabel) revealTimerLabel->gameObject().SetActive(false);
  bool glow = false;
  // Ends any pop still running and puts the tile at rest; the branches below start a new pop or
  // set another size from there.
  SetScale(restScale);
  if (unlocked) {
    frame_ = Frame::Completed;
    if (current && !claimed) {
      // An unlocked reward waiting to be claimed shrinks from 0.8 to the resting 0.715, which
      // SetScale has already stored as the target. Setting the elapsed time to 0 is what starts
      // the pop in Update.
      scaleFrom_ = raisedScale;
      scaleElapsed_ = 0;
      glow = true;
    }
  } else if (current) {
    frame_ = Frame::Selected;
    glow = true;
    // The current tile grows instead, from 0.715 to 0.8, passing to about 0.81 before it settles.
    scaleTo_ = raisedScale;
    scaleElapsed_ = 0;
  } else if (final) {
    frame_ = Frame::Golden;
    SetScale(1.0f);
  } else {
    frame_ = Frame::Locked;
  }
  auto show = [](engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
  };
  show(frameGlowRoot, glow);
  show(frameLockedRoot, frame_ == Frame::Locked);
  show(frameSelectedRoot, frame_ == Frame::Selected);
  show(frameCompletedRoot, frame_ == Frame::Completed);
  show(frameGoldenRoot, frame_ == Frame::Golden);
  // The lock marks the final tile alone. Other locked tiles carry the question mark, while the
  // final one shows its reward from the start because isRevealed counts it as revealed.
  show(lockRoot, final && !unlocked);
  show(checkmarkRoot, unlocked && claimed);
  show(claimRewardButtonRoot, unlocked && !claimed);
  const bool revealed = isRevealed();
  show(questionmarkRoot, !revealed);
  if (rewardLabel) {
    rewardLabel->gameObject().SetActive(revealed);
    // Filled the first time the tile is revealed only.
    if (revealed && !hasInitializedWidget) {
      rewardLabel->SetText(reward.ToWebString());
      hasInitializedWidget = true;
    }
  }
  // Indices start at 0 and the labels at 1, so index 0 reads "1".
  if (rewardNumberLabel) rewardNumberLabel->SetText(fmt::format("{}", index + 1));
}

// Sets a scale without animation: both ends are equal and the elapsed time is already full, so
// Update leaves the transform alone.
void DailyDashRewardTemplate::SetScale(float value) {
  scaleFrom_ = scaleTo_ = value;
  scaleElapsed_ = popSeconds;
  transform().SetLocalScale({value, value, 1.0f});
}

// The clamp matters on the last frame, when the elapsed time may run past popSeconds: t becomes 1
// and the result lands on scaleTo_. Halfway from 0.715 to 0.8 the scale is about 0.807, already
// above the target.
float DailyDashRewardTemplate::scaleNow() const {
  const float t = std::clamp(scaleElapsed_ / popSeconds, 0.0f, 1.0f);
  return scaleFrom_ + (scaleTo_ - scaleFrom_) * BackEaseOut(t);
}

bool DailyDashRewardTemplate::isGlowing() const { return frameGlowRoot && frameGlowRoot->activeSelf(); }

void DailyDashRewardTemplate::ShowUnlockTimer(const DateTime& date) {
  unlockDateTime = date;
  UpdateTimerLabel();
}

void DailyDashRewardTemplate::UpdateTimerLabel() {
  if (!revealTimerLabel) return;
  // The current tile never shows a countdown, even when it was given a date.
  const bool shown = !isCurrentReward && unlockDateTime.has_value();
  revealTimerLabel->gameObject().SetActive(shown);
  if (!shown) return;
  const DateTime now = DailyDashManager::now();
  // The comparison is strict, so at the very moment of unlocking the label still shows a countdown
  // of zero; after it comes the text asking to continue.
  revealTimerLabel->SetText(now > *unlockDateTime
                                ? LocalizationManager::GetTranslation(continueToRevealTerm)
                                : ZarnothUtils::TimeUtil::ToStringCountdownDays_localized(*unlockDateTime - now));
}

void DailyDashRewardTemplate::Update() {
  if (scaleElapsed_ < popSeconds) {
    scaleElapsed_ += engine::Time::deltaTime();
    const float s = scaleNow();
    transform().SetLocalScale({s, s, 1.0f});
  }
  UpdateTimerLabel();
}

void DailyDashRewardTemplate::OnClickClaim() {
  auto& section = PlayerData().dailyDash;
  // Looks the day up again in the saved progress instead of relying on the tile's own flags. No
  // season, no day that unlocked this tile, or a day already claimed ends here, so a second click
  // grants nothing.
  DailyDash::Season* season = section.data.GetSeasonProgress(section.data.currentDate);
  DailyDash::Day* day = season ? season->GetRewardUnlockedDay(rewardIndex) : nullptr;
  if (!day || day->hasClaimedReward) return;
  Wallet& wallet = PlayerData().wallet();
  // The source text ends in the key of the day that unlocked the tile, which ties the grant to
  // that day and not to the day of the click.
  wallet.EarnReward(&reward, std::string(sourcePrefix) + DailyDashDay::Key(day->date), false, "");
  ++season->claimedRewards;
  // The count and the flag change together with the wallet, before either save, so what is written
  // afterwards already agrees.
  day->hasClaimedReward = true;
  wallet.Save();
  section.Save();
  CurrencyParticlesToTopBar::PlayRewardToTopBar(rewardLabel ? &rewardLabel->transform() : &transform(), &reward);
  // With the claimed flag set this hides the button, shows the checkmark and puts out the glow;
  // the tile returns to rest without a pop.
  Init(reward, rewardIndex, isUnlocked, true, isCurrentReward, isFinalReward);
}
