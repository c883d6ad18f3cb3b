/*
 * Shows chat messages in a recycling list whose rows are as high as their wrapped text.
 * SetGroupChatText turns a message into display text, and Init queues the stored messages. Update
 * then measures unknown texts over several frames and hands the rows to the list when the pass has
 * ended. The list asks CellSize for heights and bindItem for contents, so the line counts cached
 * by text connect measuring with layout. ChatWidget and GroupChatWidget put an input field and a
 * send button beside such a scroller, and ChatPopup holds a ChatWidget.
 */
#include "menus/teams/TeamChat.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/RichTextEscape.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/teams/TeamLists.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"

namespace {

namespace L = PopupLayout;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;
using Kind = MessageScroller::Kind;

constexpr float kTextWidth = 1000;
constexpr float kFontSize = 28;
// StatusLines uses the Kind value as the index, so the names have to stay in the order of the Kind
// values.
constexpr const char* kKindNames[] = {"self", "other", "system", "ticket"};

// Serves the shown rows and the measuring row alike. Width and font size decide where a text
// wraps, so a label built differently in one place would make the cached line counts wrong for the
// other.
engine::Text* MessageText(engine::RectTransform& cell) {
  engine::RectTransform* box = widgets::Box(
      cell, {.name = "Text", .anchor = {0, 1}, .pivot = {0, 1}, .position = {20, -10}, .size = {kTextWidth, 40}});
  return widgets::Label(*box, {.fontSize = kFontSize, .alignment = engine::TextAnchor::UpperLeft});
}

// One pooled row holding the four templates; the bound message shows one of them.
engine::RectTransform* MakeCell(engine::RectTransform& content) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "MessageCell", .size = {1100, 100}});
  // Builds one of the three text templates, which differ only in name and colour. The names have
  // to match those in TemplateName, because bindItem finds the parts by them.
  const auto plain = [&](const char* name, engine::Color color) {
    engine::RectTransform* t = widgets::Box(*cell, {.name = name, .stretch = widgets::Insets{0, 0, 4, 4}});
    widgets::Panel(*t, {.color = color, .plain = true});
    auto* view = t->gameObject().AddComponent<MessageCellView>();
    view->textLabel = MessageText(*t);
    return t;
  };
  plain("SelfMessage", {0.16f, 0.25f, 0.35f, 1});
  plain("OtherMessage", {0.14f, 0.17f, 0.24f, 1});
  plain("SystemMessage", {0.1f, 0.1f, 0.12f, 1});
  engine::RectTransform* ticket =
      widgets::Box(*cell, {.name = "TicketRequest", .stretch = widgets::Insets{0, 0, 4, 4}});
  widgets::Panel(*ticket, {.color = {0.2f, 0.18f, 0.1f, 1}, .plain = true});
  auto* view = ticket->gameObject().AddComponent<MessageTicketRequestCellView>();
  widgets::Label(*widgets::Box(*ticket, {.name = "Title", .position = {-200, 30}, .size = {600, 44}}),
                 {.fontSize = 26, .term = "Teams/Teams_teamMenu_request"});
  view->textLabel = widgets::Label(*widgets::Box(*ticket, {.name = "Name", .position = {-200, -20}, .size = {600, 40}}),
                                   {.fontSize = 24});
  auto gift = WidgetTemplates::BuildNormalizedButton(
      *ticket, "GiftTicketButton", LocalizationManager::GetTranslation("Teams/Teams_teamMenu_tickets"),
      NormalizedButton::Status::Disabled, {240, 70});
  engine::AsRect(gift.button->transform())->SetAnchoredPosition({380, 0});
  view->giftTicketButton = gift.button;
  engine::RectTransform* own =
      widgets::Box(*ticket, {.name = "OwnMessageFrame", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  widgets::Panel(*own, {.color = {1, 0.8f, 0.2f, 0.2f}, .plain = true});
  view->usersOwnMessageFrame = &own->gameObject();
  return cell;
}

// The default covers Ticket, so a kind added later would be shown as a ticket request until it
// gets its own case.
const char* TemplateName(Kind k) {
  switch (k) {
    case Kind::Self:
      return "SelfMessage";
    case Kind::Other:
      return "OtherMessage";
    case Kind::System:
      return "SystemMessage";
    default:
      return "TicketRequest";
  }
}

engine::Handle<engine::GameObject> BuildPopup() {
  auto parts = L::Animated<ChatPopup>("ChatPopup", {1300, 900});
  ChatPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The button callbacks look up chatWidget only when clicked, as it is assigned at the end of
  // this function.
  engine::Handle<ChatPopup> self(popup);
  L::Title(panel, -50, {900, 60}, {.fontSize = 40, .bold = true, .term = "Teams/Teams_teamMenu_chat"});
  auto* widget = panel.gameObject().AddComponent<ChatWidget>();
  widget->messageScroller =
      MessageScroller::Make(panel, {.name = "MessageScroller", .position = {0, -10}, .size = {1150, 640}});
  engine::RectTransform* field =
      widgets::Box(panel, {.name = "ChatInput", .anchor = {0.5f, 0}, .position = {-100, 70}, .size = {900, 80}});
  widgets::Panel(*field, {.color = {0.05f, 0.06f, 0.09f, 1}, .raycastTarget = true, .plain = true});
  widget->inputField = field->gameObject().AddComponent<engine::InputField>();
  widget->inputField->textComponent =
      widgets::Label(*field, {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
  L::Button(panel, {.name = "SendButton", .anchor = {0.5f, 0}, .position = {470, 70}, .size = {200, 80}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([self] {
        if (auto* p = self.Get(); p && p->chatWidget) p->chatWidget->SendChatMessage();
      });
  L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -50}, .size = {90, 90}}, "X")
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->Close();
      });
  popup->chatWidget = widget;
  return parts.root;
}

}  // namespace

