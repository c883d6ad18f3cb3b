#pragma once
// Small button companions: a long press that reveals a list item's options, a notification
// mark, and an idle attention animation (a wiggle or a pulse every few seconds).
#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"

class ListItemOptionClicker : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
 public:
  static constexpr float kHoldSeconds = 1.0f;
  engine::GameObject* optionsNode = nullptr;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  // Hides the options (again at the first frame, for a node set after creation).
  void Awake() override;
  void Start() override;

 private:
  engine::Routine RevealAfterHold();
  engine::RoutineHandle routine_;
};

class NotificationCenterButton : public engine::Component {
 public:
  engine::GameObject* notificationMarkNode = nullptr;
  void SetNotificationMark(bool shown);

 protected:
  // Hides the mark (again at the first frame, for a node set after creation, unless shown).
  void Awake() override;
  void Start() override;

 private:
  bool set_ = false;
};

class AnnouncementButtonAnimations : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // the one on its object, taken when created
  void Activate();
  void Deactivate() { abort_ = true; }

  const std::string& previousTrigger() const { return previousTrigger_; }
  bool isRunning() const { return routine_.IsRunning(); }

 protected:
  void Awake() override;

 private:
  engine::Routine Idle();
  engine::RoutineHandle routine_;
  bool abort_ = false;
  std::string previousTrigger_;
};
