/*
 * Builds the draft's options popup and writes choices straight into the draft, the level or the
 * editor's session equipment. Init fills the widgets from the draft and level; the step handlers
 * then change one number, refresh the texts and call TrackChanged. A second page rebinds keys:
 * BindingHelper starts listening and Update finishes it on a later frame. Closing ends any
 * listening and checks a changed name for duplicates, after which SaveAndClose writes the name and
 * saves.
 */
#include "menus/editor/ui/EditorLevelOptionsPopup.h"

#include <random>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "menus/editor/ui/EditorBikeInventoryPopup.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/editor/ui/TrackNameValidator.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "race/core/PlayerInput.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

namespace L = PopupLayout;

const engine::Color kSelected{0.35f, 0.6f, 0.95f, 1}, kUnselected{0.2f, 0.23f, 0.3f, 1};

constexpr LevelEnvironmentType kEnvironments[] = {LevelEnvironmentType::Forest, LevelEnvironmentType::Sweden,
                                                  LevelEnvironmentType::Norway};

// The name is both the object's name and its label; OnClickEnvironment later compares against the
// object's name to find the button to light.
engine::Button* ListButton(engine::RectTransform& list, const std::string& name, float x, bool selected) {
  engine::Button* b = widgets::Button(
      list, {.box = {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {220, 80}},
             .panel = {.raycastTarget = true, .plain = true},
             .label = {.fontSize = 30, .bold = true, .text = name}});
  if (auto* image = b->gameObject().GetComponent<engine::Image>()) image->color = selected ? kSelected : kUnselected;
  return b;
}

// One stepper row: its name, the decrease button, the value text and the increase button.
engine::Text* Stepper(EditorLevelOptionsPopup* popup, engine::RectTransform& panel, float y, const char* title,
                      const char* name, void (EditorLevelOptionsPopup::*decrease)(),
                      void (EditorLevelOptionsPopup::*increase)()) {
  // The name argument is a prefix: "Laps" makes LapsDecreaseButton, LapsIncreaseButton and
  // LapsText. The returned text starts empty and is filled by Init, StepLaps or RefreshSled.
  const engine::Handle<EditorLevelOptionsPopup> self(popup);
  widgets::Label(*widgets::Box(panel, {.name = "Name", .position = {-380, y}, .size = {360, 80}}),
                 {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft, .text = title});
  const struct {
    std::string button;
    float x;
    void (EditorLevelOptionsPopup::*click)();
    const char* sign;
  } buttons[] = {{std::string(name) + "DecreaseButton", 0, decrease, "-"},
                 {std::string(name) + "IncreaseButton", 300, increase, "+"}};
  for (const auto& b : buttons) {
    engine::Button* button = L::Button(panel, {.name = b.button, .position = {b.x, y}, .size = {100, 80}}, b.sign);
    // The member pointer is copied out of the local array, which is gone by the time the button is
    // pressed.
    button->onClick.AddListener([self, click = b.click] {
      if (EditorLevelOptionsPopup* p = self.Get()) (p->*click)();
    });
  }
  return widgets::Label(
      *widgets::Box(panel, {.name = std::string(name) + "Text", .position = {150, y}, .size = {180, 80}}),
      {.fontSize = 38, .bold = true});
}

}  // namespace

std::vector<std::string> EditorLevelOptionsPopup::VariationNames(const std::string&) {
  // Every built-in environment ships its "default" variation only.
  return {"default"};
}

EditorLevelOptionsPopup* EditorLevelOptionsPopup::Make(const PopupTemplate& templ, bool animateTransition) {
  return dynamic_cast<EditorLevelOptionsPopup*>(
      CreateNamed(UIResources::ShortTypeName<EditorLevelOptionsPopup>(), templ, animateTransition));
}

