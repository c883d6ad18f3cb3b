/*
 * Finds a playable address for a video id by asking a configured web service. Request builds the
 * query from Address and QueryUrl, hands it to the platform's fetch function and passes the body
 * to ReadAnswer. Failures found here reach the caller as an Answer with an error text and no url.
 */
#include "platform/video/VideoInfoService.h"

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/PlatformServices.h"

namespace platform {

std::optional<std::string> VideoInfoService::Address() {
  const char* value = std::getenv(kAddressVariable);
  if (!value) return std::nullopt;
  // Trailing slashes go because QueryUrl adds its own; a value of only slashes counts as unset.
  std::string address(value);
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (address.empty()) return std::nullopt;
  return address;
}

std::string VideoInfoService::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // A plain char may be negative, which would index kHex out of range; as unsigned, "=" (0x3D)
    // gives "%3D".
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string VideoInfoService::QueryUrl(std::string_view address, std::string_view videoId) {
  // The watch address is encoded whole, so its own "?" and "=" do not mix with the query's
  // parameters.
  return std::string(address) + "/api/info?url=" + UrlEncode(std::string(kWatchPage) + std::string(videoId)) +
         kQuerySuffix;
}

VideoInfoService::Answer VideoInfoService::ReadAnswer(std::string_view body) {
  // With exceptions off, a parse failure, including an empty body, comes back as a discarded
  // value.
  const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return {{}, "the answer is not a JSON object"};
  const auto videos = answer.find("videos");
  if (videos == answer.end() || !videos->is_array() || videos->empty()) return {{}, "the answer lists no videos"};
  const nlohmann::json& first = videos->front();
  const auto url = first.is_object() ? first.find("url") : first.end();
  if (!first.is_object() || url == first.end() || !url->is_string()) return {{}, "the first video has no url"};
  const std::string address = url->get<std::string>();
  // rfind from position 0 only tests the start of the text.
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
    return {{}, "the video's address is not http or https"};
  return {address, {}};
}

void VideoInfoService::Request(const std::string& videoId, std::function<void(const Answer&)> done) {
  const std::optional<std::string> address = Address();
  if (!address) {
    // Here and in the next check `done` runs before Request returns, so callers must be ready for
    // that.
    done({{}, std::string("no video-information service is set (") + kAddressVariable + ")"});
    return;
  }
  const auto& fetch = PlatformServices::Get().fetchUrl;
  if (!fetch) {
    done({{}, "nothing can fetch the video's information"});
    return;
  }
  const std::string url = QueryUrl(*address, videoId);
  engine::Log::Debug("Video information: " + url);
  fetch(url, maxAnswerBytes, [done = std::move(done)](std::vector<uint8_t> body, const std::string& error) {
    if (!error.empty()) {
      done({{}, error});
      return;
    }
    done(ReadAnswer(std::string_view(reinterpret_cast<const char*>(body.data()), body.size())));
  });
}

}  // namespace platform
