#pragma once
// A sled catalogue record. GetBike asks the garage (through RaceServices) for a new random sled
// of the record's tier; without that service it gives nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct BikeId {
  int32_t tier = 0;
  int32_t number = 0;
  std::string ToString() const { return std::to_string(tier) + " " + std::to_string(number); }
  friend bool operator==(const BikeId& a, const BikeId& b) { return a.tier == b.tier && a.number == b.number; }
};

struct BikeMeta {
  struct Shop {
    std::string title;
    int32_t priceSoft = 0;
    int32_t priceHard = 0;
    int32_t levelStart = 0;
  };
  // One level of detail: the names of the sled's meshes.
  struct Lod {
    std::string skinnedMesh, exhaustMesh, frontWheelMesh, rearWheelMesh;
  };
  Shop bikeShop;
  BikeId id;
  double speed = 0.0;
  bool visibleInShop = false;
  std::vector<Lod> ingame;

  // The equipment record (JSON) of a new random sled of tier id.tier with common engine and
  // track; empty when no garage is wired.
  std::optional<nlohmann::ordered_json> GetBike() const;
};