engine::Handle<engine::GameObject> EditorLevelOptionsPopup::BuildTemplate() {
  auto parts = L::Animated<EditorLevelOptionsPopup>("EditorLevelOptionsPopup", {1300, 1040});
  EditorLevelOptionsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -60, {1200, 90}, {.fontSize = 48, .bold = true, .text = "Options"});
  const engine::Handle<EditorLevelOptionsPopup> self(popup);
  // The two pages: the options, and the rebinding of the driving actions.
  popup->optionsContent = widgets::Box(panel, {.name = "OptionsContent", .stretch = widgets::Insets{}});
  // Starts inactive; OnClickBindKeys swaps the pages and Init puts the options back.
  popup->rebindContent = widgets::Box(panel, {.name = "RebindContent", .stretch = widgets::Insets{}, .active = false});
  engine::RectTransform& options = *popup->optionsContent;
  engine::RectTransform* field =
      widgets::Box(options, {.name = "LevelNameInput", .position = {0, 340}, .size = {800, 90}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->levelNameInputField = field->gameObject().AddComponent<ZarnTextInputField>();
  popup->levelNameInputField->textComponent = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{16, 8, 16, 8}}), {.fontSize = 36});
  popup->levelNameInputField->onValidateInput = &TrackNameValidator::Validate;
  popup->levelNameInputField->onValueChanged.AddListener([self](const std::string& text) {
    if (EditorLevelOptionsPopup* p = self.Get()) p->OnLevelNameChanged(text);
  });
  using P = EditorLevelOptionsPopup;
  popup->lapsText = Stepper(popup, options, 230, "Laps", "Laps", &P::OnClickLapsDecrease, &P::OnClickLapsIncrease);
  popup->tierText = Stepper(popup, options, 130, "Tier", "Tier", &P::OnClickTierDecrease, &P::OnClickTierIncrease);
  popup->engineRarityText =
      Stepper(popup, options, 30, "Engine", "Engine", &P::OnClickEngineDecrease, &P::OnClickEngineIncrease);
  popup->tracksRarityText =
      Stepper(popup, options, -70, "Track", "Tracks", &P::OnClickTracksDecrease, &P::OnClickTracksIncrease);
  popup->sledPowerText = widgets::Label(
      *widgets::Box(options, {.name = "SledPowerText", .position = {0, -160}, .size = {600, 70}}), {.fontSize = 32});
  popup->environmentList = widgets::Box(options, {.name = "EnvironmentList", .position = {0, -250}, .size = {720, 90}});
  popup->effectsList = widgets::Box(options, {.name = "EffectsList", .position = {0, -345}, .size = {720, 90}});
  auto button = [self](engine::RectTransform& page, const widgets::BoxDef& box, std::string_view text,
                       void (EditorLevelOptionsPopup::*click)()) {
    engine::Button* b = L::Button(page, box, text);
    b->onClick.AddListener([self, click] {
      if (EditorLevelOptionsPopup* p = self.Get()) (p->*click)();
    });
    return b;
  };
  button(options, {.name = "BikeInventoryButton", .position = {470, -160}, .size = {300, 80}}, "Sled",
         &P::OnClickBikeInventory);
  popup->bindKeysListButton = button(options, {.name = "BindKeysButton", .position = {500, 340}, .size = {180, 90}},
                                     "Keys", &P::OnClickBindKeys);
  const struct {
    const char* name;
    const char* text;
    engine::Button* EditorLevelOptionsPopup::*field;
    void (EditorLevelOptionsPopup::*click)();
  } rebinds[] = {
      {"ThrottleButton", "Throttle", &P::throttleButton, &P::OnClickRebindThrottle},
      {"BrakeButton", "Brake", &P::brakeButton, &P::OnClickRebindBrake},
      {"LeanLeftButton", "Lean Left", &P::leanLeftButton, &P::OnClickRebindLeanLeft},
      {"LeanRightButton", "Lean Right", &P::leanRightButton, &P::OnClickRebindLeanRight},
      {"LeanUpButton", "Lean Up", &P::leanUpButton, &P::OnClickRebindLeanUp},
      {"LeanDownButton", "Lean Down", &P::leanDownButton, &P::OnClickRebindLeanDown},
      {"RestartButton", "Restart", &P::restartButton, &P::OnClickRebindRestart},
  };
  // Seven buttons 95 apart run from 350 down to -220; y is then -315, and the defaults button goes
  // at -325.
  float y = 350;
  // The member pointer stores the button in the popup's field for it, which the matching
  // OnClickRebind handler passes to BindingHelper.
  for (const auto& r : rebinds) {
    popup->*r.field =
        button(*popup->rebindContent, {.name = r.name, .position = {0, y}, .size = {600, 80}}, r.text, r.click);
    y -= 95;
  }
  button(*popup->rebindContent, {.name = "ClearBindsButton", .position = {0, y - 10}, .size = {600, 80}}, "Defaults",
         &P::OnClickClearBinds);
  // Placed on the panel and not on a page, so it stays there whichever page shows.
  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {400, 110}},
                LocalizationManager::GetTranslation("General/OK"));
  close->onClick.AddListener([self] {
    if (EditorLevelOptionsPopup* p = self.Get()) p->OnClickClose();
  });
  return parts.root;
}

