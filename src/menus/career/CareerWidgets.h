#pragma once
// The career screens' small pictures: a challenge's icon and the table it draws from, the
// pictures of the levels' environments and a three-trophy strip. Their shipped tables come from
// the interface's atlases (data/UI/Icons for the challenge icons and trophies, data/UI/Framework
// for the environment pictures, made by glimra-icons and glimra-uiart).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "level/manager/LevelManager.h"
#include "progression/challenges/TrackChallenge.h"

// Which image each challenge kind shows; a kind without a row shows the default image.
class ChallengeIconsManager {
 public:
  using Icon = TrackChallenge::Icon;
  struct IconName {
    Icon icon = Icon::Error;
    engine::SpriteRef sprite;
  };

  std::vector<IconName> icons;
  engine::SpriteRef defaultSprite;

  // The lookup's image of the kind, else the default one.
  engine::SpriteRef GetIcon(Icon icon);
  // Once: every row with an image goes into the lookup, a later row of a kind replacing an
  // earlier one.
  void InitializeIfNeeded();
  bool isInitialized() const { return isInitialized_; }

  // The game's table: "challenge_<kind in lower case>" of the icon atlas for every kind, the
  // error icon as the default.
  static ChallengeIconsManager& Shipped();

 private:
  std::map<Icon, engine::SpriteRef> lookup_;
  bool isInitialized_ = false;
};

// A zone country's flag (a two-letter id, either case) on an image through CountryFlag: the
// shipped picture of data/Flags, else the backend's; the image keeps its height and takes the
// flag's width. Another id replaces the one shown.
void ShowCountryFlag(engine::Image& image, std::string_view countryId);

// A challenge's icon on an image.
class ChallengeIcon : public engine::Component {
 public:
  TrackChallenge::Icon challengeType = TrackChallenge::Icon::Error;
  ChallengeIconsManager* icons = nullptr;
  engine::Handle<engine::Image> image;

  void SetIcon(TrackChallenge::Icon icon);
  // The image shows the table's picture of challengeType.
  void SetStatus();
};

// The picture of each level environment.
class EnvironmentImages {
 public:
  std::vector<engine::SpriteRef> sprites;
  std::vector<LevelEnvironmentType> environments;  // parallel to sprites
  engine::SpriteRef defaultImage;

  // The sprite beside the first equal environment; the default image without one.
  engine::SpriteRef GetSpriteForEnvironment(LevelEnvironmentType environment) const;
  // Entry zone - 1 of sprites; the default image outside 1 .. their count.
  engine::SpriteRef GetSpriteForZone(int32_t zone) const;

  // The game's pictures: "environment_forest", "environment_sweden", "environment_norway" and
  // "environment_default" of the interface atlas.
  static const EnvironmentImages& Shipped();
};

// Three trophies lit by a progress of 0 to 3.
class TrackProgress : public engine::Component {
 public:
  engine::Handle<engine::Image> bronze, silver, gold;

  // 3 or more: all opaque; 2: gold transparent; 1: gold and silver; below 1: all three.
  void Init(int32_t progress);
};

namespace career {
// The trophy sprite of a placement: gold 0, silver 1, bronze 2, the empty one otherwise.
engine::SpriteRef TrophySprite(int32_t placement);
}  // namespace career
