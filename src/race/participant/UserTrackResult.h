#pragma once
// The result list of one race: a row per participant, ranked by time.
#include <optional>
#include <string>
#include <vector>

#include "net/endpoints/TeamRecords.h"
#include "userdata/sections/Equipment.h"

class UserTrackResult {
 public:
  enum class PlayerType { Player = 0, Replay = 1 };
  struct Player {
    PlayerType type = PlayerType::Player;
    float time = 0;
    std::string username;
    ZarnNet::Glimra::UserData::Equipment equipment;
    std::optional<ZarnNet::API::Keltrin::Team> team;
  };

  std::vector<Player> players;

  // Ascending time; equal times keep their row order, and a time that is not a number ranks last
  // so a broken time never wins.
  void Sort();
};
