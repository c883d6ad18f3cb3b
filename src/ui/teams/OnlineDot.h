#pragma once
// A friend's or member's online dot: hidden until a status is given, then in the online colour
// while they were seen less than ten minutes before the server's time.
#include <memory>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "net/LastOnline.h"

class OnlineDot : public engine::Component {
 public:
  engine::Image* dotImage = nullptr;
  engine::Color onlineColor{0.30f, 0.85f, 0.35f, 1};
  engine::Color offlineColor{0.55f, 0.55f, 0.58f, 1};

  void SetStatus(const std::shared_ptr<const ZarnNet::LastOnline::LastOnlineStatus>& status);

 protected:
  void Awake() override;
};
