/*
 * Hands out the shared UI state, creating it when empty.
 */
#include "ui/UIObjects.h"

UIState& UI() {
  if (const auto& installed = UIObjects::Get().state) return *installed;
  UIObjects::Edit([](UIObjects& r) { r.state = std::make_shared<UIState>(); });
  return *UIObjects::Get().state;
}
