#pragma once
// The rules for a user name, and for any other short name a player types under other bounds,
// plus the names the backend refused as taken during this run (kept in memory only).
// Lengths count bytes: every allowed character is one byte, so any other character fails.
#include <string>
#include <string_view>
#include <vector>

namespace ZarnNet {

class UsernameValidator {
 public:
  static constexpr int minLength = 3;
  static constexpr int maxLength = 15;
  static constexpr std::string_view validCharacters =
      "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789_-";

  // Without leading and trailing white space, cut to its first maxLength characters.
  static std::string Trim(std::string_view username);
  static bool IsValid(std::string_view username);
  static bool IsValid(std::string_view username, int minLength, int maxLength);
  static bool IsValid(std::string_view username, int minLength, int maxLength, std::string_view validCharacters);
  // Unless the backend refused exactly this name (case-sensitive) in this run.
  static bool IsUsernameAvailable(std::string_view username);
  // The backend reported the name as taken.
  static void AddUnavailableUsername(std::string username);
  // The run's list (NetState).
  static const std::vector<std::string>& unavailableUsernames();
};

}  // namespace ZarnNet
