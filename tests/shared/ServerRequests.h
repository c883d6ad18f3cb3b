#pragma once
// What the game's client sends glimra-server, for tests and benchmarks that talk to it without
// the client: the request envelope, and replay bytes framed as the game writes them.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace testkit {

inline nlohmann::json Envelope(nlohmann::json data, nlohmann::json userId = nullptr, nlohmann::json password = nullptr) {
  return {{"version", "1.0"}, {"game", "glimra-release"}, {"gameVersion", "1.4.12.2149"}, {"platform", "android"},
          {"userId", std::move(userId)}, {"password", std::move(password)}, {"data", std::move(data)}};
}

// A replay's bytes: its JSON header behind a 7-bit length prefix, then records of that size.
inline std::string ReplayBytes(const nlohmann::json& header, std::size_t recordBytes) {
  const std::string text = header.dump();
  std::string blob;
  for (std::size_t n = text.size();; n >>= 7) {
    blob.push_back(static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
    if (n < 0x80) break;
  }
  return blob + text + std::string(recordBytes, '\x01');
}

}  // namespace testkit
