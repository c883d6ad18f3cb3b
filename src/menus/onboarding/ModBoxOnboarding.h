#pragma once
// Stand-in until the garage tutorials come.
// The first mod chest's tutorial: it never wants to start; a start asked for is recorded in
// StandinPopupCalls.

struct ModBoxOnboarding {
  static bool WantsToStart() { return false; }
  static void StartOnboarding();
};
