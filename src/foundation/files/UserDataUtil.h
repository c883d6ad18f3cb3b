#pragma once
// Expiry of data files downloaded for other players.

#include <cstdint>

#include "core/Component.h"
#include "core/Routine.h"

namespace ZarnothUtils {

class UserDataUtil {
 public:
  static constexpr int32_t expireAfterSeconds = 604800;  // 7 days

  // Starts the expiry routine on the listener: one deletion per frame.
  static void DeleteOtherPlayersData(engine::Component& listener);
  static engine::Routine DeleteOtherPlayersDataRoutine();
};

}  // namespace ZarnothUtils
