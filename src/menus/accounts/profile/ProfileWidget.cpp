#include "menus/accounts/profile/ProfileWidget.h"

#include <map>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/DotNetFormat.h"
#include "menus/accounts/profile/ChangeUsernamePopup.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "menus/popups/ProfilePopup.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamRecords.h"
#include "progression/career/CareerManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;
namespace L = PopupLayout;

// The term with its parameters "0", "1", ... filled in.
std::string Term(const std::string& key, const std::vector<std::string>& values = {}) {
  std::string text = LocalizationManager::GetTranslation(key);
  std::map<std::string, std::string> params;
  for (size_t i = 0; i < values.size(); ++i) params[std::to_string(i)] = values[i];
  LocalizationManager::ApplyLocalizationParams(text, params, false);
  return text;
}

std::string CountryLine(const std::string& nation, const std::string& region) {
  return "<size=110%>" + nation + "</size>\n" + region;
}

// A shown text without its rich-text tags, on one line.
std::string Plain(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag) out += c == '\n' ? ' ' : c;
    if (c == '>') inTag = false;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

bool ProfileWidget::isPlayerProfile() const {
  const auto& credential = ZarnNet::Net().credential;
  if (!credential) return userId_.empty();
  return userId_ == credential->userId;
}

ProfileWidget* ProfileWidget::Build(engine::Transform& parent) {
  auto* widget = parent.gameObject().AddComponent<ProfileWidget>();
  engine::RectTransform* loading = widgets::Box(parent, {.name = "LoadingPage", .size = {900, 80}});
  widget->loadingPage = &loading->gameObject();
  widget->loadingText =
      widgets::Label(*loading, {.fontSize = 40, .text = LocalizationManager::GetTranslation("General/Loading")});
  engine::RectTransform* content = widgets::Box(parent, {.name = "Content", .size = {1040, 520}});
  widget->content = &content->gameObject();
  auto label = [&](const char* name, engine::Vector2 at, engine::Vector2 size, float font, bool bold = false) {
    engine::Text* t =
        widgets::Label(*widgets::Box(*content, {.name = name, .anchor = {0, 1}, .position = at, .size = size}),
                       {.fontSize = font, .bold = bold});
    t->alignment = engine::TextAnchor::MiddleLeft;
    return t;
  };
  widget->nameLabel = label("NameLabel", {260, -40}, {460, 70}, 46, true);
  widget->countryText = label("CountryText", {260, -115}, {360, 80}, 28);
  engine::RectTransform* flag =
      widgets::Box(*content, {.name = "Flag", .anchor = {0, 1}, .position = {60, -115}, .size = {60, 40}});
  widget->flagRoot = &flag->gameObject();
  ProfileWidget* w = widget;
  widget->changeCountryButton = L::Button(
      *content, {.name = "ChangeCountryButton", .anchor = {0, 1}, .position = {460, -115}, .size = {80, 60}}, "...");
  widget->changeCountryButton->onClick.AddListener([w] { w->OnClickChangeCountry(); });
  widget->nameButton =
      L::Button(*content, {.name = "NameButton", .anchor = {0, 1}, .position = {740, -40}, .size = {80, 60}}, "...");
  widget->nameButton->onClick.AddListener([w] { w->OnClickChangeName(); });
  widget->changeAvatarButton = L::Button(
      *content, {.name = "ChangeAvatarButton", .anchor = {0, 1}, .position = {110, -40}, .size = {140, 90}}, "");
  widget->zoneLabel = label("ZoneLabel", {260, -190}, {220, 50}, 30);
  widget->trackLabel = label("TrackLabel", {500, -190}, {220, 50}, 30);
  widget->xpLabel = label("XpLabel", {260, -245}, {460, 50}, 28);
  engine::RectTransform* bar =
      widgets::Box(*content, {.name = "XpSlider", .anchor = {0, 1}, .position = {260, -290}, .size = {460, 24}});
  widgets::Panel(*bar, {.color = {0.15f, 0.18f, 0.25f, 1}, .plain = true});
  widget->xpSlider = bar->gameObject().AddComponent<engine::Slider>();
  widget->xpSlider->SetInteractable(false);
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", bar));
  fill->Stretch();
  widgets::Panel(*fill, {.color = {1.0f, 0.82f, 0.18f, 1}, .plain = true});
  widget->xpSlider->fillRect = fill;
  widget->xpSlider->SetValueWithoutNotify(0);
  // The statistics page: the shown rows in order down the right half.
  float y = -20;
  for (int i = 0; i < ProfileRules::kStatRows; ++i) {
    engine::RectTransform* row = widgets::Box(
        *content,
        {.name = "PlayerStats" + std::to_string(i), .anchor = {1, 1}, .position = {-250, y}, .size = {480, 19}});
    engine::Text* text = widgets::Label(*row, {.fontSize = 17});
    text->alignment = engine::TextAnchor::MiddleLeft;
    widget->statRows.push_back(text);
    if (ProfileRules::IsHiddenStatRow(i))
      row->gameObject().SetActive(false);
    else
      y -= 19;
  }
  content->gameObject().SetActive(false);
  return widget;
}

