// The chat's message list: message texts, row sizes from measured line counts, and which of the
// player's ticket requests go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RichText.h"
#include "menus/teams/TeamChat.h"

namespace {

using ZarnothUtils::DateTime;

// Builds chat messages through SetGroupChatText, as plain values without a server, and checks
// their text, the row heights MessageScroller gives them and the choice made by OldTicketRequests.
// The name doubles as user id and shown sender, and the fixed date and time label keep the
// expected strings constant.
ChatMessage Other(const std::string& name, const std::string& text) {
  ChatMessage m;
  m.userId = name;
  m.SetGroupChatText(DateTime(2027, 1, 1, 10, 0, 0), name, text, "10:00");
  return m;
}

// Parses the markup with the engine's own parser and joins the text of the runs, so a tag that
// takes effect vanishes and an escaped one stays readable.
std::string Shown(const std::string& rich) {
  std::vector<engine::RichRun> runs;
  engine::RichText::Parse(rich, 20, engine::Color::white(), false, runs);
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

TEST(TeamChat, MessagesShowTheirSenderAndWordsAsTypedAndTicketRequestsHaveNoText) {
  const ChatMessage hi = Other("bea", "yo");
  EXPECT_EQ(hi.text, "<size=-8><color=#6E919D>10:00</color></size> <b><color=#FFD02F>bea:</color></b> yo");
  EXPECT_FALSE(hi.isTicketRequest);
  // Both name and words carry tags, and the closing noparse would end a simple escape early and
  // let the italic tag after it work.
  const ChatMessage styled = Other("<b>x", "<color=red>red</color> </noparse><i>");
  EXPECT_EQ(Shown(styled.text), "10:00 <b>x: <color=red>red</color> </noparse><i>");
  const ChatMessage ticket = Other("bea", "/request-tickets");
  EXPECT_TRUE(ticket.isTicketRequest);
  EXPECT_EQ(ticket.text, "");
  EXPECT_TRUE(ChatMessage::System("joined").isSystem());
}

TEST(TeamChat, RowsAreSizedFromTheMeasuredLinesAndTemplates) {
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("Scroller");
  auto* scroller = go->AddComponent<MessageScroller>();
  scroller->messages = {Other("bea", "a"), Other("bea", "b"), Other("bea", "/request-tickets"),
                        ChatMessage::System("sys")};
  // Line counts are cached by message text, so measuring "b" leaves the row of "a" at one line: 60
  // + 40 = 100 against 60 + 120 = 180.
  scroller->lineHeightCache[scroller->messages[1].text] = 3;
  EXPECT_EQ(scroller->CellSize(0), 100);  // not measured yet: one line
  EXPECT_EQ(scroller->CellSize(1), 60 + 40 * 3);
  EXPECT_EQ(scroller->CellSize(2), 160);
  EXPECT_EQ(scroller->CellSize(3), 70);
  // Without a template height the ticket row falls back to the one-line size.
  scroller->ticketTemplateHeight = 0;
  EXPECT_EQ(scroller->CellSize(2), 100);
  engine::Engine::Reset();
}

TEST(TeamChat, OnlyTheNewestOwnTicketRequestStays) {
  const auto request = [](const char* id, int minute) {
    ChatMessage m;
    m.activityId = id;
    m.isTicketRequest = true;
    m.timestamp = DateTime(2027, 1, 1, 10, minute, 0);
    return m;
  };
  const ChatMessage a = request("a", 1), b = request("b", 5), c = request("c", 3), d = request("d", 5);
  EXPECT_TRUE(GroupChatWidget::OldTicketRequests({}).empty());
  EXPECT_TRUE(GroupChatWidget::OldTicketRequests({&a}).empty());
  // The request of 10:05 stays; the other two are returned in list order, not by time.
  EXPECT_EQ(GroupChatWidget::OldTicketRequests({&a, &b, &c}), (std::vector<std::string>{"a", "c"}));
  // Equal newest stamps: the earlier in the list stays.
  EXPECT_EQ(GroupChatWidget::OldTicketRequests({&b, &d}), (std::vector<std::string>{"d"}));
}

}  // namespace
