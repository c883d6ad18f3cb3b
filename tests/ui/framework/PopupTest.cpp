// The popup list, its drawing order and depth slots, the capture before showing, the open and
// close transitions with their backdrop fade, and the failures of missing templates.
#include <gtest/gtest.h>

#include "PopupFixture.h"

namespace {

using engine::Engine;

// Uses the fixture as it is; the tests that need blur, or no animator, register the probe again.
class PopupTest : public PopupFixture {};

float CanvasZ(Popup<>* p) { return p->canvas()->transform().position().z; }
// The first `canvas` is the popup's own PopupCanvas, the second the engine canvas held by it,
// where the drawing order is kept.
int Order(Popup<>* p) { return p->canvas()->canvas->sortingOrder; }

TEST_F(PopupTest, OpenPopupsTakeRisingOrdersAndDepthSlotsAndAFreedSlotIsReused) {
  std::vector<ProbePopup*> open;
  for (int i = 0; i < 3; ++i) open.push_back(Popup<ProbePopup>::OpenImmediate());
  const int base = PopupCanvas::kSortingOrder;
  // Order rises by one for each popup already open, and each depth slot lies 3000 further than the
  // last: popup 0 at -3000, popup 2 at -9000.
  struct Case {
    int index, order;
    float z;
  } cases[] = {{0, base, -3000}, {1, base + 1, -6000}, {2, base + 2, -9000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Order(open[c.index]), c.order) << c.index;
    EXPECT_EQ(CanvasZ(open[c.index]), c.z) << c.index;
  }
  EXPECT_EQ(Popup<>::ZPosition(), -9000);
  EXPECT_EQ(Popup<>::current(), open[2]);

  open[1]->CloseImmediate();
  // The slot is reused after this frame, once the closed popup's object has been destroyed.
  Engine::StepFrame();  // the second's object is gone
  ProbePopup* fourth = Popup<ProbePopup>::OpenImmediate();
  // Depth and order follow different rules. Depth takes the first free slot, here the second,
  // while order counts the popups still open, here two.
  EXPECT_EQ(CanvasZ(fourth), -6000) << "the second's slot";
  EXPECT_EQ(Order(fourth), base + 2) << "raised by the two still open";

  ProbePopup* fifth = Popup<ProbePopup>::OpenImmediate();
  EXPECT_EQ(CanvasZ(fifth), -12000);
  ProbePopup* sixth = Popup<ProbePopup>::OpenImmediate();
  // Four popups already hold -3000 to -12000, so the list of slots grows to five instead of
  // refusing.
  EXPECT_EQ(CanvasZ(sixth), -15000) << "a fifth simultaneous popup appends a slot";
  EXPECT_EQ(Popup<>::zPositionSlots().size(), 5u);
}

TEST_F(PopupTest, ShowingAgainStartsFromTheTemplatesOrderAndDepth) {
  ProbePopup* other = Popup<ProbePopup>::OpenImmediate();
  ProbePopup* popup = Popup<ProbePopup>::OpenImmediate();
  const int order = Order(popup);
  const float z = CanvasZ(popup);
  // Repeated because an error would add up: if each showing raised the order from its last value,
  // base + 1 would become base + 2 and then base + 3.
  for (int round = 0; round < 3; ++round) {
    popup->Hide();
    ASSERT_TRUE(Settle()) << round;
    EXPECT_FALSE(popup->canvas()->gameObject().activeSelf()) << "hidden, not destroyed";
    popup->Show(false);
    EXPECT_EQ(Order(popup), order) << "round " << round;
    EXPECT_EQ(CanvasZ(popup), z) << "round " << round;
  }
  EXPECT_EQ(Popup<>::popupList(), (std::vector<Popup<>*>{other, popup}));
}

TEST_F(PopupTest, AnAnimatedPopupShowsOnceItsCaptureHasFinished) {
  struct Case {
    bool blur;
    // Frames stepped until the popup is in the list: one when there is nothing to blur, four when
    // the background is captured first.
    int framesBeforeListed;
  } cases[] = {{false, 1}, {true, 4}};
  for (const Case& c : cases) {
    Engine::Reset();
    RegisterStandardPopupResources();
    // Names just the blur field; the animator fields keep their defaults, so both rows open by the
    // animator.
    RegisterProbe({.blur = c.blur});
    ProbePopup* popup = Popup<ProbePopup>::Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(PopupTransition::isCapturingBlurBackground);
    EXPECT_TRUE(PopupTransition::isTransitioning());
    EXPECT_EQ(popup->canvasGroup()->alpha, 0) << "invisible until shown";
    int frames = 0;
    // The limit of ten keeps a capture that never finishes from hanging the test; the frame count
    // then fails instead.
    while (!Popup<>::isShowingPopup() && frames < 10) {
      Engine::StepFrame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesBeforeListed) << "blur " << c.blur;
    EXPECT_FALSE(PopupTransition::isCapturingBlurBackground);
    // Until the capture is done the popup is kept out of the picture by its position as well as by
    // its alpha, so both have to be restored.
    EXPECT_EQ(popup->transform().localPosition().x, 0) << "back on screen";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(popup->canvas()->blur(), 1);
  }
}

TEST_F(PopupTest, OneCaptureFlagIsClearedByTheFirstFinishedCapture) {
  RegisterProbe({.blur = true});
  Popup<ProbePopup>::Open();
  Engine::StepFrame();
  // Changes the template for the next popup; the first one, already made, keeps its blur. It needs
  // four frames and has had one, so the quick one, which needs one, overtakes it.
  RegisterProbe({.blur = false});
  ProbePopup* quick = Popup<ProbePopup>::Open();
  Engine::StepFrame();
  ASSERT_EQ(Popup<>::current(), quick) << "the one without blur is shown first";
  EXPECT_FALSE(PopupTransition::isCapturingBlurBackground) << "one flag: the blurred one still waits";
  EXPECT_EQ(Popup<>::popupList().size(), 1u);
}

TEST_F(PopupTest, HooksRunInOrderAndCloseImmediateSkipsTheCloseAction) {
  ProbePopup* popup = Popup<ProbePopup>::Open();
  ASSERT_TRUE(Settle());
  // The log is compared after settling, so it covers the whole opening and shows that neither hook
  // ran twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeEnter", "OnEnter"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"UI_popup"}));
  int closed = 0;
  popup->onClose = [&] { ++closed; };
  popup->Close();
  EXPECT_EQ(Popup<>::current(), nullptr) << "out of the list at once";
  // Close splits its work: the popup leaves the list in the call, while onClose and OnLeave wait
  // for the transition.
  EXPECT_EQ(closed, 0) << "not before the transition ends";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(calls.back(), "OnLeave");
  EXPECT_EQ(sounds.back(), "UI_interaction_back");
  Engine::StepFrame();
  EXPECT_EQ(engine::GameObject::Find("PopupCanvas"), nullptr) << "destroyed with its canvas";

  // Cleared before the second popup opens, so the log compared below also shows that OpenImmediate
  // runs neither of the entering hooks.
  calls.clear();
  ProbePopup* second = Popup<ProbePopup>::OpenImmediate();
  second->onClose = [&] { ++closed; };
  second->CloseImmediate();
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeLeave", "OnLeave"}));
  EXPECT_EQ(closed, 1) << "CloseImmediate does not run onClose";
}

TEST_F(PopupTest, ClosingTheCurrentMakesTheOlderCurrentAtOnce) {
  ProbePopup* older = Popup<ProbePopup>::OpenImmediate();
  ProbePopup* newer = Popup<ProbePopup>::OpenImmediate();
  EXPECT_TRUE(Popup<>::IsOpen<ProbePopup>());
  // The older popup is current before the newer one has finished closing, and the newer one no
  // longer takes presses during that time.
  newer->Close();
  EXPECT_EQ(Popup<>::current(), older);
  EXPECT_FALSE(newer->canvasGroup()->interactable);
  EXPECT_TRUE(PopupTransition::isTransitioning()) << "its close still plays";
}

TEST_F(PopupTest, TheOpaqueBackdropIsBlackWhateverTheBlur) {
  ProbePopup* popup = Popup<ProbePopup>::OpenImmediate();
  PopupCanvas* canvas = popup->canvas();
  // Without the opaque setting the blur becomes the alpha, so 0.4 gives alpha 0.4 over the tint.
  // With it the colour is solid black for all three values, yet blur() still returns 0.4, so a
  // fade can go on from there.
  for (float blur : {0.0f, 0.4f, 1.0f}) {
    canvas->useOpaqueBackground = false;
    canvas->SetBlur(blur);
    EXPECT_FLOAT_EQ(canvas->rawImage->color.a, blur);
    EXPECT_FLOAT_EQ(canvas->rawImage->color.r, canvas->blurColor.r);
    canvas->useOpaqueBackground = true;
    canvas->SetBlur(blur);
    EXPECT_EQ(canvas->rawImage->color, (engine::Color{0, 0, 0, 1})) << blur;
    EXPECT_FLOAT_EQ(canvas->blur(), blur) << "the value given is kept";
  }
}

TEST_F(PopupTest, AtTimeScaleZeroTheOpeningFadeOnGameTimeStandsStillAndTheClosingRuns) {
  // Neither an animator nor its use, so the opening rests on the backdrop fade alone, which
  // follows game time.
  RegisterProbe({.blur = true, .animator = false, .useAnimator = false});
  engine::Time::SetTimeScale(0);
  ProbePopup* popup = Popup<ProbePopup>::Open();
  // The capture counts frames and not time, so the popup is listed even at time scale 0, with its
  // fade still at the start.
  Engine::StepFrames(30);
  ASSERT_TRUE(Popup<>::isShowingPopup());
  EXPECT_EQ(popup->canvas()->blur(), 0) << "game time stands still";
  EXPECT_TRUE(PopupTransition::isTransitioning());
  // The same transition picks up once time runs again; it was held, not dropped.
  engine::Time::SetTimeScale(1);
  ASSERT_TRUE(Settle(30));
  EXPECT_EQ(popup->canvas()->blur(), 1);

  engine::Time::SetTimeScale(0);
  popup->Close();
  EXPECT_TRUE(Settle(30)) << "the closing fade runs on real time";
}

TEST_F(PopupTest, APopupWithAnAnimatorOpenedAtTimeScaleZeroStillOpens) {
  RegisterProbe({.blur = true});
  engine::Time::SetTimeScale(0);
  ProbePopup* popup = Popup<ProbePopup>::Open();
  ASSERT_TRUE(Settle(60)) << "its animator runs on real time";
  // The update mode is chosen at opening from the time scale: unscaled at 0, normal at 1, as the
  // end of the test shows.
  EXPECT_EQ(popup->animator()->updateMode, engine::Animator::UpdateMode::UnscaledTime);
  EXPECT_EQ(popup->canvasGroup()->alpha, 1);
  popup->Close();
  EXPECT_TRUE(Settle(60));

  engine::Time::SetTimeScale(1);
  EXPECT_EQ(Popup<ProbePopup>::Open()->animator()->updateMode, engine::Animator::UpdateMode::Normal)
      << "on game time while the game runs";
}

TEST_F(PopupTest, DestroyAllTakesEveryPopupNewestFirstWithoutHooks) {
  Popup<ProbePopup>::OpenImmediate();
  Popup<ProbePopup>::OpenImmediate();
  calls.clear();
  int closed = 0;
  // Put on the newest popup, so a count of 0 shows that DestroyAll skips this callback as well as
  // the hooks.
  Popup<>::current()->onClose = [&] { ++closed; };
  Popup<>::DestroyAll();
  EXPECT_TRUE(Popup<>::popupList().empty());
  Engine::StepFrame();
  EXPECT_EQ(engine::GameObject::Find("PopupCanvas"), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(closed, 0);
  // The slots stay in the list and are emptied, so later popups start again from the first depth.
  for (Popup<>* slot : Popup<>::zPositionSlots()) EXPECT_EQ(slot, nullptr) << "slots freed";
}

TEST_F(PopupTest, AClosedPopupDoesNotComeBackWhenItsCaptureFinishes) {
  ProbePopup* popup = Popup<ProbePopup>::Open();
  // Closed while its capture is still running and before it is listed; the capture's end must not
  // show it after all.
  popup->Close();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Popup<>::isShowingPopup());
  Engine::StepFrame();
  EXPECT_EQ(engine::GameObject::Find("PopupCanvas"), nullptr);

  Popup<ProbePopup>::Open()->CloseImmediate();  // before it was even listed
  Engine::StepFrame();
  EXPECT_FALSE(PopupTransition::isTransitioning()) << "a destroyed capture does not hold the flag";
}

TEST_F(PopupTest, MissingTemplatesAreLoggedAndNothingIsMade) {
  struct Case {
    const char* unregister;
    const char* error;
  } cases[] = {{"Menu/Popups/ProbePopup", "Unable to load popup ProbePopup prefab"},
               {"Menu/PopupCanvas", "Unable to load PopupCanvas prefab"}};
  for (const Case& c : cases) {
    // Both templates are registered again for each row, so exactly one of them is missing at a
    // time.
    RegisterStandardPopupResources();
    RegisterProbe({});
    engine::Resources::Unregister(c.unregister);
    engine::LogCapture log;
    EXPECT_EQ(Popup<ProbePopup>::Open(), nullptr) << c.unregister;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.unregister;
    EXPECT_FALSE(PopupTransition::isTransitioning());
    // In the second row the popup's own template exists, so this also shows that no popup is left
    // behind without a canvas.
    EXPECT_EQ(engine::GameObject::Find("ProbePopup"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("PopupCanvas"), nullptr);
  }
}

TEST_F(PopupTest, ACoveringPopupHidesTheMenuBackgroundOnlyWhileFullyShown) {
  std::vector<std::string> background;
  ui->switchSceneRenderVisibility = [&](const std::string& name, bool remove) {
    background.push_back(name + (remove ? " -" : " +"));
  };
  ProbePopup* popup = Popup<ProbePopup>::OpenImmediate();
  popup->isHidingBackgroundScene = true;
  // OpenImmediate plays no transition, so the end of one is signalled by hand; that is the moment
  // the background may be hidden.
  popup->OnTransitionEnded();
  popup->Close();
  // Compared with no frame after Close: the background has to be back before the closing animation
  // reveals it.
  EXPECT_EQ(background, (std::vector<std::string>{"ProbePopup +", "ProbePopup -"}));
}

// Opened by its own transition (the animator's, the tween's, or none), a covering popup
// registers once the opening has ended, and once only.
TEST_F(PopupTest, ACoveringPopupRegistersWhenItsOpeningEnds) {
  // The values are blur, animator and useAnimator in that order: an animated opening, one without
  // an animator, and an animated one that waits for its blur.
  const ProbeLook looks[] = {{false, true, true}, {false, false, false}, {true, false, true}};
  for (const ProbeLook& look : looks) {
    SCOPED_TRACE(testing::Message() << "animator " << look.animator << " blur " << look.blur);
    std::vector<std::string> background;
    ui->switchSceneRenderVisibility = [&](const std::string& name, bool remove) {
      background.push_back(name + (remove ? " -" : " +"));
    };
    RegisterProbe(look);
    ProbePopup* popup = Popup<ProbePopup>::Open();
    ASSERT_NE(popup, nullptr);
    // Set after Open returns, which is early enough because the setting is read when the opening
    // ends.
    popup->isHidingBackgroundScene = true;
    EXPECT_TRUE(background.empty()) << "not while it opens";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(background, (std::vector<std::string>{"ProbePopup +"}));
    popup->CloseImmediate();
    engine::Engine::StepFrame();
    // Compares the whole list, so a second registration during the opening or a second removal on
    // closing would show up.
    EXPECT_EQ(background, (std::vector<std::string>{"ProbePopup +", "ProbePopup -"}));
  }
}

}  // namespace
