#pragma once
// The chat with a duel's opponent, offered by the race HUD and the duel's end-of-race menu. The
// chat popup belongs to the menus (RaceServices.openDuelChat) and opens only for an opponent
// whose chat-service id, user id and name are all known.
#include <string>

struct DuelChatPeer {
  std::string socialUserId, userId, username;

  bool complete() const { return !socialUserId.empty() && !userId.empty() && !username.empty(); }
  // Opens the chat popup with the peer; false (nothing opened) unless complete and wired.
  bool Open() const;
};
