/*
 * Checks the opponent's data and the chat callback, then calls it.
 */
#include "race/core/DuelChat.h"

#include "race/RaceServices.h"

bool DuelChatPeer::Open() const {
  const auto& open = RaceServices::Get().openDuelChat;
  if (!complete() || !open) return false;
  open(socialUserId, userId, username);
  return true;
}
