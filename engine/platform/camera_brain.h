// `CameraBrain`: sits on the object that carries the real `Camera` and moves it to the live
// virtual camera's pose every late frame, after everything the cameras follow has moved. The
// live camera is the one with the highest priority among those switched on; of equal
// priorities the one switched on last wins. When the live camera changes, the view eases from
// where it was to the new camera over `defaultBlend` seconds (0 cuts). With no camera on, the
// view stays where it was.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/platform/virtual_camera.h"

namespace Engine {

class CameraBrain final : public Behaviour {
 public:
  /// Seconds a change of live camera takes; 0 cuts.
  float defaultBlend = 0.8f;

  /// The camera the view shows or blends toward; null before the first frame with one on.
  VirtualCamera* LiveCamera() const { return live_.Get(); }
  bool IsBlending() const { return blendElapsed_ < blendDuration_; }

  void OnLateUpdate() override;
  /// A negative blend.
  std::vector<std::string> Problems() const override;

 private:
  /// The switched-on camera the view should show, after moving every switched-on camera on.
  VirtualCamera* AdvanceCameras(float dt);
  void BeginBlend(VirtualCamera& next);
  CameraPose Blended() const;

  Ref<VirtualCamera> live_;
  CameraPose blendFrom_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  /// A camera has placed the view at least once.
  bool hasView_ = false;
};

}  // namespace Engine
