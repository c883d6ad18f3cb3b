#pragma once
// The wallet's start equipment: what a new player (or one whose saved equipment lost its rider or
// sled) is given at start-up, granted through the wallet entries of GarageServices. Running it
// again grants nothing further.
#include <string>
#include <vector>

#include "userdata/sections/Equipment.h"

class StartEquipment {
 public:
  static constexpr const char* source = "startup_gift";
  // The start decals of the tier-1 sled, one per part type (hood, seat, bar).
  static const std::vector<std::string>& DefaultDecals();
  static const std::vector<std::string>& DefaultColors();

  struct Result {
    bool equipmentChanged = false;
    bool walletChanged = false;
  };
  // Grants and fills; saves the equipment (GarageServices::saveEquipment) and the wallet when
  // they changed.
  static Result Take(ZarnNet::Glimra::UserData::Equipment& equipment);
};
