/*
 * Keeps a level's replays as rows ranked best first, and writes them back to the level. The order
 * of replayEntries is the ranking: AddReplay finds a run's place through its RankKey, trims the
 * tail, and Restack brings the visible rows into line. Removing a row or calling Clear arms a
 * countdown in saveIn_, which Step runs down until CopyReplaysAndSave replaces the level's replays
 * with the list's. AddReplay and ClearSilently arm nothing, so a caller who wants their result
 * stored has to request the save.
 */
#include "menus/editor/ui/HUDReplayList.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "race/replay/Replay.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {
constexpr float kRowHeight = 56;
constexpr float kRowGap = 6;
}  // namespace

// ---------------------------------------------------------------- HUDReplayListEntry

std::string HUDReplayListEntry::TimeText(const Replay* replay) {
  if (!replay) return "N/A";
  // Checked before finishTime is read, so an unfinished run never shows a time.
  if (!replay->header.didFinish) return "DNF";
  return ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(replay->header.finishTime));
}

void HUDReplayListEntry::SetReplay(std::shared_ptr<Replay> run) {
  replay = std::move(run);
  // Kept apart from the label so that StatusLines can report the text for rows that have no label.
  shownTime_ = TimeText(replay.get());
  if (timeText) timeText->SetText(shownTime_);
}

void HUDReplayListEntry::OnClickDelete() {
  // The list destroys this row during the call, so nothing that uses its members should follow.
  if (list) list->RemoveEntry(this);
}

void HUDReplayListEntry::OnClickPreview() {
  if (list && list->editor && replay) list->editor->PreviewReplays({replay});
}

// ---------------------------------------------------------------- ranking

HUDReplayList::RankKey HUDReplayList::KeyOf(const Replay& replay) {
  return {replay.header.didFinish, replay.header.finishTime, replay.header.distanceTraveled};
}

// A finished run beats an unfinished one; two finished runs compare by shorter time, two
// unfinished ones by longer distance. Both comparisons are strict, so an equal run does not beat
// the listed one.
bool HUDReplayList::Beats(const RankKey& run, const RankKey& listed) {
  if (run.finished) return !listed.finished || listed.finishTime > run.finishTime;
  return !listed.finished && run.distance > listed.distance;
}

// Relies on listed being in rank order already. Ties go below the earlier run: with finish times
// 60, 62 and 65 listed, a run of 62 gets index 2. An empty list gives 0, and a run that beats
// nothing gets the size, which means append.
size_t HUDReplayList::InsertIndex(const std::vector<RankKey>& listed, const RankKey& run) {
  for (size_t i = 0; i < listed.size(); ++i)
    if (Beats(run, listed[i])) return i;
  return listed.size();
}

// ---------------------------------------------------------------- the list

std::shared_ptr<Replay> HUDReplayList::bestReplay() const { return GetReplay(0); }

std::shared_ptr<Replay> HUDReplayList::GetReplay(size_t index) const {
  // An index past the end gives null, so bestReplay is null for an empty list.
  return index < replayEntries.size() ? replayEntries[index]->replay : nullptr;
}

bool HUDReplayList::IsReplayValidForPublishing(size_t index) const {
  return index < replayEntries.size() && replayEntries[index]->isValidForPublishing;
}

