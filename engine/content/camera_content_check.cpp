/*
 * Walks a scene's camera brains and virtual cameras and gathers an error for each checked number
 * that is negative or not finite. CameraProblems makes one Checker per component, all writing to
 * the same error list, which it returns at the end; it changes nothing in the scene.
 */
#include "engine/content/camera_content_check.h"

#include <cmath>

#include "engine/content/content_errors.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/virtual_camera.h"

namespace Engine {
namespace {

// Climbs from the object to its root, putting each name in front, so Camera under Rig gives
// "/Rig/Camera".
std::string ObjectPath(const SceneObject& object) {
  std::string path;
  for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) path = "/" + o->Name() + path;
  return path;
}

struct Checker {
  ContentErrors& errors;
  const std::string& file;
  std::string path;

  void NotNegative(const char* field, float value, const char* meaning) const {
    // The finite test is needed for infinity, which would pass the comparison alone; NaN fails
    // both. Zero is accepted.
    if (std::isfinite(value) && value >= 0.0f) return;
    // Possible in a const method because `errors` is a reference to the caller's list.
    errors.Add(file, path, field, NumberText::FormatGeneral(value) + ": " + meaning);
  }
};

}  // namespace

std::vector<std::string> CameraProblems(const Scene& scene, const std::string& sceneFile) {
  ContentErrors errors;
  for (const CameraBrain* brain : scene.FindObjectsOfType<CameraBrain>(true)) {
    const Checker check{errors, sceneFile, ObjectPath(brain->Owner())};
    check.NotNegative("CameraBrain.defaultBlend", brain->defaultBlend, "a blend lasts 0 seconds (a cut) or more");
  }
  for (const VirtualCamera* camera : scene.FindObjectsOfType<VirtualCamera>(true)) {
    const Checker check{errors, sceneFile, ObjectPath(camera->Owner())};
    check.NotNegative("VirtualCamera.damping", camera->damping, "the camera eases at 0 (snaps) or more per second");
    check.NotNegative("VirtualCamera.noise.frequency", camera->noise.frequency, "sways per second are 0 or more");
    check.NotNegative("VirtualCamera.noise.amplitudeGain", camera->noise.amplitudeGain,
                      "the shake's gain is 0 (still) or more");
    check.NotNegative("VirtualCamera.noise.frequencyGain", camera->noise.frequencyGain,
                      "the shake's speed gain is 0 or more");
  }
  return errors.List();
}

}  // namespace Engine
