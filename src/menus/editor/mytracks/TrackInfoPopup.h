#pragma once
// One published track's information: its id, name and laps, the attempts, the three best recorded
// times (the times to beat), its builder, and its actions: copy into a new draft, delete (its
// builder while it is not immortalised, or a moderator), the favourite toggle, and for moderators
// the level pack and featuring. Opened by LevelEditorMenuLoader::OpenTrackInfoPopup.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelMeta.h"
#include "ui/framework/Popup.h"

class LevelData;

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace LevelEditor {

class TrackInfoPopup : public Popup<TrackInfoPopup> {
 public:
  static constexpr const char* placeholderTime = "--:--.--";

  std::shared_ptr<LevelMeta> meta;
  std::function<void(const std::shared_ptr<LevelMeta>&)> onDeletedTrack;
  bool canDeleteLevel = false;
  engine::Text* trackId = nullptr;
  engine::Text* trackName = nullptr;
  engine::Text* laps = nullptr;
  engine::Text* yourAttempts = nullptr;
  engine::Text* globalAttempts = nullptr;
  engine::Text* builderName = nullptr;
  engine::Text* builderRating = nullptr;
  engine::Text* times[3] = {};
  engine::GameObject* timesLoading = nullptr;
  engine::GameObject* deleteRoot = nullptr;
  engine::GameObject* moderatorRoot = nullptr;
  engine::GameObject* favoriteEmpty = nullptr;
  engine::GameObject* favoriteFull = nullptr;
  engine::GameObject* favoriteSpinner = nullptr;
  engine::Button* favoriteButton = nullptr;

  void Init(std::shared_ptr<LevelMeta> level, std::function<void(const std::shared_ptr<LevelMeta>&)> onDeleted);
  void InitTimesToBeat(const LevelData& level);
  void OnClickDelete();
  void OnClickClone();
  void OnClickToggleFavorite();
  void OnClickRecordReplays() {}
  void OnClickLeaderboard();
  // Closes, then races the track in the developer race mode over the loading screen.
  void OnClickRace();
  void OnClickProfile();
  void OnClickLevelPack();
  void OnClickFeatureTrack();
  void OnClickBackButton() override;

  // "trackinfo ID NAME laps L gold T silver T bronze T builder NAME delete shown|hidden moderator
  // shown|hidden".
  std::string StatusLine() const;
  static TrackInfoPopup* current();
  static TrackInfoPopup* Make(bool animateTransition);
  static engine::Handle<engine::GameObject> BuildTemplate();
  static void RegisterTemplate();

  // The finish times the three labels show for these replay times: the first three, the rest
  // placeholders.
  static std::vector<std::string> TimesToBeat(const std::vector<float>& finishTimes);

 private:
  void ShowFavorite();
};

}  // namespace LevelEditor
