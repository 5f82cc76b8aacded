/*
 * Holds one JSON text as a shared constant, for tests to parse into a template. Its root, id 1,
 * has the children Body (2), which holds Head (3), and Hat (4), and the root's Walker refers to
 * them by id or by name path.
 */
#pragma once
// A small template that uses every field kind, with references inside it.
namespace assets_test {

// Ids, names and components depend on each other: "Enemy/Hat" and id 4 are the same object, buddy
// needs the Walker on 3, and anything needs the RingBuilder on 2. Hat starts inactive, so the
// SetActive call in onDie has something to change.
inline constexpr const char* kEnemyTemplate = R"({
  "format": 1,
  "root": {
    "id": 1, "name": "Enemy", "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [{"type": "Walker", "fields": {
      "moveSpeed": 4.5, "hits": 2, "small": 200, "armed": true, "label": "grunt", "offset": [0, 1, 0],
      "facing": [10, 20, 30], "tint": "#ff800080", "mood": "Angry", "slot": 1,
      "curve": [[0, 0], [1, 2, 0.5, 0.5]],
      "fade": {"colors": [[0, "#ff0000"], [1, 0, 0, 1]], "alphas": [[0, 1], [1, 0]]},
      "limbs": [{"name": "neck", "bone": 3, "mass": 2}, {"name": "body", "bone": "Enemy/Body"}],
      "weights": [0.1, 0.2, 0.3], "zones": [{"size": [2, 3], "marks": [1, 2]}], "flags": [true, false, true],
      "target": 2, "route": [3, null, "Enemy/Hat"], "buddy": {"id": 3, "component": "Walker"}, "anything": {"id": 2, "component": "RingBuilder"},
      "onDie": [
        {"target": {"id": 3, "component": "Walker"}, "method": "Hit", "argument": 3},
        {"target": 3, "method": "Shout", "argument": "ouch"},
        {"target": 3, "method": "Follow", "argument": 2},
        {"target": 4, "method": "SetActive", "argument": true}
      ]
    }}],
    "children": [
      {"id": 2, "name": "Body", "scale": [2, 2, 2], "components": [{"type": "RingBuilder", "fields": {"count": 0}}],
       "children": [{"id": 3, "name": "Head", "components": [{"type": "Walker", "fields": {"moveSpeed": 2}}]}]},
      {"id": 4, "name": "Hat", "active": false}
    ]
  }
})";

}  // namespace assets_test
