/*
 * Deals out names and pictures from shuffled orders that can be rebuilt from a stored seed. The
 * orders and the parsed names live in one object held by Race(), so generators share them, while
 * each generator carries its own two positions, loaded from the preferences when it is
 * constructed. NextName and NextPicture look up the current position in an order, advance it and
 * put it back into the preferences. Save must follow if the new positions are to be written to
 * storage at that moment.
 */
#include "race/opponents/RandomProfileGenerator.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Resources.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "race/RaceObjects.h"

using engine::Preferences;
using ZarnothUtils::SharedRandom;

// This run's shuffled orders and the names read.
struct RandomProfiles {
  struct Orders {
    std::array<int32_t, RandomProfileGenerator::firstNameCount> firstNames{};
    std::array<int32_t, RandomProfileGenerator::pictureCount> pictures{};
  };
  std::optional<Orders> orders;
  std::optional<RandomProfileGenerator::Names> names;
};

namespace {

using Orders = RandomProfiles::Orders;

// Creates the shared state on first use. The references returned by names() and the two order
// getters point into this object, so they last no longer than it does.
RandomProfiles& Profiles() {
  auto& profiles = Race().profiles;
  if (!profiles) profiles = std::make_shared<RandomProfiles>();
  return *profiles;
}

std::optional<Orders>& OrdersSlot() { return Profiles().orders; }

std::optional<RandomProfileGenerator::Names>& NamesSlot() { return Profiles().names; }

const Orders& MakeOrders() {
  auto& slot = OrdersSlot();
  if (slot) return *slot;
  int32_t seed = Preferences::GetInt(RandomProfileGenerator::seedKey, 0);
  // Zero stands for a seed not yet chosen, which is why the draw starts at 1. A stored seed gives
  // the same orders on the next start.
  if (seed == 0) {
    seed = SharedRandom::Range(1, 9999999);
    Preferences::SetInt(RandomProfileGenerator::seedKey, seed);
  }
  Orders orders;
  {
    // The rest of the game's random sequence is not disturbed.
    ZarnothUtils::SharedRandomScope scope(seed);
    // Both shuffles draw from one seeded sequence, so their order matters: swapping them, or
    // changing firstNameCount, would change the picture order that an existing seed produces.
    const auto first = RandomProfileGenerator::ShuffledList(0, RandomProfileGenerator::firstNameCount);
    const auto pictures = RandomProfileGenerator::ShuffledList(1, RandomProfileGenerator::pictureCount);
    std::copy(first.begin(), first.end(), orders.firstNames.begin());
    std::copy(pictures.begin(), pictures.end(), orders.pictures.begin());
  }
  slot = orders;
  return *slot;
}

// Returns the list in file order, or throws on the first fault found. Only ASCII capitals are
// rejected as upper case; digits, hyphens and other bytes pass. With twoWords set, "anna lee" is
// accepted and "anna" is not.
std::vector<std::string> NameList(const nlohmann::json& j, const char* key, size_t size, bool twoWords) {
  if (!j.contains(key) || !j[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
  std::vector<std::string> out;
  for (const auto& item : j[key]) {
    if (!item.is_string()) throw std::runtime_error(std::string("\"") + key + "\" holds a value that is not a text");
    const std::string name = item.get<std::string>();
    bool ok = !name.empty() && name.front() != ' ' && name.back() != ' ';
    int spaces = 0;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if (c == ' ') {
        ++spaces;
        // Index i - 1 is not read at i = 0, because a leading space has already made ok false and
        // the && stops there.
        ok = ok && name[i - 1] != ' ';
      } else if (c >= 'A' && c <= 'Z') {
        ok = false;
      }
    }
    ok = ok && spaces == (twoWords ? 1 : 0);
    if (!ok) throw std::runtime_error(std::string("\"") + key + "\" holds a bad name: \"" + name + "\"");
    out.push_back(name);
  }
  if (out.size() != size)
    throw std::runtime_error(std::string("\"") + key + "\" holds " + std::to_string(out.size()) + " names, not " +
                             std::to_string(size));
  return out;
}

}  // namespace

RandomProfileGenerator::Names RandomProfileGenerator::ParseNames(const std::string& jsonText) {
  nlohmann::json j;
  try {
    j = ZarnothUtils::ReadContentJson(namesFile, jsonText);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    throw ZarnothUtils::FormatError("not JSON: line " + std::to_string(e.issue.line) + ": " + e.issue.what);
  }
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  Names names;
  names.firstNames = NameList(j, "firstNames", firstNameCount, false);
  names.lastNames = NameList(j, "lastNames", lastNameCount, false);
  names.fullNames = NameList(j, "fullNames", fullNameCount, true);
  return names;
}

const RandomProfileGenerator::Names& RandomProfileGenerator::names() {
  auto& slot = NamesSlot();
  if (slot) return *slot;
  const std::string path = ZarnothUtils::PathUtil::Combine(ZarnothUtils::PathUtil::StreamingAssetsPath(), namesFile);
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    slot = ParseNames(text.str());
  } catch (const std::exception& e) {
    engine::Log::Error(path + ": " + e.what());
    // Storing empty lists marks the names as read, so the file is not tried again while this state
    // lives and the error is not logged on every call. NextName then returns an empty text.
    slot = Names{};
  }
  return *slot;
}

