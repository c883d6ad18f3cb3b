/*
 * Builds and drives the challenge widgets of the end-of-race screen: an icon display, a row of
 * animated icons, a description row and an info card. The other three each hold icon displays,
 * which turn a challenge's icon name into a sprite. In the animated row, Begin starts one routine
 * per challenge; each routine raises a shared done counter when its last tween ends, and Update
 * runs the callbacks once that counter reaches the number started. The description row and the
 * info card have no animation and just switch their prebuilt parts on and off.
 */
#include "menus/endrace/EndRaceChallengeWidgets.h"

#include <cctype>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/endrace/EndRaceView.h"
#include "progression/challenges/TrackChallengeIcons.h"
#include "race/presentation/audio/Audio.h"
#include "ui/widgets/WidgetArt.h"

using EndRaceView::Tint;

namespace {

constexpr const char* kLockedTerm = "Popup/TrackChallengeInfoPopup/Locked";

void PlaySound(const std::string& sound) {
  // Without an audio instance the sound is skipped.
  if (Audio::hasInstance()) Audio::PlaySound(sound);
}

std::string ToLower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Scales a transform from its scale now to `to` over seconds.
void ScaleTo(engine::Transform* t, engine::Vector3 to, float seconds, engine::Ease ease,
             std::function<void()> done = {}) {
  // A missing transform still reports done; otherwise a slot lacking that part would never be
  // counted and the row's callbacks would never run.
  if (!t) {
    if (done) done();
    return;
  }
  // The object may be destroyed while the tween runs, so each step checks the handle before
  // touching the transform.
  engine::Handle<engine::GameObject> object(&t->gameObject());
  // The start scale is read at the call, so callers that want to grow from nothing must set the
  // scale to zero first. With OutBack, k passes 1 for a while and the scale overshoots `to` before
  // settling.
  const engine::Vector3 from = t->localScale();
  auto tween = engine::Tween::Create(seconds, [object, from, to](float k) {
    if (object)
      object->transform().SetLocalScale(
          {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k});
  });
  tween.SetEase(ease);
  if (done) tween.OnComplete(std::move(done));
}

}  // namespace

// ---------------------------------------------------------------- icon

std::optional<TrackChallenge::Icon> TrackChallengeIconDisplay::IconFromName(const std::string& name) {
  return TrackChallengeIcons::FromName(name);
}

std::string TrackChallengeIconDisplay::IconName(Icon icon) { return TrackChallengeIcons::Name(icon); }

void TrackChallengeIconDisplay::PairAllIcons() {
  iconImagePair.clear();
  const auto& icons = widgets::Icons();
  // Relies on the icon values running from 0 to iconCount - 1 without gaps. Without an icon atlas
  // the pairs are still made, with null sprites.
  for (int32_t i = 0; i < TrackChallenge::iconCount; ++i) {
    const Icon icon = static_cast<Icon>(i);
    // The sprite name is the prefix plus the icon's name in lower case, so atlas entries must be
    // named that way.
    iconImagePair.emplace_back(icon, icons ? icons->GetSprite("challenge_" + ToLower(IconName(icon))) : nullptr);
  }
}

bool TrackChallengeIconDisplay::Initialize(Icon icon) {
  // Fails only when the icon has no pair, so PairAllIcons has to run first. A pair with a null
  // sprite still counts as found and clears the image's sprite.
  for (const auto& [key, sprite] : iconImagePair) {
    if (key != icon) continue;
    if (image) image->sprite = sprite;
    shown = icon;
    return true;
  }
  engine::Log::Error("Track challenge icon: no sprite for " + IconName(icon));
  return false;
}

bool TrackChallengeIconDisplay::Initialize(const EndRaceChallenge& challenge) {
  const std::optional<Icon> icon = IconFromName(challenge.icon);
  // An unknown name leaves the image and `shown` as they were.
  if (!icon) {
    engine::Log::Error("Track challenge icon: unknown icon '" + challenge.icon + "'");
    return false;
  }
  return Initialize(*icon);
}

TrackChallengeIconDisplay* TrackChallengeIconDisplay::Build(engine::Transform& parent, const std::string& name,
                                                            float size) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {size, size}});
  auto* display = box->gameObject().AddComponent<TrackChallengeIconDisplay>();
  display->image = box->gameObject().AddComponent<engine::Image>();
  // The icon is only a picture, so it must not catch clicks meant for what lies behind it.
  display->image->raycastTarget = false;
  display->image->preserveAspect = true;
  // Done here so that a display made by Build is ready for Initialize.
  display->PairAllIcons();
  return display;
}

// ---------------------------------------------------------------- icons row

int32_t EndRaceMenuChallengesUnlocked::soundCompleteCounter = 0;