void ProfileWidget::InitPlayer(const std::string& userId, const std::string& name, const UD::Profile* profile,
                               const UD::Stats& stats, const UD::Career& career, const UD::Equipment&,
                               const UD::PlayerProgression* progression, const UD::Achievements& achievements,
                               const std::shared_ptr<ZarnNet::API::Keltrin::Team>& team) {
  userId_ = userId;
  filled_ = true;
  if (loadingPage) loadingPage->SetActive(false);
  if (content) content->SetActive(true);
  OnUpdateCountry();
  if (profile && profile->nation) {
    if (countryText)
      countryText->SetText(CountryLine(profile->nation->name, profile->region ? profile->region->name : ""));
    if (flagRoot) flagRoot->SetActive(true);
    frameId_ = profile->profileFrameId;
  }
  if (nameLabel) nameLabel->SetText(team && !team->teamName.empty() ? name + " [" + team->teamName + "]" : name);
  if (progression) {
    const int zone = career.currentZone();
    if (zoneLabel) zoneLabel->SetText(std::to_string(zone));
    if (trackLabel) trackLabel->SetText(std::to_string(career.GetZoneProgress(zone).completedTracks() + 1));
    const auto line =
        ProfileRules::LevelLine(progression->level, progression->currentXp, progression->xpForNextLevel());
    if (xpLabel) {
      xpLabel->gameObject().SetActive(true);
      xpLabel->SetText(Term(line.term, line.params));
    }
    if (xpSlider) xpSlider->SetValueWithoutNotify(line.slider);
  }
  const bool own = isPlayerProfile();
  if (achievementsButton) achievementsButton->SetActive(own);
  FillStatistics(stats, achievements);
  if (!own || userId.empty()) {
    if (flagRoot) flagRoot->SetActive(false);
    if (changeCountryButton) changeCountryButton->gameObject().SetActive(false);
    if (changeAvatarButton) changeAvatarButton->gameObject().SetActive(false);
  }
  // A name belongs to an account: signed out there is none to change.
  if (nameButton) nameButton->gameObject().SetActive(own && !userId.empty());
}

void ProfileWidget::OnClickChangeName() {
  if (ChangeUsernamePopup* popup = Popup<ChangeUsernamePopup>::Open()) popup->Init(nameLabel);
}

void ProfileWidget::FillStatistics(const UD::Stats& stats, const UD::Achievements& achievements) {
  ProfileRules::StatSources sources;
  sources.achievementBackflips = achievements.backflips;
  sources.achievementFrontflips = achievements.frontflips;
  const auto& credential = ZarnNet::Net().credential;
  sources.ownWallet = userId_.empty() || (credential && credential->userId == userId_);
  if (sources.ownWallet) {
    const Wallet& wallet = PlayerData().wallet();
    sources.totalHard = wallet.GetTotalHard();
    sources.totalSoft = wallet.GetTotalSoft();
  }
  const UD::Career& career = PlayerData().career.data;
  for (int zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    sources.zoneCompletions.push_back(career.GetZoneProgress(zone).GetNormalizedZoneCompletion());
  statValues_ = ProfileRules::StatValues(stats, sources);
  for (size_t i = 0; i < statRows.size() && i < statValues_.size(); ++i) {
    std::vector<std::string> shown;
    for (const std::string& v : statValues_[i]) shown.push_back(ProfileRules::Highlighted(v));
    if (statRows[i]) statRows[i]->SetText(Term("Popup/ProfileWidget/PlayerStats" + std::to_string(i), shown));
  }
}

void ProfileWidget::SetLoadingText(const std::string& text) {
  loadingTexts_.push_back(text);
  if (loadingPage) loadingPage->SetActive(true);
  if (loadingText) loadingText->SetText(text);
  if (content) content->SetActive(false);
}

void ProfileWidget::OnUpdateCountry() {
  const UD::Profile& own = PlayerData().profile.data;
  if (userId_.empty() || !own.nation) {
    if (countryText) countryText->SetText("");
    if (flagRoot) flagRoot->SetActive(false);
    return;
  }
  if (flagRoot) flagRoot->SetActive(true);
  std::string text = "<size=110%>" + own.nation->name + "</size>";
  if (own.region) text += "\n" + own.region->name;
  if (countryText) countryText->SetText(text);
}

void ProfileWidget::OnClickChangeCountry() {
  engine::Handle<engine::Component> alive(this);
  if (SelectNationPopup* popup = SelectNationPopup::Open())
    popup->onContinue = [this, alive] {
      if (alive) OnUpdateCountry();
    };
}

std::vector<std::string> ProfileWidget::StatusLines() {
  ProfilePopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<ProfilePopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup || !popup->profileWidget) return {};
  const ProfileWidget& w = *popup->profileWidget;
  auto text = [](const engine::Text* t, const char* none) {
    const std::string plain = t ? Plain(t->text()) : std::string();
    return plain.empty() ? std::string(none) : plain;
  };
  const bool achievements = popup->achievementsPanel && popup->achievementsPanel->gameObject().activeSelf();
  std::vector<std::string> lines = {
      "profile " + text(w.nameLabel, "-") + " country " + text(w.countryText, "none") + " zone " +
      text(w.zoneLabel, "-") + " track " + text(w.trackLabel, "-") + " xp " + text(w.xpLabel, "-") + " slider " +
      ZarnothUtils::DotNetFormat::Invariant(w.xpSlider ? w.xpSlider->value() : 0.0f) + " page " +
      (achievements ? "achievements" : "summary") + " frame " + (w.frameId_.empty() ? "none" : w.frameId_)};
  for (size_t i = 0; i < w.statValues_.size(); ++i) {
    if (ProfileRules::IsHiddenStatRow(static_cast<int>(i))) continue;
    std::string line = "stat " + std::to_string(i);
    for (const std::string& v : w.statValues_[i]) line += " " + Plain(v);
    lines.push_back(line);
  }
  return lines;
}
