/*
 * Looks sprites up by name in the interface's atlases and puts them on images handed in by handle
 * or reference. The two Shipped tables are function-local statics, built on first use and then
 * shared, so they keep whichever sprites were found at that moment. A key that finds nothing ends
 * in a default picture.
 */
#include "menus/career/CareerWidgets.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/GameObject.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "progression/challenges/TrackChallengeIcons.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/nations/CountryFlag.h"

namespace {

engine::SpriteRef IconSprite(const std::string& name) {
  const auto& atlas = widgets::Icons();
  // Without an atlas the result is null, which the challenge table treats as a missing image.
  return atlas ? atlas->GetSprite(name) : nullptr;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, so each char goes through unsigned char first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

engine::SpriteRef ChallengeIconsManager::GetIcon(Icon icon) {
  InitializeIfNeeded();
  auto it = lookup_.find(icon);
  return it != lookup_.end() ? it->second : defaultSprite;
}

void ChallengeIconsManager::InitializeIfNeeded() {
  if (isInitialized_) return;
  // Rows added to icons after this point are not picked up, while GetIcon reads defaultSprite
  // afresh.
  isInitialized_ = true;
  for (const IconName& row : icons)
    if (row.sprite) lookup_[row.icon] = row.sprite;
}

ChallengeIconsManager& ChallengeIconsManager::Shipped() {
  static ChallengeIconsManager table = [] {
    ChallengeIconsManager t;
    // The cast relies on the kinds having the consecutive values 0 to iconCount - 1.
    for (int32_t i = 0; i < TrackChallenge::iconCount; ++i) {
      const auto icon = static_cast<Icon>(i);
      t.icons.push_back({icon, IconSprite("challenge_" + Lower(TrackChallengeIcons::Name(icon)))});
    }
    t.defaultSprite = IconSprite("challenge_error");
    t.InitializeIfNeeded();
    return t;
  }();
  return table;
}

void ChallengeIcon::SetIcon(TrackChallenge::Icon icon) {
  challengeType = icon;
  SetStatus();
}

void ChallengeIcon::SetStatus() {
  if (image && icons) image->sprite = icons->GetIcon(challengeType);
}

engine::SpriteRef EnvironmentImages::GetSpriteForEnvironment(LevelEnvironmentType environment) const {
  auto it = std::find(environments.begin(), environments.end(), environment);
  const auto at = static_cast<size_t>(it - environments.begin());
  // The index check covers a sprites list shorter than environments.
  return it != environments.end() && at < sprites.size() ? sprites[at] : defaultImage;
}

engine::SpriteRef EnvironmentImages::GetSpriteForZone(int32_t zone) const {
  // With three sprites, zone 3 reads index 2 and zone 4 gets the default. Testing zone < 1 first
  // keeps a negative number from being cast to a huge size.
  if (zone < 1 || static_cast<size_t>(zone) > sprites.size()) return defaultImage;
  return sprites[static_cast<size_t>(zone - 1)];
}

const EnvironmentImages& EnvironmentImages::Shipped() {
  static const EnvironmentImages images = [] {
    EnvironmentImages e;
    // The order also decides the zone pictures, since GetSpriteForZone goes by position: zone 1 is
    // the forest, 2 Sweden, 3 Norway.
    for (auto [type, name] : {std::pair{LevelEnvironmentType::Forest, "environment_forest"},
                              std::pair{LevelEnvironmentType::Sweden, "environment_sweden"},
                              std::pair{LevelEnvironmentType::Norway, "environment_norway"}}) {
      e.environments.push_back(type);
      e.sprites.push_back(widgets::FrameworkSprite(name));
    }
    e.defaultImage = widgets::FrameworkSprite("environment_default");
    return e;
  }();
  return images;
}

void TrackProgress::Init(int32_t progress) {
  auto opaque = [](const engine::Handle<engine::Image>& image, bool on) {
    if (image) image->color.a = on ? 1.0f : 0.0f;
  };
  opaque(bronze, progress >= 1);
  opaque(silver, progress >= 2);
  opaque(gold, progress >= 3);
}

namespace career {

engine::SpriteRef TrophySprite(int32_t placement) {
  switch (placement) {
    case 0:
      return IconSprite("trophy_gold");
    case 1:
      return IconSprite("trophy_silver");
    case 2:
      return IconSprite("trophy_bronze");
    default:
      return IconSprite("trophy_empty");
  }
}

}  // namespace career

void ShowCountryFlag(engine::Image& image, std::string_view countryId) {
  auto* flag = image.gameObject().GetComponent<ZarnNet::CountryFlag>();
  // The component is added and wired once; later calls reuse it and only hand it a new nation.
  if (!flag) {
    flag = image.gameObject().AddComponent<ZarnNet::CountryFlag>();
    flag->image = engine::Handle<engine::Image>(&image);
    flag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
  }
  auto nation = std::make_shared<UserNation>();
  nation->id = std::string(countryId);
  flag->SetNation(std::move(nation));
}
