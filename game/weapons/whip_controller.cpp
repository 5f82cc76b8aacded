/*
 * Runs the tap, hold and swipe cycle as one coroutine that steps state_ from Idle through Whipping
 * and Holding to Returning and back. The tap stores the struck limb and its enemy in two refs,
 * which the later states and the per-frame drawing both read. LateUpdate is the other half: while
 * a limb is stored it pulls the pivots along, then redraws the line through them. OnEnable starts
 * the coroutine in Idle with no target; OnDisable stops it and gives weapon rotation back to the
 * player.
 */
#include "game/weapons/whip_controller.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/weapons/ragdoll_whip.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kLashes{"whip.lash"};
const PlayCounter kFlings{"whip.fling"};

// The flag lives on the player, so OnEnable and OnDisable have to set it as a pair. Without a main
// player the call does nothing.
void SetCanRotateWeapon(bool value) {
  if (PlayerController* player = PlayerController::Main()) player->canRotateWeapon = value;
}
}  // namespace

void WhipController::VisitFields(engine::FieldVisitor& v) {
  v.Field("lineRenderer", lineRenderer);
  v.Field("pivots", pivots);
  v.Field("startPivot", startPivot);
  v.Field("iterations", iterations);
  v.Field("minCurveDistance", minCurveDistance);
  v.Field("steep", steep);
  v.Field("addBefore", addBefore);
  v.Field("addAfter", addAfter);
  v.Field("layerMask", layerMask);
  v.Field("whipWaitTime", whipWaitTime);
  v.Field("holdLerp", holdLerp);
  v.Field("throwVelocity", throwVelocity);
  v.Field("allBodiesPercent", allBodiesPercent);
  v.Field("throwScreenPercent", throwScreenPercent);
  v.Field("returnDelay", returnDelay);
}

// Direct children of `pivots` in child order, read afresh on each call; empty when `pivots` is
// unset. The order matters, because HoldGoal sends the last one to the limb.
std::vector<engine::Transform*> WhipController::Chain() const {
  std::vector<engine::Transform*> chain;
  if (engine::Transform* root = pivots.get())
    for (size_t i = 0; i < root->childCount(); ++i) chain.push_back(root->GetChild(i));
  return chain;
}

void WhipController::Start() {
  started_ = true;
  const std::vector<engine::Transform*> chain = Chain();
  if (chain.empty()) {
    engine::log::Warn("WhipController on '{}': no pivots; the whip is not drawn and holds nothing", name());
    warnedNoPivots_ = true;
  }
  if (engine::LineRenderer* line = lineRenderer.get()) line->SetPositionCount(static_cast<int>(chain.size()));
  animator_ = pivots ? pivots->gameObject().GetComponent<engine::Animator>() : nullptr;
}

// The coroutine waits a frame before it first reads state_, so the resets below are in place by
// then, even if the last run was stopped halfway.
void WhipController::OnEnable() {
  StartRoutine(UpdateLogic());
  SetCanRotateWeapon(false);
  state_ = State::Idle;
  // Not on the very first enabling: the animator is looked up when the whip first runs.
  if (started_ && animator_) {
    animator_->SetEnabled(true);
    animator_->SetTrigger("Return");
  }
  throwReady = false;
  targetEnemyController = {};
  targetRagdollCollision = {};
}

// The indicator is found through the stored limb, so the target refs are left alone here; the next
// OnEnable clears them.
void WhipController::OnDisable() {
  StopAllRoutines();
  ShowIndicator(false);
  SetCanRotateWeapon(true);
}

void WhipController::Reset() {
  state_ = State::Idle;
  targetEnemyController = {};
  targetRagdollCollision = {};
  throwReady = false;
}

void WhipController::ShowIndicator(bool shown) {
  RagdollCollision* limb = targetRagdollCollision.get();
  RagdollWhip* grip = limb ? limb->GetComponent<RagdollWhip>() : nullptr;
  if (engine::GameObject* indicator = grip ? grip->whipIndicator.get() : nullptr) indicator->SetActive(shown);
}