EndRaceMenuChallengesUnlocked* EndRaceMenuChallengesUnlocked::Build(engine::Transform& parent, int slots) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "ChallengesUnlocked", .size = {180.0f * slots, 180}});
  auto* row = root->gameObject().AddComponent<EndRaceMenuChallengesUnlocked>();
  // Slots are 180 apart, counted from the row's left edge: three slots have their centres at 90,
  // 270 and 450 in a row 540 wide.
  for (int i = 0; i < slots; ++i) {
    engine::RectTransform* slot = widgets::Box(*root, {.name = fmt::format("Challenge{}", i),
                                                       .anchor = {0, 0.5f},
                                                       .position = {90.0f + 180.0f * static_cast<float>(i), 0},
                                                       .size = {160, 160}});
    Challenge c;
    engine::RectTransform* normal = widgets::Box(*slot, {.name = "BackgroundNormal", .size = {160, 160}});
    widgets::Panel(*normal, Tint({0.12f, 0.2f, 0.36f, 0.95f}));
    engine::RectTransform* complete = widgets::Box(*slot, {.name = "BackgroundComplete", .size = {160, 160}});
    widgets::Panel(*complete, Tint({0.2f, 0.6f, 0.3f, 0.95f}));
    c.backgroundNormal = normal;
    c.backgroundComplete = complete;
    c.icon = TrackChallengeIconDisplay::Build(*slot, "Icon", 140);
    // The check has its own parent so that Begin can switch the corner on per slot while the
    // routines scale the check itself.
    engine::RectTransform* checkParent =
        widgets::Box(*slot, {.name = "CheckParent", .anchor = {1, 1}, .position = {-20, -20}, .size = {50, 50}});
    engine::RectTransform* check = widgets::Box(*checkParent, {.name = "Check", .size = {50, 50}});
    widgets::Panel(*check, Tint({0.3f, 0.9f, 0.4f, 1}));
    c.check = check;
    row->challengesIcons.push_back(c);
  }
  return row;
}

void EndRaceMenuChallengesUnlocked::InitChallengesCompleted(const std::vector<EndRaceChallenge>& challenges,
                                                            std::function<void()> done) {
  Begin(challenges, std::move(done), true);
}

void EndRaceMenuChallengesUnlocked::InitChallengesUnlocked(const std::vector<EndRaceChallenge>& challenges,
                                                           std::function<void()> done) {
  Begin(challenges, std::move(done), false);
}

void EndRaceMenuChallengesUnlocked::Begin(const std::vector<EndRaceChallenge>& challenges, std::function<void()> done,
                                          bool completed) {
  // Callbacks are collected rather than replaced, so each caller's `done` runs when the row
  // finishes.
  if (done) onAnimationsComplete.push_back(std::move(done));
  // Every check corner is hidden first; the loop below turns on only those of slots that get a
  // challenge.
  for (const Challenge& c : challengesIcons)
    if (c.check && c.check->parent()) c.check->parent()->gameObject().SetActive(false);
  // Challenges beyond the slots are left out and not counted.
  for (size_t i = 0; i < challenges.size() && i < challengesIcons.size(); ++i) {
    // Raised for each started routine, which must raise challengesDoneCounter once in return, or
    // Update never sees the row as finished.
    ++challengesToCount;
    Challenge& slot = challengesIcons[i];
    if (slot.check && slot.check->parent()) slot.check->parent()->gameObject().SetActive(true);
    if (slot.icon) slot.icon->Initialize(challenges[i]);
    StartRoutine(completed ? Completed(i) : Unlocked(i));
  }
  // Also set for an empty list: on a fresh row 0 of 0 are done, so the next Update runs the
  // callbacks.
  isInitiated = true;
}

