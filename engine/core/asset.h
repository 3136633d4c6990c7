// `Asset`: shared content that lives for the whole run (materials, meshes, sprites, data tables,
// text). Assets are reached through `Ref`, like scene objects, and keep whatever state the game
// gives them until the process ends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class Asset : public Object {
 public:
  explicit Asset(std::string name = {}) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// What a content check finds wrong with the asset as content set it, each line naming the
  /// field ("AudioData.clips: ..."); empty when it is sound. The game still runs with such an
  /// asset, skipping what it cannot do; `lodestride check` lists the lines.
  virtual std::vector<std::string> Problems() const { return {}; }

 private:
  std::string name_;
};

}  // namespace Engine
