#pragma once
// The trail list (one TrailButton per listed trail: owned before unowned, never-seen owned ones
// first) and the trail colour list (rows of four, owned first, then by hue), both over the
// toolkit's recycling list, with the trail preview of the chosen trail. An owned choice goes to
// the saved sled and the preview; an unowned one only to the preview, marking the trail for reset.
#include <set>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "userdata/sections/Equipment.h"

class ItemColor;
class TrailPreview;
class TrailScroller;
class TrailColorScroller;
namespace engine {
class Image;
class RawImage;
class RecyclingList;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

class TrailButton : public engine::Component {
 public:
  engine::Text* debugLabel = nullptr;
  engine::RawImage* trailIcon = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newIcon, selectedBackground, selectedForeground;
  engine::UIEvent<std::string> onToggleTrail;
  TrailScroller* scroller = nullptr;
  std::string trailId;
  int index = -1;

  void Init(engine::TextureRef icon, const std::string& id, int newIndex);
  void SetStatus();
  void RefreshCellView() { SetStatus(); }
  void OnClickTrail();
};

class TrailScroller : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  engine::ScrollRect* scrollView = nullptr;
  engine::RecyclingList* listView = nullptr;
  float cellSize = 150;
  engine::Handle<engine::GameObject> lockedColorsCover;
  TrailPreview* trailPreview = nullptr;
  engine::Handle<engine::GameObject> allTrailsOffMessage, customTrailsOffMessage;
  std::vector<std::string> trails;
  std::set<std::string> ownedTrails, newTrails;
  int selectedIndex = -1;

  // The list in a box under parent: the recycling list, the cover and both messages (the
  // "TurnOnTrails" button on each), with no preview until one is given.
  static TrailScroller* Build(engine::Transform& parent);

  void Init(const std::string& startTrailId, Bike& bike);
  void InitTrailPreview();
  void CheckTrailMessage();
  void TurnOnCustomTrails();
  void OnTrailSelected(const std::string& id);
  bool IsSelected(int i) const { return i == selectedIndex; }
  const std::string& GetTrailId(int i) const { return trails.at(static_cast<size_t>(i)); }
  bool OwnsTrail(const std::string& id) const { return ownedTrails.count(id) != 0; }
  bool IsNewTrailItem(const std::string& id) const;
  void NewTrailSeen(const std::string& id) { newTrails.erase(id); }
  void ClearNewTrail() { newTrails.clear(); }
  // Redraws the shown buttons.
  void RefreshVisible();
  // "trails ID … selected I cover yes|no" for the one shown, or "trails none".
  static std::string StatusLine();

 protected:
  void OnDisable() override;

 private:
  void Bind(engine::RectTransform& cell, int index);
  bool isSource_ = false;
};

class TrailColorButton : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  engine::Image* colorImage = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newIcon, selectedImage, priceNode, lockedNode;
  engine::Text* priceLabel = nullptr;
  engine::UIEvent<const ItemColor*> onSelectColor;
  const ItemColor* color = nullptr;
  int index = -1;
  Bike* bike = nullptr;
  bool hasBeenInitialized = false;

  void Init(const ItemColor& c, int newIndex, Bike& sled);
  void SetStatus();
  void OnClickColor();
};

class TrailColorRow : public engine::Component {
 public:
  std::vector<TrailColorButton*> colorButtons;
  void Init(const std::vector<const ItemColor*>& colors, int first, ZarnNet::Glimra::UserData::Equipment::Bike& bike);
  void RefreshCellView();
};

class TrailColorScroller : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  enum class Target { primary = 0, secondary = 1 };
  static constexpr int NumberOfColorsPerRow = 4;
  engine::ScrollRect* scrollView = nullptr;
  engine::RecyclingList* listView = nullptr;
  float cellSize = 120;
  Target target = Target::primary;
  std::vector<const ItemColor*> colors;
  Bike* bike = nullptr;

  static TrailColorScroller* Build(engine::Transform& parent);

  void Init(Bike& sled);
  void SwitchTarget(const std::string& name);
  void Refresh();
  void OnSelectColor(const ItemColor* c) {
    (void)c;
    Refresh();
  }
  // The colour at position i, none past the end.
  const ItemColor* GetColorFromRow(int i) const;
  int GetNumberOfCells() const;

 private:
  void Bind(engine::RectTransform& cell, int row);
  bool isSource_ = false;
};
