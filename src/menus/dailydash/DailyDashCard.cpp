/*
 * Fills the card from the unlocked state, then asks the daily dash manager for the season to learn
 * how many rewards it has. That answer comes through a promise, so the progress box starts hidden
 * and is shown only by the success handler.
 */
#include "menus/dailydash/DailyDashCard.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "progression/events/DailyDashManager.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

std::string DailyDashCard::ProgressText(int32_t completed, size_t rewards) {
  return fmt::format("<color=#23D13E>{}</color>/{}", completed, rewards);
}

void DailyDashCard::Init(bool unlocked, bool force) {
  // shownUnlocked is empty before the first call and an empty optional equals neither bool, so the
  // first call gets through. Progress made while the state stays the same needs force to appear.
  if (!force && shownUnlocked == unlocked) return;
  shownUnlocked = unlocked;
  ++rebuilds;
  if (title) LocalizeLabel(*title, "Menu/GameModeMenu/DailyDash");
  if (status) LocalizeLabel(*status, unlocked ? "Menu/GameModeMenu/Open" : "Menu/GameModeMenu/Locked");
  // The box and its label are made together once and kept across rebuilds.
  if (!progressRoot) {
    engine::RectTransform* box = widgets::Box(
        transform(),
        {.name = "Progress", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {300, 60}});
    progressRoot = &box->gameObject();
    progressText = widgets::Label(*box, {.fontSize = 40, .bold = true});
  }
  progressRoot->SetActive(false);
  if (unlocked) ShowProgress();
}

void DailyDashCard::ShowProgress() {
  auto& section = PlayerData().dailyDash;
  ZarnothUtils::DateTime date = section.data.currentDate;
  // A stored date without a season is replaced by today's, and the new season is saved. The lookup
  // below then has to use the changed date.
  if (!section.data.GetSeasonProgress(date)) {
    date = DailyDashManager::now();
    section.data.CreateAndMoveToSeason(date);
    section.Save();
  }
  const auto* season = section.data.GetSeasonProgress(date);
  const int32_t completed = season ? season->completedTracks() : 0;
  if (completed < 1) return;
  // The card may be gone when the season arrives, so the handlers hold a handle instead of this.
  engine::Handle<engine::Component> self(this);
  DailyDashManager::instance()
      ->GetSeason(self, date)
      .Then([self, completed](const DailyDashSeason& shown) {
        auto* card = static_cast<DailyDashCard*>(self.Get());
        if (!card || shown.rewards.empty() || !card->progressRoot) return;
        card->progressText->SetText(ProgressText(completed, shown.rewards.size()));
        card->progressRoot->SetActive(true);
      })
      .Fail([](const Tessolt::Value&) {});
}