// ---------------------------------------------------------------- messages

bool ChatMessage::isSelf() const { return userId && TeamRows::IsSignedInPlayer(*userId); }

// userId has to be set before this call, because isSelf decides whether the sender's name goes in
// front. With the time 12:30, "hi" from another player becomes the small time, the bold name with
// a colon, and hi; the player's own line has just the time and hi.
void ChatMessage::SetGroupChatText(const DateTime& at, const std::string& name, const std::string& message,
                                   const std::string& timeText) {
  displayName = name;
  timestamp = at;
  // The whole message must equal ticketRequestText; a longer sentence that contains it stays
  // ordinary chat. A request keeps no text, since its row shows displayName instead.
  isTicketRequest = message == ticketRequestText;
  if (isTicketRequest) {
    text.clear();
    return;
  }
  // Players' names and words go in as typed: their tags would restyle the list.
  const std::string time = "<size=-8><color=#6E919D>" + timeText + "</color></size> ";
  text = isSelf() ? time + engine::EscapeRichText(message)
                  : time + "<b><color=#FFD02F>" + engine::EscapeRichText(name) + ":</color></b> " +
                        engine::EscapeRichText(message);
}

// The text is taken over unescaped, so tags in it take effect. A caller that puts players' words
// into it has to escape them first.
ChatMessage ChatMessage::System(std::string ready) {
  ChatMessage m;
  m.text = std::move(ready);
  return m;
}

void MessageCellView::Init(const ChatMessage& shown, MessageScroller* owner) {
  message = shown;
  scroller = owner;
  if (textLabel) textLabel->SetText(message.text);
}

void MessageTicketRequestCellView::Init(const ChatMessage& shown, MessageScroller* owner) {
  message = shown;
  scroller = owner;
  // The menu comes from the scroller; without an owner it is null, and IsTeamMember then answers
  // false.
  teamMenu = owner ? owner->teamMenu : nullptr;
  // SetGroupChatText stores the name as typed, so it has to be escaped here, where it is shown.
  if (textLabel) textLabel->SetText(engine::EscapeRichText(shown.displayName));
}

// False can also mean that the menu or its member list is not there, not just that the user is no
// member.
bool MessageTicketRequestCellView::IsTeamMember(const std::string& userId) const {
  if (!teamMenu || !teamMenu->members) return false;
  return std::any_of(teamMenu->members->begin(), teamMenu->members->end(),
                     [&](const auto& m) { return m.userId == userId; });
}

// ---------------------------------------------------------------- the list

Kind MessageScroller::KindOf(const ChatMessage& m) {
  // Tickets are tested first, so the player's own request gets the ticket row and not the one for
  // own messages.
  if (m.isTicketRequest) return Kind::Ticket;
  if (m.isSystem()) return Kind::System;
  return m.isSelf() ? Kind::Self : Kind::Other;
}

