/*
 * Builds and drives the cards for skills and for their tracks. Make creates the widgets,
 * Initialize stores which skill or track a card shows and whether it is locked, and a later Update
 * picks the animation state once, so Initialize can be called again to refresh a card. Progress
 * comes from the player's drillyardInfo section, which is saved when an unlock animation is due. A
 * tap on a skill card opens the menu of its tracks; a tap on a track card starts a race, after a
 * bike choice if the track takes any bike.
 */
#include "menus/skillschool/DrillyardCards.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/tween/Tween.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/skillschool/DrillyardProgress.h"
#include "menus/skillschool/DrillyardRace.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "menus/garage/BikeIcon.h"
#include "menus/garage/BikeSelectionPopup.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/Popup.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

namespace L = PopupLayout;

constexpr const char* kTapSound = "UI_interaction_general";
constexpr const char* kStartSound = "UI_start_race";
constexpr const char* kTermPrefix = "DrillyardChallenges/";

// Without an audio instance the cards stay silent instead of failing.
void PlaySound(const char* name) {
  if (Audio::hasInstance()) Audio::PlaySound(name);
}

auto& Section() { return PlayerData().drillyardInfo; }

// The track difficulties' pictures, in the order of DrillyardSkill's difficulty levels.
constexpr const char* kDifficultyPictures[] = {"Drillyard/Difficulty/Basic", "Drillyard/Difficulty/Intermediate",
                                               "Drillyard/Difficulty/Advanced"};

// A registered picture as a sprite; none without it.
engine::SpriteRef Picture(const std::string& path) {
  // Asked before loading, so a picture that is not registered simply gives a null sprite, which
  // callers have to expect.
  if (!engine::Resources::Has(path)) return nullptr;
  engine::TextureRef texture = engine::Resources::Load<engine::Texture2D>(path);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = path;
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return sprite;
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Turns name and length pairs into a controller. The clips get no more than a name and a length
// here, so a state gives its look a name and a duration: {kUnlock, 0.5f} becomes a state and a
// clip of that name, half a second long.
engine::AnimatorControllerRef StatesController(std::vector<std::pair<const char*, float>> states,
                                               std::vector<engine::AnimatorParameter> parameters,
                                               std::vector<engine::AnimatorTransition> transitions) {
  auto controller = std::make_shared<engine::AnimatorController>();
  for (const auto& [name, seconds] : states) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = seconds;
    controller->states.push_back({name, clip, 1.0f});
  }
  controller->parameters = std::move(parameters);
  controller->transitions = std::move(transitions);
  return controller;
}

}  // namespace

// ---------------------------------------------------------------- marks

void DrillyardSkillCardTrackDisplay::Initialize(bool completedTrack) {
  // Number and check mark exclude each other: a completed track shows the check, an open one its
  // number.
  isCompleted = completedTrack;
  if (background) background->sprite = completedTrack ? completed : notCompleted;
  SetShown(numberLabel, !completedTrack);
  SetShown(checkMark, completedTrack);
}

// Marks the point the player has reached: for tracks done, done, open, only the second gets the
// big check. Initialize must have set isCompleted before.
void DrillyardSkillCardTrackDisplay::SetNextTrack(bool nextCompleted) {
  SetShown(bigScaleCheck, isCompleted && !nextCompleted);
}

void DrillyardSkillCardIntervalProgression::SetNextTrack(bool nextCompleted) {
  // Done then done shows dots, done then open shows arrows, and an open previous track shows
  // neither. SetPreviousTrack has to come first, as its value is read here.
  const bool both = previousTrackIsCompleted && nextCompleted;
  SetShown(dots, both);
  SetShown(arrows, !both && previousTrackIsCompleted && !nextCompleted);
}

// ---------------------------------------------------------------- skill card

void DrillyardSkillCard::Initialize(const DrillyardSkill& shownSkill, bool locked, bool greyedByCareer) {
  // Only the address is kept, so the skill must outlive the card.
  skill = &shownSkill;
  isCareerGrayedOut = greyedByCareer;
  // A lock counts only for a lockable skill; any other one passed as locked is shown open.
  lockedParameter = locked && shownSkill.lockable;
  isLocked = lockedParameter;
  ShowPicture();
  if (title) title->SetText(shownSkill.title);
  SetShown(lockObject, isLocked);
  if (button) button->SetStatus(isLocked ? NormalizedButton::Status::Disabled : NormalizedButton::Status::Proceed);
  // A locked card still answers a tap: it says what unlocks it.
  if (button) button->SetInteractable(true);
  gameObject().name = shownSkill.skillID;
  if (button) button->gameObject().name = "button " + shownSkill.skillID;
  ApplyTrackMarks();
  // The animation state is left to the next Update, which applies it once.
  needToUpdateCardState = true;
}

