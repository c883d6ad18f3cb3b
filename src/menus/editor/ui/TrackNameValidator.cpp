/*
 * Decides which characters a track name field takes and turns typed text into the name that is
 * kept. Characters are judged one at a time as code points, while Trim and Length work on UTF-8
 * text and step through it with NextCodePoint, so limits count characters and not bytes.
 */
#include "menus/editor/ui/TrackNameValidator.h"

#include "engine/ui/Font.h"
#include "foundation/promise/PromiseFactory.h"

namespace LevelEditor {

bool TrackNameValidator::IsValidCharacter(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return true;
  if (c >= 0xC0 && c <= 0xFF) return true;
  switch (c) {
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xA7:
    case 0xAD:
    case 0xB4:
    case 0xBF:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201E:
    case 0x20AC:
      return true;
    default:
      return false;
  }
}

char32_t TrackNameValidator::Validate(const std::string&, int, char32_t c) { return IsValidCharacter(c) ? c : U'?'; }

int TrackNameValidator::Length(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i < text.size();) {
    engine::NextCodePoint(text, i);
    ++n;
  }
  return n;
}

std::string TrackNameValidator::Trim(std::string_view trackName) {
  // Only ASCII white space is tested, byte by byte; no byte of a multi-byte UTF-8 character has
  // these values.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t first = 0, last = trackName.size();
  while (first < last && space(trackName[first])) ++first;
  while (last > first && space(trackName[last - 1])) --last;
  std::string_view trimmed = trackName.substr(first, last - first);
  if (Length(trimmed) <= maxLength - 1) return std::string(trimmed);
  size_t i = 0;
  // Walks i to the byte offset after the 60th character, so substr never splits a character.
  for (int n = 0; n < maxLength && i < trimmed.size(); ++n) engine::NextCodePoint(trimmed, i);
  return std::string(trimmed.substr(0, i));
}

Tessolt::Promise<> TrackNameValidator::WarnIfDuplicateName(engine::Component& listener, const std::string&) {
  return Tessolt::PromiseFactory::StartNewDeferred(engine::Handle<engine::Component>(&listener),
                                                   [](Tessolt::Deferred<> d) { d.Resolve(); });
}

}  // namespace LevelEditor
