#pragma once
// The video-information service's local layer: it turns a video id into a playable address by
// asking the service at GLIMRA_VIDEO_INFO_URL ("<address>/api/info?url=<watch page and
// id>&format=best&flatten=true", the id URL-encoded) through PlatformServices.fetchUrl. The
// answer is JSON {"videos":[{"url":...}]}; the first video's address is used, and only an
// http or https one. Without the setting every request fails. Main thread only.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class VideoInfoService {
 public:
  static constexpr const char* kAddressVariable = "GLIMRA_VIDEO_INFO_URL";
  static constexpr const char* kWatchPage = "https://www.youtube.com/watch?v=";
  static constexpr const char* kQuerySuffix = "&format=best&flatten=true";
  // The most bytes of an answer.
  static constexpr size_t maxAnswerBytes = 1u << 20;

  // The service's address from the setting (trailing "/" dropped); none when it is unset or empty.
  static std::optional<std::string> Address();
  // The request address for a video id at that service address.
  static std::string QueryUrl(std::string_view address, std::string_view videoId);
  // Percent-encodes everything but unreserved characters.
  static std::string UrlEncode(std::string_view text);
  // The first video's address of an answer; an error text when the answer is not JSON of that
  // form or the address is not http(s).
  struct Answer {
    std::string url;
    std::string error;
  };
  static Answer ReadAnswer(std::string_view body);

  // Asks for the video's address: `done` gets it, or an error text (not empty) when there is no
  // service, the fetch failed or the answer is unusable.
  static void Request(const std::string& videoId, std::function<void(const Answer&)> done);
};

}  // namespace platform
