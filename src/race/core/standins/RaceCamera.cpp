/*
 * Moves the camera after a participant in fixed steps. FixedTick reads the current target's
 * position and hands it to Follow, which first lets UpdateTarget pick a target by mode, then moves
 * followPosition, limits its lag and writes the transform. Because the position is read before the
 * pick, a switched target is followed from the next step. The view queries below read the
 * resulting transform.
 */
#include "race/core/standins/RaceCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"

namespace {
// std::clamp passes NaN through, and since every step starts from the last follow point, one NaN
// would otherwise stay for good.
float OrZero(float v) { return std::isnan(v) ? 0.0f : v; }
}  // namespace

void RaceCamera::Track(RaceCameraTarget* player) {
    // Null and repeated players are ignored; order matters, as spectating defaults to the first.
    if (player && std::find(players.begin(), players.end(), player) == players.end()) players.push_back(player);
}

void RaceCamera::Untrack(RaceCameraTarget* player) {
    std::erase(players, player);
    // The pointers are not owned, so each one naming this player must go before it is destroyed.
    if (currentTarget == player) currentTarget = nullptr;
    if (currentPlayer == player) currentPlayer = nullptr;
    if (spectatePlayer == player) spectatePlayer = nullptr;
}

void RaceCamera::UpdateTarget(float deltaTime) {
    cameraUpdateTimer += deltaTime;
    if (cameraUpdateTimer < cameraUpdateInterval) return;
    // Subtracting keeps the remainder: 0.49 + 0.02 leaves 0.01 towards the next interval.
    cameraUpdateTimer -= cameraUpdateInterval;
    switch (mode) {
        case Mode::Player:
            if (currentPlayer) currentTarget = currentPlayer;
            break;
        case Mode::SpectatePlayer:
            if (!spectatePlayer && !players.empty()) spectatePlayer = players.front();
            if (spectatePlayer) currentTarget = spectatePlayer;
            break;
        case Mode::SpectateLeader:  // race order needs the participants; the least camera keeps its target
        case Mode::SpectateAction:
            break;
    }
}

void RaceCamera::FixedTick(float deltaTime) {
    cameraShake.shakeBlockTimer -= deltaTime;
    if (cameraShake.shakeDuration > 0) cameraShake.shakeDuration -= deltaTime * cameraShake.decreaseFactor;
    // Without a loaded target the camera's own follow point is the goal, so there is no distance
    // to close.
    engine::Vector3 p{followPosition.x, followPosition.y, -10};
    if (currentTarget && currentTarget->hasFinishedLoading()) {
        p = currentTarget->riderPosition();
        didLoadPlayer = true;
    }
    Follow(deltaTime, p);
}

void RaceCamera::Follow(float deltaTime, engine::Vector3 p) {
    UpdateTarget(deltaTime);
    const float tx = p.x, ty = p.y;
    engine::Vector3& f = followPosition;
    float xCandidate;
    if (!didLoadPlayer) {
        f.y = ty;
        xCandidate = p.x;
    } else if (restartTimeDuration > 0) {
        f.x += (tx - f.x) * 0.05f;
        f.y += (ty - f.y) * 0.05f;
        xCandidate = f.x;
        restartTimeDuration -= deltaTime;
    } else if (isGameCorePaused) {
        // Aims at the target minus the lag stored by the last running step, so a still target
        // causes no movement. With the target at x 10 and the follow point at 8, a running step
        // goes to 8.3 and stores 1.7; paused, 10 - 8.3 - 1.7 is 0.
        f.y += (ty - f.y - errorOffset.y) * followTargetProportional.y;
        xCandidate = f.x + (tx - f.x - errorOffset.x) * followTargetProportional.x;
    } else {
        f.y += (ty - f.y) * followTargetProportional.y;
        xCandidate = f.x + (tx - f.x) * followTargetProportional.x;
        errorOffset.x = tx - xCandidate;
        errorOffset.y = ty - f.y;
    }
    // With the default slack and the target at x 10, a candidate of 1.5 is pulled to 7.
    f.x = std::clamp(OrZero(xCandidate), p.x + slackXMin, p.x + slackXMin + slackWidth);
    f.y = std::clamp(OrZero(f.y), ty + slackYMin, ty + slackYMin + slackHeight);
    f.z = z;
    transform().SetLocalPosition(f + offset);
}

void RaceCamera::OnRestart() {
    if (!currentTarget || !didLoadPlayer) return;
    const engine::Vector3 q = currentTarget->riderPosition();
    const engine::Vector3 at = transform().position();
    const float dx = q.x - at.x, dy = q.y - at.y;
    // Measured in x and y from the camera itself, offset included, so depth does not count.
    if (std::sqrt(dx * dx + dy * dy) > teleportDistanceOnReset) {
        followPosition = {q.x + teleportDistanceOnReset, q.y, followPosition.z};
        transform().SetLocalPosition(followPosition + offset);
        restartTimeDuration = 1;
    }
}

std::optional<engine::Vector3> RaceCamera::ViewCenterInWorld(float atDepth) const {
    const engine::Vector3 origin = transform().position();
    const engine::Vector3 dir = transform().forward();
    // The direction is a unit vector: parallel within a relative 1e-6.
    if (std::fabs(dir.z) <= std::max(1e-6f, 8 * std::numeric_limits<float>::min())) return std::nullopt;
    // Steps along the ray to the plane: from z -24 with direction (0, -0.6, 0.8), depth 0 gives t
    // = 30, and the centre lies 18 below the camera.
    const float t = (atDepth - origin.z) / dir.z;
    if (t < 0) return std::nullopt;
    return engine::Vector3{origin.x + dir.x * t, origin.y + dir.y * t, atDepth};
}

float RaceCamera::ViewHeightInWorld(float atDepth) const {
    const engine::Camera* cam = camera();
    const float fov = cam ? cam->fieldOfView : 60.0f;
    // Seen from 24 away with the fallback 60 degrees, the height is about 27.7; it turns negative
    // for a depth behind the camera.
    return 2.0f * std::tan(fov * 0.5f * 3.14159265f / 180.0f) * (atDepth - transform().position().z);
}

bool RaceCamera::IsInsideViewfrustum(engine::Vector3 position) const {
    const engine::Camera* cam = camera();
    if (!cam || cam->pixelWidth <= 0 || cam->pixelHeight <= 0) return false;
    const engine::Vector3 screen = cam->WorldToScreenPoint(position);
    // Written as a negation so that a NaN depth is rejected too.
    if (!(screen.z > 0)) return false;
    const float vx = screen.x / static_cast<float>(cam->pixelWidth);
    const float vy = screen.y / static_cast<float>(cam->pixelHeight);
    return vx > 0 && vx < 1 && vy > 0 && vy < 1;
}
