#pragma once
// A profile picture, until the user-interface framework's comes: it remembers which picture it
// was asked for (the default one, the player's own, or a user's by id; bots get the default)
// and loads nothing; a picture already at hand is shown through its raw image.
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "net/UserRecords.h"

class ProfilePicture : public engine::Component {
 public:
  enum class Source { None, Default, Own, User };

  // The raw image of the picture; none in a layout that draws no picture.
  engine::RawImage* avatarImage = nullptr;

  void UseDefaultAvatar() { Set(Source::Default, {}); }
  // The signed-in player's own.
  void LoadAvatar() { Set(Source::Own, {}); }
  void LoadAvatar(std::string_view userId);

  Source source() const { return source_; }
  const std::string& userId() const { return userId_; }

 private:
  void Set(Source s, std::string_view id) {
    source_ = s;
    userId_.assign(id);
  }
  Source source_ = Source::None;
  std::string userId_;
};

inline void ProfilePicture::LoadAvatar(std::string_view userId) {
  if (userId.empty() || ZarnNet::API::IsBot(userId))
    UseDefaultAvatar();
  else
    Set(Source::User, userId);
}
