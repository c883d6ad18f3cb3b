#pragma once
// Track names: the characters a name field takes (any other is entered as "?"), and the name as
// it is kept, trimmed and at most 60 characters long.
#include <string>
#include <string_view>

#include "foundation/promise/Promise.h"

namespace engine {
class Component;
}

namespace LevelEditor {

class TrackNameValidator {
 public:
  static constexpr int minLength = 4;
  static constexpr int maxLength = 60;

  static bool IsValidCharacter(char32_t c);
  // The character itself when it is one of the valid ones, else "?".
  static char32_t Validate(const std::string& text, int position, char32_t c);
  // White space off both ends; beyond 59 characters, the first 60.
  static std::string Trim(std::string_view trackName);
  // Characters (not bytes) of a UTF-8 text.
  static int Length(std::string_view text);
  // Resolves on the next frame: no name is compared.
  static Tessolt::Promise<> WarnIfDuplicateName(engine::Component& listener, const std::string& trackName);
};

}  // namespace LevelEditor
