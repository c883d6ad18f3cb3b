// The standard popups through their templates: buttons shown per kind, presses through the event
// system, the back key per kind, when each promise settles (and that an unanswered one settles
// with 0), the error texts, the two-button popup's closing, the spinner.
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "foundation/util/ErrorUtil.h"
#include "net/Records.h"

namespace {

using engine::Engine;

// Drives the standard popups the way a player or their owner would: a test opens one, lets its
// transition finish with Settle, presses a button or the back key, and checks what the promise or
// action received. Answers are numbers: 1 for OK, 2 for yes, 4 for no, 8 for the close button, and
// 0 when the popup goes without an answer. The fixture's settled list records popup name and
// answer in the order they settle. Timing is part of the contract, so many checks sit between the
// press and the next Settle.
class StandardPopupsTest : public PopupFixture {
 protected:
  // Opened and shown, its transition done.
  template <class T>
  static T* Ready(T* popup) {
    // Expectations rather than assertions, because gtest's fatal assertions only work in functions
    // returning void.
    EXPECT_NE(popup, nullptr);
    EXPECT_TRUE(Settle());
    return popup;
  }
  // The callback writes through a reference, so out must live until the promise settles. It stays
  // empty until then, which lets a test tell "not settled yet" from an answer of 0.
  static std::optional<int32_t> Watch(const Tessolt::Promise<int32_t>& promise, std::optional<int32_t>& out) {
    promise.Done([&out](int32_t v) { out = v; });
    return out;
  }
};

TEST_F(StandardPopupsTest, EachKindShowsItsButtonsAndBackAnswersPerKind) {
  struct Case {
    DialogType type;
    bool ok, yes, no, close;
    int32_t back;
  } cases[] = {
      {DialogType::Ok, true, false, false, false, 1},
      {DialogType::OkCancel, true, false, false, true, 8},
      {DialogType::YesNo, false, true, true, false, 4},
      {DialogType::YesNoCancel, false, true, true, true, 8},
  };
  // Back stands in for the mildest button on offer: close (8) if there is one, otherwise no (4),
  // otherwise OK (1).
  for (const Case& c : cases) {
    AlertPopup* alert = Ready(AlertPopup::Show(c.type));
    const int type = static_cast<int>(c.type);
    EXPECT_EQ(Shown("OkButton"), c.ok) << type;
    EXPECT_EQ(Shown("YesButton"), c.yes) << type;
    EXPECT_EQ(Shown("NoButton"), c.no) << type;
    EXPECT_EQ(Shown("CloseButton"), c.close) << type;
    EXPECT_EQ(alert->textAlignment(), engine::TextAnchor::LowerCenter);
    std::optional<int32_t> answer;
    Watch(alert->promise(), answer);
    Popup<>::current()->OnClickBackButton();
    // An alert settles during the press itself, before its closing transition has run; the generic
    // popup below waits for the end of it.
    EXPECT_EQ(answer, c.back) << "settled at once, type " << type;
    // The closing and one more frame run before the next kind opens, so each round starts with the
    // previous popup gone.
    ASSERT_TRUE(Settle());
    Engine::StepFrame();
  }
  EXPECT_EQ(settled, (std::vector<std::string>{"AlertPopup 1", "AlertPopup 8", "AlertPopup 4", "AlertPopup 8"}));
}

TEST_F(StandardPopupsTest, AGenericPopupOfKindCancelShowsOnlyItsCloseButtonAndSettlesWhenItHasLeft) {
  std::optional<int32_t> answer;
  Watch(GenericPopup::ShowNonLocalized(DialogType::Cancel, "Title", "Message", std::nullopt, std::nullopt), answer);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Shown("OkButton"));
  EXPECT_FALSE(Shown("YesButton"));
  EXPECT_FALSE(Shown("NoButton"));
  EXPECT_TRUE(Shown("CloseButton"));
  Popup<>::current()->OnClickBackButton();
  // Still empty straight after the press, and so is the settled list; 8 arrives only once the
  // closing has finished.
  EXPECT_EQ(answer, std::nullopt) << "not while its closing plays";
  EXPECT_TRUE(settled.empty());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(answer, 8);
  EXPECT_EQ(settled, (std::vector<std::string>{"GenericPopup 8"}));
}

