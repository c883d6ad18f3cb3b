// The action set: the regular build's bindings, rebinding by listening (four a action, a
// duplicate taken from its old action, Escape refused), the stored "InputBindings" and the
// on-screen buttons' virtual pad.
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/input/Input.h"
#include "race/core/RaceInputTestUtil.h"

using engine::Input;
using engine::KeyCode;
using engine::PadButton;

namespace {

// Joins the names in stored order, so comparing the text also checks which binding is oldest. The
// order matters because a full action drops from the front.
std::string Names(const PlayerAction& a) {
  std::string s;
  for (const InputBinding& b : a.bindings) s += (s.empty() ? "" : ",") + b.Name();
  return s;
}

// Collects the log lines as well, since the outcome of listening is also reported there.
class Bindings : public RaceInputTest {
 protected:
  void SetUp() override {
    RaceInputTest::SetUp();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. The text arrives as a view and is copied into a string.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
  }
  void TearDown() override {
    engine::Log::ResetSink();
    RaceInputTest::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(Bindings, RegularBuildDefaults) {
  PlayerInput& in = PlayerInput::CreateWithDefaultBindings();
  // Compares addresses: a second call must hand back the existing set instead of building one that
  // forgets earlier rebinding.
  EXPECT_EQ(&in, &PlayerInput::CreateWithDefaultBindings()) << "one set per process";
  // Capitalised names are keys and lower-case ones are pad controls. An axis carries its
  // direction, so "leftx -" and "leftx +" are two separate bindings. Scrub starts with none.
  struct Case {
    const char* action;
    const char* bindings;
  } cases[] = {
      {"Throttle", "X,Up,a"},
      {"Brake", "C,Down,x,back"},
      {"Lean Left", "A,Keypad 4,Left,leftx -,dpleft"},
      {"Lean Right", "D,Keypad 6,Right,leftx +,dpright"},
      {"Lean Up", "W,Keypad 8,lefty +,dpup"},
      {"Lean Down", "S,Keypad 2,lefty -,dpdown"},
      {"Restart", "R,Delete,y"},
      {"Pause", "Backspace,guide,start"},
      {"Rocket", "E"},
      {"Whip", "Space"},
      {"Nitro", "N"},
      {"Scrub", ""},
  };
  for (const Case& c : cases) {
    PlayerAction* a = in.Find(c.action);
    ASSERT_NE(a, nullptr) << c.action;
    EXPECT_EQ(Names(*a), c.bindings) << c.action;
  }
}

TEST_F(Bindings, ListeningAddsTakesDuplicatesKeepsFourAndRefusesEscape) {
  PlayerInput& in = PlayerInput::CreateWithDefaultBindings();

  // A binding another action holds moves to the one being bound.
  in.ListenForBinding(in.rocket);
  // X is the throttle's first key by default. Accepting it here ends the listening, appends X to
  // the rocket and removes it from the throttle.
  EXPECT_TRUE(in.OfferBinding(InputBinding::Key(KeyCode::X)));
  EXPECT_FALSE(in.isListening());
  EXPECT_EQ(Names(in.rocket), "E,X");
  EXPECT_EQ(Names(in.throttle), "Up,a");
  EXPECT_EQ(log.back(), "Binding added... Keyboard: X");

  // An action at four bindings drops its oldest.
  in.ListenForBinding(in.brake);  // C, Down, x, back
  // Brake holds C, Down, x and back. W would be the fifth, so C goes, and Lean Up loses its W
  // because a control belongs to one action at a time.
  EXPECT_TRUE(in.OfferBinding(InputBinding::Key(KeyCode::W)));
  EXPECT_EQ(Names(in.brake), "Down,x,back,W");
  EXPECT_EQ(Names(in.leanUp), "Keypad 8,lefty +,dpup");
  // The defaults give Lean Left five; a new one leaves it at four.
  in.ListenForBinding(in.leanLeft);
  // Lean Left starts with A, Keypad 4, Left, leftx - and dpleft. Making room for E drops the two
  // oldest, A and Keypad 4, which leaves three and the new one.
  EXPECT_TRUE(in.OfferBinding(InputBinding::Key(KeyCode::E)));
  EXPECT_EQ(Names(in.leanLeft), "Left,leftx -,dpleft,E");
  EXPECT_EQ(Names(in.rocket), "X");

  // Escape ends the listening and changes nothing.
  in.ListenForBinding(in.nitro);
  EXPECT_FALSE(in.OfferBinding(InputBinding::Key(KeyCode::Escape)));
  EXPECT_FALSE(in.isListening());
  EXPECT_EQ(Names(in.nitro), "N");
  EXPECT_EQ(Names(in.pause), "Backspace,guide,start");
  // rfind with position 0 matches only at the very start, so this is a prefix check that leaves
  // the reason after it open.
  EXPECT_EQ(log.back().rfind("Binding rejected... ", 0), 0u) << log.back();

  EXPECT_FALSE(in.OfferBinding(InputBinding::Key(KeyCode::A))) << "nothing is being listened for";
}

TEST_F(Bindings, ListeningReadsThisFramesKeyOrPad) {
  PlayerInput& in = PlayerInput::CreateWithDefaultBindings();
  in.ListenForBinding(in.scrub);
  Frame();
  in.UpdateListening();
  EXPECT_TRUE(in.isListening()) << "nothing went down yet";

  // An injected key is seen only after the next Frame(), so each step here is inject, Frame, then
  // UpdateListening.
  Input::InjectKey(KeyCode::LeftShift, true);
  Frame();
  in.UpdateListening();
  EXPECT_EQ(Names(in.scrub), "Left Shift");

  Input::InjectPadAdded(3, "pad");
  in.ListenForBinding(in.scrub);
  // Left Shift is never released in this test, yet the shoulder button is what gets added:
  // listening looks for a control that goes down in this frame, not for one being held.
  Input::InjectPadButton(3, PadButton::RightShoulder, true);
  Frame();
  in.UpdateListening();
  EXPECT_EQ(Names(in.scrub), "Left Shift,rightshoulder");

  in.ListenForBinding(in.scrub);
  Input::InjectKey(KeyCode::Escape, true);
  Frame();
  in.UpdateListening();
  EXPECT_FALSE(in.isListening());
  EXPECT_EQ(Names(in.scrub), "Left Shift,rightshoulder");
}

TEST_F(Bindings, StoredBindingsOutliveTheSet) {
  PlayerInput& in = PlayerInput::CreateWithDefaultBindings();
  in.ListenForBinding(in.whip);
  // The last argument is the direction of the axis, and 1 shows up as the "+" in the name checked
  // below.
  in.OfferBinding(InputBinding::Axis(engine::PadAxis::TriggerRight, 1));
  in.SaveBindings();
  const std::string text = engine::Preferences::GetString("InputBindings");
  ASSERT_FALSE(text.empty());

  // Drops the stored text and the set itself. The reference named in must not be used after this,
  // which is why the text was copied out first.
  PlayerInput::Clearbindings();
  EXPECT_FALSE(engine::Preferences::HasKey("InputBindings"));
  EXPECT_EQ(PlayerInput::existing(), nullptr);
  EXPECT_EQ(Names(PlayerInput::CreateWithDefaultBindings().whip), "Space") << "without the text: defaults";

  // The next process reads the stored text from the preferences file.
  PlayerInput::Clearbindings();
  // The set created for the defaults check has just been cleared too. Otherwise the next create
  // call would return it without reading this text.
  engine::Preferences::SetString("InputBindings", text);
  ASSERT_TRUE(engine::Preferences::Save());
  // Throws away the values in memory, so what is loaded next has really been through the file.
  engine::Preferences::Reload();
  PlayerInput& loaded = PlayerInput::CreateWithDefaultBindings();
  EXPECT_EQ(Names(loaded.whip), "Space,righttrigger +");
  EXPECT_EQ(loaded.SaveToText(), text);
}

TEST_F(Bindings, UnreadableStoredTextKeepsTheDefaults) {
  PlayerInput defaults;
  defaults.SetDefaultBindings();
  for (const char* text : {"", "{", "[1,2]", R"({"actions":5})"}) {
    // A fresh set for each text, so that damage done by one bad text could not be hidden or caused
    // by another.
    PlayerInput in;
    in.SetDefaultBindings();
    EXPECT_FALSE(in.LoadFromText(text)) << text;
    EXPECT_EQ(in.SaveToText(), defaults.SaveToText()) << text;
  }
  // Unknown actions, controls and duplicates are left out.
  PlayerInput in;
  in.SetDefaultBindings();
  // The second Q, the unknown key, the unknown button and the axis with direction 3 are skipped,
  // leaving Q, 1, 2, 3 and 4. All five stay, so the limit of four applies to listening and not to
  // loading.
  EXPECT_TRUE(in.LoadFromText(R"({"actions":[{"name":"Nope","bindings":[]},
        {"name":"Nitro","bindings":[{"key":"Q"},{"key":"Q"},{"key":"nosuchkey"},{"button":"zz"},
         {"axis":"leftx","direction":3},{"key":"1"},{"key":"2"},{"key":"3"},{"key":"4"}]}]})"));
  EXPECT_EQ(Names(in.nitro), "Q,1,2,3,4");
  EXPECT_EQ(Names(in.throttle), "X,Up,a") << "actions the text does not name keep theirs";
  // A set saved while Escape was the pause's leaves it to the back key.
  EXPECT_TRUE(in.LoadFromText(
      R"({"actions":[{"name":"Pause","bindings":[{"key":"Escape"},{"key":"Backspace"},{"button":"start"}]}]})"));
  EXPECT_EQ(Names(in.pause), "Backspace,start");
}

TEST_F(Bindings, HudDeviceButtonsPressTheirActions) {
  PlayerInput& in = PlayerInput::CreateWithDefaultBindings();
  // The instance is dereferenced on the next line, so the test cannot go on if enabling fails.
  ASSERT_TRUE(HudInputDeviceManager::Enable());
  HudInputDevice& hud = HudInputDeviceManager::instance->device;
  hud.throttle = true;
  hud.pause = true;
  EXPECT_FALSE(in.Pressed(in.throttle)) << "flags count once the device updates";
  HudInputDeviceManager::instance->Update();
  EXPECT_TRUE(in.Pressed(in.throttle));
  EXPECT_TRUE(in.Pressed(in.pause));
  EXPECT_FALSE(in.Pressed(in.brake));
  // Takes effect at once, without another Update, unlike setting a flag.
  hud.ClearInputState();
  EXPECT_FALSE(in.Pressed(in.throttle));
  hud.leanRight = true;
  hud.Update();
  // The button is still held when the device goes away, so disabling must also release it. The
  // instance is null afterwards, and hud is not used again.
  HudInputDeviceManager::Disable();
  EXPECT_EQ(HudInputDeviceManager::instance, nullptr);
  EXPECT_FALSE(in.Pressed(in.leanRight));
}

TEST_F(Bindings, MultiTouchSwitchIsThePlatforms) {
  // Set through one class and read through the other, in both directions, to show that they share
  // one switch. It is left on at the end.
  PlayerInput::SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  PlayerInput::SetMultiTouchEnabled(true);
  EXPECT_TRUE(PlayerInput::multiTouchEnabled());
}

}  // namespace
