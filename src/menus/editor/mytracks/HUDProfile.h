#pragma once
// The editor top bar's profile panel: six pages behind their tabs (player, trophies, achievements,
// activity log, social, tracks), of which the player page names the user and the tracks page lists
// the user's published tracks a page of 25 at a time under three three-state sort headers. The
// other four pages carry nothing of their own.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "level/LevelMeta.h"
#include "net/endpoints/PublishedLevelOrder.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace LevelEditor {

class HUDTopBar;
class UserTracksTrackListEntry;

// The public statistics page: the user it shows and its six statistics texts.
class HUDProfilePlayer : public engine::Component {
 public:
  std::string userId;
  engine::Text* totalAttempts = nullptr;
  engine::Text* backflips = nullptr;
  engine::Text* frontflips = nullptr;
  engine::Text* crashes = nullptr;
  engine::Text* timePlayed = nullptr;
  engine::Text* distanceTraveled = nullptr;

  void Setup(const std::string& user);
};

class HUDProfileTracks : public engine::Component {
 public:
  // The three headers: name, rating, attempts.
  enum Column { Name = 0, Rating = 1, Attempts = 2 };
  static constexpr const char* sortNone = "<sprite name=\"sort-none\">";
  static constexpr const char* sortAsc = "<sprite name=\"sort-asc\">";
  static constexpr const char* sortDesc = "<sprite name=\"sort-desc\">";

  engine::RectTransform* content = nullptr;
  std::vector<UserTracksTrackListEntry*> entries;
  engine::Text* headers[3] = {};
  PublishedLevelOrder order = PublishedLevelOrder::None;
  std::optional<std::string> cursor;
  std::string userId;
  // Requests sent and not yet answered: a second switch-on waits for the first answer's cursor.
  int pending = 0;

  // A header's click from `current`: its own ascending, then descending, then none.
  static PublishedLevelOrder NextOrder(PublishedLevelOrder current, Column column);
  // The sprite a header shows for `order`: none unless the order is that header's.
  static const char* SpriteFor(PublishedLevelOrder order, Column column);

  void Setup(const std::string& user);
  // Asks for the page at the kept cursor; the answer replaces the rows.
  void Populate();
  void Clear();
  void OnClickOrderName() { OnClickOrder(Name); }
  void OnClickOrderRating() { OnClickOrder(Rating); }
  void OnClickOrderAttempts() { OnClickOrder(Attempts); }
  void ResetOrderSprite();
  // "track I NAME CREATOR" per row.
  std::vector<std::string> RecordLines() const;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void OnClickOrder(Column column);
  void ShowHeader(Column column, const char* sprite);
  bool started_ = false;
};

class HUDProfile : public engine::Component {
 public:
  enum Page { Player = 0, Trophies, Achievements, ActivityLog, Social, Tracks, PageCount };
  // A page: its content, its tab's selected marker and its tab's unselected button.
  struct Panel {
    engine::GameObject* content = nullptr;
    engine::GameObject* selected = nullptr;
    engine::GameObject* unselected = nullptr;
    void SetState(bool isSelected) const;
  };

  Panel panels[PageCount];
  engine::Text* username = nullptr;
  HUDProfilePlayer* player = nullptr;
  HUDProfileTracks* tracks = nullptr;

  void Setup(const std::string& userId);
  void OnClickPlayer() { Select(Player); }
  void OnClickTrophies() { Select(Trophies); }
  void OnClickAchievements() { Select(Achievements); }
  void OnClickActivityLog() { Select(ActivityLog); }
  void OnClickSocial() { Select(Social); }
  void OnClickTracks() { Select(Tracks); }
  void CloseAllPanels();
  bool isShowingTracks() const;

  // Builds the panel under the bar, switched off.
  static HUDProfile* Create(engine::RectTransform& parent);

 private:
  void Select(Page page);
};

// The track library's holder of the editor's top bar.
class HUDTopbarMenu : public engine::Component {
 public:
  HUDTopBar* topbar = nullptr;
};

}  // namespace LevelEditor
