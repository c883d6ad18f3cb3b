/*
 * Parses the list of bot names, keeps the result in one static slot and draws names from it. The
 * first call to names() reads and checks the file; later calls answer from the slot. A failed read
 * also fills the slot, with an empty list, so the error is logged once and the file is not tried
 * again until the slot is reset. GetRandomName goes through names(), so it may be the call that
 * triggers the read.
 */
#include "progression/duels/VersusBotNames.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "core/Log.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"

namespace {

// No value means "not read yet", while a value holding an empty list means the read failed.
// names() depends on that difference.
std::optional<std::vector<std::string>>& Slot() {
  static std::optional<std::vector<std::string>> slot;
  return slot;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::vector<std::string> VersusBotNames::ParseNames(std::string_view text) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view name = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    if (name.empty() && text.empty()) break;
    const bool valid = name.size() >= 3 && name.size() <= 15 &&
                       std::all_of(name.begin(), name.end(), [](char c) { return IsNameCharacter(c); });
    if (!valid) throw ZarnothUtils::FormatError("line " + std::to_string(line) + ": not a bot name");
    if (!seen.insert(std::string(name)).second)
      throw ZarnothUtils::FormatError("line " + std::to_string(line) + ": " + std::string(name) + " repeated");
    out.emplace_back(name);
  }
  // The count is checked last, so a bad or repeated name is reported with its line number first.
  if (static_cast<int32_t>(out.size()) != nameCount)
    throw ZarnothUtils::FormatError(std::to_string(out.size()) + " names, not " + std::to_string(nameCount));
  return out;
}

const std::vector<std::string>& VersusBotNames::names() {
  auto& slot = Slot();
  if (slot) return *slot;
  const std::string path = ZarnothUtils::PathUtil::Combine(ZarnothUtils::PathUtil::StreamingAssetsPath(), namesFile);
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // ParseNames throws before the assignment, so the slot is still unset when the handler fills
    // it.
    slot = ParseNames(text.str());
  } catch (const std::exception& e) {
    engine::Log::Error(path + ": " + e.what());
    slot = std::vector<std::string>{};
  }
  return *slot;
}

std::string VersusBotNames::GetRandomName(bool useSeed, int32_t seed) {
  const auto& list = names();
  if (list.empty()) return {};
  // The state is taken before seeding and put back after the draw. An unseeded draw skips both
  // steps and advances the shared generator.
  const auto saved = ZarnothUtils::SharedRandom::state();
  if (useSeed) ZarnothUtils::SharedRandom::InitState(seed);
  const int32_t index = ZarnothUtils::SharedRandom::Range(0, static_cast<int32_t>(list.size()));
  if (useSeed) ZarnothUtils::SharedRandom::SetState(saved);
  return list[static_cast<size_t>(index)];
}

// The given list skips the checks of ParseNames, so it can have any length. Don't keep a reference
// from names() across this call: a reset destroys the list it refers to.
void VersusBotNames::SetNamesForTest(std::vector<std::string> names) {
  if (names.empty())
    Slot().reset();
  else
    Slot() = std::move(names);
}
