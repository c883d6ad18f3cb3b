#pragma once
// The hosts the developer garage menu gives the inventory screens no player menu opens: the
// level editor's sled inventory popup ("SledInventory": the sled tab entered; "SledInventoryBack"
// hides the background's sleds and leaves the tab) and the trail lists over the trail preview
// ("Trails"; "TrailsBack" closes them).
namespace engine {
class Transform;
}

namespace DevGarageInventory {

// The two opening buttons at the menu's bottom row and their hidden panels under root.
void AddHosts(engine::Transform& root);

}  // namespace DevGarageInventory
