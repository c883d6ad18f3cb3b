#pragma once
// The chats: a one-to-one chat with another player (ChatWidget in ChatPopup) and the team chat of
// the team menu's chat tab (GroupChatWidget), both over a message list (MessageScroller) that
// formats own, other players', system and ticket-request messages, measures each text's lines
// once and keeps the newest message in view. The chat service is a stand-in: it loads and sends
// nothing, so the chats stay empty unless a developer start puts lines in.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Text.h"
#include "foundation/time/DateTime.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"

class TeamMenu;
class MessageScroller;
class GroupChatWidget;
class NormalizedButton;
namespace engine {
class InputField;
class RecyclingList;
}  // namespace engine

// The chat service as this build has it: not connected; every call does nothing.
struct ChatService {
  static void LoadMessages(const std::string&) {}
  static void Send(const std::string&, const std::string&) {}
  static void RemoveActivities(const std::vector<std::string>&) {}
};

// The base of the chat message lists.
class AbstractMessageScroller : public engine::Component {};

struct ChatMessage {
  static constexpr const char* ticketRequestText = "/request-tickets";
  std::optional<std::string> userId;  // none: a system message
  std::string text;                   // the formatted rich text
  std::string activityId;
  std::string displayName;
  bool isTicketRequest = false;
  ZarnothUtils::DateTime timestamp;

  bool isSystem() const { return !userId.has_value(); }
  bool isSelf() const;
  // The row text of a player's message: the time, the sender's name for another player, and the
  // message, both shown as typed (their tags never restyle the list); "/request-tickets" marks a
  // ticket request and has no text.
  void SetGroupChatText(const ZarnothUtils::DateTime& at, const std::string& name, const std::string& message,
                        const std::string& timeText);
  static ChatMessage System(std::string text);
};

class MessageCellView : public engine::Component {
 public:
  engine::Text* textLabel = nullptr;
  MessageScroller* scroller = nullptr;
  ChatMessage message;
  virtual void Init(const ChatMessage& shown, MessageScroller* owner);
};

class MessageTicketRequestCellView : public MessageCellView {
 public:
  NormalizedButton* giftTicketButton = nullptr;
  engine::GameObject* usersOwnMessageFrame = nullptr;
  TeamMenu* teamMenu = nullptr;
  void Init(const ChatMessage& shown, MessageScroller* owner) override;
  void RefreshGiftButtonStatus(const ChatMessage&) {}
  void OnClickedHelpWithTicketsButton() {}
  bool IsTeamMember(const std::string& userId) const;
};

class MessageScroller : public AbstractMessageScroller {
 public:
  enum class Kind { Self, Other, System, Ticket };
  int lineHeight = 40;
  int baseHeight = 60;
  // The template rows' heights; 0: no such template.
  float ticketTemplateHeight = 160;
  float systemTemplateHeight = 70;
  engine::RecyclingList* messageScrollView = nullptr;
  MessageCellView* lineHeightCalculateCellView = nullptr;
  GroupChatWidget* chatWidget = nullptr;
  TeamMenu* teamMenu = nullptr;
  std::vector<ChatMessage> messages;
  std::map<std::string, int> lineHeightCache;
  std::deque<size_t> textsToProcess;
  bool isCalculateCellViewBusy = false;
  int numMessages = 0;
  bool hasNewMessage = false;

  void SetTeamMenu(TeamMenu* menu) { teamMenu = menu; }
  void AddMessage(const std::string& userId, const std::string& username, const std::string& text);
  void AddSystemMessage(const std::string& text);
  void Init();
  const ChatMessage* GetMessage(const std::string& activityId) const;
  std::vector<const ChatMessage*> GetListOfTicketRequestMessages(const std::string& userId) const;
  void OnHelpWithTickets(const ChatMessage& message, engine::Vector2 buttonPos);
  static Kind KindOf(const ChatMessage& m);
  float CellSize(int index) const;
  // Measurings done so far (a text measured once, whatever its messages).
  int measurings = 0;

  // "chat rows N", then "row self|other|system|ticket HEIGHT" a shown row.
  std::vector<std::string> StatusLines() const;
  static MessageScroller* Make(engine::RectTransform& parent, const widgets::BoxDef& at);

 protected:
  void Update() override;

 private:
  // The measuring pass: the messages taken, the one in the measuring row, and the count so far.
  std::vector<size_t> pass_;
  size_t passAt_ = 0;
  int passCount_ = 0;
  bool waitingLayout_ = false;
};

class ChatWidget : public engine::Component {
 public:
  static constexpr float RefreshRate = 3.0f;
  MessageScroller* messageScroller = nullptr;
  engine::InputField* inputField = nullptr;
  float timer = 0;
  std::string otherSocialUserId;

  void Init(engine::Component*, const std::string&, const std::string&, const std::string&) {}
  void LoadMessages() {}
  void SendChatMessage() {}
  void SetChatMessageToSend(const std::string& messageString);
  static void SetSocialNotifications(bool enabled);

 protected:
  void Update() override;
};

class GroupChatWidget : public engine::Component {
 public:
  static constexpr float RefreshRate = 3.0f;
  MessageScroller* messageScroller = nullptr;
  engine::InputField* inputField = nullptr;
  std::string socialGroupId;
  float timer = 0;
  TeamMenu* teamMenu = nullptr;
  bool pauseChatRefresh = false;

  void Init(const std::string& groupId, TeamMenu* menu);
  void LoadMessages() {}
  void SendSpecifiedChatMessage(const std::string&) {}
  void SendChatMessage();
  // The player's own ticket requests but the newest go; none with one request or none.
  void ClearOldTicketRequests();
  // The activity ids ClearOldTicketRequests removes from these requests (oldest kept out).
  static std::vector<std::string> OldTicketRequests(const std::vector<const ChatMessage*>& requests);
  static GroupChatWidget* Make(engine::RectTransform& parent, const widgets::BoxDef& at, TeamMenu* menu);

 protected:
  void Update() override;
};

class ChatPopup : public Popup<ChatPopup> {
 public:
  ChatWidget* chatWidget = nullptr;
  void Init(const std::string& socialUserId, const std::string& userId, const std::string& username);
  void OnClickBackButton() override { Close(); }
  static ChatPopup* current();
  static void RegisterTemplate();

 protected:
  void BeforeEnter() override;
  void BeforeLeave() override;
};
