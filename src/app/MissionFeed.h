#pragma once
// One mission manager call from a text line "CALL key=value ...": the entry point's fields,
// mode=NAME (Career when absent), trackId=ID, and the participant's ragdolling=0|1,
// timeSinceRespawn=S and bikeAngle=R. The missions tool's feed and the developer menu's
// "T feed" read lines this way.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/GameObject.h"
#include "progression/missions/GameModeType.h"
#include "progression/missions/MissionPlayer.h"
#include "userdata/RaceEvent.h"

class Level;

namespace glimra::app {

class MissionFeed {
 public:
  MissionFeed();
  ~MissionFeed();
  MissionFeed(const MissionFeed&) = delete;
  MissionFeed& operator=(const MissionFeed&) = delete;
  // Runs the line; the problem when it is not a known call with readable fields. Blank lines and
  // "#" comments do nothing.
  std::optional<std::string> Run(const std::string& line);

 private:
  struct FeedLine;
  class FedPlayer : public NoMissionPlayer {
   public:
    bool ragdolling = false;
    float sinceRespawn = 1000;
    float angle = 0;
    bool isRagdolling() const override { return ragdolling; }
    float timeSinceRespawn() const override { return sinceRespawn; }
    float bikeAngle() const override { return angle; }
  };
  using Call = std::function<void(const FeedLine&, GameModeType, const std::string&)>;
  engine::Handle<engine::GameObject> levelObject_;
  Level* level_ = nullptr;
  FedPlayer player_;
  RaceEvent event_;
  std::map<std::string, Call> calls_;
};

}  // namespace glimra::app
