#pragma once
// A player's picture with its profile frame, wherever a player, another user or a bot is shown.
// Pictures and frames arrive later; one widget may be reused for row after row of a list, so
// only the answer to its latest request is shown and called back: an older one that arrives
// late is dropped. Bots, empty ids and the player's own id while signed out get the default
// picture at once. A failed picture shows the default one; a failed frame leaves the last.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace engine {
class RawImage;
}
namespace ZarnNet::API {
struct User;
}

class ProfilePicture : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;
  using Callback = std::function<void()>;
  static constexpr const char* kFrameProperty = "glimra_frame";
  static constexpr const char* kNoFrame = "none";

  engine::RawImage* avatarImage = nullptr;
  engine::RawImage* frameImage = nullptr;

  // The player's own: their account's picture when signed in with a chosen picture, else the
  // default one.
  void LoadAvatar(const Listener& listener);
  void LoadAvatar(const std::string& userId, const Listener& listener, Callback onDone = {});
  void LoadAvatar(const ZarnNet::API::User& user, const Listener& listener, Callback onDone = {});
  // An empty picture shows the default one while the user's downloads.
  void LoadAvatar(const std::string& userId, const std::string& avatarUrl, bool hasChosenAvatar,
                  const Listener& listener, Callback onDone);
  // Forgets the user and shows the default picture.
  void UseDefaultAvatar();

  // The frame of that id, shown in white when it arrives (then onDone).
  void LoadFrame(const std::string& frameId, const Listener& listener, Callback onDone = {});
  // The user's "glimra_frame" property; no user or no property: "none".
  void LoadFrame(const ZarnNet::API::User* user, const Listener& listener, Callback onDone = {});

  // The frame a user record names: its "glimra_frame" property, else "none".
  static std::string FrameIdOf(const ZarnNet::API::User* user);

  // The user whose picture was asked for last; empty for the default picture.
  const std::string& userId() const { return userId_; }

 private:
  void ShowDefault();
  std::string userId_;
  // Counts frame requests, so only the latest one's answer shows.
  uint64_t frameRequest_ = 0;
};