const std::array<int32_t, RandomProfileGenerator::firstNameCount>& RandomProfileGenerator::firstNameOrder() {
  return MakeOrders().firstNames;
}

const std::array<int32_t, RandomProfileGenerator::pictureCount>& RandomProfileGenerator::pictureOrder() {
  return MakeOrders().pictures;
}

// Fills the list in ascending order, then swaps a random entry into the last open place and
// shrinks the open part by one. Start 1 and size 99 give the numbers 1 to 99, each once. A size of
// zero or less gives an empty list.
std::vector<int32_t> RandomProfileGenerator::ShuffledList(int32_t start, int32_t size) {
  std::vector<int32_t> list;
  list.reserve(size > 0 ? static_cast<size_t>(size) : 0);
  for (int32_t i = 0; i < size; ++i) list.push_back(start + i);
  for (int32_t n = size; n >= 2; --n) {
    // The upper bound has to be exclusive: with n equal to size, a draw of n would index past the
    // end.
    const int32_t j = SharedRandom::Range(0, n);
    std::swap(list[static_cast<size_t>(j)], list[static_cast<size_t>(n - 1)]);
  }
  return list;
}

RandomProfileGenerator::RandomProfileGenerator() {
  MakeOrders();
  // The remainder keeps the sign of the stored value, so negatives are shifted into range: 40
  // gives 2, and -3 gives 35.
  const int32_t first = Preferences::GetInt(firstNameKey, 0) % firstNameCount;
  currentFirstName = first < 0 ? first + firstNameCount : first;
  // A damaged value counts as the start.
  currentPicture = Preferences::GetInt(pictureKey, 0);
  if (currentPicture < 0) currentPicture = 0;
}

// Runs of spaces collapse and outer ones vanish, so "  anna  lee " becomes "Anna Lee". Characters
// after the first of a word are left as they are.
std::string RandomProfileGenerator::Capitalise(const std::string& name) {
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && name[i] == ' ') ++i;
    size_t end = name.find(' ', i);
    if (end == std::string::npos) end = name.size();
    if (end > i) {
      std::string word = name.substr(i, end - i);
      if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
      if (!out.empty()) out += ' ';
      out += word;
    }
    i = end;
  }
  return out;
}

std::string RandomProfileGenerator::NextName() {
  const Names& n = names();
  // This draw comes before the size check, so it is taken from the shared generator even when the
  // names failed to load.
  const int32_t a = SharedRandom::Range(0, firstNameCount + fullNameCount);
  if (n.firstNames.size() != firstNameCount || n.lastNames.size() != lastNameCount ||
      n.fullNames.size() != fullNameCount)
    return std::string();
  std::string name;
  // With 38 first names and 1 full name, the value 38 selects fullNames[0]. Lower values merely
  // choose the combined form; the first name itself comes from the stored position.
  if (a >= firstNameCount) {
    name = n.fullNames[static_cast<size_t>(a - firstNameCount)];
  } else {
    const int32_t index = firstNameOrder()[static_cast<size_t>(currentFirstName)];
    currentFirstName = (currentFirstName + 1) % firstNameCount;
    Preferences::SetInt(firstNameKey, currentFirstName);
    // The last name is a fresh draw and not part of a stored order, so the same first name can
    // return with another last name.
    const int32_t last = SharedRandom::Range(0, lastNameCount);
    name = n.firstNames[static_cast<size_t>(index)] + " " + n.lastNames[static_cast<size_t>(last)];
  }
  return Capitalise(name);
}

std::shared_ptr<engine::Texture2D> RandomProfileGenerator::NextPicture() {
  // Position 0 skips the draw, so the first picture is not left to chance. Later calls give none
  // about 40% of the time, without advancing the position.
  if (currentPicture != 0 && SharedRandom::value() < 0.4f) return nullptr;
  // Every picture, the one at the last position too, is handed out once; then no more.
  if (currentPicture >= pictureCount) return nullptr;
  const int32_t number = pictureOrder()[static_cast<size_t>(currentPicture)];
  // The position moves on before the load, so a picture that fails to load still uses up its
  // place.
  ++currentPicture;
  Preferences::SetInt(pictureKey, currentPicture);
  return engine::Resources::Load<engine::Texture2D>("ProfilePictures/male" + std::to_string(number));
}

void RandomProfileGenerator::Save() { Preferences::Save(); }
