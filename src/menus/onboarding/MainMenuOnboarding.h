#pragma once
// Stand-in until the first races' tutorial comes.
// The main menu's tutorial wishes: none until the tutorial comes (tests set the race button's).

struct MainMenuOnboarding {
  // The tutorial's wish that the race button pulse; off until the tutorial comes.
  static bool& animateRaceButton();
  static bool WantToAnimateRaceButton() { return animateRaceButton(); }
  // Start-up's wish to go straight into the first race; never, until the tutorial comes.
  static bool WantToStartDirectlyInRace() { return false; }
};