// Call it once for a popup: the environment buttons are appended, not rebuilt. With a null draft
// or level it stops early, leaving the widgets unfilled; the handlers that use these pointers
// check them again.
void EditorLevelOptionsPopup::Init(std::shared_ptr<DraftMeta> meta, std::shared_ptr<LevelData> level) {
  if (bindKeysListButton) bindKeysListButton->gameObject().SetActive(false);
  if (rebindContent) rebindContent->gameObject().SetActive(false);
  if (optionsContent) optionsContent->gameObject().SetActive(true);
  draftMeta = std::move(meta);
  levelData = std::move(level);
  if (!draftMeta || !levelData) return;
  // Set without notifying, as OnLevelNameChanged would set hasNameChanged and send an untouched
  // name through the duplicate check on closing.
  if (levelNameInputField) levelNameInputField->SetTextWithoutNotify(draftMeta->name);
  if (lapsText) lapsText->SetText(std::to_string(levelData->trackData->laps));
  draftMeta->targetSnowmobileTier = std::max(draftMeta->targetSnowmobileTier, minTier);
  RefreshSled();
  const LevelEnvironmentType current = draftMeta->environmentAsEnum();
  float x = 0;
  for (LevelEnvironmentType type : kEnvironments) {
    // A type that Safe turns into a different one is left out of the list.
    if (LevelEnvironmentTypeMethods::Safe(static_cast<int32_t>(type)) != type || !environmentList) continue;
    const std::string name = LevelEnvironmentTypeMethods::Name(type);
    engine::Button* b = ListButton(*environmentList, name, x, type == current);
    const engine::Handle<EditorLevelOptionsPopup> self(this);
    b->onClick.AddListener([self, name] {
      if (EditorLevelOptionsPopup* p = self.Get()) p->OnClickEnvironment(name);
    });
    environmentButtons.push_back(b);
    // 220 of button plus a gap of 20: three buttons start at 0, 240 and 480 and end at 700, within
    // the list's 720.
    x += 240;
  }
  RefreshEffectList();
}

// Any edit marks the name as changed, even one that leads back to the old name, so the check on
// closing runs then too.
void EditorLevelOptionsPopup::OnLevelNameChanged(const std::string& text) {
  if (draftMeta) draftMeta->name = TrackNameValidator::Trim(text);
  hasNameChanged = true;
}

// Gives the equipment that StepTier and StepRarity edit in place. The editor's sessionEquipment is
// filled from testEquipment() when it is still unset and reused after that, so successive steps
// build on each other. Without an editor the caller gets a shared static object that RefreshSled
// does not read.
EditorLevelOptionsPopup::Equipment& EditorLevelOptionsPopup::TestEquipment() {
  Editor* editor = Editor::instance();
  static Equipment none;
  if (!editor) return none;
  if (!editor->sessionEquipment) editor->sessionEquipment = editor->testEquipment();
  return *editor->sessionEquipment;
}

void EditorLevelOptionsPopup::RefreshSled() {
  Editor* editor = Editor::instance();
  // The stats are recomputed on this local object, so showing the power is not an edit of the
  // session equipment.
  Equipment copy = editor ? editor->testEquipment() : Equipment();
  Equipment::Bike& bike = copy.currentBike();
  if (tierText) tierText->SetText(std::to_string(copy.bikeTier));
  auto rarityOf = [&bike](BikePartType type) {
    // An empty slot shows as rarity 0, the same number StepRarity starts from for it.
    const BikePart* part = BikeTools::GetPart(bike, type);
    return part ? static_cast<int>(part->rarity) : 0;
  };
  if (engineRarityText) engineRarityText->SetText(std::to_string(rarityOf(BikePartType::Engine)));
  if (tracksRarityText) tracksRarityText->SetText(std::to_string(rarityOf(BikePartType::Track)));
  BikeTools::ReCalculateStats(bike);
  if (sledPowerText) sledPowerText->SetText("Power: " + std::to_string(bike.totalStats()));
}

// The cache is dropped before the editor hears of the change, so whatever it recomputes in answer
// does not start from the old cached data.
void EditorLevelOptionsPopup::TrackChanged() {
  if (levelData) levelData->trackData->InvalidateCache();
  if (Editor* editor = Editor::instance()) editor->OnTrackChanged();
}

void EditorLevelOptionsPopup::StepLaps(int by) {
  if (!levelData) return;
  TrackData& track = *levelData->trackData;
  track.laps = Step(track.laps, by, minLaps, maxLaps);
  if (lapsText) lapsText->SetText(std::to_string(track.laps));
  TrackChanged();
}

