/*
 * Plays an AnimatorController on the bones below an object. Evaluate is the path of a frame: it
 * takes up a changed controller, binds curve paths to transforms, advances each layer's state
 * machine while queuing clip events, blends the layers into one pose and writes it, then fires the
 * events and runs IK on top. The pose buffers and channel masks share the bone index that Bind
 * hands out. Parameter and layer calls go through Sync first, so their arrays match the controller
 * in use. Handlers may swap the controller or remove the animator, so Evaluate checks for both
 * before going on.
 */
#include "engine/animation/animator.h"

#include "engine/animation/animation_loader.h"
#include "engine/assets/resources.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/two_bone_ik.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Bits of the per-bone channel masks: a layer may drive a bone's rotation and leave its position
// alone, or the reverse.
constexpr uint8_t kPos = 1;
constexpr uint8_t kRot = 2;

// An empty mask lets every path through. Otherwise an entry covers its own bone and those below
// it; the test for '/' keeps "Hips/Leg" from also covering "Hips/Leg2". An empty entry names the
// animated object itself and so covers everything.
bool InMask(const std::vector<std::string>& mask, const std::string& path) {
  if (mask.empty()) return true;
  for (const std::string& m : mask) {
    if (path == m) return true;
    if (m.empty() || (path.size() > m.size() && path.compare(0, m.size(), m) == 0 && path[m.size()] == '/')) return true;
  }
  return false;
}

// Depth first: a child's whole subtree is searched before its next sibling, and the root itself is
// not tested. The first match wins when names repeat.
Transform* FindByName(Transform& root, std::string_view name) {
  for (Transform* c : root.children()) {
    if (c->gameObject().name() == name) return c;
    if (Transform* t = FindByName(*c, name)) return t;
  }
  return nullptr;
}

// Adds w × q into an accumulator, keeping all terms on one side of the sphere.
void Accumulate(Quat& sum, const Quat& q, float w) {
  // q and -q are the same rotation, and adding them with equal weight would cancel to nothing, so
  // a negative dot product flips the new term. An all-zero sum gives 0 here and takes q unchanged.
  // The result is not of unit length; SamplePose normalises it.
  const float d = sum.w * q.w + sum.x * q.x + sum.y * q.y + sum.z * q.z;
  const float s = d < 0.0f ? -w : w;
  sum.w += q.w * s;
  sum.x += q.x * s;
  sum.y += q.y * s;
  sum.z += q.z * s;
}

// GetCurrentStateName returns a reference, so its "no state" answer needs an object that outlives
// the call.
const std::string kNoState;

}  // namespace

Animator::~Animator() = default;

void Animator::VisitFields(FieldVisitor& v) {
  v.Field("controller", controller);
  v.Field("speed", speed);
  v.Field("eventBindings", eventBindings);
}

void Animator::OnEnable() { world().GetSystem<AnimationSystem>().Add(this); }

void Animator::OnDisable() {
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(this);
  // While off, the bones belong to whoever moves them (a ragdoll, say).
  ikRestore_.clear();
}

// --- controller ------------------------------------------------------------

void Animator::SetController(std::shared_ptr<AnimatorController> c, std::string path) {
  controller.asset = std::move(c);
  controller.path = std::move(path);
  ApplyController();
}