engine::Routine EndRaceMenuChallengesUnlocked::Completed(size_t index) {
  // A copy, so the routine does not hold a reference into the vector across its waits.
  const Challenge slot = challengesIcons[index];
  const float i = static_cast<float>(index);
  engine::Handle<engine::Component> self(this);
  // ScaleTo starts from the current scale, so all parts are put to zero before the first wait. The
  // normal background stays at zero here, as only the complete one grows.
  for (engine::Transform* t :
       {slot.icon ? &slot.icon->transform() : nullptr, slot.backgroundNormal, slot.backgroundComplete, slot.check})
    if (t) t->SetLocalScale({0, 0, 0});
  // Slots start 0.2 s apart. For index 2 the card appears at 0.6 s, the check at 0.9 s and the
  // sound at 1.42 s, shortly before the check settles at 1.55 s.
  co_await engine::WaitForSeconds{0.2f * i + 0.2f};
  PlaySound("UI_bag_presentcard");
  ScaleTo(slot.backgroundComplete, {1, 1, 1}, 0.65f, engine::Ease::OutBack);
  ScaleTo(slot.icon ? &slot.icon->transform() : nullptr, {iconScale, iconScale, 1}, 0.65f, engine::Ease::OutBack);
  // 0.2 i + 0.5 s from the start.
  co_await engine::WaitForSeconds{0.3f};
  // The check's tween is the last to end, so it is the one that counts the slot as done.
  ScaleTo(slot.check, {1, 1, 1}, 0.65f, engine::Ease::OutBack, [self] {
    if (auto* row = static_cast<EndRaceMenuChallengesUnlocked*>(self.Get())) ++row->challengesDoneCounter;
  });
  co_await engine::WaitForSeconds{0.52f};
  PlaySound(fmt::format("UI_challenge_complete{}", soundCompleteNumber()));
  // Static, so the count goes on from slot to slot and from row to row, and the next sound's
  // number follows from it.
  ++soundCompleteCounter;
}

engine::Routine EndRaceMenuChallengesUnlocked::Unlocked(size_t index) {
  const Challenge slot = challengesIcons[index];
  engine::Handle<engine::Component> self(this);
  // The complete background and the check are never scaled up in this routine, so they stay
  // invisible.
  for (engine::Transform* t :
       {slot.icon ? &slot.icon->transform() : nullptr, slot.backgroundNormal, slot.backgroundComplete, slot.check})
    if (t) t->SetLocalScale({0, 0, 0});
  // Slots start 0.4 s apart and grow for 1 s: index 2 begins at 1.0 s and is done at 2.0 s.
  co_await engine::WaitForSeconds{0.4f * static_cast<float>(index) + 0.2f};
  PlaySound("UI_bag_presentcard");
  ScaleTo(slot.backgroundNormal, {1, 1, 1}, 1.0f, engine::Ease::OutBack);
  // Background and icon end together; the icon's tween alone counts the slot, so it is counted
  // once.
  ScaleTo(slot.icon ? &slot.icon->transform() : nullptr, {iconScale, iconScale, 1}, 1.0f, engine::Ease::OutBack,
          [self] {
            if (auto* row = static_cast<EndRaceMenuChallengesUnlocked*>(self.Get())) ++row->challengesDoneCounter;
          });
}

void EndRaceMenuChallengesUnlocked::Update() {
  if (!isInitiated || onAnimationCompleteActivated || challengesDoneCounter < challengesToCount) return;
  // Set before the callbacks run and not cleared here, so they fire a single time however many
  // frames follow.
  onAnimationCompleteActivated = true;
  for (const auto& done : onAnimationsComplete)
    if (done) done();
}

// ---------------------------------------------------------------- description row

EndRaceMenuChallengeDescriptionRow* EndRaceMenuChallengeDescriptionRow::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "ChallengeDescriptionRow", .size = {1000, 90}});
  auto* row = root->gameObject().AddComponent<EndRaceMenuChallengeDescriptionRow>();
  // The two backgrounds have the same size and place, as do the check and the cross below. Build
  // leaves them all on, so one of the Initialize methods must choose between them.
  engine::RectTransform* grey = widgets::Box(*root, {.name = "GreyBackground", .size = {1000, 90}});
  widgets::Panel(*grey, Tint({0.3f, 0.3f, 0.33f, 0.95f}));
  engine::RectTransform* blue = widgets::Box(*root, {.name = "BlueBackground", .size = {1000, 90}});
  widgets::Panel(*blue, Tint({0.12f, 0.3f, 0.6f, 0.95f}));
  row->greyBackground = &grey->gameObject();
  row->blueBackground = &blue->gameObject();
  row->iconDisplay = TrackChallengeIconDisplay::Build(*root, "Icon", 80);
  engine::AsRect(row->iconDisplay->transform())->SetAnchoredPosition({-440, 0});
  row->checkmarkImage = widgets::Panel(*widgets::Box(*root, {.name = "Check", .position = {-360, 0}, .size = {50, 50}}),
                                       Tint({0.3f, 0.9f, 0.4f, 1}));
  row->checkMarkImageX = widgets::Panel(
      *widgets::Box(*root, {.name = "CheckX", .position = {-360, 0}, .size = {50, 50}}), Tint({0.9f, 0.3f, 0.3f, 1}));
  row->descriptionText = widgets::Label(*widgets::Box(*root, {.name = "Description", .size = {600, 80}}),
                                        {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  row->priceLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Price", .anchor = {1, 0.5f}, .position = {-100, 0}, .size = {180, 80}}),
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleRight});
  return row;
}