// Builds the row and links it to this list, but leaves inserting it into replayEntries and placing
// it to the caller.
HUDReplayListEntry* HUDReplayList::MakeEntry(std::shared_ptr<Replay> replay) {
  HUDReplayListEntry* entry = nullptr;
  if (root) {
    engine::RectTransform* row =
        widgets::Box(*root, {.name = "ReplayEntry", .anchor = {0, 1}, .pivot = {0, 1}, .size = {300, kRowHeight}});
    widgets::Panel(*row, {.color = {0.1f, 0.12f, 0.16f, 0.75f}, .plain = true});
    entry = row->gameObject().AddComponent<HUDReplayListEntry>();
    engine::RectTransform* text = widgets::Box(
        *row,
        {.name = "TimeText", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {160, kRowHeight}});
    entry->timeText = widgets::Label(*text, {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
    // The click listeners hold this handle instead of the raw pointer, and test it before calling
    // into the row.
    const engine::Handle<HUDReplayListEntry> self(entry);
    const struct {
      const char* name;
      const char* sprite;
      float x;
      void (HUDReplayListEntry::*click)();
    } buttons[] = {{"PreviewButton", "editor_replay_preview", 176, &HUDReplayListEntry::OnClickPreview},
                   {"DeleteButton", "editor_replay_delete", 238, &HUDReplayListEntry::OnClickDelete}};
    for (const auto& b : buttons) {
      engine::Button* button = widgets::Button(
          *row,
          {.box = {.name = b.name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {b.x, 0}, .size = {52, 48}},
           .panel = {.sprite = b.sprite,
                     .raycastTarget = true,
                     .preserveAspect = true,
                     .fallbackColor = engine::Color(0.3f, 0.33f, 0.4f, 0.9f)}});
      button->onClick.AddListener([self, click = b.click] {
        if (HUDReplayListEntry* e = self.Get()) (e->*click)();
      });
    }
  } else {
    // Without a panel (tests, tools) the rows are plain objects.
    entry = engine::GameObject::Create("ReplayEntry")->AddComponent<HUDReplayListEntry>();
    entry->transform().SetParent(&transform(), false);
  }
  entry->list = this;
  entry->SetReplay(std::move(replay));
  return entry;
}

// Destroys the row's object only; the caller must also take the pointer out of replayEntries.
void HUDReplayList::DestroyEntry(HUDReplayListEntry* entry) { engine::Destroy(&entry->gameObject()); }

void HUDReplayList::Restack() {
  for (size_t i = 0; i < replayEntries.size(); ++i) {
    HUDReplayListEntry* e = replayEntries[i];
    // Moving each row to the end in turn leaves the siblings in list order.
    e->transform().SetAsLastSibling();
    // Colours go by rank, not by run, so they are dealt again after each change; rows beyond the
    // last colour keep the one they have.
    if (e->timeText && i < entryColours.size()) e->timeText->color = entryColours[i];
    // Rows made without a panel may have a plain transform and are not placed. The others step
    // down by height plus gap, 62 points: y is 0, -62, -124 for the first three.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&e->transform()))
      rect->SetAnchoredPosition({10, -static_cast<float>(i) * (kRowHeight + kRowGap)});
  }
}

void HUDReplayList::AddReplay(std::shared_ptr<Replay> replay) {
  if (!replay) return;
  std::vector<RankKey> keys;
  keys.reserve(replayEntries.size());
  // A row without a run still gets a key, so that the indices in keys match those in
  // replayEntries.
  for (const HUDReplayListEntry* e : replayEntries) keys.push_back(e->replay ? KeyOf(*e->replay) : RankKey{});
  const size_t at = InsertIndex(keys, KeyOf(*replay));
  // The run's key was taken above because the pointer is moved away here. MakeEntry leaves
  // replayEntries alone, so the insert position stays valid.
  replayEntries.insert(replayEntries.begin() + static_cast<std::ptrdiff_t>(at), MakeEntry(std::move(replay)));
  // Drops from the worst end. A run that ranks below a full list is inserted last and removed
  // again here.
  while (replayEntries.size() > maxReplayCount) {
    DestroyEntry(replayEntries[maxReplayCount]);
    replayEntries.erase(replayEntries.begin() + static_cast<std::ptrdiff_t>(maxReplayCount));
  }
  Restack();
}

void HUDReplayList::RemoveEntry(HUDReplayListEntry* entry) {
  const auto it = std::find(replayEntries.begin(), replayEntries.end(), entry);
  // An entry that is not in the list is ignored, and no save is armed for it.
  if (it == replayEntries.end()) return;
  replayEntries.erase(it);
  DestroyEntry(entry);
  Restack();
  InvokeDelayedSave(delayedSaveSeconds);
}

void HUDReplayList::Clear() {
  for (HUDReplayListEntry* e : replayEntries) DestroyEntry(e);
  replayEntries.clear();
  InvokeDelayedSave(delayedSaveSeconds);
}

// Like Clear, but without arming a save; a countdown already running is left as it is.
void HUDReplayList::ClearSilently() {
  for (HUDReplayListEntry* e : replayEntries) DestroyEntry(e);
  replayEntries.clear();
}

// Marks only the rows present now; a row added later starts with its own flag.
void HUDReplayList::InvalidateReplays() {
  for (HUDReplayListEntry* e : replayEntries) e->isValidForPublishing = false;
}

// Overwrites a running countdown, so a burst of deletions ends in one save: with a delay of 2
// seconds, deletions at 0 and 1.5 save at about 3.5.
void HUDReplayList::InvokeDelayedSave(float delay) { saveIn_ = delay; }

void HUDReplayList::Step(float unscaledDeltaTime) {
  if (!saveIn_) return;
  *saveIn_ -= unscaledDeltaTime;
  if (*saveIn_ > 0) return;
  // Cleared before saving so that the countdown fires once.
  saveIn_.reset();
  DelayedSave();
}

// Unscaled time keeps the delay independent of the game's time scale.
void HUDReplayList::Update() { Step(engine::Time::unscaledDeltaTime()); }

void HUDReplayList::DelayedSave() {
  // Nothing waits for the timed save, so its failure is dropped here; call CopyReplaysAndSave
  // directly to learn the outcome.
  CopyReplaysAndSave().Fail([] {});
}

Tessolt::Promise<> HUDReplayList::CopyReplaysAndSave() {
  // A direct save replaces the pending one, which would otherwise write the same list again.
  saveIn_.reset();
  if (!editor) return Tessolt::Promise<>::Reject(std::string("no editor"));
  auto& replays = editor->levelData().replays;
  // The level's list is rebuilt whole, in rank order and without rows that have no run.
  replays.clear();
  for (const HUDReplayListEntry* e : replayEntries)
    if (e->replay) replays.push_back(e->replay);
  // Counts saves started, before their outcome is known.
  ++saves;
  return editor->Save();
}

void HUDReplayList::PreviewAllReplays() {
  if (!editor) return;
  std::vector<std::shared_ptr<Replay>> runs;
  for (const HUDReplayListEntry* e : replayEntries)
    if (e->replay) runs.push_back(e->replay);
  editor->PreviewReplays(runs);
}

std::string HUDReplayList::StatusLines() const {
  std::string out = fmt::format("replays {}", replayEntries.size());
  for (size_t i = 0; i < replayEntries.size(); ++i)
    out += fmt::format("\nreplay {} {} valid {}", i, replayEntries[i]->shownTime(),
                       replayEntries[i]->isValidForPublishing ? "yes" : "no");
  return out;
}

HUDReplayList* HUDReplayList::Create(engine::Transform& parent, Editor& editor) {
  engine::RectTransform* box = widgets::Box(
      parent, {.name = "ReplayList", .anchor = {0, 1}, .pivot = {0, 1}, .position = {20, -240}, .size = {320, 420}});
  auto* list = box->gameObject().AddComponent<HUDReplayList>();
  list->editor = &editor;
  // Setting root is what makes MakeEntry build visible rows.
  list->root = box;
  return list;
}

}  // namespace LevelEditor
