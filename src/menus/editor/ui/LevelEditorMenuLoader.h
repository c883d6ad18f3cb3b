#pragma once
// The editor's own popups are made from the templates held here rather than by type name; each
// opener makes its popup from its template, animated (off screen until its blurred backdrop is
// captured) unless `immediate`. Templates of screens still to come are empty: their openers log
// that the popup could not be made and answer null.
#include <functional>

#include "ui/framework/Popup.h"

class LevelPackPopup;
class ActionSuccessPopup;

namespace LevelEditor {

class EditorTrackNamePopup;
class EditorGravitySettingsPopup;
class EditorLevelOptionsPopup;
class EditorGlobalSettingsPopup;
class EditorBikeInventoryPopup;
class MyTracksMenu;
class TrackInfoPopup;
class EditorPublishReplayMenu;

class LevelEditorMenuLoader {
 public:
  static PopupTemplate editorTrackNamePopupTemplate();
  static PopupTemplate videoPopupTemplate() { return {}; }

  static EditorTrackNamePopup* OpenEditorTrackNamePopup(bool immediate);
  static Popup<>* OpenVideoPopup(bool immediate);
  static PopupTemplate editorGravitySettingsPopupTemplate();
  static EditorGravitySettingsPopup* OpenEditorGravitySettingsPopup(bool immediate);
  static PopupTemplate editorLevelOptionsPopupTemplate();
  static EditorLevelOptionsPopup* OpenEditorLevelOptionsPopup(bool immediate);
  static PopupTemplate editorGlobalSettingsPopupTemplate();
  static EditorGlobalSettingsPopup* OpenEditorGlobalSettingsPopup(bool immediate);
  static PopupTemplate editorBikeInventoryPopupTemplate();
  static EditorBikeInventoryPopup* OpenEditorBikeInventoryPopup(bool immediate);
  // The one way the track library opens: made from its template and opened on the menu stack.
  static MyTracksMenu* OpenMyTracksMenu(std::function<void()> onComplete = {});
  static TrackInfoPopup* OpenTrackInfoPopup(bool immediate);
  // The moderators' level pack popup (the developer tools').
  static LevelPackPopup* OpenLevelPackPopup();
  static PopupTemplate editorPublishReplayMenuTemplate();
  static EditorPublishReplayMenu* OpenEditorPublishReplayMenu(bool immediate);
  static ActionSuccessPopup* OpenActionSuccessPopup(bool immediate);

  template <class T>
  static T* CreatePopup(const PopupTemplate& templ, bool animateTransition) {
    return T::Make(templ, animateTransition);
  }
  template <class T>
  static T* OpenPopup(const PopupTemplate& templ, bool immediate) {
    return CreatePopup<T>(templ, !immediate);
  }
};

}  // namespace LevelEditor