TEST_F(StandardPopupsTest, PressingAButtonAnswersWithIt) {
  struct Case {
    bool generic;
    DialogType type;
    const char* button;
    int32_t result;
  } cases[] = {
      {false, DialogType::OkCancel, "OkButton", 1},   {false, DialogType::OkCancel, "CloseButton", 8},
      {false, DialogType::YesNo, "YesButton", 2},     {false, DialogType::YesNo, "NoButton", 4},
      {true, DialogType::YesNo, "NoButton", 4},       {true, DialogType::YesNoCancel, "YesButton", 2},
      {true, DialogType::OkCancel, "CloseButton", 8}, {true, DialogType::Ok, "OkButton", 1},
  };
  for (const Case& c : cases) {
    std::optional<int32_t> answer;
    if (c.generic)
      Watch(GenericPopup::ShowNonLocalized(c.type, "", "Sure?", std::nullopt, std::nullopt), answer);
    else
      Watch(AlertPopup::Show(c.type)->promise(), answer);
    // The opening transition has to finish before the click, and the closing one before the answer
    // is read, since the generic popup answers only at its end.
    ASSERT_TRUE(Settle());
    Click(c.button);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(answer, c.result) << c.button << (c.generic ? " generic" : " alert");
    EXPECT_EQ(Popup<>::current(), nullptr);
    Engine::StepFrame();
  }
}

TEST_F(StandardPopupsTest, AQuestionRemovedUnansweredSettlesWithZero) {
  // Each optional starts empty, so a 0 below proves that the promise settled and was not merely
  // left alone.
  std::optional<int32_t> alertAnswer, genericAnswer, closedAnswer;
  Watch(Ready(AlertPopup::Show(DialogType::YesNo))->promise(), alertAnswer);
  Watch(GenericPopup::ShowNonLocalized(DialogType::YesNo, "", "?", std::nullopt, std::nullopt), genericAnswer);
  ASSERT_TRUE(Settle());
  Popup<>::DestroyAll();  // as a race starts
  Engine::StepFrame();
  EXPECT_EQ(alertAnswer, 0);
  EXPECT_EQ(genericAnswer, 0);
  // The popup opened last settles first.
  EXPECT_EQ(settled, (std::vector<std::string>{"GenericPopup 0", "AlertPopup 0"}));

  AlertPopup* alert = Ready(AlertPopup::Show(DialogType::Ok));
  Watch(alert->promise(), closedAnswer);
  // Closing from code plays the transition but presses no button, so this also counts as
  // unanswered.
  alert->Close();  // by its owner
  ASSERT_TRUE(Settle());
  Engine::StepFrame();
  EXPECT_EQ(closedAnswer, 0);
}

