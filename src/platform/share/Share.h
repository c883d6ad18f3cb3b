#pragma once
// The platform's share sheet. The stand-in copies the shared files into "<data>/share/" and
// appends one JSON line {"subject", "text", "files"} (the copies' names) to
// "<data>/share.jsonl", so tools and tests see what the player would have handed on.
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kShareFolder = "share";
inline constexpr const char* kShareRecordFile = "share.jsonl";

// True when every file was handed on.
bool Share(const std::string& subject, const std::string& text, const std::vector<std::string>& files);

}  // namespace platform
