// What `lodestride check` finds wrong with a content folder's fossils, each problem naming the
// file, the object and the field: a definition without an id, with an id another one has, with
// no collection or an empty one, or without an icon; a collectable fossil without a definition
// or with one another fossil of the scene already holds; a ground fossil whose collection no
// definition belongs to, or without an icon.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride {

class FossilDefinition;

struct FossilDefinitionFile {
  const FossilDefinition* definition = nullptr;
  /// Relative to the content folder ("assets/fossils/Ammonite.json").
  std::string file;
};

std::vector<std::string> FossilDefinitionProblems(const std::vector<FossilDefinitionFile>& definitions);

/// The fossils of `scene`, built (dormant) from the content file `sceneFile`.
std::vector<std::string> PlacedFossilProblems(const Engine::Scene& scene, const std::string& sceneFile,
                                              const std::vector<FossilDefinitionFile>& definitions);

}  // namespace Lodestride