// Brings active_ in line with the controller field. A path that fails to load is remembered in
// triedPath_, so Sync does not read the file again on each call. A controller that fails Validate
// is reported and the field goes back to the active one, leaving the current parameters, layers
// and bindings untouched.
void Animator::ApplyController() {
  if (!controller.asset && !controller.path.empty() && controller.path != triedPath_) {
    // Nobody has loaded the path yet (code set only the path): read it here.
    controller.asset = Resources::Load<AnimatorController>(controller.path);
    if (!controller.asset) triedPath_ = controller.path;
  }
  if (controller.asset && controller.asset != active_) {
    if (std::string why = controller.asset->Validate(); !why.empty()) {
      log::Error("animator on '{}': controller '{}' refused: {}", name(), controller.asset->name, why);
      controller.asset = std::const_pointer_cast<AnimatorController>(active_);
      return;
    }
  }
  // A field that was cleared, path included, goes past this point as well and leaves the animator
  // without parameters, layers or bindings.
  if (controller.asset == active_) return;

  // Values carry over by name and type, so a swap (a zone look, say) keeps
  // what the game already set, triggers included.
  std::vector<std::pair<const AnimatorParameter*, ParamValue>> old;
  if (active_)
    for (size_t i = 0; i < active_->parameters.size() && i < params_.size(); ++i)
      old.emplace_back(&active_->parameters[i], params_[i]);
  // Run-time layer weights carry over by layer name too: a grip switched on by
  // the game must survive a zone's controller swap.
  std::vector<std::pair<std::string, float>> oldWeights;
  if (active_)
    for (size_t i = 0; i < active_->layers.size() && i < layers_.size(); ++i)
      oldWeights.emplace_back(active_->layers[i].name, layers_[i].weight);
  auto previous = active_;  // keeps the old parameter records alive while copying
  active_ = controller.asset;

  params_.clear();
  layers_.clear();
  if (active_) {
    for (const AnimatorParameter& p : active_->parameters) {
      ParamValue v{p.defaultFloat, p.defaultInt, p.defaultBool};
      // Both name and type must match. A parameter that was a float and is now an int starts from
      // its new default.
      for (const auto& [op, ov] : old)
        if (op->name == p.name && op->type == p.type) v = ov;
      params_.push_back(v);
    }
    for (const AnimatorLayer& l : active_->layers) {
      // Only the weight is carried over. The playing state and any cross-fade are dropped, since
      // state indices of the old controller mean nothing in the new one.
      LayerRuntime r;
      r.weight = l.defaultWeight;
      for (const auto& [oldName, oldWeight] : oldWeights)
        if (oldName == l.name) r.weight = oldWeight;
      layers_.push_back(r);
    }
  }
  // The bones the old controller moved go back to rest; the new one starts clean.
  for (const Binding& b : bindings_)
    if (Transform* t = b.bone.get()) {
      t->SetLocalPosition(b.restPosition);
      t->SetLocalRotation(b.restRotation);
    }
  bindings_.clear();
  bound_ = false;
  // Evaluate and RunIK compare this number before and after calling handlers, to notice a swap
  // that has invalidated what they were working on.
  ++generation_;
}

// Picks up a controller or path assigned straight to the field, at the next use. The cast is
// needed because const queries such as GetFloat must also see the new controller's parameters.
void Animator::Sync() const {
  const bool pathPending = !controller.asset && !controller.path.empty() && controller.path != triedPath_;
  if (controller.asset != active_ || pathPending) const_cast<Animator*>(this)->ApplyController();
}

// --- parameters -------------------------------------------------------------

void Animator::WarnOnce(const std::string& what) const {
  // Keyed by the full message, so each distinct problem is logged once per animator even when the
  // call that causes it is repeated every frame.
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  log::Warn("animator on '{}': {}", name(), what);
}

// Common gate of the parameter setters and getters. The index is written only on success, so
// callers leave theirs uninitialised and read it only after a non-null result. The type must match
// exactly: SetBool on a trigger is refused although both are stored in the same bool.
const AnimatorParameter* Animator::Param(std::string_view n, AnimatorParameterType type, int* index) const {
  Sync();
  if (!active_) {
    WarnOnce(fmt::format("no controller, parameter '{}' ignored", n));
    return nullptr;
  }
  const int i = active_->FindParameter(n);
  if (i < 0) {
    WarnOnce(fmt::format("controller has no parameter '{}'", n));
    return nullptr;
  }
  const AnimatorParameter& p = active_->parameters[static_cast<size_t>(i)];
  if (p.type != type) {
    WarnOnce(fmt::format("parameter '{}' is of another type", n));
    return nullptr;
  }
  *index = i;
  return &p;
}

