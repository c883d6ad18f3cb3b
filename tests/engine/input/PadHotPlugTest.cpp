// Game pads through SDL itself: a virtual controller attached, pressed and detached reaches the
// frame as a pad that comes, has an edge and a stick pointing up, and goes.
#include <SDL.h>

#include "../EngineTest.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"

using namespace engine;

namespace {

// Empties SDL's queue into the input layer. Polling also makes SDL update its joysticks, which is
// when changes to the virtual pad turn into events.
void PumpSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) InputEvents::Handle(e);
}

class PadHotPlug : public EngineTest {};

}  // namespace

TEST_F(PadHotPlug, AVirtualControllerPlugsInIsReadAndPlugsOut) {
  if (!InputEvents::OpenGamePads()) GTEST_SKIP() << "no game-controller subsystem: " << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Bench pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  // The pad takes two steps to appear: pumping hands SDL's event over, and the next frame applies
  // it.
  PumpSdl();
  Engine::StepFrame();
  ASSERT_EQ(Input::pads().size(), 1u);
  const int id = Input::pads()[0].id;
  EXPECT_FALSE(Input::pads()[0].name.empty());

  // The pad's id is SDL's instance id. SDL finds only opened joysticks this way, so a result also
  // shows that handling the event opened the device.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  PumpSdl();
  Engine::StepFrame();
  EXPECT_TRUE(Input::GetPadButtonDown(id, PadButton::A));
  EXPECT_FALSE(Input::GetPadButton(id, PadButton::B));
  EXPECT_NEAR(Input::GetPadStick(id, PadStick::Left).y, 1.0f, 1e-4) << "pushed away from the player is up";

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  PumpSdl();
  Engine::StepFrame();
  EXPECT_TRUE(Input::GetPadButtonUp(id, PadButton::A));

  // Detaching takes the device index from the attach call, not the instance id used above.
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  PumpSdl();
  Engine::StepFrame();
  EXPECT_TRUE(Input::pads().empty());
  InputEvents::CloseGamePads();
}
