// `FieldText`: the described fields of a component or asset with their current values, written
// the way content writes them (numbers round-trip, references as "@asset", "/path", "#Template",
// ":Type" for a component), for the view snapshot, debugging tools and tests.
#pragma once

#include <string>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace Engine {

class FieldText {
 public:
  struct Entry {
    std::string name;
    std::string text;
  };

  /// In description order; empty for a type that is not registered.
  static std::vector<Entry> Read(const Component& component);
  static std::vector<Entry> Read(const Asset& asset);
  /// One value of type `type` at `value`.
  static std::string Of(const FieldType& type, void* value);
  /// "/Zone0/Terrain A" in a running scene, "#BaseOre/Mesh" in a dormant one.
  static std::string PathOf(const SceneObject& object);
};

}  // namespace Engine