void Animator::SetBool(std::string_view n, bool value) {
  int i;
  if (Param(n, AnimatorParameterType::Bool, &i)) params_[static_cast<size_t>(i)].b = value;
}
void Animator::SetFloat(std::string_view n, float value) {
  int i;
  // A NaN would fail both threshold comparisons in MotionWeights and leave a blend with no motion
  // to choose.
  if (!std::isfinite(value)) {
    WarnOnce(fmt::format("parameter '{}' given a value that is not a number", n));
    return;
  }
  if (Param(n, AnimatorParameterType::Float, &i)) params_[static_cast<size_t>(i)].f = value;
}
void Animator::SetInteger(std::string_view n, int value) {
  int i;
  if (Param(n, AnimatorParameterType::Int, &i)) params_[static_cast<size_t>(i)].i = value;
}
// A trigger stays set until a transition that tests it is taken or ResetTrigger clears it, so it
// may be set well before the state machine can use it.
void Animator::SetTrigger(std::string_view n) {
  int i;
  if (Param(n, AnimatorParameterType::Trigger, &i)) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  int i;
  if (Param(n, AnimatorParameterType::Trigger, &i)) params_[static_cast<size_t>(i)].b = false;
}
bool Animator::GetBool(std::string_view n) const {
  int i;
  return Param(n, AnimatorParameterType::Bool, &i) ? params_[static_cast<size_t>(i)].b : false;
}
float Animator::GetFloat(std::string_view n) const {
  int i;
  return Param(n, AnimatorParameterType::Float, &i) ? params_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(std::string_view n) const {
  int i;
  return Param(n, AnimatorParameterType::Int, &i) ? params_[static_cast<size_t>(i)].i : 0;
}
bool Animator::IsTriggerSet(std::string_view n) const {
  int i;
  return Param(n, AnimatorParameterType::Trigger, &i) ? params_[static_cast<size_t>(i)].b : false;
}
bool Animator::HasParameter(std::string_view n) const {
  Sync();
  return active_ && active_->FindParameter(n) >= 0;
}

// --- layers and states --------------------------------------------------------

int Animator::layerCount() const {
  Sync();
  return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view n) const {
  Sync();
  return active_ ? active_->FindLayer(n) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  Sync();
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  Sync();
  if (layer < 0 || layer >= layerCount()) {
    WarnOnce(fmt::format("no layer {}", layer));
    return;
  }
  // A weight that is not finite becomes 0, which takes the layer out of the pose and silences its
  // events and IK.
  layers_[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? Clamp01(weight) : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Sync();
  const int s = active_ ? active_->FindState(layer, state) : -1;
  if (s < 0) {
    WarnOnce(fmt::format("no state '{}' on layer {}", state, layer));
    return;
  }
  // Cuts to the state and drops a running cross-fade. The start time counts in lengths of the
  // state, so 0.5 begins halfway through. Bones move only at the next Evaluate.
  LayerRuntime& L = layers_[static_cast<size_t>(layer)];
  L.current = Playback{s, std::isfinite(normalizedTime) ? normalizedTime : 0.0, true};
  L.transitioning = false;
}

// During a cross-fade this still names the state being left, because the target becomes current
// only when the fade ends. The result is empty until a state has been entered.
const std::string& Animator::GetCurrentStateName(int layer) const {
  Sync();
  if (!active_ || layer < 0 || layer >= layerCount()) return kNoState;
  const int s = layers_[static_cast<size_t>(layer)].current.state;
  return s < 0 ? kNoState : active_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].transitioning;
}

// Not wrapped for looping states: 2.25 means two full passes and a quarter of the third.
float Animator::GetNormalizedTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return static_cast<float>(layers_[static_cast<size_t>(layer)].current.time);
}

// --- IK goals -------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal g, const Vec3& p) { ik_[static_cast<size_t>(g)].position = p; }
// Goals last for one layer's IK pass. RunIK clears them before it calls OnAnimatorIK, so a handler
// has to set them again in each call, and values set elsewhere are lost.
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) { ik_[static_cast<size_t>(g)].positionWeight = Clamp01(w); }
void Animator::SetIKRotation(AvatarIKGoal g, const Quat& q) { ik_[static_cast<size_t>(g)].rotation = Normalized(q); }
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) { ik_[static_cast<size_t>(g)].rotationWeight = Clamp01(w); }
// Hints are stored in the same array as the goals and SolveArm reads them by goal, so a hint's
// enum value has to equal that of the goal for the same arm.
void Animator::SetIKHintPosition(AvatarIKHint h, const Vec3& p) { ik_[static_cast<size_t>(h)].hint = p; }
void Animator::SetIKHintPositionWeight(AvatarIKHint h, float w) { ik_[static_cast<size_t>(h)].hintWeight = Clamp01(w); }
Vec3 Animator::GetIKPosition(AvatarIKGoal g) const { return ik_[static_cast<size_t>(g)].position; }
float Animator::GetIKPositionWeight(AvatarIKGoal g) const { return ik_[static_cast<size_t>(g)].positionWeight; }

Transform* Animator::GetBoneTransform(HumanBone bone) {
  const size_t i = static_cast<size_t>(bone);
  if (i >= humanBones_.size()) return nullptr;
  // The looked-at flag also remembers a failed search, so a figure without this bone is not
  // searched through each frame. A bone destroyed since then is looked up again.
  if (!humanBonesLooked_[i] || humanBones_[i].IsStale()) {
    // The rig's own path first, the way clips reach the bones, so a ragdoll
    // copy of the skeleton elsewhere under the figure is never picked; a
    // figure built another way is searched by bone name.
    Transform* t = transform().Find(humanoid::Info(bone).path);
    humanBones_[i] = t ? t : FindByName(transform(), humanoid::Info(bone).name);
    humanBonesLooked_[i] = true;
  }
  return humanBones_[i].get();
}

// --- binding --------------------------------------------------------------------

void Animator::Rebind() {
  // Only marks the bindings as out of date; the next Evaluate does the work. Needed after bones
  // are added, renamed or replaced under the object.
  bound_ = false;
  humanBonesLooked_.fill(false);
}

void Animator::EnsureBound() {
  if (!bound_) Bind();
}

