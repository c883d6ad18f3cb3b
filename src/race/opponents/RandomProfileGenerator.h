#pragma once
// Made-up names and pictures for ghosts that come without a name (the bot runs shipped with the
// tracks). The choices follow a per-installation seed kept in the preferences, so a device keeps
// showing the same sequence of rivals from one start of the game to the next.
//
// The names are the shipped data file "ProfileNames.json" (38 first names, 190 last names and
// one full name, in lower case), read on first use.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

class RandomProfileGenerator {
 public:
  static constexpr const char* seedKey = "random_profile_seed";
  static constexpr const char* firstNameKey = "random_profile_first_name";
  static constexpr const char* pictureKey = "random_profile_picture";
  static constexpr const char* namesFile = "ProfileNames.json";
  static constexpr int firstNameCount = 38;
  static constexpr int lastNameCount = 190;
  static constexpr int fullNameCount = 1;
  static constexpr int pictureCount = 99;

  struct Names {
    std::vector<std::string> firstNames, lastNames, fullNames;
  };
  // Parses the names file; throws std::runtime_error when a list is missing, has another size,
  // or holds a name that is empty or not lower case (a full name must be two words).
  static Names ParseNames(const std::string& jsonText);
  // The shipped names (read once; an unreadable file is logged and gives empty lists).
  static const Names& names();

  // The orders of this run of the program (made by the first construction; RaceState).
  static const std::array<int32_t, firstNameCount>& firstNameOrder();
  static const std::array<int32_t, pictureCount>& pictureOrder();

  RandomProfileGenerator();

  int32_t currentFirstName = 0;
  int32_t currentPicture = 0;

  std::string NextName();
  // Null when this draw gives no picture or the resource is not a texture.
  std::shared_ptr<engine::Texture2D> NextPicture();
  // Writes the preferences to storage now; NextName and NextPicture only set them.
  void Save();

  // Upper-cases the first character of every space-separated word (ASCII); single spaces.
  static std::string Capitalise(const std::string& name);
  // The numbers start .. start + size - 1, shuffled with the shared generator.
  static std::vector<int32_t> ShuffledList(int32_t start, int32_t size);
};
