/*
 * Runs edits on small tracks and checks what they leave behind. The clipboard and the terrain tool
 * turn a selection into a change, and the ChangeLog applies it and keeps it for undo and redo.
 * They all work on one shared EditContext, which also counts saves and collects alerts, so a test
 * can tell an applied edit from a refused one. Some tests fill in a Change by hand, with a clip
 * before and a clip after, to reach the log's own rules.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestTrack.h"
#include "menus/editor/geometry/EditorClipboard.h"
#include "menus/editor/geometry/LevelTerrain.h"
#include "menus/editor/geometry/TrackUtil.h"

using namespace LevelEditor;
using editortest::P;

namespace {

// Holds plain values, because the track's points are held by reference and a list of those could
// change along with the edit it is compared with. Handles are not recorded.
struct Pt {
  float x, y;
  TrackMaterial m;
};

std::vector<Pt> Snapshot(const TrackData& t) {
  std::vector<Pt> out;
  for (const TrackPointRef& p : t.points) out.push_back({p->position.x, p->position.y, p->material});
  return out;
}

// A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from reading
// past the end of a shorter list.
void ExpectSame(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << i;
    EXPECT_EQ(a[i].m, b[i].m) << i;
  }
}

// The order of the members matters: the base builds the context first, then the log takes it, and
// the clipboard takes both.
struct Session : editortest::Editor {
  ChangeLog log{context};
  EditorClipboard clipboard{context, log};
  using editortest::Editor::Editor;
  void Select(float a, float b) { context.selection.Select(a, b, true); }
};

TEST(EditorClipboardTest, CutLeavesCornersAndUndoRedoRestore) {
  Session s;
  const std::vector<Pt> original = Snapshot(s.track());
  s.Select(20, 30);
  s.clipboard.Cut();
  const TrackData& t = s.track();
  EXPECT_FLOAT_EQ(t.lapLength(), 50.0f);
  ASSERT_EQ(t.points.size(), 7u);
  EXPECT_NEAR(t.points[2]->position.x, 19.8f, 1e-4f);
  EXPECT_NEAR(t.points[3]->position.x, 20.2f, 1e-4f);
  EXPECT_NEAR(t.points[2]->controlLocalRight.magnitude(), 0.1f, 1e-5f);
  EXPECT_NEAR(t.points[3]->controlLocalLeft.magnitude(), 0.1f, 1e-5f);
  EXPECT_GT(t.points[2]->controlLocalRight.x, 0.0f);
  EXPECT_LT(t.points[3]->controlLocalLeft.x, 0.0f);
  // The selection spans the two corners; the clipboard holds the cut stretch.
  EXPECT_NEAR(s.context.selection.worldLeft, 19.8f, 1e-4f);
  EXPECT_NEAR(s.context.selection.worldRight, 20.2f, 1e-4f);
  ASSERT_TRUE(s.clipboard.clipboardClip);
  EXPECT_NEAR(s.clipboard.clipboardClip->selectedArea.width, 10.0f, 1e-4f);
  const std::vector<Pt> cut = Snapshot(t);
  EXPECT_EQ(s.context.saves, 1);

  s.log.Undo();
  ExpectSame(Snapshot(s.track()), original);
  s.log.Redo();
  ExpectSame(Snapshot(s.track()), cut);
  // The cut, the undo and the redo each save once. The redo puts the change back on the undo
  // stack, which therefore holds one entry, not two.
  EXPECT_EQ(s.context.saves, 3);
  EXPECT_EQ(s.log.undoStack().size(), 1u);
}

// On the lap of 60, cutting 31 leaves 29 and is refused, while cutting 30 leaves exactly 30 and
// passes. Apart from its alert a refusal has no effect: no clip, no save, the same track.
TEST(EditorClipboardTest, TooShortRefusalIsStrictlyUnderThirty) {
  struct Case {
    float width;
    bool refused;
  };
  for (const Case c : {Case{31.0f, true}, Case{30.0f, false}}) {
    Session s;
    const std::vector<Pt> original = Snapshot(s.track());
    s.Select(10, 10 + c.width);
    s.clipboard.Cut();
    if (c.refused) {
      ASSERT_EQ(s.context.alerts.size(), 1u);
      EXPECT_EQ(s.context.alerts[0].titleTerm, "HUD/Editor/TrackTooShortTitle");
      EXPECT_EQ(s.context.alerts[0].textTerm, "HUD/Editor/TrackTooShortText");
      ExpectSame(Snapshot(s.track()), original);
      EXPECT_FALSE(s.clipboard.clipboardClip);
      EXPECT_EQ(s.context.saves, 0);
    } else {
      EXPECT_TRUE(s.context.alerts.empty());
      EXPECT_NEAR(s.track().lapLength(), 30.0f, 1e-3f);
    }
  }
}

// The lap keeps its first point, so 19.8 of the selected 20 units go and 40.2 remain. Unlike the
// cut above, this leaves the clipboard empty and the selection as a cursor.
TEST(EditorClipboardTest, DeleteStopsShortOfTheLapEnds) {
  Session s;
  s.Select(0, 20);
  s.clipboard.Delete(false);
  const TrackData& t = s.track();
  EXPECT_NEAR(t.lapLength(), 60.0f - 19.8f, 1e-3f);
  EXPECT_FLOAT_EQ(t.points.front()->position.x, 0.0f);
  EXPECT_FLOAT_EQ(t.points.front()->position.y, 0.0f);
  EXPECT_FALSE(s.clipboard.clipboardClip);
  EXPECT_TRUE(s.context.selection.isZeroWidth());
}

TEST(EditorClipboardTest, PasteInsertsAtTheTracksHeightAndLeavesACursor) {
  Session s;
  s.Select(0, 10);
  s.clipboard.Copy();
  // Clone gives points of its own, so a paste that moved the clipboard's points would show in the
  // comparison below.
  const TrackClip copied = s.clipboard.clipboardClip->Clone();
  s.Select(30, 30);  // a cursor: insert without replacing
  EXPECT_TRUE(s.clipboard.canPaste());
  EXPECT_FALSE(s.clipboard.canCopy());
  const float heightAt30 = TrackUtil::CurveElevation(s.track().points, 30.0f);
  const float heightAt60 = s.track().points.back()->position.y;
  s.clipboard.Paste(true);
  TrackData& t = s.track();
  EXPECT_NEAR(t.lapLength(), 70.0f, 1e-3f);
  // The pasted stretch starts at the height where it went in; the rest joins its end.
  EXPECT_NEAR(TrackUtil::CurveElevation(t.points, 30.0f), heightAt30, 1e-3f);
  // The copied stretch climbs from 0 to 1. Put in at height 2 it ends at 3, and everything to its
  // right is raised by 1, which takes the last point from 0.8 to 1.8.
  EXPECT_NEAR(TrackUtil::CurveElevation(t.points, 40.0f), heightAt30 + 1.0f, 1e-3f);
  EXPECT_NEAR(t.points.back()->position.y, heightAt60 + 1.0f - heightAt30 + heightAt30, 1e-3f);
  EXPECT_NEAR(s.context.selection.worldLeft, 40.0f, 1e-4f);
  EXPECT_TRUE(s.context.selection.isZeroWidth());
  // The clipboard is not changed by pasting; a second paste inserts a fresh copy.
  ASSERT_EQ(s.clipboard.clipboardClip->trackPoints.size(), copied.trackPoints.size());
  EXPECT_FLOAT_EQ(s.clipboard.clipboardClip->trackPoints[0]->position.x, copied.trackPoints[0]->position.x);
  // The cursor stands at 40, behind the first copy, so this one goes in there and the lap grows
  // from 70 to 80.
  s.clipboard.Paste(true);
  EXPECT_NEAR(s.track().lapLength(), 80.0f, 1e-3f);
  s.log.Undo();
  s.log.Undo();
  EXPECT_NEAR(s.track().lapLength(), 60.0f, 1e-3f);
  EXPECT_NEAR(s.track().points.back()->position.y, heightAt60, 1e-3f);
}

// An empty clipboard, a zero-width selection or an empty stack must not produce a change, or the
// user would get an undo step without effect and a needless save.
TEST(EditorClipboardTest, NothingToDoDoesNothing) {
  Session s;
  s.clipboard.Mirror(true);  // nothing copied
  s.Select(10, 10);
  s.clipboard.Copy();  // zero width
  s.clipboard.Cut();
  s.clipboard.Delete(true);
  s.log.Undo();
  s.log.Redo();
  EXPECT_FALSE(s.clipboard.clipboardClip);
  EXPECT_EQ(s.context.saves, 0);
  EXPECT_EQ(s.context.trackChanges, 0);
  EXPECT_EQ(s.track().points.size(), 7u);
}

// Three deletions and two undos leave one change to undo and two to redo. The fourth deletion
// empties the redo stack, since those changes were made for a track that no longer exists, and the
// last Redo then finds nothing.
TEST(EditorChangeLogTest, ANewChangeDropsTheUndoneOnes) {
  Session s;
  for (float x : {10.0f, 20.0f, 30.0f}) {
    s.Select(x, x + 2);
    s.clipboard.Delete(false);
  }
  s.log.Undo();
  s.log.Undo();
  EXPECT_EQ(s.log.redoStack().size(), 2u);
  s.Select(40, 42);
  s.clipboard.Delete(false);
  EXPECT_TRUE(s.log.redoStack().empty());
  EXPECT_EQ(s.log.undoStack().size(), 2u);
  s.log.Redo();
  EXPECT_EQ(s.log.undoStack().size(), 2u);
}

TEST(EditorChangeLogTest, MinimumLapAddsAPointAndClampsTheLapOffset) {
  {  // an emptied track gets a first point at the origin and one 30 on
    Session s;
    s.track().lapOffset = -50.0f;
    Change change(s.context);
    // The area runs from -1 to 61 and so takes in all seven points, while the clip after holds
    // none.
    change.clipBefore = TrackClip({-1, 0, 62, 0});
    change.clipAfter = TrackClip({0, 0, 0, 0});
    change.edgeHandlingMode = Change::EdgeHandlingMode::DoNothing;
    s.log.Do(std::move(change));
    ASSERT_EQ(s.track().points.size(), 2u);
    EXPECT_EQ(s.track().points[0]->material, TrackMaterial::Packed);
    EXPECT_FLOAT_EQ(s.track().points[1]->position.x, 30.0f);
    // An offset of -50 lies outside the new lap of 30, so it is brought to -27, 3 short of a whole
    // lap.
    EXPECT_FLOAT_EQ(s.track().lapOffset, -27.0f);
  }
  {  // a lap cut under 30 is extended, and undo removes that point again
    Session s({P(0, 0), P(10, 1), P(20, 0), P(40, 0)});
    s.track().lapOffset = -5.0f;
    const std::vector<Pt> original = Snapshot(s.track());
    Change change(s.context);
    // Taking out 15 to 35 drops the point at 20 and moves the last one from 40 to 20. That is
    // under 30, so a point at 30 is added. The offset of -5 still fits and stays.
    change.clipBefore = TrackClip::CreateFromTrackWithMargins(s.track(), {15, 0, 20, 0}, false);
    change.clipAfter = TrackClip({15, 0, 0, 0});
    change.edgeHandlingMode = Change::EdgeHandlingMode::DoNothing;
    s.log.Do(std::move(change));
    EXPECT_FLOAT_EQ(s.track().lapLength(), 30.0f);
    // The flag is read from the stack because the local change has been moved from.
    EXPECT_TRUE(s.log.undoStack().back().extendedTrackWithNewPoint);
    EXPECT_FLOAT_EQ(s.track().lapOffset, -5.0f);
    s.log.Undo();
    ExpectSame(Snapshot(s.track()), original);
  }
}

// The log shifts the whole track until its first point is at the origin again, here 1 to the right
// and 2 down. Camera, markers and selection go with it, or the view would jump against the track:
// camera x goes from 25 to 26 and y from 3 to 1, while z stays.
TEST(EditorChangeLogTest, StartStaysAtTheOriginAndTheViewMovesWithIt) {
  Session s;
  s.context.camera = {25, 3, -10};
  s.context.markers = {{30, 1, 0}};
  s.Select(20, 30);
  // A change that raises the first point by 2 and moves it 1 left.
  Change change(s.context);
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(s.track(), {0, 0, 0, 0}, false);
  // An area 0.05 wide holds the first point and no other, as the next one is at 10.
  change.clipBefore.selectedArea = {0, 0, 0.05f, 0};
  change.clipAfter = TrackClip({0, 0, 0, 0});
  change.clipAfter.trackPoints.push_back(P(-1, 2));
  change.clipAfter.selectedArea = {-1, 2, 0, 0};
  change.edgeHandlingMode = Change::EdgeHandlingMode::DoNothing;
  s.log.Do(std::move(change));
  const TrackData& t = s.track();
  EXPECT_FLOAT_EQ(t.points.front()->position.x, 0.0f);
  EXPECT_FLOAT_EQ(t.points.front()->position.y, 0.0f);
  EXPECT_FLOAT_EQ(s.context.camera.x, 26.0f);
  EXPECT_FLOAT_EQ(s.context.camera.y, 1.0f);
  EXPECT_FLOAT_EQ(s.context.camera.z, -10.0f);
  EXPECT_FLOAT_EQ(s.context.markers[0].x, 31.0f);
  EXPECT_FLOAT_EQ(s.context.selection.worldLeft, 21.0f);
  s.log.Undo();
  EXPECT_FLOAT_EQ(s.track().points.front()->position.x, 0.0f);
  EXPECT_FLOAT_EQ(s.track().points.front()->position.y, 0.0f);
}

// The ground jumps from 0 to 2 between 10 and 10.05, which gives the one button. Levelling lowers
// the points beyond the selection too, otherwise the cliff would only move further right.
TEST(LevelTerrainTest, LevellingACliffJoinsTheTrackOnTheRight) {
  Session s({P(0, 0), P(10, 0), P(10.05f, 2), P(20, 2), P(40, 2)});
  s.Select(5, 15);
  LevelTerrain terrain;
  terrain.UpdateHandles(s.context);
  ASSERT_EQ(terrain.buttons.size(), 1u);
  terrain.LevelPoints(s.context, s.log, terrain.buttons[0].p1, terrain.buttons[0].p2);
  for (const TrackPointRef& p : s.track().points) EXPECT_NEAR(p->position.y, 0.0f, 1e-4f) << p->position.x;
  EXPECT_TRUE(terrain.buttons.empty());
  s.log.Undo();
  EXPECT_NEAR(s.track().points.back()->position.y, 2.0f, 1e-4f);
}

}  // namespace
