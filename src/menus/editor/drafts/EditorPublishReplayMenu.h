#pragma once
// The screen between the publish mode's runs: one row per kept run (six) and an overflow row for
// a seventh, with preview and delete buttons; recording another run, previewing them all, and
// publishing the draft with its runs to the backend. Publishing is refused while the overflow
// slot holds a run. The icons tell which surfaces the track has.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class LevelData;
class Replay;

namespace LevelEditor {

class EditorPublishMode;
class EditorPublishReplayMenu;
struct DraftMeta;

class EditorPublishReplayEntry : public engine::Component {
 public:
  static constexpr const char* emptyTime = "--:--.---";
  // The disabled buttons' icon tint.
  static constexpr float disabledGrey = 0.5f;

  EditorPublishReplayMenu* menu = nullptr;
  engine::GameObject* star = nullptr;
  engine::GameObject* normalBackground = nullptr;
  engine::GameObject* currentBackground = nullptr;
  engine::Text *titleText = nullptr, *timeText = nullptr;
  engine::Button *deleteButton = nullptr, *previewButton = nullptr;
  engine::Image *deleteIcon = nullptr, *previewIcon = nullptr;
  engine::Text *tierText = nullptr, *powerText = nullptr, *engineText = nullptr, *tracksText = nullptr;
  std::shared_ptr<Replay> replay;

  // What a row shows of a run: its time, and its sled's tier, power and part rarities.
  struct Shown {
    std::string time = emptyTime;
    bool current = false;
    std::optional<std::string> tier, power, engine, tracks;
  };
  static Shown ShownFor(const Replay* replay, const Replay* current);
  static const char* RarityName(int rarity);

  void Setup(std::shared_ptr<Replay> run, const std::shared_ptr<Replay>& current);
  void OnClickDelete();
  void OnClickPreview();
};

class EditorPublishReplayMenu : public Popup<EditorPublishReplayMenu> {
 public:
  static constexpr size_t maxPreviewed = 5;

  std::vector<EditorPublishReplayEntry*> replayEntries;
  EditorPublishReplayEntry* overflowEntry = nullptr;
  engine::Button *recordButton = nullptr, *publishButton = nullptr;
  EditorPublishMode* mode = nullptr;
  std::shared_ptr<LevelData> levelData;
  std::shared_ptr<Replay> currentReplay;
  engine::GameObject *powderIcon = nullptr, *iceIcon = nullptr, *rampIcon = nullptr, *waterIcon = nullptr;

  static EditorPublishReplayMenu* Make(const PopupTemplate& templ, bool animateTransition);
  static engine::Handle<engine::GameObject> BuildTemplate();
  // The open one, null while none is.
  static EditorPublishReplayMenu* instance();

  void Setup(EditorPublishMode* publishMode, std::shared_ptr<LevelData> level, std::shared_ptr<Replay> current);
  static std::shared_ptr<Replay> TryGetReplay(const LevelData& level, size_t index);
  void OnClickRecord();
  void Preview(const std::shared_ptr<Replay>& replay);
  void PreviewAll();
  // What preview all plays: the rows' runs in slot order, at most five.
  std::vector<std::shared_ptr<Replay>> PreviewAllReplays() const;
  void Delete(const std::shared_ptr<Replay>& replay);
  void OnClickPublish();
  Tessolt::Promise<std::string> Publish(std::shared_ptr<DraftMeta> meta, const std::string& trackName);
  void OnClickClose();
  void OnClickBackButton() override { OnClickClose(); }
  // Leaves the editor; on the my-tracks menu its published tab (the editor opens from none yet).
  static void OpenPublishedTracks(bool refreshTracks);

  // "publish replays N overflow yes|no publish enabled|disabled icons P I R W" (each yes|no).
  std::string StatusLine() const;
};

}  // namespace LevelEditor
