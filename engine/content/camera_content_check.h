// Settings of the virtual cameras and their brain that load but cannot work: a negative blend
// or damping, a shake gain or frequency that is not a finite number 0 or more. Reported as
// content errors naming the scene file, the object and the field.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class Scene;

std::vector<std::string> CameraProblems(const Scene& scene, const std::string& sceneFile);

}  // namespace Engine