// Resolves curve paths once so that sampling can work by index. Clips that move the same path
// share one binding, and clipBindings_ lists a binding index for each curve of a clip. A path not
// found under this object gets -1, is warned about once and is passed over when sampling.
void Animator::Bind() {
  bindings_.clear();
  clipBindings_.clear();
  humanBonesLooked_.fill(false);
  std::unordered_map<std::string, int> index;
  for (const AnimationClip* clip : active_->Clips()) {
    std::vector<int> ids;
    ids.reserve(clip->curves.size());
    for (const BoneCurve& curve : clip->curves) {
      auto it = index.find(curve.path);
      if (it == index.end()) {
        Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
        int id = -1;
        if (!t) {
          WarnOnce(fmt::format("clip '{}' moves '{}', which is not under this object", clip->name, curve.path));
        } else {
          // rest_ keeps the pose from the first time a path was bound. A later rebind happens with
          // the bones in mid-animation, and reading them again would take an animated pose for the
          // rest pose.
          const auto& rest = rest_.try_emplace(curve.path, t->localPosition(), t->localRotation()).first->second;
          id = static_cast<int>(bindings_.size());
          bindings_.push_back({curve.path, t, rest.first, rest.second});
        }
        it = index.emplace(curve.path, id).first;
      }
      ids.push_back(it->second);
    }
    clipBindings_[clip] = std::move(ids);
  }

  const size_t n = bindings_.size();
  layerChannels_.assign(active_->layers.size(), std::vector<uint8_t>(n, 0));
  for (size_t li = 0; li < active_->layers.size(); ++li) {
    const AnimatorLayer& layer = active_->layers[li];
    // Records which bones and channels the layer's states can drive, after its mask, whether or
    // not the state is playing. SamplePose needs the whole set to bring back bones that the
    // current state does not move. Clips() has to include each clip used here, since the indices
    // are read from clipBindings_.
    auto mark = [&](const AnimationClip* clip) {
      if (!clip) return;
      const auto& ids = clipBindings_[clip];
      for (size_t ci = 0; ci < clip->curves.size(); ++ci) {
        const int b = ids[ci];
        if (b < 0 || !InMask(layer.mask, bindings_[static_cast<size_t>(b)].path)) continue;
        if (!clip->curves[ci].position.empty()) layerChannels_[li][static_cast<size_t>(b)] |= kPos;
        if (!clip->curves[ci].rotation.empty()) layerChannels_[li][static_cast<size_t>(b)] |= kRot;
      }
    };
    for (const AnimatorState& s : layer.states) {
      mark(s.clip.get());
      for (const BlendMotion& m : s.blend) mark(m.clip.get());
    }
  }
  posePos_.assign(n, Vec3{0.0f});
  layerPos_.assign(n, Vec3{0.0f});
  poseRot_.assign(n, kIdentity);
  layerRot_.assign(n, kIdentity);
  layerPosW_.assign(n, 0.0f);
  layerRotW_.assign(n, 0.0f);
  poseSet_.assign(n, 0);
  bound_ = true;
}

// --- state machine ----------------------------------------------------------------

void Animator::MotionWeights(const AnimatorState& s, std::vector<std::pair<const AnimationClip*, float>>& out) const {
  out.clear();
  if (s.clip) {
    out.emplace_back(s.clip.get(), 1.0f);
    return;
  }
  // Picks the nearest thresholds on each side of the value, in whatever order the motions are
  // listed. With thresholds 0, 2 and 6 and a value of 3, lo is 2 and hi is 6, so f is 0.25 and the
  // weights are 0.75 and 0.25. Outside the range one side is missing and the end motion gets the
  // full weight. The weights sum to 1.
  const float v = params_[static_cast<size_t>(s.blendParameter)].f;
  int lo = -1, hi = -1;
  for (size_t i = 0; i < s.blend.size(); ++i) {
    const float t = s.blend[i].threshold;
    if (t <= v && (lo < 0 || t > s.blend[static_cast<size_t>(lo)].threshold)) lo = static_cast<int>(i);
    if (t >= v && (hi < 0 || t < s.blend[static_cast<size_t>(hi)].threshold)) hi = static_cast<int>(i);
  }
  if (lo < 0) lo = hi;
  if (hi < 0) hi = lo;
  const float tl = s.blend[static_cast<size_t>(lo)].threshold, th = s.blend[static_cast<size_t>(hi)].threshold;
  if (lo == hi || th <= tl) {
    out.emplace_back(s.blend[static_cast<size_t>(lo)].clip.get(), 1.0f);
    return;
  }
  const float f = (v - tl) / (th - tl);
  out.emplace_back(s.blend[static_cast<size_t>(lo)].clip.get(), 1.0f - f);
  out.emplace_back(s.blend[static_cast<size_t>(hi)].clip.get(), f);
}

float Animator::StateLength(const AnimatorState& s) const {
  if (s.clip) return s.clip->length();
  MotionWeights(s, motionScratch_);
  float len = 0.0f;
  for (const auto& [clip, weight] : motionScratch_) len += clip->length() * weight;
  return std::max(len, AnimationClip::kMinLength);
}