// An index outside the messages gets the height of one line. Tickets and system messages use a
// fixed template height if one is set, and otherwise go by their line count like the rest. If
// baseHeight were 40 and lineHeight 30, a text of three lines would give 40 + 30 * 3 = 130.
float MessageScroller::CellSize(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= messages.size()) return static_cast<float>(baseHeight + lineHeight);
  const ChatMessage& m = messages[static_cast<size_t>(index)];
  if (m.isTicketRequest && ticketTemplateHeight > 0) return ticketTemplateHeight;
  if (m.isSystem() && systemTemplateHeight > 0) return systemTemplateHeight;
  // A text that has not been measured yet counts as one line.
  const auto it = lineHeightCache.find(m.text);
  const int lines = it == lineHeightCache.end() ? 1 : it->second;
  return static_cast<float>(baseHeight + lineHeight * lines);
}

// userId is set first because the text depends on it. The clock is read once, so the stored time
// and the shown time agree. The message appears only after Update has finished a pass over it.
void MessageScroller::AddMessage(const std::string& userId, const std::string& username, const std::string& text) {
  ChatMessage m;
  m.userId = userId;
  const DateTime now = DateTime::Now();
  m.SetGroupChatText(now, username, text, TimeUtil::ToUITime(now));
  messages.push_back(std::move(m));
  Init();
}

void MessageScroller::AddSystemMessage(const std::string& text) {
  messages.push_back(ChatMessage::System(text));
  Init();
}

// Queues every message again and not just the new one, because Update takes the number of rows
// from the length of its pass. Texts already in the cache go through without a new measurement.
// Clearing first keeps an index from being queued twice.
void MessageScroller::Init() {
  textsToProcess.clear();
  for (size_t i = 0; i < messages.size(); ++i) textsToProcess.push_back(i);
  hasNewMessage = true;
}

// The pointer leads into messages, so it is meant for use at once and not for keeping while the
// list changes.
const ChatMessage* MessageScroller::GetMessage(const std::string& activityId) const {
  for (const ChatMessage& m : messages)
    if (m.activityId == activityId) return &m;
  return nullptr;
}

// Keeps the order of the list. The user id is tested for presence before it is read, since a
// message need not have one.
std::vector<const ChatMessage*> MessageScroller::GetListOfTicketRequestMessages(const std::string& userId) const {
  std::vector<const ChatMessage*> out;
  for (const ChatMessage& m : messages)
    if (m.isTicketRequest && m.userId && *m.userId == userId) out.push_back(&m);
  return out;
}

// The gift goes to the sender of the request, along with the time of the message in server
// milliseconds. A message that is no ticket request, or lacks a sender or an activity id, is
// turned away with a log line.
void MessageScroller::OnHelpWithTickets(const ChatMessage& message, engine::Vector2 buttonPos) {
  if (!message.isTicketRequest || !message.userId || message.userId->empty() || message.activityId.empty()) {
    engine::Log::Warning("should not get here!");
    return;
  }
  if (!teamMenu) return;
  // The chat service's follow-up is not connected, so nothing is called back.
  teamMenu->GiftTicket(*message.userId, buttonPos, TimeUtil::DateTimeToServerMillis(message.timestamp), nullptr);
}

// Works in passes that can last several frames, with the position kept in members between calls.
// Take the unmeasured texts A, B, A: the first frame places A in the measuring row and stops; the
// second reads A and places B; the third reads B, finds the last A in the cache and ends the pass
// with 3 rows after 2 measurings.
void MessageScroller::Update() {
  if (!isCalculateCellViewBusy) {
    if (textsToProcess.empty()) return;
    isCalculateCellViewBusy = true;
    // The queue is copied and emptied, so messages arriving during the pass wait in textsToProcess
    // for the next one and do not disturb the indexes walked here.
    pass_.assign(textsToProcess.begin(), textsToProcess.end());
    textsToProcess.clear();
    passAt_ = 0;
    passCount_ = 0;
    waitingLayout_ = false;
  }
  // One new text a frame: set into the measuring row, read back once laid out.
  while (passAt_ < pass_.size()) {
    const size_t index = pass_[passAt_];
    const std::string text = index < messages.size() ? messages[index].text : std::string();
    // True when an earlier frame placed this entry's text. passAt_ was not moved on then, so the
    // same entry is finished now.
    if (waitingLayout_) {
      waitingLayout_ = false;
      if (lineHeightCalculateCellView && lineHeightCalculateCellView->textLabel) {
        engine::Text* label = lineHeightCalculateCellView->textLabel;
        (void)label->preferredHeight();
        // At least one line is stored, so a text for which the label reports none still gets a row
        // of normal height.
        lineHeightCache[text] = std::max(1, label->lineCount());
        ++measurings;
      }
      ++passCount_;
      ++passAt_;
      continue;
    }
    // Entries that need no measuring, or cannot be measured, still count, because passCount_
    // becomes the number of items in the list.
    if (lineHeightCache.count(text) || !lineHeightCalculateCellView || index >= messages.size()) {
      ++passCount_;
      ++passAt_;
      continue;
    }
    lineHeightCalculateCellView->Init(messages[index], this);
    waitingLayout_ = true;
    return;
  }
  // The flag also lets a pass through whose count did not grow. If a fourth message arrives during
  // a pass over three, this pass shows 3 and clears the flag; the next one counts 4, which is more
  // than 3, and updates the list again.
  if (numMessages < passCount_ || hasNewMessage) {
    numMessages = passCount_;
    if (messageScrollView) {
      // The count goes first, because the end of the scroll range depends on the new rows. Their
      // heights come from the cache, which is why the list is told only after measuring.
      messageScrollView->SetItemCount(numMessages);
      messageScrollView->SetScrollPosition(messageScrollView->maxScrollPosition());
    }
    hasNewMessage = false;
  }
  // Lets the next call start on whatever was queued in the meantime.
  isCalculateCellViewBusy = false;
}

