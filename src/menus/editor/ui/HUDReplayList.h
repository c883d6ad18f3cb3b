#pragma once
// The editor's ranked list of the draft's recorded runs, best first and at most six, each row
// with its time and delete and preview buttons. The list is what the draft's replays are
// written from: removing or clearing saves a second after the last such change, a test drive's
// run saves at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class Replay;

namespace LevelEditor {

class Editor;
class HUDReplayList;

class HUDReplayListEntry : public engine::Component {
 public:
  engine::Text* timeText = nullptr;
  std::shared_ptr<Replay> replay;
  bool isValidForPublishing = true;
  HUDReplayList* list = nullptr;

  // "N/A" without a run; a finished run's time ("N/A" when invalid); "DNF" otherwise.
  static std::string TimeText(const Replay* replay);
  void SetReplay(std::shared_ptr<Replay> run);
  const std::string& shownTime() const { return shownTime_; }
  void OnClickDelete();
  void OnClickPreview();

 private:
  std::string shownTime_ = "N/A";
};

class HUDReplayList : public engine::Component {
 public:
  // The runs a draft keeps.
  static constexpr size_t maxReplayCount = 6;
  static constexpr float delayedSaveSeconds = 1.0f;

  Editor* editor = nullptr;
  engine::RectTransform* root = nullptr;
  std::vector<HUDReplayListEntry*> replayEntries;
  // The time colour of each rank: its reference sled's.
  std::vector<engine::Color> entryColours;
  // Saves written by this list (debounced or at once).
  int saves = 0;

  // What ranks a run: its header's finish flag, time and distance.
  struct RankKey {
    bool finished = false;
    float finishTime = 0, distance = 0;
  };
  static RankKey KeyOf(const Replay& replay);
  // Whether a new run goes before a listed one: a finished run beats an unfinished or slower
  // one; an unfinished run beats only an unfinished one that went less far. Ties stay behind.
  static bool Beats(const RankKey& run, const RankKey& listed);
  static size_t InsertIndex(const std::vector<RankKey>& listed, const RankKey& run);

  size_t replayCount() const { return replayEntries.size(); }
  std::shared_ptr<Replay> bestReplay() const;
  std::shared_ptr<Replay> GetReplay(size_t index) const;
  bool IsReplayValidForPublishing(size_t index) const;
  void AddReplay(std::shared_ptr<Replay> replay);
  void RemoveEntry(HUDReplayListEntry* entry);
  void Clear();
  // Empties the list without saving: the caller writes the draft's runs itself.
  void ClearSilently();
  void InvalidateReplays();
  void InvokeDelayedSave(float delay);
  bool isSavePending() const { return saveIn_.has_value(); }
  // The entries' runs, in rank order, become the draft's replays; then the draft is saved.
  void DelayedSave();
  Tessolt::Promise<> CopyReplaysAndSave();
  void PreviewAllReplays();
  // "replays N", then "replay I T|DNF valid yes|no" a row.
  std::string StatusLines() const;

  // The list's panel along the HUD's left edge.
  static HUDReplayList* Create(engine::Transform& parent, Editor& editor);
  // The countdown of the delayed save, by the frame's unscaled duration.
  void Step(float unscaledDeltaTime);

 protected:
  void Update() override;

 private:
  HUDReplayListEntry* MakeEntry(std::shared_ptr<Replay> replay);
  void Restack();
  void DestroyEntry(HUDReplayListEntry* entry);
  std::optional<float> saveIn_;
};

}  // namespace LevelEditor