// The parameter multiplies the state's own speed, so 1.5 with a parameter of 2 plays at 3. A
// negative product plays backwards.
float Animator::StateSpeed(const AnimatorState& s) const {
  float v = s.speed;
  if (s.speedParameter >= 0) v *= params_[static_cast<size_t>(s.speedParameter)].f;
  return v;
}

// A blend loops if its strongest motion does. On equal weights max_element takes the first, which
// is the motion with the lower threshold.
bool Animator::StateLoops(const AnimatorState& s) const {
  if (s.clip) return s.clip->loop;
  MotionWeights(s, motionScratch_);
  const auto& dominant = *std::max_element(motionScratch_.begin(), motionScratch_.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
  return dominant.first->loop;
}

// All conditions must hold. A transition without conditions passes, and is then held back only by
// its exit time, if it has one.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter& p = active_->parameters[static_cast<size_t>(c.parameter)];
    const ParamValue& v = params_[static_cast<size_t>(c.parameter)];
    const float number = p.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v.b; break;
      case ConditionMode::IfNot: ok = !v.b; break;
      case ConditionMode::Greater: ok = number > c.threshold; break;
      case ConditionMode::Less: ok = number < c.threshold; break;
      // The threshold is rounded before it is compared with the int value, so 2.6 matches 3.
      case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Times are in state lengths. A looping state meets an exit time below 1 on each pass: for 0.75, a
// step from 1.7 to 1.8 takes the floor from 0 (0.95) to 1 (1.05). An exit time of 1 or more is met
// only on the step that crosses it. A state that does not loop keeps meeting it from then on, so
// conditions may come true later.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const {
  if (!StateLoops(s)) return after >= t.exitTime;
  if (t.exitTime < 1.0f) return std::floor(after - t.exitTime) > std::floor(before - t.exitTime);
  return before < t.exitTime && after >= t.exitTime;
}

