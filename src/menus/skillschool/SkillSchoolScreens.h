#pragma once
// The skill school's screens: the skill menu, the tracks menu, the about popup and the sled
// choice they open, registered by type name.
namespace skillschool {
void RegisterTemplates();
}
