#pragma once
// Stand-in until the first races' tutorial comes.
// The tutorial's hints on the career menu: none wants to show; a hint asked for (tests set the
// wishes) is recorded in StandinPopupCalls with what it points at.
namespace engine {
class Component;
class Transform;
}  // namespace engine

struct CareerMenuOnboarding {
  static bool& wantNitroGift();
  static bool WantToShowNitroGift() { return wantNitroGift(); }
  static void ShowNitroGift(engine::Transform* nitroLabel, engine::Component& owner);
};
