#pragma once
// Opening an address in the system browser. Only http and https addresses are opened; any other
// kind is refused and logged. Headless runs, or `GLIMRA_OPEN_URLS=file` in the environment,
// record the address instead, one JSON line {"time","url"} appended to
// "<data>/opened-urls.jsonl", so tools and tests see what the player would have been shown.
// Otherwise the address goes to PlatformServices.openInBrowser; a failure is logged.
#include <string>

namespace platform {

inline constexpr const char* kOpenedUrlsFile = "opened-urls.jsonl";

// True when the address was opened (or recorded in its stead).
bool OpenUrl(const std::string& url);

}  // namespace platform