void Animator::StartTransition(int layerIndex, const AnimatorTransition& t) {
  // The triggers this transition tested are used up by taking it.
  for (const AnimatorCondition& c : t.conditions)
    if (active_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      params_[static_cast<size_t>(c.parameter)].b = false;
  LayerRuntime& L = layers_[static_cast<size_t>(layerIndex)];
  // Without a duration the target replaces the current state at once and this frame's pose already
  // shows its start. Otherwise both states play side by side until Advance ends the fade.
  if (t.duration <= 0.0f) {
    L.current = Playback{t.to, 0.0, true};
    L.transitioning = false;
    return;
  }
  L.next = Playback{t.to, 0.0, true};
  L.transitioning = true;
  L.fadeElapsed = 0.0f;
  L.fadeDuration = t.duration;
}

void Animator::AdvancePlayback(const AnimatorLayer& layer, Playback& p, float step) {
  const AnimatorState& s = layer.states[static_cast<size_t>(p.state)];
  // Playback time counts state lengths, not seconds: 0.5 s at speed 1 in a 2 s state adds 0.25. A
  // blend whose length changes thus keeps its place in the cycle.
  p.time += static_cast<double>(step) * StateSpeed(s) / StateLength(s);
}

void Animator::Advance(int layerIndex, float step) {
  const AnimatorLayer& layer = active_->layers[static_cast<size_t>(layerIndex)];
  LayerRuntime& L = layers_[static_cast<size_t>(layerIndex)];
  if (L.current.state < 0) L.current = Playback{layer.defaultState, 0.0, true};
  // A layer at zero weight still advances, so it is at the right place when its weight comes up,
  // but it fires no clip events meanwhile.
  const bool fires = L.weight > 0.0f;

  const AnimatorState& cur = layer.states[static_cast<size_t>(L.current.state)];
  const double before = L.current.time;
  AdvancePlayback(layer, L.current, step);
  if (fires) CollectEvents(cur, before, L.current.time, L.current.fresh);
  L.current.fresh = false;

  if (L.transitioning) {
    const AnimatorState& next = layer.states[static_cast<size_t>(L.next.state)];
    const double nextBefore = L.next.time;
    AdvancePlayback(layer, L.next, step);
    if (fires) CollectEvents(next, nextBefore, L.next.time, L.next.fresh);
    L.next.fresh = false;
    // The absolute value lets a fade finish when the animator's speed is negative.
    L.fadeElapsed += std::fabs(step);
    if (L.fadeElapsed >= L.fadeDuration) {
      // The target keeps the time it gathered during the fade, so its motion continues without a
      // jump.
      L.current = L.next;
      L.transitioning = false;
    }
    return;  // a cross-fade runs to its end before the next one is considered
  }

  // Transitions from any state first, then the state's own, each in file order.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorTransition& t : layer.transitions) {
      const bool any = t.from == AnimatorTransition::kAnyState;
      if (any != (pass == 0)) continue;
      if (!any && t.from != L.current.state) continue;
      // Otherwise an any-state transition on a bool that stays true would restart its own target
      // again and again.
      if (any && t.to == L.current.state && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      if (t.hasExitTime && !ExitTimeReached(t, cur, before, L.current.time)) continue;
      // At most one transition starts per layer and step; the first that qualifies wins, so the
      // order in the file sets the priority.
      StartTransition(layerIndex, t);
      return;
    }
}

// Only queues the events that the step passed. Handlers run later, from FireEvents, because they
// may change states or the controller while Advance is still working through the layers.
void Animator::CollectEvents(const AnimatorState& s, double before, double after, bool fresh) {
  const AnimationClip* clip = s.clip.get();
  if (!clip) {
    // A blend fires the events of its strongest motion only, so two gaits with
    // the same footstep event do not both fire it.
    MotionWeights(s, motionScratch_);
    clip = std::max_element(motionScratch_.begin(), motionScratch_.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
               ->first;
  }
  if (clip->events.empty() || after == before) return;
  const double len = clip->length();
  const double t0 = before * len, t1 = after * len;
  const bool forward = t1 > t0;
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  // Forward playback covers (t0, t1], backward [t1, t0); a fresh state also
  // takes its very first instant, so an event at 0 fires on entry.
  auto inside = [&](double t) {
    if (forward) return (t > lo || (fresh && t == lo)) && t <= hi;
    return t >= lo && (t < hi || (fresh && t == hi));
  };
  for (const ClipEvent& e : clip->events) {
    const double et = e.time;
    if (!clip->loop) {
      // A clip that does not loop holds its end: its times are clamped.
      const double c0 = Clamp(static_cast<float>(lo), 0.0f, static_cast<float>(len));
      const double c1 = Clamp(static_cast<float>(hi), 0.0f, static_cast<float>(len));
      // In a 1 s clip, a step from 0.9 to 1.2 covers 0.9 to 1.0 and fires an event at 1.0. On
      // later steps both bounds are 1.0, so it does not fire again.
      const bool hit = forward ? ((et > c0 || (fresh && et == c0)) && et <= c1) : (et >= c0 && et < c1);
      // The controller is stored with the event pointer to keep the event alive if an earlier
      // handler swaps controllers.
      if (hit) pendingEvents_.push_back({&e, active_});
      continue;
    }
    // One firing per pass: every k with et + k·len inside the covered span.
    double k = std::floor((lo - et) / len);
    // Take a 2 s clip, an event at 0.1 and a step covering 1.8 to 2.2 s. k starts at 0, where 0.1
    // lies before the span; k = 1 gives 2.1 and fires; k = 2 gives 4.1 and ends the loop. guard
    // counts firings, so one huge step queues at most 256 per event.
    for (int guard = 0; guard < 256; ++k) {
      const double t = et + k * len;
      if (t > hi) break;
      if (inside(t)) {
        pendingEvents_.push_back({&e, active_});
        ++guard;
      }
    }
  }
}

// --- sampling ------------------------------------------------------------------------

void Animator::SampleMotions(int layerIndex, const Playback& p, float weight) {
  if (weight <= 0.0f) return;
  const AnimatorLayer& layer = active_->layers[static_cast<size_t>(layerIndex)];
  const auto& channels = layerChannels_[static_cast<size_t>(layerIndex)];
  MotionWeights(layer.states[static_cast<size_t>(p.state)], motionScratch_);
  for (const auto& [clip, mw] : motionScratch_) {
    // The motion's share of the state times the state's share of the cross-fade: a motion at 0.75,
    // halfway through a fade, counts 0.375.
    const float w = mw * weight;
    if (w <= 0.0f) continue;
    // Motions of a blend share the state's normalised time, so gaits of
    // different lengths stay in step.
    const float t = clip->LocalTime(p.time * clip->length());
    const auto& ids = clipBindings_[clip];
    for (size_t ci = 0; ci < clip->curves.size(); ++ci) {
      const int b = ids[ci];
      if (b < 0) continue;
      const size_t bi = static_cast<size_t>(b);
      const BoneCurve& curve = clip->curves[ci];
      if ((channels[bi] & kPos) && !curve.position.empty()) {
        layerPos_[bi] += AnimationClip::Sample(curve.position, t) * w;
        // The weight is summed per bone and channel because a motion without this curve adds
        // nothing. SamplePose fills what is missing up to 1 with the rest pose.
        layerPosW_[bi] += w;
      }
      if ((channels[bi] & kRot) && !curve.rotation.empty()) {
        Accumulate(layerRot_[bi], AnimationClip::Sample(curve.rotation, t), w);
        layerRotW_[bi] += w;
      }
    }
  }
}

void Animator::SamplePose() {
  const size_t n = bindings_.size();
  // These bits show which channels a lower layer has already posed in this pass, and so whether
  // the next layer blends over that result or over rest.
  std::fill(poseSet_.begin(), poseSet_.end(), 0);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRuntime& L = layers_[li];
    if (L.weight <= 0.0f) continue;
    std::fill(layerPos_.begin(), layerPos_.end(), Vec3{0.0f});
    // All zeros, not the identity, since this is the start of a weighted sum and an identity would
    // count as an extra rotation.
    std::fill(layerRot_.begin(), layerRot_.end(), Quat{0, 0, 0, 0});
    std::fill(layerPosW_.begin(), layerPosW_.end(), 0.0f);
    std::fill(layerRotW_.begin(), layerRotW_.end(), 0.0f);
    if (L.transitioning) {
      const float f = L.fadeDuration > 0.0f ? Clamp01(L.fadeElapsed / L.fadeDuration) : 1.0f;
      SampleMotions(static_cast<int>(li), L.current, 1.0f - f);
      SampleMotions(static_cast<int>(li), L.next, f);
    } else {
      SampleMotions(static_cast<int>(li), L.current, 1.0f);
    }
    const auto& channels = layerChannels_[li];
    for (size_t b = 0; b < n; ++b) {
      const Binding& bind = bindings_[b];
      // Bones this layer animates but its playing motions do not go to rest
      // for the missing share, so leaving a state never strands a bone.
      if (channels[b] & kPos) {
        // layerPos_ is already weighted, so only the missing share of rest is added. With rest at
        // 1 and a motion at 3 weighing 0.75, the result is 2.25 + 0.25 = 2.5.
        const Vec3 value = layerPos_[b] + bind.restPosition * (1.0f - std::min(layerPosW_[b], 1.0f));
        const Vec3 base = (poseSet_[b] & kPos) ? posePos_[b] : bind.restPosition;
        // Layers override in order: a weight of 0.5 moves the bone halfway from the result so far
        // to this layer's value.
        posePos_[b] = base + (value - base) * L.weight;
        poseSet_[b] |= kPos;
      }
      if (channels[b] & kRot) {
        Quat value = layerRot_[b];
        Accumulate(value, bind.restRotation, 1.0f - std::min(layerRotW_[b], 1.0f));
        value = Normalized(value);
        const Quat base = (poseSet_[b] & kRot) ? poseRot_[b] : bind.restRotation;
        poseRot_[b] = L.weight >= 1.0f ? value : Lerp(base, value, L.weight);
        poseSet_[b] |= kRot;
      }
    }
  }
  poseWrites_.clear();
  for (size_t b = 0; b < n; ++b) {
    if (!poseSet_[b]) continue;
    Transform* t = bindings_[b].bone.get();
    if (!t) continue;
    // The flags pass on which channels were posed, so a bone that has only rotation curves keeps
    // its own local position.
    poseWrites_.push_back({t, posePos_[b], poseRot_[b], (poseSet_[b] & kPos) != 0, (poseSet_[b] & kRot) != 0});
  }
  Transform::WriteLocals(poseWrites_);
}

// --- events and IK -----------------------------------------------------------------

void Animator::FireEvents() {
  if (pendingEvents_.empty()) return;
  std::vector<PendingEvent> events;
  // Swapping empties the member queue, so events queued while handlers run go to a new list and
  // not into the one being walked.
  events.swap(pendingEvents_);
  Ref<Animator> self(this);
  for (const PendingEvent& pe : events) {
    // A handler may switch this animator off or remove it; the rest then waits.
    if (!self || !isActiveAndEnabled()) break;
    const ClipEvent& e = *pe.event;
    bool received = !e.actions.empty();
    e.actions.Invoke();
    if (e.function.empty() || !self) continue;
    for (size_t i = 0; i < eventBindings.size(); ++i) {
      if (eventBindings[i].function != e.function) continue;
      // Copied because a handler may edit eventBindings while its actions run. The loop reads the
      // size afresh on each turn for the same reason.
      const ActionList actions = eventBindings[i].actions;
      received = true;
      actions.Invoke();
      if (!self) break;
    }
    if (!self) break;
    // Handlers may add or remove components, so the loop walks a list of Refs taken beforehand and
    // skips those that have gone or been disabled. The animator is in the list too, so an event
    // named "SetTrigger" reaches its own registered method.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (const MethodRegistry::Method* m = MethodRegistry::Find(c->TypeName(), e.function)) {
        received = true;
        m->invoke(*c, e.argument);
      }
    }
    if (!received) WarnOnce(fmt::format("clip event '{}' has no receiver", e.function));
  }
  if (self && !pendingEvents_.empty() && !isActiveAndEnabled()) pendingEvents_.clear();
}