// The tier is written to both the session equipment and the draft's target; RefreshSled comes
// after, as it reads the equipment again through the editor.
void EditorLevelOptionsPopup::StepTier(int by) {
  Equipment& equipment = TestEquipment();
  const int tier = Step(equipment.bikeTier, by, minTier, maxTier);
  equipment.bikeTier = tier;
  equipment.GetBike(tier);
  if (draftMeta) draftMeta->targetSnowmobileTier = tier;
  RefreshSled();
  TrackChanged();
}

// Moves to another rarity by swapping the part: of the tier's parts of this type it keeps those
// with the wanted rarity and fits a random one. If Step takes a rarity of 2 to 3, for instance, it
// gathers the parts of rarity 3 and picks any one of them. When the tier has none, the fitted part
// stays and neither the texts nor the track are touched.
void EditorLevelOptionsPopup::StepRarity(int partType, int by) {
  Equipment& equipment = TestEquipment();
  Equipment::Bike& bike = equipment.currentBike();
  const auto type = static_cast<BikePartType>(partType);
  const BikePart* fitted = BikeTools::GetPart(bike, type);
  const int rarity = Step(fitted ? static_cast<int>(fitted->rarity) : 0, by, 0, maxRarity);
  std::vector<BikePart*> candidates;
  for (BikePart* part : BikeUpgrades().GetAllBikePartsOfTypeForTier(type, equipment.bikeTier))
    if (part && static_cast<int>(part->rarity) == rarity) candidates.push_back(part);
  // Also keeps size() - 1 below from wrapping round; the distribution counts both of its ends as
  // included.
  if (candidates.empty()) return;
  // Seeded once for the run, on first use.
  static std::mt19937 random{std::random_device{}()};
  const BikePart* picked = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
  bike.bikePartsIds[partType] = picked->id;
  RefreshSled();
  TrackChanged();
}

// The variation goes back to "default" because the old one was chosen for the previous
// environment. Both the draft's and the level's meta are updated so that they agree, and the draft
// must be set before RefreshEffectList, which reads the environment and variation from it.
void EditorLevelOptionsPopup::OnClickEnvironment(const std::string& environment) {
  if (!draftMeta || !levelData) return;
  draftMeta->environment = environment;
  draftMeta->environmentVariation = "default";
  if (levelData->meta) {
    levelData->meta->environment = environment;
    levelData->meta->environmentVariation = "default";
  }
  for (engine::Button* b : environmentButtons)
    if (auto* image = b->gameObject().GetComponent<engine::Image>())
      image->color = b->gameObject().name == environment ? kSelected : kUnselected;
  RefreshEffectList();
}

// Called from a click on a button that RefreshEffectList destroys, so the name, which lives in
// that button's listener, is used only before the rebuild.
void EditorLevelOptionsPopup::OnClickVariation(const std::string& name) {
  if (!draftMeta) return;
  draftMeta->environmentVariation = name;
  if (levelData && levelData->meta) levelData->meta->environmentVariation = name;
  RefreshEffectList();
}

void EditorLevelOptionsPopup::RefreshEffectList() {
  if (!effectsList || !draftMeta) return;
  // A copy of the child list, so destroying the children cannot disturb the loop that walks it.
  const std::vector<engine::Transform*> old = effectsList->children();
  for (engine::Transform* child : old) engine::Destroy(&child->gameObject());
  float x = 0;
  const engine::Handle<EditorLevelOptionsPopup> self(this);
  for (const std::string& name : VariationNames(draftMeta->environment.value_or(""))) {
    engine::Button* b = ListButton(*effectsList, name, x, draftMeta->environmentVariation == name);
    b->onClick.AddListener([self, name] {
      if (EditorLevelOptionsPopup* p = self.Get()) p->OnClickVariation(name);
    });
    x += 240;
  }
}

void EditorLevelOptionsPopup::OnClickBikeInventory() {
  if (EditorBikeInventoryPopup* popup = LevelEditorMenuLoader::OpenEditorBikeInventoryPopup(false)) popup->Init();
}

void EditorLevelOptionsPopup::OnClickBindKeys() {
  if (optionsContent) optionsContent->gameObject().SetActive(false);
  if (rebindContent) rebindContent->gameObject().SetActive(true);
}

