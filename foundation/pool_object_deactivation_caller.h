// Companion on every pooled object: whatever deactivates the object returns it to the pool,
// exactly once per time it was handed out.
#pragma once

#include "engine/core/behaviour.h"

namespace QuilResources::QuilUtils {

class PoolObjectDeactivationCaller final : public Engine::Behaviour {
 public:
  /// True while the object is out of the pool.
  bool activated = false;
  /// True while the object waits in its idle list (kept by the pool).
  bool idle = false;

  void Activate() { activated = true; }
  void OnDisable() override;
};

}  // namespace QuilResources::QuilUtils
