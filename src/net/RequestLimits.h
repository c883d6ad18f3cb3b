#pragma once
// The one request-size limit the game's client and glimra-server agree on. Header-only: the
// server includes it.
//
// It bounds a request body as it travels (the URL-encoded or multipart form, field names and
// escapes included). The client refuses a larger request before sending anything, with
// WRONG_PARAMETERS and RequestTooLargeMessage(); the server answers a larger one the same way.

#include <cstddef>
#include <string>

namespace ZarnNet {

inline constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;

// The most a multipart part adds to its content and names (boundary line, disposition, type).
inline constexpr std::size_t kMultipartPartOverheadBytes = 256;

inline std::string RequestTooLargeMessage() {
  return "Request too large: the limit is " + std::to_string(kMaxRequestBytes) + " bytes";
}

}  // namespace ZarnNet
