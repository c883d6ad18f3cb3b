#pragma once
// The pieces of the game's signed texts (sign-in tokens, store receipts): unpadded base64url and
// an HMAC-SHA256 over the signed part.
#include <optional>
#include <string>
#include <string_view>

namespace platform::signedtext {

// Blanks (space, tab, CR, LF) cut from both ends.
std::string_view Trim(std::string_view s);
std::string Base64Url(std::string_view bytes);
// Only the one canonical unpadded spelling of some bytes reads back; anything else is none.
std::optional<std::string> FromBase64Url(std::string_view text);
// Throws std::runtime_error when OpenSSL fails.
std::string HmacSha256(std::string_view key, std::string_view signedPart);

}  // namespace platform::signedtext
