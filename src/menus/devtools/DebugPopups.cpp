/*
 * Assembles two developer popups in code: one shows the store's segmentation facts and lets them
 * be typed in as fake ones, the other downloads a pack of debug tracks. Both keep their data in
 * the shared state behind DebugPopups(), so it does not belong to an open popup. Open registers a
 * popup's template on first use and then opens it. In the segmentation popup, Update moves data
 * one way per frame: live facts into the form, or the form into the fake facts when those are
 * switched on.
 */
#include "menus/devtools/DebugPopups.h"

#include <any>
#include <cstdio>
#include <functional>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/scene/SceneBehaviourExt.h"
#include "garage/BikePartTypes.h"
#include "level/manager/LevelManager.h"
#include "menus/MenuObjects.h"
#include "net/Records.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/FormWidgets.h"

namespace {

// These names serve both to build the template and to look up its path in Open, so the two uses
// must stay the same.
constexpr const char* kSegmentationName = "DebugStoreSegmentationDataPopup";
constexpr const char* kTracksName = "DebugTracksPopup";
using Facts = StoreCatalogue::SegmentationData;

const char* RarityName(BikePartRarity rarity) {
  switch (rarity) {
    case BikePartRarity::Rare:
      return "Rare";
    case BikePartRarity::Epic:
      return "Epic";
    case BikePartRarity::Legendary:
      return "Legendary";
    // Covers Common as well as any value outside the enum, so the function always returns a name.
    default:
      return "Common";
  }
}

// A promise can be rejected with a value of any type. The pointer form of any_cast yields null on
// a mismatch instead of throwing, so the types are tried in turn: a failed request, plain text,
// then a general rendering.
std::string FailureMessage(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

engine::InputField* NumberField(engine::RectTransform& panel, const char* name, const char* caption, int row,
                                int column) {
  // Turns a grid cell into a position: column 1, row 2 gives x = 0 and y = 300 - 124 = 176. The
  // caption is placed 110 to the left of that point and the input box 150 to the right.
  const engine::Vector2 at{-560.0f + 560.0f * static_cast<float>(column), 300.0f - 62.0f * static_cast<float>(row)};
  widgets::Label(
      *widgets::Box(panel, {.name = std::string(name) + "Caption", .position = {at.x - 110, at.y}, .size = {300, 54}}),
      {.fontSize = 22, .alignment = engine::TextAnchor::MiddleLeft, .text = caption});
  engine::RectTransform* box = widgets::Box(panel, {.name = name, .position = {at.x + 150, at.y}, .size = {200, 54}});
  // The box has to accept raycasts, as it is what a tap on the field hits.
  widgets::Panel(*box, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  auto* field = box->gameObject().AddComponent<ZarnTextInputField>();
  field->textComponent = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{10, 4, 10, 4}}),
                                        {.fontSize = 24, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  return field;
}

engine::Toggle* FactToggle(engine::RectTransform& panel, const char* name, const char* caption, int index) {
  // Five toggles, 310 apart, are centred on the panel: index 0 lies at -620, index 2 at 0 and
  // index 4 at 620.
  const float x = -620.0f + 310.0f * static_cast<float>(index);
  widgets::Label(
      *widgets::Box(panel, {.name = std::string(name) + "Caption", .position = {x, -110}, .size = {280, 40}}),
      {.fontSize = 22, .text = caption});
  return WidgetTemplates::BuildMenuToggle(
             *widgets::Box(panel, {.name = std::string(name) + "Box", .position = {x, -160}, .size = {120, 56}}), name,
             false, {120, 56}, nullptr)
      .toggle;
}

}  // namespace

// Creates the state on first use and keeps it in Menus(), so the fake facts, the pack id and the
// downloaded tracks are still there when a popup is closed and opened again.
DebugPopupsState& DebugPopups() {
  auto& slot = Menus().debugPopups;
  if (!slot) slot = std::make_shared<DebugPopupsState>();
  return *slot;
}

// ---- segmentation

void DebugStoreSegmentationDataPopup::RegisterTemplate() {
  // Hands over a builder for the popup. The fields it fills in on the component are the ones that
  // Fill and CopyIntoFakeData read later.
  UIResources::RegisterPopup<DebugStoreSegmentationDataPopup>([] {
    auto parts = PopupLayout::Unanimated<DebugStoreSegmentationDataPopup>(kSegmentationName, {1800, 1000});
    DebugStoreSegmentationDataPopup* p = parts.popup;
    engine::RectTransform& panel = *parts.panel;
    PopupLayout::Title(panel, -40, {1700, 60}, {.fontSize = 38, .bold = true, .text = "Store segmentation"});
    p->levelInput = NumberField(panel, "LevelInput", "Level", 0, 0);
    p->versusTrophiesInput = NumberField(panel, "VersusTrophiesInput", "Duel trophies", 1, 0);
    p->highestZoneInput = NumberField(panel, "HighestZoneInput", "Highest zone", 2, 0);
    p->tracksCompletedInput = NumberField(panel, "TracksCompletedInput", "Tracks done", 3, 0);
    p->versusRankInput = NumberField(panel, "VersusRankInput", "Duel rank", 0, 1);
    p->bestOwnedBikeTier = NumberField(panel, "BestOwnedBikeTier", "Best sled tier", 1, 1);
    p->bestOwnedPartRarityForBestBike = NumberField(panel, "BestOwnedPartRarity", "Best rarity", 2, 1);
    p->versusWinningStreakInput = NumberField(panel, "VersusWinningStreakInput", "Win streak", 3, 1);
    p->versusLosingStreakInput = NumberField(panel, "VersusLosingStreakInput", "Loss streak", 0, 2);
    p->daysSinceLastLoginInput = NumberField(panel, "DaysSinceLastLoginInput", "Days away", 1, 2);
    p->loginStreakInput = NumberField(panel, "LoginStreakInput", "Login streak", 2, 2);
    p->isSpenderToggle = FactToggle(panel, "IsSpenderToggle", "Spender", 0);
    p->isIdleToggle = FactToggle(panel, "IsIdleToggle", "Idle", 1);
    p->isActiveToggle = FactToggle(panel, "IsActiveToggle", "Active", 2);
    p->isInactiveToggle = FactToggle(panel, "IsInactiveToggle", "Inactive", 3);
    p->isStuckToggle = FactToggle(panel, "IsStuckToggle", "Stuck", 4);
    p->usingFakeDataLabel = widgets::Label(
        *widgets::Box(panel, {.name = "UsingFakeDataLabel", .position = {-450, -250}, .size = {600, 50}}),
        {.fontSize = 26});
    engine::Button* fake = PopupLayout::Button(
        panel, {.name = "UseFakeDataButton", .position = {-450, -330}, .size = {420, 80}}, "Use fake data");
    // The button's listener goes through a handle, so a click after the popup is gone finds
    // nothing to call.
    const engine::Handle<DebugStoreSegmentationDataPopup> self(p);
    fake->onClick.AddListener([self] {
      if (auto* popup = self.Get()) popup->OnClickUseFakeData();
    });
    p->segmentationDataText = widgets::Label(
        *widgets::Box(panel, {.name = "SegmentationDataText", .position = {420, -310}, .size = {900, 330}}),
        {.fontSize = 18, .alignment = engine::TextAnchor::UpperLeft});
    return parts.root;
  });
}

DebugStoreSegmentationDataPopup* DebugStoreSegmentationDataPopup::Open() {
  // The check keeps a template from being registered a second time on later openings.
  if (!UIResources::Has(UIResources::PopupPath(kSegmentationName))) RegisterTemplate();
  return Popup<DebugStoreSegmentationDataPopup>::Open();
}

// Only flips the flag; the next Update acts on it. Since the form showed the live facts until
// then, the fake ones begin as a copy of them.
void DebugStoreSegmentationDataPopup::OnClickUseFakeData() { DebugPopups().useFakeData = !DebugPopups().useFakeData; }

Facts DebugStoreSegmentationDataPopup::GetFakeSegmentationData() {
  // A reference into the shared state, so the two times are refreshed there as well, while the
  // caller receives a copy. The other facts are those last copied from the form.
  Facts& fake = DebugPopups().fakeSegmentationData;
  fake.serverTime = StoreCatalogue::serverTime();
  fake.serverTimeLocal = StoreCatalogue::serverTimeLocal();
  return fake;
}

// The rarity appears either as a name for reading or as its number. The number is the form that
// CopyIntoFakeData can read back; a name such as "Epic" does not parse.
void DebugStoreSegmentationDataPopup::Fill(const Facts& facts, bool rarityAsName) {
  auto set = [](engine::InputField* field, const std::string& text) {
    // Writes only on a difference and without notifying, because Update calls this every frame in
    // live mode and the input fields should not see that as typing.
    if (field && field->text() != text) field->SetTextWithoutNotify(text);
  };
  set(levelInput, std::to_string(facts.level));
  set(versusTrophiesInput, std::to_string(facts.versusTrophies));
  set(highestZoneInput, std::to_string(facts.highestUnlockedZone));
  set(tracksCompletedInput, std::to_string(facts.tracksCompletedInHighestZone));
  set(versusRankInput, std::to_string(facts.versusRank));
  set(bestOwnedBikeTier, std::to_string(facts.bestOwnedBikeTier));
  set(bestOwnedPartRarityForBestBike, rarityAsName
                                          ? RarityName(facts.bestOwnedPartRarityForBestBike)
                                          : std::to_string(static_cast<int>(facts.bestOwnedPartRarityForBestBike)));
  set(versusWinningStreakInput, std::to_string(facts.versusWinningStreak));
  set(versusLosingStreakInput, std::to_string(facts.versusLosingStreak));
  set(daysSinceLastLoginInput, std::to_string(facts.daysSinceLastLogin));
  set(loginStreakInput, std::to_string(facts.loginStreak));
  const std::pair<engine::Toggle*, bool> toggles[] = {{isSpenderToggle, facts.isSpender},
                                                      {isIdleToggle, facts.isIdle},
                                                      {isActiveToggle, facts.isActive},
                                                      {isInactiveToggle, facts.isInactive},
                                                      {isStuckToggle, facts.isStuck}};
  // Set without notifying as well, so showing the facts does not count as a click on a toggle.
  for (auto [toggle, on] : toggles)
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

bool DebugStoreSegmentationDataPopup::CopyIntoFakeData() {
  Facts& fake = DebugPopups().fakeSegmentationData;
  // Accepts a field only if it holds a whole number and nothing after it. The extra %c catches a
  // tail: "12" converts one item and passes, "12a" converts two and fails, and an empty field
  // converts none. The target is left untouched on failure.
  auto whole = [](const engine::InputField* field, int32_t& into) {
    int value = 0;
    char tail = 0;
    if (!field || std::sscanf(field->text().c_str(), "%d%c", &value, &tail) != 1) return false;
    into = value;
    return true;
  };
  // The rarity is parsed into a plain integer first, as it has to be range-checked before it
  // becomes an enum value. Starting from the stored rarity means that a stop before this field
  // changes nothing.
  int32_t rarity = static_cast<int32_t>(fake.bestOwnedPartRarityForBestBike);
  // The chain stops at the first field that does not parse. If the rank is being edited and is
  // empty, level, trophies, zone and tracks are already stored, while the later numbers and all
  // toggles keep their old values.
  const bool all = whole(levelInput, fake.level) && whole(versusTrophiesInput, fake.versusTrophies) &&
                   whole(highestZoneInput, fake.highestUnlockedZone) &&
                   whole(tracksCompletedInput, fake.tracksCompletedInHighestZone) &&
                   whole(versusRankInput, fake.versusRank) && whole(bestOwnedBikeTier, fake.bestOwnedBikeTier) &&
                   whole(bestOwnedPartRarityForBestBike, rarity) &&
                   whole(versusWinningStreakInput, fake.versusWinningStreak) &&
                   whole(versusLosingStreakInput, fake.versusLosingStreak) &&
                   whole(daysSinceLastLoginInput, fake.daysSinceLastLogin) && whole(loginStreakInput, fake.loginStreak);
  // A number outside the enum's range is dropped and the old rarity stays, but the copy still
  // counts as successful.
  if (rarity >= 0 && rarity <= static_cast<int32_t>(BikePartRarity::Legendary))
    fake.bestOwnedPartRarityForBestBike = static_cast<BikePartRarity>(rarity);
  if (!all) return false;
  // A missing toggle counts as off.
  fake.isSpender = isSpenderToggle && isSpenderToggle->isOn();
  fake.isIdle = isIdleToggle && isIdleToggle->isOn();
  fake.isActive = isActiveToggle && isActiveToggle->isOn();
  fake.isInactive = isInactiveToggle && isInactiveToggle->isOn();
  fake.isStuck = isStuckToggle && isStuckToggle->isOn();
  return true;
}

void DebugStoreSegmentationDataPopup::BeforeEnter() {
  // The base class prepares the popup first; then the form is filled at once, so it does not
  // appear empty before the first Update.
  Popup<DebugStoreSegmentationDataPopup>::BeforeEnter();
  Fill(StoreCatalogue::GetSegmentationMetricsData(), true);
}

void DebugStoreSegmentationDataPopup::Update() {
  const Facts live = StoreCatalogue::GetSegmentationMetricsData();
  DebugPopupsState& state = DebugPopups();
  // The summary text is refreshed in both modes, from the facts the store reports and not from the
  // form.
  if (segmentationDataText) segmentationDataText->SetText(live.ToString());
  if (usingFakeDataLabel)
    usingFakeDataLabel->SetText(fmt::format("Using fake data: {0}", state.useFakeData ? "true" : "false"));
  if (!state.useFakeData) {
    // In live mode the form is only a display: anything typed into it is overwritten on the next
    // frame.
    Fill(live, false);
    return;
  }
  // A field being typed into may hold no number yet: that frame's copy stops there.
  if (CopyIntoFakeData()) {
    // A good copy re-arms the message, so each run of failing frames logs one error instead of one
    // per frame.
    state.fakeCopyFailureLogged = false;
  } else if (!state.fakeCopyFailureLogged) {
    state.fakeCopyFailureLogged = true;
    engine::Log::Error("Fake segmentation data: an input is not a whole number");
  }
}

// Logs and does nothing else, so the back button does not close this popup.
void DebugStoreSegmentationDataPopup::OnClickBackButton() {
  engine::Log::Warning("No behaviour associated with back button");
}

// ---- debug tracks

void DebugTracksPopup::RegisterTemplate() {
  UIResources::RegisterPopup<DebugTracksPopup>([] {
    auto parts = PopupLayout::Unanimated<DebugTracksPopup>(kTracksName, {1400, 800});
    PopupLayout::Title(*parts.panel, -50, {1300, 70}, {.fontSize = 40, .bold = true, .text = "Debug tracks"});
    // An empty box kept on the popup as the place for the tracks; nothing is put into it here.
    parts.popup->trackGrid =
        widgets::Box(*parts.panel, {.name = "TrackGrid", .position = {0, -40}, .size = {1300, 600}});
    return parts.root;
  });
}

DebugTracksPopup* DebugTracksPopup::Open() {
  if (!UIResources::Has(UIResources::PopupPath(kTracksName))) RegisterTemplate();
  return Popup<DebugTracksPopup>::Open();
}

// Fetches the track ids of the pack named in the shared state. The returned promise gives the ids,
// or is rejected with a readable text whether the request failed or the answer held no tracks.
Tessolt::Promise<std::vector<std::string>> DebugTracksPopup::DownloadDebugLevelPack(
    const engine::Handle<engine::Component>& host) {
  Tessolt::Deferred<std::vector<std::string>> result;
  // The deferred is captured by value here and in the callbacks, since they may run after this
  // function has returned and its locals are gone.
  Tessolt::PromiseFactory::StartNew(host, [host, result]() mutable {
    // The pack id is read once and copied, so the request and the message about it name the same
    // pack even if the shared id changes meanwhile. With no id set, empty text is sent.
    const std::string pack = DebugPopups().packId.value_or("");
    ZarnNet::API::Keltrin::GetLevelPack::SendRequest(host, [pack](ZarnNet::API::GetLevelPackRequest& r) {
      r.packId = pack;
    }).Fail([result](const Tessolt::Value& reason) mutable {
        result.Reject(FailureMessage(reason));
      }).Done([result, pack](const std::shared_ptr<ZarnNet::API::GetLevelPackResponse>& response) mutable {
      // An answer without tracks is treated as a failure although the request went through, so
      // whoever waits for the ids never receives an empty list.
      if (!response || response->levelIds.empty()) {
        const std::string text = "Response did not contain any levelIds for packId " + pack;
        engine::Log::Warning(text);
        result.Reject(text);
        return;
      }
      // Stored only on success, so a failed download leaves the ids of the previous pack in place.
      DebugPopups().debugTrackIds = response->levelIds;
      result.Resolve(response->levelIds);
    });
  });
  return result.Promise();
}

// Runs two steps in a row: the ids of the pack, then the metadata of those tracks. The pack id
// must be set beforehand, as the two methods below do.
void DebugTracksPopup::Init() {
  const engine::Handle<engine::Component> self(this);
  DownloadDebugLevelPack(self)
      .Then([self](const std::vector<std::string>& ids) {
        // If the popup has gone by the time the ids arrive, the metadata is not requested; the ids
        // themselves have already been stored.
        if (!self) return;
        LevelManager::LoadLevelMetas(self, ids).Then([](const LevelManager::MetaMap& metas) {
          auto& stored = DebugPopups().levelMetas;
          // Merges by id: a track loaded again replaces its entry, and those of packs loaded
          // earlier remain.
          for (const auto& [id, meta] : metas) stored[id] = meta;
          // Nothing is listed in the grid: the tracks' cells are not part of this build.
        });
      })
      .Fail([](const Tessolt::Value& reason) {
        // The reason is already text here, because the download turns its failures into messages
        // before rejecting.
        engine::Log::Error("Could not download the debug level pack: " + FailureMessage(reason));
      });
}

void DebugTracksPopup::InitDangerZone() {
  // Has to come before Init, since the download takes the pack from the shared state and not from
  // an argument.
  DebugPopups().packId = "danger-zone";
  Init();
}

void DebugTracksPopup::InitBearsDen() {
  DebugPopups().packId = "bears-den";
  Init();
}

void DebugTracksPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }
