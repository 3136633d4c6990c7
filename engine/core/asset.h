// `Asset`: shared content that lives for the whole run (materials, meshes, sprites, data tables,
// text). Assets are reached through `Ref`, like scene objects, and keep whatever state the game
// gives them until the process ends.
#pragma once

#include <string>
#include <utility>

#include "engine/core/object.h"

namespace Engine {

class Asset : public Object {
 public:
  explicit Asset(std::string name = {}) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace Engine