TEST_F(StandardPopupsTest, LocalisedAndLiteralAlertsFillTheirLabels) {
  LocalizationManager::SetTerm("Test/Title", "Hello {who}");
  LocalizationManager::SetTerm("Test/Message", "You have {n} coins");
  LocalizationManager::SetTerm("Test/Sure", "Sure");
  // Show takes the message's parameters before the title's, the reverse of the order of the two
  // terms.
  std::vector<LocalizationParameter> message{{"n", "12"}}, title{{"who", "rider"}};
  AlertPopup* alert =
      Ready(AlertPopup::Show(DialogType::YesNo, "Test/Title", "Test/Message", &message, &title, "Test/Sure", ""));
  EXPECT_EQ(alert->title.label->text(), "Hello rider");
  EXPECT_EQ(alert->message.label->text(), "You have 12 coins");
  EXPECT_EQ(alert->yesButtonLabel->text(), "Sure");
  // The one confirming text goes to both the yes and the OK label, whichever of them the kind
  // shows.
  EXPECT_EQ(alert->okButtonLabel->text(), "Sure");
  EXPECT_EQ(alert->noButtonLabel->text(), LocalizationManager::GetTranslation("General/No")) << "empty: kept";
  alert->CloseImmediate();

  // An empty title term blanks the label and switches the title's localising off, instead of
  // looking up an empty term.
  AlertPopup* empty = Ready(AlertPopup::Show(DialogType::Ok, "", "Test/Message", std::nullopt, std::nullopt));
  EXPECT_EQ(empty->title.label->text(), "");
  EXPECT_FALSE(empty->title.enabled);
  empty->CloseImmediate();

  // The last argument is an upper limit for the text size. Literal text goes straight into the
  // labels, with the message's localising switched off.
  AlertPopup* literal = Ready(AlertPopup::ShowNonLocalized(DialogType::YesNo, "Oops!", "Too dear", "", "", 30));
  EXPECT_EQ(literal->title.label->text(), "Oops!");
  EXPECT_EQ(literal->message.label->text(), "Too dear");
  EXPECT_LE(literal->textSize(), 30);
  EXPECT_EQ(literal->yesButtonLabel->text(), LocalizationManager::GetTranslation("General/Yes"))
      << "empty texts keep the template's labels";
  EXPECT_FALSE(literal->message.enabled);
}

TEST_F(StandardPopupsTest, TheErrorPopupNamesALostConnectionAndRunsItsActionAfterItsTransition) {
  struct Case {
    std::any failure;
    const char* title;
    std::string details;
  } cases[] = {
      {ZarnNet::RequestFailure(ZarnNet::ResponseStatus::WEBREQUEST_ERROR, "timeout"), "No connection",
       "Oops! We couldn't connect. Please try again."},
      {ZarnNet::RequestFailure(ZarnNet::ResponseStatus::FAILED, "boom"), "Error",
       ZarnothUtils::ErrorUtil::GetUserMessage(ZarnNet::RequestFailure(ZarnNet::ResponseStatus::FAILED, "boom"))},
      {std::string("plain text"), "Error", ZarnothUtils::ErrorUtil::GetUserMessage(std::string("plain text"))},
  };
  for (const Case& c : cases) {
    GenericErrorPopup* popup = Ready(Popup<GenericErrorPopup>::Open());
    int closed = 0;
    popup->Init(c.failure, [&] { ++closed; });
    EXPECT_EQ(popup->title->text(), c.title);
    EXPECT_EQ(popup->details->text(), c.details);
    EXPECT_EQ(popup->buttonLabel->text(), LocalizationManager::GetTranslation("General/OK"));
    Click("OkButton");
    // The press only starts the closing; the action runs once, after the transition.
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(closed, 1) << c.title;
    Engine::StepFrame();
  }
  GenericErrorPopup* popup = Ready(Popup<GenericErrorPopup>::Open());
  int closed = 0;
  popup->Init("T", "D", [&] { ++closed; });
  // Closing immediately skips the transition and with it the action, so an owner that relies on
  // the action must not close the popup this way.
  popup->CloseImmediate();
  Engine::StepFrame();
  EXPECT_EQ(closed, 0) << "not with CloseImmediate";
}

TEST_F(StandardPopupsTest, BackOnlyWarnsOnThePopupsThatCloseThroughTheirOwnButtons) {
  Popup<GenericErrorPopup>::Open();
  Popup<BasePopup>::Open();
  Popup<GenericActivitySpinnerPopup>::Open();
  Popup<ActionSuccessPopup>::Open();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Popup<>::popupList().size(), 4u);
  engine::LogCapture log;
  // Iterates over a copy, because a popup that did close would change the list during the loop.
  for (Popup<>* popup : std::vector<Popup<>*>(Popup<>::popupList())) popup->OnClickBackButton();
  // Enough frames for a closing to show, had the back key started one. The four warnings counted
  // below are one for each popup.
  Engine::StepFrames(30);
  EXPECT_EQ(Popup<>::popupList().size(), 4u) << "none closed";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No behaviour associated with back button"));
}

