/*
 * Trims and checks typed names against length bounds, an allowed character set and the refused
 * names held in the shared net state. The shorter IsValid forms fill in defaults and end in the
 * longest one, so a new rule belongs there.
 */
#include "net/UsernameValidator.h"

#include <algorithm>

#include "net/NetObjects.h"

namespace ZarnNet {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

const std::vector<std::string>& UsernameValidator::unavailableUsernames() { return Net().unavailableUsernames; }

std::string UsernameValidator::Trim(std::string_view username) {
  while (!username.empty() && IsBlank(username.front())) username.remove_prefix(1);
  while (!username.empty() && IsBlank(username.back())) username.remove_suffix(1);
  // The cut follows the trimming, so leading blanks do not use up the length.
  return std::string(username.substr(0, static_cast<size_t>(maxLength)));
}

bool UsernameValidator::IsValid(std::string_view username) {
  return IsValid(username, minLength, maxLength, validCharacters);
}

bool UsernameValidator::IsValid(std::string_view username, int minLen, int maxLen) {
  return IsValid(username, minLen, maxLen, validCharacters);
}

bool UsernameValidator::IsValid(std::string_view username, int minLen, int maxLen, std::string_view allowed) {
  // An empty name fails even when the caller passes a minimum of 0.
  if (username.empty()) return false;
  // A signed type keeps the comparison with the int bounds free of unsigned conversion.
  const auto n = static_cast<long long>(username.size());
  if (n < minLen || n > maxLen) return false;
  for (char c : username)
    if (allowed.find(c) == std::string_view::npos) return false;
  // Last, so a refused name fails every form.
  return IsUsernameAvailable(username);
}

bool UsernameValidator::IsUsernameAvailable(std::string_view username) {
  const auto& names = unavailableUsernames();
  return std::find(names.begin(), names.end(), username) == names.end();
}

void UsernameValidator::AddUnavailableUsername(std::string username) {
  // Duplicates may pile up; the lookup stops at the first match.
  Net().unavailableUsernames.push_back(std::move(username));
}

}  // namespace ZarnNet