engine::Routine WhipController::UpdateLogic() {
  co_await engine::NextFrame{};
  for (;;) {
    engine::Input& input = world().input();
    switch (state_) {
      case State::Idle: {
        // These breaks leave the switch, not the loop: a failed test falls through to the
        // one-frame wait at the bottom and the tap is tried again next frame.
        if (!input.GetMouseButtonDown(0)) break;
        engine::Camera* camera = engine::Camera::main(world());
        if (!camera) break;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(camera->ScreenPointToRay(input.mousePosition()), hit, kReach, layerMask)) break;
        RagdollCollision* limb = hit.collider ? hit.collider->gameObject().GetComponent<RagdollCollision>() : nullptr;
        if (!limb) break;
        targetRagdollCollision = limb;
        targetEnemyController = limb->enemyController.get();
        state_ = State::Whipping;
        kLashes.Add();
        if (animator_) animator_->SetTrigger("Whip");
        break;
      }
      case State::Whipping:
        co_await engine::WaitSeconds{whipWaitTime};
        state_ = State::Holding;
        // The pivots follow the code from here.
        if (animator_) animator_->SetEnabled(false);
        ShowIndicator(true);
        break;
      case State::Holding: {
        // A fling needs a fresh press made while holding. The release of the tap that lashed the
        // whip finds throwReady false and is ignored.
        if (input.GetMouseButtonDown(0)) {
          throwReady = true;
          throwMousePosition = engine::Vec3(input.mousePosition(), 0.0f);
        }
        if (!throwReady || !input.GetMouseButtonUp(0)) break;
        const engine::Vec3 delta = engine::Vec3(input.mousePosition(), 0.0f) - throwMousePosition;
        const float width = static_cast<float>(std::max(1, world().screen().width));
        const float r = glm::length(delta) / width;
        // r is the swipe's length as a share of the screen width: 100 pixels on a 1000-pixel
        // screen give 0.1, under the default 0.15, so the whip keeps holding and the next press
        // sets a new starting point. The zero-length test protects normalize when the threshold is
        // authored as 0.
        if (r < throwScreenPercent || glm::length(delta) <= 0.0f) break;
        // The swipe on the glass is the fling in the world: screen right is
        // world right, screen up is world up, nothing in depth.
        const engine::Vec3 single = glm::normalize(delta) * throwVelocity * (1.0f + r);
        // With the defaults, a swipe of 300 pixels to the right on a 1000-pixel screen gives r =
        // 0.3 and single = 10 * 1.3 = 13 along x; scaled by allBodiesPercent it is 3.9.
        if (EnemyController* enemy = targetEnemyController.get()) {
          RagdollCollision* limb = targetRagdollCollision.get();
          engine::Rigidbody* body = limb ? limb->GetComponent<engine::Rigidbody>() : nullptr;
          enemy->SetVelocityWhip(body, single * allBodiesPercent, single);
          enemy->Damage();
        }
        kFlings.Add();
        state_ = State::Returning;
        ShowIndicator(false);
        break;
      }
      case State::Returning:
        co_await engine::WaitSeconds{returnDelay};
        // The ref is read again after the wait, since the enemy may have gone in the meantime.
        // Reset has to come after this, as it drops the target.
        if (EnemyController* enemy = targetEnemyController.get()) enemy->Kill(true);
        if (animator_) {
          animator_->SetEnabled(true);
          animator_->SetTrigger("Return");
        }
        Reset();
        break;
    }
    // Each pass ends by giving up the frame; without this an Idle whip would loop forever inside
    // one frame.
    co_await engine::NextFrame{};
  }
}

// The pivots move first so that the line goes through this frame's positions.
void WhipController::LateUpdate() {
  PivotHold();
  LineLogic();
}

// With count 5, pivot 3 gives 4 / 5 = 0 and goes to start, while pivot 4 gives 5 / 5 = 1 and goes
// to end.
engine::Vec3 WhipController::HoldGoal(int i, int count, const engine::Vec3& start, const engine::Vec3& end) {
  if (count <= 0) return start;
  // Whole-number division on purpose: every pivot but the last stays at the handle.
  const float t = std::clamp(static_cast<float>((i + 1) / count), 0.0f, 1.0f);
  return start + (end - start) * t;
}

