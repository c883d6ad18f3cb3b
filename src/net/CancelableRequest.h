#pragma once
// The holder of one pending backend request under a screen: a request sent with the holder as
// its listener never settles once the holder is cancelled, so a new request through the same
// holder reference abandons the previous one.

#include <string>

#include "core/Component.h"
#include "core/Object.h"

class CancelableRequest : public engine::Component {
 public:
  // Cancels `previous` when it still exists and returns a new holder on a new child object of
  // the owner's object named `name` (null when the owner is gone).
  static engine::Handle<CancelableRequest> CancelAndMakeNewRequest(const engine::Handle<engine::Component>& owner,
                                                                   const engine::Handle<CancelableRequest>& previous,
                                                                   const std::string& name);
  // Destroys the holder's object: its requests are abandoned and their callbacks never run.
  void CancelRequest();
};