void EndRaceMenuChallengeDescriptionRow::Common(const EndRaceChallenge& challenge, const Reward& reward) {
  priceLabel->gameObject().SetActive(true);
  priceLabel->SetText(reward.ToStringWithSprites(" "));
  // Colours are reset here because InitializeNotCompleted changes them and the row may be filled
  // again for another challenge.
  priceLabel->color = engine::Color::white();
  descriptionText->color = engine::Color::white();
  if (iconDisplay) iconDisplay->Initialize(challenge);
}

void EndRaceMenuChallengeDescriptionRow::InitializeCompleted(const EndRaceChallenge& challenge, const Reward& reward) {
  Common(challenge, reward);
  // Blue marks a challenge completed now; one completed earlier gets the grey background with the
  // same check.
  greyBackground->SetActive(false);
  blueBackground->SetActive(true);
  checkmarkImage->gameObject().SetActive(true);
  checkMarkImageX->gameObject().SetActive(false);
  descriptionText->SetText(challenge.description);
}

void EndRaceMenuChallengeDescriptionRow::InitializePreviouslyCompleted(const EndRaceChallenge& challenge,
                                                                       const Reward& reward) {
  Common(challenge, reward);
  greyBackground->SetActive(true);
  blueBackground->SetActive(false);
  checkmarkImage->gameObject().SetActive(true);
  checkMarkImageX->gameObject().SetActive(false);
  descriptionText->SetText(challenge.description);
}

void EndRaceMenuChallengeDescriptionRow::InitializeNotCompleted(const EndRaceChallenge& challenge, const Reward& reward,
                                                                int32_t placement, bool challengesUnlocked) {
  Common(challenge, reward);
  greyBackground->SetActive(true);
  blueBackground->SetActive(false);
  checkmarkImage->gameObject().SetActive(false);
  // The cross means the challenge was open and missed; while challenges are locked neither mark is
  // shown.
  checkMarkImageX->gameObject().SetActive(challengesUnlocked);
  // The locked text replaces the description only when the placement is not 0 and the challenges
  // are locked. Placement 0 with locked challenges still shows the description, without a cross.
  descriptionText->SetText(placement == 0 || challengesUnlocked ? challenge.description
                                                                : LocalizationManager::GetTranslation(kLockedTerm));
  // Has to come after Common, which sets both colours to white.
  descriptionText->color = notDoneTextColor;
  priceLabel->color = notDoneTextColor;
}

// ---------------------------------------------------------------- info card

TrackChallengeInfo* TrackChallengeInfo::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "TrackChallengeInfo", .size = {400, 400}});
  widgets::Panel(*root, Tint({0.1f, 0.16f, 0.3f, 0.95f}));
  auto* info = root->gameObject().AddComponent<TrackChallengeInfo>();
  info->challengeIcon = TrackChallengeIconDisplay::Build(*root, "Icon", 160);
  engine::AsRect(info->challengeIcon->transform())->SetAnchoredPosition({0, 90});
  info->description = widgets::Label(
      *widgets::Box(*root, {.name = "Description", .position = {0, -40}, .size = {380, 100}}), {.fontSize = 28});
  // Returns the box together with its label, so Init can hide a whole reward and not just its
  // text.
  auto display = [&](const char* name, float x) {
    engine::RectTransform* box =
        widgets::Box(*root, {.name = name, .anchor = {0.5f, 0}, .position = {x, 50}, .size = {180, 60}});
    return RewardDisplay{&box->gameObject(), widgets::Label(*box, {.fontSize = 30})};
  };
  info->softReward = display("SoftReward", -100);
  // repReward holds the experience amount.
  info->repReward = display("XPReward", 100);
  return info;
}

void TrackChallengeInfo::Init(const std::optional<EndRaceChallenge>& shown, const std::optional<Reward>& reward) {
  // Without a challenge the card keeps what it showed before.
  if (!shown) return;
  challenge = shown;
  if (challengeIcon) challengeIcon->Initialize(*shown);
  locked = false;
  completed = shown->isCompleted;
  description->SetText(shown->description);
  // A missing reward counts as zero for both. A reward of 50 soft and 0 experience shows the soft
  // box alone, and a hidden box keeps its old text.
  const bool soft = reward && reward->soft > 0, xp = reward && reward->xp > 0;
  softReward.root->SetActive(soft);
  repReward.root->SetActive(xp);
  if (soft) softReward.label->SetText(std::to_string(reward->soft));
  if (xp) repReward.label->SetText(std::to_string(reward->xp));
}

void TrackChallengeInfo::OnEnable() {
  // Derives the same flags as Init, so it does not matter which runs first; a card enabled before
  // it was given a challenge counts as locked.
  locked = !challenge;
  completed = challenge && challenge->isCompleted;
}