// Hides the old picture at once, then loads the new one asynchronously. With no skill, no asset
// key or a failed load the card just stays without a picture.
void DrillyardSkillCard::ShowPicture() {
  if (!image) return;
  image->gameObject().SetActive(false);
  if (!skill || skill->assetRefSprite.empty()) return;
  // The load may finish after the card is gone, so the continuation checks this handle before it
  // touches the card.
  engine::Handle<engine::Component> self(this);
  // The asset manager hosts the load when there is one, so that it does not hang on this card;
  // otherwise the card hosts it itself.
  engine::Handle<engine::Component> host(DownloadableAssetManager::hasInstance()
                                             ? static_cast<engine::Component*>(DownloadableAssetManager::instance())
                                             : this);
  const std::string key = skill->assetRefSprite;
  DownloadableAssetManager::LoadAsset(host, key, "", true)
      .Then([self, key](const DownloadableAssetPtr& asset) {
        if (!self || !asset) return;
        auto* card = static_cast<DrillyardSkillCard*>(self.Get());
        auto texture = engine::LoadImageFile(asset->path);
        if (!texture || !card->image) {
          if (!texture) engine::Log::Warning("Skill card: the picture " + key + ": " + texture.error());
          return;
        }
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = key;
        sprite->texture = *texture;
        sprite->rect = {0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
        engine::Image* picture = card->image;
        picture->sprite = sprite;
        picture->gameObject().SetActive(true);
        // Starts at no size and fully transparent, then grows in over half a second: at an eased
        // value of 0.5 the picture is half size and half opaque.
        picture->transform().SetLocalScale({0, 0, 0});
        picture->color = {1, 1, 1, 0};
        // A handle of its own for the picture, since the tween runs on for many frames and the
        // image may go in the meantime.
        engine::Handle<engine::Component> shown(picture);
        engine::Tween::Create(0.5f,
                              [shown](float t) {
                                if (!shown) return;
                                auto* p = static_cast<engine::Image*>(shown.Get());
                                p->transform().SetLocalScale({t, t, t});
                                p->color = {1, 1, 1, t};
                              })
            .SetEase(engine::Ease::OutSine)
            .SetTarget(card);
      })
      .Fail([key](const Tessolt::Value&) { engine::Log::Warning("Skill card: no picture " + key); });
}

// Brings the marks in line with the saved progress. Called by Initialize, and useful again
// whenever that progress has changed.
void DrillyardSkillCard::ApplyTrackMarks() {
  if (!skill) return;
  const DrillyardProgress::Marks marks = DrillyardProgress::MarksOf(Section().data, *skill, intervals.size());
  // Bounded by both lists, so marks without a display are dropped and displays without a mark stay
  // as they are.
  for (size_t i = 0; i < marks.tracks.size() && i < tracks.size(); ++i) {
    if (!tracks[i]) continue;
    tracks[i]->Initialize(marks.tracks[i].completed);
    SetShown(tracks[i]->bigScaleCheck, marks.tracks[i].bigCheck);
  }
  // Indexes intervals by the size of the marks alone, so it relies on MarksOf giving no more
  // intervals than the number passed to it.
  for (size_t i = 0; i < marks.intervals.size(); ++i) {
    if (!intervals[i]) continue;
    intervals[i]->SetPreviousTrack(marks.intervals[i].previousCompleted);
    // Interval i lies between tracks i and i + 1: interval 0 takes its next state from the second
    // track. The previous state is set just above because SetNextTrack reads it.
    if (i + 1 < marks.tracks.size()) intervals[i]->SetNextTrack(marks.tracks[i + 1].completed);
  }
}

// Counted from the saved progress, not from the marks drawn on the card; 0 without a skill.
size_t DrillyardSkillCard::completedMarks() const {
  return skill ? DrillyardProgress::CompletedTracks(Section().data, *skill) : 0;
}

void DrillyardSkillCard::Update() {
  // Runs once for each Initialize, and waits while no skill is set.
  if (!needToUpdateCardState || !skill) return;
  needToUpdateCardState = false;
  // The order is the precedence: a card both locked and greyed by career looks locked. The unlock
  // animation is asked for only when neither applies, so a locked card does not use it up.
  if (lockedParameter) {
    appliedState = kLocked;
  } else if (isCareerGrayedOut) {
    appliedState = kUnlockedGrey;
  } else if (Section().data.ShouldSeeAnimation(skill->skillID, 0)) {
    appliedState = kUnlock;
    Section().Save();
  } else {
    appliedState = kUnlocked;
  }
  if (animator) animator->Play(appliedState);
}

// The sound comes before the checks, so a locked card answers with it too.
void DrillyardSkillCard::OnClickCard() {
  PlaySound(kTapSound);
  if (!skill) return;
  if (isLocked) {
    AlertPopup::ShowNonLocalized(DialogType::Ok, "Drill Yard",
                                 LocalizationManager::GetTranslation("Menus/DrillyardMenu/UnlockNeeded"), "", "", 30);
    return;
  }
  if (DrillyardTracksMenu* menu = Menu<DrillyardTracksMenu>::Open()) menu->Initialize(*skill);
}

// Built on first use and shared by all skill cards. It needs no parameters or transitions because
// Update plays its states by name.
engine::AnimatorControllerRef DrillyardSkillCard::Controller() {
  static const engine::AnimatorControllerRef controller =
      StatesController({{kLocked, 0.1f}, {kUnlockedGrey, 0.1f}, {kUnlock, 0.5f}, {kUnlocked, 0.1f}}, {}, {});
  return controller;
}

// Lays out a card with one mark for each track. The number of marks is fixed here; ApplyTrackMarks
// later fills as many as there are.
DrillyardSkillCard* DrillyardSkillCard::Make(engine::Transform& parent, size_t trackCount) {
  engine::RectTransform* rt = L::Box(parent, "SkillCard", {0, 0.5f}, {0, 0}, {340, 460});
  rt->SetPivot({0.5f, 0.5f});
  auto* card = rt->gameObject().AddComponent<DrillyardSkillCard>();
  card->background = rt->gameObject().AddComponent<engine::Image>();
  card->background->color = {0.1f, 0.22f, 0.38f, 0.95f};
  rt->gameObject().AddComponent<engine::PlainColour>();
  card->animator = rt->gameObject().AddComponent<engine::Animator>();
  card->animator->SetController(Controller());

  engine::RectTransform* picture = L::Box(*rt, "Picture", {0.5f, 1}, {0, -150}, {280, 200});
  card->image = picture->gameObject().AddComponent<engine::Image>();
  card->image->raycastTarget = false;
  card->title = L::Label(*L::Box(*rt, "Title", {0.5f, 1}, {0, -250}, {320, 70}), 40, true);

  // The marks: one a track with a gap between each two.
  engine::RectTransform* row = L::Box(*rt, "Marks", {0.5f, 0}, {0, 100}, {320, 60});
  // Spreads the marks over 260 units around the middle. Three tracks give a step of 130 and places
  // at -130, 0 and 130; a single one has step 0 and is moved by 130 to the centre. The test also
  // avoids dividing by zero.
  const float step = trackCount > 1 ? 260.0f / static_cast<float>(trackCount - 1) : 0;
  for (size_t i = 0; i < trackCount; ++i) {
    const float x = -130.0f + step * static_cast<float>(i) + (trackCount > 1 ? 0 : 130);
    engine::RectTransform* mark = L::Box(*row, fmt::format("Track{}", i + 1), {0.5f, 0.5f}, {x, 0}, {56, 56});
    auto* display = mark->gameObject().AddComponent<DrillyardSkillCardTrackDisplay>();
    display->background = mark->gameObject().AddComponent<engine::Image>();
    display->background->color = {0.9f, 0.9f, 0.95f, 1};
    mark->gameObject().AddComponent<engine::PlainColour>();
    display->numberLabel =
        &L::Label(*L::Box(*mark, "Number", {0.5f, 0.5f}, {0, 0}, {56, 56}), 30, true, std::to_string(i + 1))
             ->gameObject();
    static_cast<engine::Text*>(display->numberLabel->GetComponent<engine::Text>())->color = {0.1f, 0.1f, 0.2f, 1};
    display->checkMark =
        &L::Label(*L::Box(*mark, "Check", {0.5f, 0.5f}, {0, 0}, {56, 56}), 34, true, "v")->gameObject();
    display->bigScaleCheck = &L::Box(*mark, "BigCheck", {0.5f, 0.5f}, {0, 0}, {72, 72})->gameObject();
    display->bigScaleCheck->AddComponent<engine::Image>()->color = {0.3f, 0.85f, 0.4f, 0.5f};
    display->bigScaleCheck->AddComponent<engine::PlainColour>();
    display->checkMark->SetActive(false);
    display->bigScaleCheck->SetActive(false);
    card->tracks.push_back(display);
    // No gap follows the last mark, so n tracks get n - 1 intervals.
    if (i + 1 == trackCount) break;
    // Centred halfway to the next mark and narrowed by 60 to clear the marks, which are 56 wide.
    // Three tracks give a width of 70; five give a step of 65, whose 5 is raised to the minimum of
    // 10.
    engine::RectTransform* gap = L::Box(*row, fmt::format("Interval{}", i + 1), {0.5f, 0.5f}, {x + step / 2, 0},
                                        {std::max(step - 60, 10.0f), 20});
    auto* interval = gap->gameObject().AddComponent<DrillyardSkillCardIntervalProgression>();
    interval->dots = &L::Label(*L::Box(*gap, "Dots", {0.5f, 0.5f}, {0, 0}, {60, 20}), 20, true, "...")->gameObject();
    interval->arrows = &L::Label(*L::Box(*gap, "Arrows", {0.5f, 0.5f}, {0, 0}, {60, 20}), 20, true, ">>")->gameObject();
    // Both stay hidden until ApplyTrackMarks knows the states on either side.
    interval->dots->SetActive(false);
    interval->arrows->SetActive(false);
    card->intervals.push_back(interval);
  }

  // A dark cover as large as the card; Initialize shows it only for a locked one.
  card->lockObject = &L::Box(*rt, "Lock", {0.5f, 0.5f}, {0, 0}, {340, 460})->gameObject();
  card->lockObject->AddComponent<engine::Image>()->color = {0.05f, 0.05f, 0.08f, 0.6f};
  card->lockObject->AddComponent<engine::PlainColour>();
  L::Label(*engine::AsRect(card->lockObject->transform()), 44, true, "Locked");

  // The card's button covers it all, drawn last: the tap goes to it.
  auto parts = WidgetTemplates::BuildNormalizedButton(*rt, "button", "", NormalizedButton::Status::Proceed, {340, 460});
  // Whichever look the button's status selects is almost invisible, so the card beneath stays
  // readable while the button lies over it.
  for (engine::Image* look : {parts.button->proceed, parts.button->positive, parts.button->negative,
                              parts.button->secondary, parts.button->tertiary, parts.button->disabled})
    if (look) look->color = {1, 1, 1, 0.02f};
  card->button = parts.button;
  DrillyardSkillCard* self = card;
  parts.button->onClick.AddListener([self] { self->OnClickCard(); });
  return card;
}

// ---------------------------------------------------------------- track card

void DrillyardTrackCard::Initialize(const DrillyardSkill& shownSkill, const DrillyardSkill::TrackInfo& track,
                                    bool locked, int32_t position) {
  // The card reads as downloading until InitializeMeta brings the level's data.
  SetShown(playLabel, false);
  SetShown(downloadingLabel, true);
  index = position;
  skill = &shownSkill;
  trackInfo = &track;
  const auto difficulty = static_cast<size_t>(track.difficultyLevel);
  // A difficulty outside the list leaves the image as it was. A missing picture turns the image
  // clear, so no blank white box is drawn in its place.
  if (difficultyLevel && difficulty < difficultyLevels.size()) {
    difficultyLevel->sprite = difficultyLevels[difficulty];
    difficultyLevel->color = difficultyLevel->sprite ? engine::Color::white() : engine::Color::clear();
  }
  // Set before InitializeMeta can run below, because that reads it to decide about the button.
  isLocked = locked;
  // Makes the next Update choose the animation state again.
  isInitialized = false;
  playedUnlock = false;
  if (description) description->SetText(LocalizationManager::GetTranslation(kTermPrefix + track.descriptionKey));
  if (levelMeta) InitializeMeta(levelMeta);
  if (bikeIcon) bikeIcon->gameObject().SetActive(true);
  SetShown(anyBikeNode, false);
  if (bikeIcon) bikeIcon->ApplyIcon(track.forcedBike.bikeTier, track.forcedBike.rarity);
  if (bikeImage) {
    // Its own material copy, so greying one card greys no other.
    const engine::MaterialRef& from = bikeImage->material ? bikeImage->material : engine::DefaultUIMaterial();
    if (from) {
      engine::MaterialRef copy = from->Clone();
      // The amount is written in both cases, so a card that is reused for an open track loses its
      // grey.
      copy->SetFloat(kEffectAmount, locked && shownSkill.lockable ? 1.0f : 0.0f);
      bikeImage->material = copy;
    }
  }
  if (button) button->SetStatus(NormalizedButton::Status::Disabled);
}

// Called when the level's data is there. A null meta is stored but leaves the look alone, so the
// card goes on showing its downloading label.
void DrillyardTrackCard::InitializeMeta(std::shared_ptr<LevelMeta> meta) {
  levelMeta = std::move(meta);
  if (!levelMeta) return;
  if (environmentImage && environmentImages)
    environmentImage->sprite = environmentImages->GetSpriteForEnvironment(levelMeta->environmentAsEnum());
  if (title) title->SetText(levelMeta->GetDisplayName());
  SetShown(playLabel, true);
  SetShown(downloadingLabel, false);
  // A locked card keeps its button disabled even with the level at hand.
  if (!isLocked && button) button->SetStatus(NormalizedButton::Status::Proceed);
}

void DrillyardTrackCard::Update() {
  // Returns without setting the flag while the animator cannot play yet, so the choice is tried
  // again on later updates and not lost on an inactive card.
  if (isInitialized || !skill || !trackInfo || !animator || !animator->controller() || !animator->isActiveAndEnabled())
    return;
  isInitialized = true;
  auto& info = PlayerData().drillyardInfo;
  const bool completed = info.data.HasCompletedSkillTrack(skill->skillID, trackInfo->trackInfoID);
  animator->SetBool(kUnlockedParameter, !isLocked);
  // Only an open, uncompleted track plays a state directly: the unlock if it is still to be seen,
  // otherwise the plain unlocked look. The others are left to the controller and its parameters.
  if (!completed && !isLocked) {
    if (info.data.ShouldSeeAnimation(skill->skillID, index)) {
      info.Save();
      playedUnlock = true;
      animator->Play(kUnlockState);
    } else {
      animator->Play(kUnlockedState, 1.0f);
    }
  }
  // Set in all cases; when true, the controller's transitions lead from the locked or unlocked
  // look to the completed one.
  animator->SetBool(kCompletedParameter, completed);
}

// A track with a fixed bike starts at once with that tier. One that takes any bike opens the
// selection first, and the race starts from its callback; if that popup cannot open, nothing
// starts.
void DrillyardTrackCard::OnClickStartRace() {
  if (isLocked || !trackInfo) return;
  const DrillyardSkill::BikeInfo& bike = trackInfo->forcedBike;
  if (!bike.anyBike) {
    StartRace(bike.bikeTier);
    return;
  }
  // The player may take a while to choose, so the callback checks that the card still exists.
  engine::Handle<engine::Component> self(this);
  if (auto* popup = Popup<BikeSelectionPopup>::Open())
    popup->Init(
        [self](int32_t tier) {
          if (self) static_cast<DrillyardTrackCard*>(self.Get())->StartRace(tier);
        },
        bike.bikeTier, BikePartRarity::Common, false);
}

void DrillyardTrackCard::StartRace(int32_t tier) {
  // Checked here too, since the level's data may not have arrived and a bike choice comes back
  // later. The rarity is the track's own even when the player chose the tier.
  if (!levelMeta || !skill || !trackInfo) return;
  PlaySound(kStartSound);
  DrillyardRace::Start(levelMeta, trackInfo->forcedBike.rarity, tier, *skill, *trackInfo, index);
}

engine::AnimatorControllerRef DrillyardTrackCard::Controller() {
  using Condition = engine::AnimatorCondition;
  // One controller shared by all track cards. The unlock state moves on to the unlocked one
  // without a condition, so Update need not follow it up.
  static const engine::AnimatorControllerRef controller =
      StatesController({{kLockedState, 0.1f}, {kUnlockState, 0.5f}, {kUnlockedState, 0.1f}, {kCompletedState, 0.1f}},
                       {{kUnlockedParameter, engine::AnimatorParameterType::Bool, 0},
                        {kCompletedParameter, engine::AnimatorParameterType::Bool, 0}},
                       {
                           // A completed track goes straight to its look: it never plays the unlock.
                           {kLockedState, kCompletedState, {{kCompletedParameter, Condition::Mode::If, 0}}},
                           {kUnlockedState, kCompletedState, {{kCompletedParameter, Condition::Mode::If, 0}}},
                           {kUnlockState, kUnlockedState, {}, true, 1.0f},
                       });
  return controller;
}

// Builds an empty card that names no skill or track yet; Update does nothing until Initialize has
// given it both.
DrillyardTrackCard* DrillyardTrackCard::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = L::Box(parent, name, {0.5f, 0.5f}, {0, 0}, {300, 400});
  auto* card = rt->gameObject().AddComponent<DrillyardTrackCard>();
  auto* background = rt->gameObject().AddComponent<engine::Image>();
  background->sprite = widgets::FrameworkSprite("popup_panel");
  // Slicing needs a sprite; without one the background remains a plain tinted image.
  if (background->sprite) background->type = engine::Image::Type::Sliced;
  background->color = {0.12f, 0.2f, 0.34f, 0.95f};
  card->animator = rt->gameObject().AddComponent<engine::Animator>();
  card->animator->SetController(Controller());
  // Points to the shared set of images, which the card does not own.
  card->environmentImages = &EnvironmentImages::Shipped();
  engine::RectTransform* picture = L::Box(*rt, "Environment", {0.5f, 1}, {0, -90}, {280, 160});
  card->environmentImage = picture->gameObject().AddComponent<engine::Image>();
  card->environmentImage->raycastTarget = false;
  // The level's own environment once its meta is in.
  card->environmentImage->sprite = card->environmentImages->defaultImage;
  engine::RectTransform* difficulty = L::Box(*rt, "Difficulty", {0, 1}, {40, -30}, {60, 40});
  card->difficultyLevel = difficulty->gameObject().AddComponent<engine::Image>();
  card->difficultyLevel->raycastTarget = false;
  // Clear until a track names its difficulty.
  card->difficultyLevel->color = engine::Color::clear();
  // A missing picture is pushed as null and not skipped, so that the index still matches the
  // difficulty level.
  for (const char* level : kDifficultyPictures) card->difficultyLevels.push_back(Picture(level));
  card->title = L::Label(*L::Box(*rt, "Title", {0.5f, 1}, {0, -195}, {280, 40}), 30, true);
  card->description = L::Label(*L::Box(*rt, "Description", {0.5f, 1}, {0, -255}, {280, 70}), 22, false);
  engine::RectTransform* bike = L::Box(*rt, "Bike", {0.5f, 0}, {0, 92}, {280, 36});
  card->bikeImage = bike->gameObject().AddComponent<engine::Image>();
  // A faint band under the sled's name.
  card->bikeImage->color = {1, 1, 1, 0.15f};
  bike->gameObject().AddComponent<engine::PlainColour>();
  card->bikeImage->raycastTarget = false;
  card->bikeIcon = BikeIcon::Make(*bike, "BikeIcon");
  // Takes the same place as the bike strip above, so it starts hidden and Initialize keeps it so.
  card->anyBikeNode = &L::Box(*rt, "AnyBike", {0.5f, 0}, {0, 92}, {280, 36})->gameObject();
  card->anyBikeNode->SetActive(false);

  auto parts =
      WidgetTemplates::BuildNormalizedButton(*rt, "PlayButton", "", NormalizedButton::Status::Disabled, {260, 60});
  engine::RectTransform* play = engine::AsRect(parts.button->transform());
  // Pins the button to the card's bottom edge. The two labels below are its children and move with
  // it.
  play->SetAnchors({0.5f, 0}, {0.5f, 0});
  play->SetAnchoredPosition({0, 40});
  card->button = parts.button;
  card->playLabel =
      &L::Label(*L::Box(*play, "PlayLabel", {0.5f, 0.5f}, {0, 0}, {260, 60}), 30, true, "Play")->gameObject();
  card->downloadingLabel =
      &L::Label(*L::Box(*play, "DownloadingLabel", {0.5f, 0.5f}, {0, 0}, {260, 60}), 24, false, "Downloading")
           ->gameObject();
  // The downloading label stays visible, matching the disabled button, until the level's data
  // comes in.
  card->playLabel->SetActive(false);
  DrillyardTrackCard* self = card;
  parts.button->onClick.AddListener([self] { self->OnClickStartRace(); });
  return card;
}