void Animator::SolveArm(AvatarIKGoal goal, float layerWeight) {
  const IKGoalState& g = ik_[static_cast<size_t>(goal)];
  const float wp = g.positionWeight * layerWeight;
  const float wr = g.rotationWeight * layerWeight;
  const float wh = g.hintWeight * layerWeight;
  // Without any weight the arm keeps its clip pose, and a figure without arm bones gets no
  // warning.
  if (wp <= 0.0f && wr <= 0.0f && wh <= 0.0f) return;
  const bool right = goal == AvatarIKGoal::RightHand;
  Transform* upper = GetBoneTransform(right ? HumanBone::RightArm : HumanBone::LeftArm);
  Transform* lower = GetBoneTransform(right ? HumanBone::RightForeArm : HumanBone::LeftForeArm);
  Transform* hand = GetBoneTransform(right ? HumanBone::RightHand : HumanBone::LeftHand);
  if (!upper || !lower || !hand) {
    WarnOnce(fmt::format("no {} arm chain for IK", right ? "right" : "left"));
    return;
  }
  for (Transform* bone : {upper, lower, hand}) {
    const bool known = std::any_of(ikRestore_.begin(), ikRestore_.end(),
                                   [bone](const IKRestore& r) { return r.bone.get() == bone; });
    // Saved once per bone, before its first solve, so a second IK layer does not store a rotation
    // that is already bent. Evaluate puts it back before the next pose; otherwise a bone that no
    // clip rotates would gather more bend each frame.
    if (!known) ikRestore_.push_back({bone, bone->localRotation()});
  }
  SolveTwoBoneIK(*upper, *lower, *hand, TwoBoneGoal{g.position, wp, g.hint, wh});
  // Comes after the arm is solved, because turning the upper bones also turns the hand in world
  // space.
  if (wr > 0.0f) hand->SetRotation(Lerp(hand->rotation(), g.rotation, wr));
}

