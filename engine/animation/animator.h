#pragma once
// The Animator component: plays an AnimatorController on the bones under its
// object. Game code talks to it through named parameters; the AnimationSystem
// advances it once a frame after the per-frame callbacks and routines.
//
// Each frame, per layer: the state machine takes at most one transition, the
// playing motions are sampled and the layer is blended over the layers before
// it by its weight (a bone a layer does not animate keeps what the layers
// before it gave). Then the clip events that playback passed are fired, and
// the IK pass runs for the layers that have it: OnAnimatorIK(layer) on the
// components of this object, which set goals and hints, then the two-bone
// solver on the arm chains. A disabled animator touches nothing; its state is
// kept for when it is enabled again.
#include "engine/animation/animator_controller.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/transform.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AvatarIKGoal { LeftHand, RightHand };
enum class AvatarIKHint { LeftElbow, RightElbow };

class Animator final : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  ~Animator() override;

  // --- authored ---
  // The controller asset (a resource path in content).
  AssetRef<AnimatorController> controller;
  // Multiplies every state's speed; negative values play backwards.
  float speed = 1.0f;
  // Per-object bindings of clip events by their function name: content binds
  // actions here when the receiver is not on the animated object itself.
  struct EventBinding {
    std::string function;
    ActionList actions;
    void VisitFields(FieldVisitor& v) {
      v.Field("function", function);
      v.Field("actions", actions);
    }
  };
  std::vector<EventBinding> eventBindings;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override { ApplyController(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override { SetController(controller); }

  // --- controller ---
  // Swaps the controller: states restart at their defaults, bones only the old
  // one moved go back to rest; parameters that keep their name and type keep
  // their values, and layers that keep their name keep their run-time weight.
  void SetController(std::shared_ptr<AnimatorController> c, std::string path = {});
  void SetController(const AssetRef<AnimatorController>& ref) { SetController(ref.asset, ref.path); }
  const AnimatorController* runtimeController() const { return active_.get(); }

  // --- parameters (unknown names and wrong types are reported once and ignored) ---
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  // A trigger stays set until a transition that tests it is taken.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- layers ---
  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  // Clamped to 0..1; out-of-range layers are ignored.
  void SetLayerWeight(int layer, float weight);

  // --- states ---
  // Jumps straight into a state (no cross-fade) at a normalised time.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
  // "" before the first frame or without a controller.
  const std::string& GetCurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const { return GetCurrentStateName(layer) == state; }
  bool IsInTransition(int layer = 0) const;
  // Unwrapped: 2.25 is a quarter into the third loop.
  float GetNormalizedTime(int layer = 0) const;

  // --- IK, for OnAnimatorIK handlers; goals are world space and last one pass ---
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKHintPosition(AvatarIKHint hint, const Vec3& position);
  void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;

  // A bone of the humanoid rig: at its rig path under this object, else the
  // first descendant of that name; null if absent.
  Transform* GetBoneTransform(HumanBone bone);

  // Finds the bones again (after the hierarchy under the object changed).
  void Rebind();

  // One step of the given animator-time length (before `speed`). The
  // AnimationSystem calls this each frame with the frame's scaled time.
  void Evaluate(float deltaTime);

 private:
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Playback {
    int state = -1;
    double time = 0.0;       // normalised, unwrapped
    bool fresh = true;       // events at the very start still due
  };
  struct LayerRuntime {
    float weight = 1.0f;
    Playback current;
    Playback next;           // the destination while cross-fading
    bool transitioning = false;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
  };
  struct Binding {
    std::string path;
    Ref<Transform> bone;
    Vec3 restPosition{0.0f};
    Quat restRotation{1, 0, 0, 0};
  };
  struct IKGoalState {
    Vec3 position{0.0f};
    float positionWeight = 0.0f;
    Quat rotation{1, 0, 0, 0};
    float rotationWeight = 0.0f;
    Vec3 hint{0.0f};
    float hintWeight = 0.0f;
  };
  struct PendingEvent {
    const ClipEvent* event;
    std::shared_ptr<const AnimatorController> keepAlive;
  };

  const AnimatorParameter* Param(std::string_view name, AnimatorParameterType type, int* index) const;
  void WarnOnce(const std::string& what) const;
  void EnsureBound();
  void Bind();
  void ApplyController();
  // Readers see the controller in the field even before the first frame (the
  // game asks HasParameter from its first-run callbacks).
  void Sync() const;
  float StateLength(const AnimatorState& s) const;
  float StateSpeed(const AnimatorState& s) const;
  bool StateLoops(const AnimatorState& s) const;
  // Blend weights of a state's motions, parallel to its clips.
  void MotionWeights(const AnimatorState& s, std::vector<std::pair<const AnimationClip*, float>>& out) const;
  void Advance(int layerIndex, float step);
  void AdvancePlayback(const AnimatorLayer& layer, Playback& p, float step);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const;
  void StartTransition(int layerIndex, const AnimatorTransition& t);
  void CollectEvents(const AnimatorState& s, double before, double after, bool fresh);
  void SamplePose();
  void SampleMotions(int layerIndex, const Playback& p, float weight);
  void FireEvents();
  void RunIK();
  void SolveArm(AvatarIKGoal goal, float layerWeight);

  std::shared_ptr<const AnimatorController> active_;
  std::vector<ParamValue> params_;
  std::vector<LayerRuntime> layers_;
  bool bound_ = false;
  std::vector<Binding> bindings_;
  std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
  // Per layer: which bindings it animates (position, rotation), masks applied.
  std::vector<std::vector<uint8_t>> layerChannels_;
  // Rest values of every bone ever bound, by path, so swapping controllers
  // never mistakes an animated pose for the rest pose.
  std::map<std::string, std::pair<Vec3, Quat>, std::less<>> rest_;
  // Scratch buffers, kept to avoid allocating each frame.
  std::vector<Vec3> posePos_, layerPos_;
  std::vector<Quat> poseRot_, layerRot_;
  std::vector<float> layerPosW_, layerRotW_;
  std::vector<uint8_t> poseSet_;
  std::vector<Transform::LocalWrite> poseWrites_;  // kept to spare an allocation a frame
  mutable std::vector<std::pair<const AnimationClip*, float>> motionScratch_;
  std::vector<PendingEvent> pendingEvents_;
  std::array<IKGoalState, 2> ik_{};
  // Arm bones as they were before last frame's IK, put back before sampling so
  // a hand let go returns to the animation even where no clip moves its bones.
  struct IKRestore {
    Ref<Transform> bone;
    Quat localRotation;
  };
  std::vector<IKRestore> ikRestore_;
  std::array<Ref<Transform>, static_cast<size_t>(HumanBone::Count)> humanBones_{};
  std::array<bool, static_cast<size_t>(HumanBone::Count)> humanBonesLooked_{};
  mutable std::vector<std::string> warned_;
  uint64_t generation_ = 0;  // bumped by every controller swap
  std::string triedPath_;    // a controller path that failed to load, not retried
};

// Registers the clip and controller loaders with the resource cache, Animator
// with the component registry, and its bindable methods ("SetTrigger",
// "ResetTrigger", "Play") with the method registry. Call once at start-up.
void RegisterAnimationComponents();

}  // namespace engine