// Covers only rows already handed to the list, so a message still being measured is missing here.
// Heights are cut to whole numbers: 70.5 for an own message gives "row self 70".
std::vector<std::string> MessageScroller::StatusLines() const {
  std::vector<std::string> lines{"chat rows " + std::to_string(numMessages)};
  for (int i = 0; i < numMessages && static_cast<size_t>(i) < messages.size(); ++i)
    lines.push_back(std::string("row ") + kKindNames[static_cast<int>(KindOf(messages[static_cast<size_t>(i)]))] + " " +
                    std::to_string(static_cast<int>(CellSize(i))));
  return lines;
}

MessageScroller* MessageScroller::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* scroller = box->gameObject().AddComponent<MessageScroller>();
  scroller->messageScrollView = TeamRows::MakeList(*box, 100);
  // The list's callbacks hold the plain scroller pointer, so the scroller has to live as long as
  // its list.
  scroller->messageScrollView->cellSizeOf = [scroller](int index) { return scroller->CellSize(index); };
  scroller->messageScrollView->createItem = [](engine::RectTransform& content) { return MakeCell(content); };
  scroller->messageScrollView->bindItem = [scroller](engine::RectTransform& cell, int index) {
    if (index < 0 || static_cast<size_t>(index) >= scroller->messages.size()) return;
    const ChatMessage& m = scroller->messages[static_cast<size_t>(index)];
    const Kind kind = KindOf(m);
    // A pooled row may still show the kind it was last used for, so all four parts are visited:
    // the matching one is switched on and filled, the others are switched off.
    for (Kind k : {Kind::Self, Kind::Other, Kind::System, Kind::Ticket}) {
      engine::Transform* part = cell.Find(TemplateName(k));
      if (!part) continue;
      part->gameObject().SetActive(k == kind);
      if (k != kind) continue;
      if (auto* view = part->gameObject().GetComponent<MessageTicketRequestCellView>())
        view->Init(m, scroller);
      else if (auto* plain = part->gameObject().GetComponent<MessageCellView>())
        plain->Init(m, scroller);
    }
  };
  // The hidden row texts are measured in: as wide as a row's text.
  engine::RectTransform* measure =
      widgets::Box(*box, {.name = "LineHeightCalculateCellView", .position = {0, 4000}, .size = {1100, 100}});
  // This row stays active and is merely placed 4000 units away, since Update needs its label to be
  // laid out.
  auto* view = measure->gameObject().AddComponent<MessageCellView>();
  view->textLabel = MessageText(*measure);
  scroller->lineHeightCalculateCellView = view;
  return scroller;
}

// ---------------------------------------------------------------- the widgets

void ChatWidget::SetChatMessageToSend(const std::string& messageString) {
  // An empty string changes nothing, so this cannot be used to clear the field.
  if (!messageString.empty() && inputField) inputField->SetText(messageString);
}

// The notification service ignores the social switch in this build.
void ChatWidget::SetSocialNotifications(bool) {}

void ChatWidget::Update() {
  // Counts down in unscaled time, so a slowed or paused game does not hold it up. It stops at 0:
  // 0.01 left with a frame of 0.016 gives 0, not -0.006. A negative timer is left as it is.
  if (timer >= 0) timer = std::max(0.0f, timer - engine::Time::unscaledDeltaTime());
}