void Animator::RunIK() {
  Ref<Animator> self(this);
  const uint64_t generation = generation_;
  for (size_t li = 0; li < layers_.size(); ++li) {
    if (!active_->layers[li].ikPass || layers_[li].weight <= 0.0f) continue;
    ik_ = {};
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers)
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnAnimatorIK(static_cast<int>(li));
    // A handler may have destroyed or disabled the animator or swapped its controller. After a
    // swap the layer index and the goals belong to the old controller, so the pass stops.
    if (!self || !isActiveAndEnabled() || generation != generation_) return;
    SolveArm(AvatarIKGoal::RightHand, layers_[li].weight);
    SolveArm(AvatarIKGoal::LeftHand, layers_[li].weight);
  }
}

void Animator::Evaluate(float deltaTime) {
  Sync();
  if (!active_) return;
  EnsureBound();
  // A delta that is not finite counts as no time, which holds the playback instead of spoiling the
  // stored times for good.
  const float step = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
  for (size_t li = 0; li < layers_.size(); ++li) Advance(static_cast<int>(li), step);
  // Undoes the last frame's IK before the new pose is written, so that clip rotations overwrite
  // the restored values and not the other way round.
  for (const IKRestore& r : ikRestore_)
    if (Transform* t = r.bone.get()) t->SetLocalRotation(r.localRotation);
  ikRestore_.clear();
  SamplePose();
  Ref<Animator> self(this);
  const uint64_t generation = generation_;
  FireEvents();
  // After a swap the bindings are gone and the new layers have not been advanced, so IK waits for
  // the next evaluation.
  if (!self || !isActiveAndEnabled() || generation != generation_ || !active_) return;
  RunIK();
}

// --- registration --------------------------------------------------------------------

void RegisterAnimationComponents() {
  RegisterAnimationLoaders();
  ComponentRegistry::Register<Animator>();
  auto text = [](const ActionArgument& a) -> std::string {
    return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string{};
  };
  // Registered by hand because these methods take a string_view, which fits none of the
  // MethodRegistry::Add overloads. Play gets only the state name, so content uses its default
  // layer and start time.
  MethodRegistry::Register(Animator::StaticTypeName(), "SetTrigger", ArgumentKind::Text,
                           [text](Object& o, const ActionArgument& a) { static_cast<Animator&>(o).SetTrigger(text(a)); });
  MethodRegistry::Register(Animator::StaticTypeName(), "ResetTrigger", ArgumentKind::Text,
                           [text](Object& o, const ActionArgument& a) { static_cast<Animator&>(o).ResetTrigger(text(a)); });
  MethodRegistry::Register(Animator::StaticTypeName(), "Play", ArgumentKind::Text,
                           [text](Object& o, const ActionArgument& a) { static_cast<Animator&>(o).Play(text(a)); });
}

}  // namespace engine
