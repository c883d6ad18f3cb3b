#pragma once
// An event's race button pictures by event name, normal and pressed.
#include <map>
#include <string>

#include "engine/ui/Graphic.h"

struct EventButtonSprites {
  engine::SpriteRef normalSprite;
  engine::SpriteRef pressedSprite;
};

class EventButtonSpriteHandler {
 public:
  std::map<std::string, EventButtonSprites> eventButtonSpritesDict;

  // None for a name not in the map.
  engine::SpriteRef GetEventButtonSprite(const std::string& eventName, bool pressedVersion) const {
    const auto it = eventButtonSpritesDict.find(eventName);
    if (it == eventButtonSpritesDict.end()) return nullptr;
    return pressedVersion ? it->second.pressedSprite : it->second.normalSprite;
  }
};
