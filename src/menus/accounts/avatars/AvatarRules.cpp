/*
 * Turns a user's picture address into the one to download, matching the backend's scheme and
 * adding the size, and derives the name of the disk copy.
 */
#include "menus/accounts/avatars/AvatarRules.h"

#include <algorithm>

#include "foundation/files/PathUtil.h"

namespace {

// The search resumes behind the inserted text, so a replacement is never scanned again. The text
// to find must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

namespace AvatarRules {

std::optional<std::string> WithBackendScheme(const std::string& url, const std::string& backendUrl) {
  // The check is case-sensitive and looks only at the start, while the replacement below covers
  // the whole address.
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return std::nullopt;
  std::string address = url;
  if (StartsWith(backendUrl, "https:"))
    ReplaceAll(address, "http:", "https:");
  else
    ReplaceAll(address, "https:", "http:");
  return address;
}

std::optional<std::string> PictureAddress(const std::string& url, const std::string& backendUrl) {
  auto address = WithBackendScheme(url, backendUrl);
  if (!address) return std::nullopt;
  return *address + "=s" + std::to_string(std::max(kPictureWidth, kPictureHeight));
}

std::string PictureFileName(const std::string& userId) { return ZarnothUtils::PathUtil::SafeFileName(userId) + ".png"; }

}  // namespace AvatarRules
