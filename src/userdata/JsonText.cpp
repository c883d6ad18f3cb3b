#include "userdata/JsonText.h"

#include <array>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

namespace ZarnNet::Glimra::UserData::JsonText {

namespace {

// Bytes an ASCII character adds when escaped: 1 for the two-character escapes, 5 for "\u00XX".
constexpr std::array<uint8_t, 128> MakeEscapeExtra() {
  std::array<uint8_t, 128> extra{};
  for (int c = 0; c < 0x20; ++c) extra[c] = 5;
  for (int c : {'\b', '\f', '\n', '\r', '\t', '"', '\\'}) extra[c] = 1;
  return extra;
}
constexpr std::array<uint8_t, 128> kEscapeExtra = MakeEscapeExtra();

}  // namespace

void AppendString(std::string& out, std::string_view text) {
  // One pass finds the escaped length and any non-ASCII byte; the second writes in place.
  size_t extra = 0;
  unsigned char high = 0;
  for (unsigned char c : text) {
    high |= c;
    extra += kEscapeExtra[c & 0x7F];
  }
  if (high & 0x80) {
    // Non-ASCII text: the JSON library checks the UTF-8 and writes it.
    out += nlohmann::json(std::string(text)).dump();
    return;
  }
  const size_t at = out.size();
  out.resize(at + text.size() + extra + 2);
  char* p = out.data() + at;
  *p++ = '"';
  if (extra == 0) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  } else {
    for (unsigned char c : text) {
      if (kEscapeExtra[c] == 0) {
        *p++ = static_cast<char>(c);
        continue;
      }
      *p++ = '\\';
      switch (c) {
        case '"':
          *p++ = '"';
          break;
        case '\\':
          *p++ = '\\';
          break;
        case '\b':
          *p++ = 'b';
          break;
        case '\f':
          *p++ = 'f';
          break;
        case '\n':
          *p++ = 'n';
          break;
        case '\r':
          *p++ = 'r';
          break;
        case '\t':
          *p++ = 't';
          break;
        default: {
          static constexpr char hex[] = "0123456789abcdef";
          *p++ = 'u';
          *p++ = '0';
          *p++ = '0';
          *p++ = hex[c >> 4];
          *p++ = hex[c & 0xF];
        }
      }
    }
  }
  *p = '"';
}

void AppendNumber(std::string& out, int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

}  // namespace ZarnNet::Glimra::UserData::JsonText
