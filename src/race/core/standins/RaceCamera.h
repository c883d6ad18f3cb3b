#pragma once
// The least race camera, until the presentation's comes: it tracks the race's participants
// through RaceCameraTarget, follows its current target's rider with the smoothed follow step
// (a share of the distance closed per step, the lag kept within a slack box, no ground sampling,
// zoom or animations), switches targets every cameraUpdateInterval by its mode, and answers the
// view queries the race core asks (view centre at a depth, view height, inside the view).
// Targets are not owned: the game core untracks a participant before it is destroyed.
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "level/builder/LevelCommons.h"

// What the camera reads of a participant (Player).
class RaceCameraTarget {
public:
    virtual ~RaceCameraTarget() = default;
    // Player.riderPosition: the rider root, or the ragdoll's pelvis while crashed.
    virtual engine::Vector3 riderPosition() const = 0;
    virtual bool hasFinishedLoading() const = 0;
};

class RaceCamera : public RaceCameraBase {
public:
    enum class Mode { Player = 0, SpectatePlayer = 1, SpectateAction = 2, SpectateLeader = 3 };

    struct CameraShake {
        float shakeDuration = 0, shakeAmount = 0.15f, decreaseFactor = 1.0f, shakeBlockTimer = 0;
        bool isShakeBlocked() const { return shakeBlockTimer > 0; }
        void DoCameraShake(float duration) {
            if (!isShakeBlocked()) shakeDuration = duration;
        }
        void DoCameraShake(float duration, float amount) {
            if (isShakeBlocked()) return;
            shakeDuration = duration;
            shakeAmount = amount;
        }
        void StopShake() {
            shakeBlockTimer = 1;
            shakeDuration = 0;
        }
    };

    static constexpr float cameraUpdateInterval = 0.5f;

    CameraShake cameraShake;
    engine::Vector3 offset{0, 2, -12};  // from the follow point; no zoom
    engine::Vector2 followTargetProportional{0.15f, 0.3f};
    // How far the follow point may lag the target: x from -3 to 3, y from -1 to 1.
    float slackXMin = -3, slackWidth = 6, slackYMin = -1, slackHeight = 2;
    float teleportDistanceOnReset = 30;
    float restartTimeDuration = 0;
    float z = -12;  // the follow point's depth
    engine::Vector3 followPosition;
    engine::Vector3 errorOffset;
    float cameraUpdateTimer = 0;
    bool didLoadPlayer = false;
    bool playedFinishLineAnimation = false;
    // The mode's game core is paused (rewind, tutorials): the lag measured before stays.
    bool isGameCorePaused = false;

    Mode mode = Mode::Player;
    std::vector<RaceCameraTarget*> players;     // tracked
    RaceCameraTarget* currentTarget = nullptr;  // followed
    RaceCameraTarget* currentPlayer = nullptr;  // the mode's current player
    RaceCameraTarget* spectatePlayer = nullptr;

    void Track(RaceCameraTarget* player);
    void Untrack(RaceCameraTarget* player);
    void ChangeTarget(RaceCameraTarget* newTarget) { currentTarget = newTarget; }

    // One fixed step: follows the target's rider once it has loaded, else holds.
    void FixedTick(float deltaTime) override;
    // The follow step towards p (the rewind calls it with a scrubbed position).
    void Follow(float deltaTime, engine::Vector3 p);
    // A restart far from the camera jumps it ahead of the target and glides back over 1 s.
    void OnRestart();
    void PlayFinishLineAnimation() { playedFinishLineAnimation = true; }

    // Where the view's centre ray meets the plane at that depth; none when parallel or behind.
    std::optional<engine::Vector3> ViewCenterInWorld(float atDepth) const;
    float ViewHeightInWorld(float atDepth) const;
    // Strictly inside the view in x and y (a point behind the camera is not).
    bool IsInsideViewfrustum(engine::Vector3 position) const;

private:
    void UpdateTarget(float deltaTime);
};