// Can be called again with another group. The scroller gets the menu for its ticket rows and a
// link back to this widget.
void GroupChatWidget::Init(const std::string& groupId, TeamMenu* menu) {
  socialGroupId = groupId;
  teamMenu = menu;
  if (messageScroller) {
    messageScroller->SetTeamMenu(menu);
    messageScroller->chatWidget = this;
  }
}

void GroupChatWidget::SendChatMessage() {
  if (inputField && !inputField->text().empty()) inputField->SetText("");
}

// Keeps the newest request and returns the activity ids of the others in their given order. Times
// 10, 30, 20 keep the second and return the first and third. With fewer than two requests there is
// nothing old.
std::vector<std::string> GroupChatWidget::OldTicketRequests(const std::vector<const ChatMessage*>& requests) {
  std::vector<std::string> old;
  if (requests.size() < 2) return old;
  size_t newest = 0;
  // The strict comparison means that of two equally new requests the earlier in the list is kept.
  for (size_t i = 1; i < requests.size(); ++i)
    if (requests[i]->timestamp > requests[newest]->timestamp) newest = i;
  for (size_t i = 0; i < requests.size(); ++i)
    if (i != newest) old.push_back(requests[i]->activityId);
  return old;
}

// Looks only at the signed-in player's own requests, so it does nothing without a credential. The
// service is not called for an empty list.
void GroupChatWidget::ClearOldTicketRequests() {
  if (!messageScroller) return;
  const auto& credential = ZarnNet::Net().credential;
  if (!credential) return;
  const std::vector<std::string> old =
      OldTicketRequests(messageScroller->GetListOfTicketRequestMessages(credential->userId));
  if (!old.empty()) ChatService::RemoveActivities(old);
}

void GroupChatWidget::Update() {
  // Without a group the timer stands still.
  if (socialGroupId.empty()) return;
  if (timer > 0 || pauseChatRefresh) timer = std::max(0.0f, timer - engine::Time::unscaledDeltaTime());
}

// The layout follows the given size: a box of 1000 by 700 gets a scroller of 590 in height, with
// 110 kept for the input row, and an input field of 740 in width, which leaves 260 for the send
// button of 200 and the gaps.
GroupChatWidget* GroupChatWidget::Make(engine::RectTransform& parent, const widgets::BoxDef& at, TeamMenu* menu) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* widget = box->gameObject().AddComponent<GroupChatWidget>();
  widget->messageScroller = MessageScroller::Make(
      *box, {.name = "MessageScroller", .position = {0, 50}, .size = at.size - engine::Vector2{0, 110}});
  engine::RectTransform* field = widgets::Box(
      *box, {.name = "ChatInput", .anchor = {0.5f, 0}, .position = {-110, 45}, .size = {at.size.x - 260, 80}});
  widgets::Panel(*field, {.color = {0.05f, 0.06f, 0.09f, 1}, .raycastTarget = true, .plain = true});
  widget->inputField = field->gameObject().AddComponent<engine::InputField>();
  widget->inputField->textComponent =
      widgets::Label(*field, {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
  engine::Handle<GroupChatWidget> self(widget);
  widgets::Button(*box, {.box = {.name = "SendButton", .anchor = {1, 0}, .position = {-110, 45}, .size = {200, 80}},
                         .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                         .label = {.fontSize = 24, .bold = true, .term = "General/OK"}})
      ->onClick.AddListener([self] {
        if (auto* w = self.Get()) w->SendChatMessage();
      });
  // Links the scroller and the menu at once; the group id follows with a later call of Init.
  widget->Init(std::string(), menu);
  return widget;
}

// ---------------------------------------------------------------- the popup

ChatPopup* ChatPopup::current() {
  // The first popup found is returned, or null if the search finds none.
  for (ChatPopup* p : engine::FindObjectsOfType<ChatPopup>(false)) return p;
  return nullptr;
}

void ChatPopup::RegisterTemplate() { UIResources::RegisterPopup<ChatPopup>(&BuildPopup); }

// Only passes the conversation on to the widget, together with the popup itself; without a widget
// it has no effect.
void ChatPopup::Init(const std::string& socialUserId, const std::string& userId, const std::string& username) {
  if (chatWidget) chatWidget->Init(this, socialUserId, userId, username);
}

// Passes false once the base step has run, and BeforeLeave passes true, so a change to one of them
// needs its counterpart in the other.
void ChatPopup::BeforeEnter() {
  Popup<ChatPopup>::BeforeEnter();
  ChatWidget::SetSocialNotifications(false);
}

void ChatPopup::BeforeLeave() {
  Popup<ChatPopup>::BeforeLeave();
  ChatWidget::SetSocialNotifications(true);
}
