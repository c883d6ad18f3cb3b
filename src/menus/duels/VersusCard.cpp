/*
 * Small duel widgets that turn a tier, a challenge or a press into what is visible. The ladder
 * factories copy names out of VersusRanking for GetSprite to look up, VersusCard::Init chooses a
 * state and leaves the switching to ShowState, and the highlight follows the button's press and
 * release.
 */
#include "menus/duels/VersusCard.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "engine/ui/Text.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/duels/VersusRanking.h"

std::string VersusLadderIcons::GetSprite(int32_t tier) const {
  // Tiers count from 1, the vector from 0: with five icons tier 3 reads index 2, tier 0 gives the
  // first and tier 9 the last.
  if (icons.empty()) return {};
  if (tier < 1) return icons.front();
  if (tier > static_cast<int32_t>(icons.size())) return icons.back();
  return icons[static_cast<size_t>(tier - 1)];
}

VersusLadderIcons VersusLadderIcons::FromRankings() {
  VersusLadderIcons ladder;
  // Only the position is kept, not the tier key, so GetSprite fits as long as the catalogue runs
  // 1, 2, 3 without gaps.
  for (const auto& [tier, ranking] : VersusRanking::allRankings()) ladder.icons.push_back(ranking.badgeAsset);
  return ladder;
}

VersusLadderIcons VersusLadderIcons::BackgroundsFromRankings() {
  VersusLadderIcons ladder;
  for (const auto& [tier, ranking] : VersusRanking::allRankings())
    ladder.icons.push_back(fmt::format("duel_rank_bg_{}", ranking.tierNumber));
  return ladder;
}

void VersusCard::Init(const ZarnNet::API::Keltrin::Versus::Challenge* challenge, int32_t cardSlot) {
  using Status = ZarnNet::API::Keltrin::Versus::Challenge::Status;
  slot = cardSlot;
  if (!challenge) {
    ShowState(newRoot);
    return;
  }
  if (challenge->status == Status::Finished) {
    ShowState(completedRoot);
  } else if (challenge->status == Status::Active) {
    ShowState(activeRoot);
    const float left = static_cast<float>(ZarnNet::API::Keltrin::Versus::Challenge::defaultChallengeSeconds()) -
                       challenge->secondsUsed;
    if (activeTimeLeft) activeTimeLeft->SetText(fmt::format("Time left: {} seconds", left));
    if (activeTrackName) activeTrackName->SetText("Track: " + challenge->levelId);
  }
}

void VersusCard::ShowState(engine::GameObject* root) {
  // Roots that are not set are skipped. If the wanted one is null, the others are still hidden and
  // the card shows nothing.
  for (engine::GameObject* r : {newRoot, activeRoot, waitingRoot, completedRoot})
    if (r) r->SetActive(r == root);
}

void MainMenuVersusButtonHighlight::OnButtonDown() {
  if (highlight) highlight->SetActive(false);
}

void MainMenuVersusButtonHighlight::OnButtonUp() {
  if (highlight) highlight->SetActive(true);
}

std::string MainMenuVersusButtonHighlight::StatusLine() {
  // The first button active in the hierarchy answers; one without a highlight object reports
  // hidden.
  for (MainMenuVersusButtonHighlight* h : engine::FindObjectsOfType<MainMenuVersusButtonHighlight>(false))
    if (h->gameObject().activeInHierarchy())
      return std::string("duelbutton highlight ") + (h->highlight && h->highlight->activeSelf() ? "shown" : "hidden");
  return "duelbutton none";
}