// False, with `out` untouched, when no limb is stored or it no longer exists. PivotHold then
// leaves the pivots where they are.
bool WhipController::HoldPoint(engine::Vec3& out) const {
  RagdollCollision* limb = targetRagdollCollision.get();
  if (!limb) return false;
  const RagdollWhip* grip = limb->GetComponent<RagdollWhip>();
  const engine::GameObject* indicator = grip ? grip->whipIndicator.get() : nullptr;
  if (indicator && indicator->transform().childCount() > 0)
    out = indicator->transform().GetChild(0)->position();
  else
    out = limb->transform().position();
  return true;
}

void WhipController::PivotHold() {
  engine::Vec3 end;
  if (!HoldPoint(end)) return;
  const std::vector<engine::Transform*> chain = Chain();
  const engine::Vec3 start = startPivot ? startPivot->position() : transform().position();
  const int n = static_cast<int>(chain.size());
  // Share of the remaining distance covered per call: at 0.1 a pivot 1 unit from its goal is 0.9
  // away after one frame and 0.81 after two. The clamp keeps it from overshooting.
  const float share = std::clamp(holdLerp, 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    engine::Transform* pivot = chain[static_cast<size_t>(i)];
    const engine::Vec3 at = pivot->position();
    pivot->SetPosition(at + (HoldGoal(i, n, start, end) - at) * share);
  }
}

void WhipController::LineLogic() {
  engine::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  std::vector<engine::Vec3> points;
  for (engine::Transform* pivot : Chain()) points.push_back(pivot->position());
  // Each pass smooths the result of the one before, so the point count grows quickly: with both
  // extra points added at every inner point, 5 pivots become 11, then 29. Zero iterations draw the
  // raw chain.
  for (int pass = 0; pass < iterations; ++pass) points = Curvilize(points);
  line->SetPositions(points);
}

// Keeps every input point and adds up to two around each inner one; the two ends have a single
// neighbour and are only copied. For (0,0), (1,1), (2,0) the middle point has m = (1,0) and v =
// (0,1), so a steep of 0.5 adds (0.67,0.5) before it and (1.33,0.5) after it. A neighbour no
// further than minCurveDistance gets no extra point on its side.
std::vector<engine::Vec3> WhipController::Curvilize(const std::vector<engine::Vec3>& p) const {
  const int n = static_cast<int>(p.size());
  std::vector<engine::Vec3> q;
  q.reserve(p.size() * 3);
  for (int i = 0; i < n; ++i) {
    const bool inner = i >= 1 && i <= n - 2;
    engine::Vec3 m(0.0f), v(0.0f);
    float d1 = 0.0f, d2 = 0.0f;
    if (inner) {
      const engine::Vec3& a = p[static_cast<size_t>(i - 1)];
      const engine::Vec3& b = p[static_cast<size_t>(i + 1)];
      d1 = glm::length(p[static_cast<size_t>(i)] - a);
      d2 = glm::length(p[static_cast<size_t>(i)] - b);
      const float t = d1 + d2 > 0.0f ? std::clamp(d1 / (d1 + d2), 0.0f, 1.0f) : 0.5f;
      // The chord's point that matches this point's share of the path, and how far it bulges off the chord.
      m = a + (b - a) * t;
      v = p[static_cast<size_t>(i)] - m;
    }
    if (addBefore && inner && d1 > minCurveDistance) {
      const engine::Vec3& a = p[static_cast<size_t>(i - 1)];
      q.push_back(a + (m - a) * 0.67f + v * steep);
    }
    q.push_back(p[static_cast<size_t>(i)]);
    if (addAfter && inner && d2 > minCurveDistance) {
      const engine::Vec3& b = p[static_cast<size_t>(i + 1)];
      q.push_back(m + (b - m) * 0.33f + v * steep);
    }
  }
  return q;
}

}  // namespace game
