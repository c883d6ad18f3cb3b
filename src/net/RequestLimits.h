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

// The most bytes of an answer the client keeps unless its request names another limit: a longer
// answer is cut off where it passes the limit and fails the request.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{64} << 20;
// The most bytes of a level data file downloaded from the backend.
inline constexpr std::size_t kMaxLevelAnswerBytes = std::size_t{8} << 20;

inline std::string AnswerTooLargeMessage(std::size_t limit) {
  return "WebRequest: The answer is larger than its limit of " + std::to_string(limit) + " bytes";
}

inline std::string RequestTooLargeMessage() {
  return "Request too large: the limit is " + std::to_string(kMaxRequestBytes) + " bytes";
}

}  // namespace ZarnNet
