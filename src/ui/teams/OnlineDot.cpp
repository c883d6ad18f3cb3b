/*
 * Hides the dot on waking; any later status call shows it, with a null status coloured as offline.
 */
#include "ui/teams/OnlineDot.h"

#include "core/GameObject.h"

void OnlineDot::Awake() {
  if (dotImage) dotImage->gameObject().SetActive(false);
}

void OnlineDot::SetStatus(const std::shared_ptr<const ZarnNet::LastOnline::LastOnlineStatus>& status) {
  if (!dotImage) return;
  dotImage->gameObject().SetActive(true);
  dotImage->color = status && status->isOnline() ? onlineColor : offlineColor;
}