TEST_F(StandardPopupsTest, TheTwoButtonPopupClosesAsItsFirstButtonSaysAlsoFromTheCross) {
  struct Case {
    bool removeOneAtOnce;
    const char* press;
    const char* ran;
    bool atOnce;
  } cases[] = {
      {true, "CloseButton", "two", true},  // the cross runs button two's action, closing as button one
      {false, "CloseButton", "two", false},
      {true, "ButtonOne", "one", true},
      {false, "ButtonTwo", "two", true},  // button two's own flag
  };
  for (const Case& c : cases) {
    std::vector<std::string> ran;
    BasePopup::ShowWithTwoButtons(
        "Title", "Message",
        BasePopup::ButtonLayout("One", BasePopup::ButtonStatus::Proceed, c.removeOneAtOnce,
                                [&] { ran.push_back("one"); }),
        BasePopup::ButtonLayout("Two", BasePopup::ButtonStatus::Negative, true, [&] { ran.push_back("two"); }), true,
        false);
    ASSERT_TRUE(Settle());
    auto* popup = static_cast<BasePopup*>(Popup<>::current());
    EXPECT_EQ(popup->buttonOneText->color, engine::Color::black()) << "proceed: black";
    EXPECT_EQ(popup->buttonTwoText->color, engine::Color::white());
    Click(c.press);
    EXPECT_EQ(ran, (std::vector<std::string>{c.ran})) << c.press;
    // Read straight after the press: a popup removed at once leaves no transition running.
    EXPECT_EQ(PopupTransition::isTransitioning(), !c.atOnce) << c.press << " " << c.removeOneAtOnce;
    ASSERT_TRUE(Settle());
    Engine::StepFrame();
    // Both ways of closing must end with the object destroyed, not just taken off the popup list.
    EXPECT_EQ(engine::GameObject::Find("BasePopup"), nullptr);
  }

  BasePopup::ShowWithOneButton("T", "M", BasePopup::ButtonLayout("Go", BasePopup::ButtonStatus::Positive, false, {}),
                               false);
  ASSERT_TRUE(Settle());
  // With a single button, the template's second button and its cross must both be hidden.
  EXPECT_FALSE(Shown("ButtonTwo"));
  EXPECT_FALSE(Shown("CloseButton"));
  EXPECT_EQ(static_cast<BasePopup*>(Popup<>::current())->buttonOneText->color, engine::Color::white());
}

TEST_F(StandardPopupsTest, TheSpinnerClosesWhenItsPromiseSettlesEitherWay) {
  for (bool succeed : {true, false}) {
    Tessolt::Deferred<> work;
    auto* spinner = Popup<GenericActivitySpinnerPopup>::Open();
    // The second argument turns the spinner's background off.
    spinner->Init("Loading", false, work.Promise());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(spinner->text->text(), "Loading");
    EXPECT_FALSE(spinner->background->activeSelf());
    Engine::StepFrames(10);
    EXPECT_EQ(Popup<>::current(), spinner) << "stays until the work settles";
    succeed ? work.Resolve() : work.Reject(std::string("failed"));
    // The popup stops being the current one as soon as the work settles, before its closing
    // transition has played. A rejection must do the same, or a failed request would leave the
    // spinner up.
    EXPECT_EQ(Popup<>::current(), nullptr);
    ASSERT_TRUE(Settle());
    Engine::StepFrame();
  }
  auto* spinner = Popup<GenericActivitySpinnerPopup>::Open()->Init("Waiting");
  ASSERT_TRUE(Settle());
  // Without a promise nothing ends the wait, so the spinner must outlast any number of frames
  // until its owner closes it.
  Engine::StepFrames(60);
  EXPECT_EQ(Popup<>::current(), spinner) << "no promise: its owner closes it";
}

}  // namespace