void EditorLevelOptionsPopup::OnClickRebindThrottle() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().throttle, throttleButton);
}
void EditorLevelOptionsPopup::OnClickRebindBrake() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().brake, brakeButton);
}
void EditorLevelOptionsPopup::OnClickRebindLeanLeft() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().leanLeft, leanLeftButton);
}
void EditorLevelOptionsPopup::OnClickRebindLeanRight() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().leanRight, leanRightButton);
}
void EditorLevelOptionsPopup::OnClickRebindLeanUp() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().leanUp, leanUpButton);
}
void EditorLevelOptionsPopup::OnClickRebindLeanDown() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().leanDown, leanDownButton);
}
void EditorLevelOptionsPopup::OnClickRebindRestart() {
  BindingHelper(PlayerInput::CreateWithDefaultBindings().restart, restartButton);
}

// Ends any earlier listening first, so one button at a time waits disabled for its key. The
// current frame is noted for Update to skip, so that the press that started the listening is not
// itself read as the new binding.
void EditorLevelOptionsPopup::BindingHelper(PlayerAction& action, engine::Button* button) {
  ClearRebindButtonState();
  if (button) button->SetInteractable(false);
  PlayerInput::CreateWithDefaultBindings().ListenForBinding(action);
  listeningButton_ = button;
  listenFrame_ = engine::Time::frameCount();
}

// Does nothing until BindingHelper has set a button. It then polls UpdateListening on later frames
// and, once the listening is over, stores the bindings if they changed and frees the button.
void EditorLevelOptionsPopup::Update() {
  PlayerInput* input = PlayerInput::existing();
  if (!listeningButton_ || !input || engine::Time::frameCount() == listenFrame_) return;
  // Taken before the poll, as UpdateListening may write the new binding.
  const std::string before = input->SaveToText();
  input->UpdateListening();
  if (input->isListening()) return;
  // Escape ends the listening with nothing bound: nothing to store.
  if (input->SaveToText() != before) input->SaveBindings();
  listeningButton_->SetInteractable(true);
  listeningButton_ = nullptr;
}

// Frees the rebind buttons and cancels the listening without storing anything; with
// listeningButton_ null, Update goes idle again.
void EditorLevelOptionsPopup::ClearRebindButtonState() {
  for (engine::Button* b : RebindButtons())
    if (b) b->SetInteractable(true);
  listeningButton_ = nullptr;
  if (PlayerInput* input = PlayerInput::existing()) input->StopListening();
}

void EditorLevelOptionsPopup::OnClickClearBinds() {
  // Cancelled first, so a pending rebind cannot write over the defaults.
  ClearRebindButtonState();
  engine::Preferences::DeleteKey(PlayerInput::saveKey);
  // The set stays: the dormant test drive holds it, and forgetting it would leave that dangling.
  if (PlayerInput* input = PlayerInput::existing()) input->SetDefaultBindings();
}

// With a changed name the popup stays open until WarnIfDuplicateName settles: success saves and
// closes, while failure only logs and leaves the popup up for another try. The handle covers a
// popup that goes away in the meantime.
void EditorLevelOptionsPopup::OnClickClose() {
  ClearRebindButtonState();
  if (!hasNameChanged || !draftMeta) {
    SaveAndClose();
    return;
  }
  const engine::Handle<EditorLevelOptionsPopup> self(this);
  TrackNameValidator::WarnIfDuplicateName(*this, draftMeta->name)
      .Then([self] {
        if (EditorLevelOptionsPopup* p = self.Get()) p->SaveAndClose();
      })
      .Fail([](const Tessolt::Value& reason) { engine::Log::Warning(Tessolt::ValueText(reason)); });
}

// The field is read again so that the draft and the level's meta end up with the same trimmed
// name.
void EditorLevelOptionsPopup::SaveAndClose() {
  Editor* editor = Editor::instance();
  if (draftMeta && levelNameInputField) {
    draftMeta->name = TrackNameValidator::Trim(levelNameInputField->text());
    if (levelData && levelData->meta) levelData->meta->name = draftMeta->name;
  }
  if (editor && editor->trackSilhouette) editor->trackSilhouette->MarkAsDirty();
  // Only a draft that can be published is saved. The popup does not wait for the save and ignores
  // its failure here, so it closes either way.
  if (editor && draftMeta && draftMeta->canBePublished()) editor->Save().Fail([] {});
  Close();
}

// Only logs, so the back button does not bypass the close button's name check.
void EditorLevelOptionsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

PopupTemplate LevelEditorMenuLoader::editorLevelOptionsPopupTemplate() {
  return &EditorLevelOptionsPopup::BuildTemplate;
}

EditorLevelOptionsPopup* LevelEditorMenuLoader::OpenEditorLevelOptionsPopup(bool immediate) {
  return OpenPopup<EditorLevelOptionsPopup>(editorLevelOptionsPopupTemplate(), immediate);
}

}  // namespace LevelEditor
