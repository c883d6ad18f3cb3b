#pragma once
// The templates of the menus' stand-in screens: the store, sled, garage and rider menus and the
// profile's, offers' and daily dash's least popups (each goes from here as its owner brings its
// own), and the options popups' templates.

// Registers every one of them.
void RegisterMenuStandins();
