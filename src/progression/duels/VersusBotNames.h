#pragma once
// Display names for duel bots: the shipped list "Versus/BotNames.txt" (one name a line, read on
// first use). A seeded draw gives a bot the same name every time and leaves the shared generator
// where it was. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VersusBotNames {
 public:
  static constexpr const char* namesFile = "Versus/BotNames.txt";
  static constexpr int32_t nameCount = 978;

  // The names of the text, one a line; throws FormatError on a count other than 978, a repeated
  // name, or one that is not 3 to 15 of A-Z a-z 0-9 _ -.
  static std::vector<std::string> ParseNames(std::string_view text);
  // The shipped list; an unreadable file is logged and leaves the list empty.
  static const std::vector<std::string>& names();
  // Empty while the list is.
  static std::string GetRandomName(bool useSeed, int32_t seed);
  // Tests: this list in place of the shipped one; an empty one reads the file again on next use.
  static void SetNamesForTest(std::vector<std::string> names);
};
