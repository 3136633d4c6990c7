/*
 * Gathers problems as text in two passes, one over the definition files and one over the fossils
 * placed in a scene. Each pass keeps a map from fossil id to the place that first used it, so a
 * duplicate can name the earlier holder. Checking goes on after a problem, so one run lists them
 * together.
 */
#include "museum/fossil_content_check.h"

#include <algorithm>
#include <map>

#include "data/fossil_definition.h"
#include "engine/content/content_errors.h"
#include "engine/core/scene.h"
#include "museum/collectable_fossil.h"
#include "museum/ground_fossil.h"

namespace Lodestride {
namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

/// "/Zone0/Fossils/Ammonite", as content errors name objects.
std::string ObjectPath(const Engine::SceneObject& object) {
  std::string path;
  // Walks from the object up to the root and puts each name in front: "/Ammonite", then
  // "/Fossils/Ammonite", then "/Zone0/Fossils/Ammonite".
  for (const Engine::SceneObject* o = &object; o != nullptr; o = o->ParentObject()) path = "/" + o->Name() + path;
  return path;
}

void CheckDefinition(const FossilDefinitionFile& entry, std::map<std::string, std::string>& fileOfId,
                     Engine::ContentErrors& errors) {
  // The pointer is followed without a test, so callers must pass entries whose definition is set.
  const FossilDefinition& fossil = *entry.definition;
  if (fossil.id.empty()) {
    errors.Add(entry.file, "", "FossilDefinition.id", "is empty; the fossil's saved keys are made of it");
  } else if (const auto [held, added] = fileOfId.emplace(fossil.id, entry.file); !added) {
    errors.Add(entry.file, "", "FossilDefinition.id", Quoted(fossil.id) + " is already the id of " + held->second);
  }
  if (fossil.collection.empty()) {
    errors.Add(entry.file, "", "FossilDefinition.collection", "is empty; every fossil belongs to a collection");
  }
  // CollectableFossil compares a count that has just gone up by one with this total, so a total of
  // 0 would not be met by the first find or any later one.
  if (fossil.collectionTotal <= 0) {
    errors.Add(entry.file, "", "FossilDefinition.collectionTotal",
               std::to_string(fossil.collectionTotal) + " pieces: the collection " + Quoted(fossil.collection) +
                   " is empty; it holds 1 piece or more");
  }
  if (!fossil.fossilIcon) errors.Add(entry.file, "", "FossilDefinition.fossilIcon", "no icon; the screens show one");
}

// With no definitions at all this is false, so each ground fossil is then reported.
bool HasDefinitions(const std::vector<FossilDefinitionFile>& definitions, const std::string& collection) {
  return std::any_of(definitions.begin(), definitions.end(),
                     [&](const FossilDefinitionFile& entry) { return entry.definition->collection == collection; });
}

}  // namespace

std::vector<std::string> FossilDefinitionProblems(const std::vector<FossilDefinitionFile>& definitions) {
  Engine::ContentErrors errors;
  std::map<std::string, std::string> fileOfId;
  for (const FossilDefinitionFile& entry : definitions) CheckDefinition(entry, fileOfId, errors);
  return errors.List();
}

std::vector<std::string> PlacedFossilProblems(const Engine::Scene& scene, const std::string& sceneFile,
                                              const std::vector<FossilDefinitionFile>& definitions) {
  Engine::ContentErrors errors;
  std::map<std::string, std::string> placedAt;
  // The argument true takes in inactive objects, which a dormant scene needs.
  for (const CollectableFossil* fossil : scene.FindObjectsOfType<CollectableFossil>(true)) {
    const std::string path = ObjectPath(fossil->Owner());
    const FossilDefinition* definition = fossil->HeldFossil();
    if (definition == nullptr) {
      errors.Add(sceneFile, path, "CollectableFossil.fossilDefinition",
                 "no fossil definition; name one (\"@fossils/...\")");
      // The duplicate check below reads the definition's id, so a fossil without one must stop
      // here.
      continue;
    }
    // Compares ids, not definition objects, because the save key is made from the id: two
    // definitions sharing an id would also share their saved state.
    if (const auto [held, added] = placedAt.emplace(definition->id, path); !added) {
      errors.Add(sceneFile, path, "CollectableFossil.fossilDefinition",
                 "the fossil " + Quoted(definition->id) + " is already placed at " + held->second +
                     "; each fossil is found once");
    }
  }
  for (const GroundFossil* fossil : scene.FindObjectsOfType<GroundFossil>(true)) {
    const std::string path = ObjectPath(fossil->Owner());
    if (!HasDefinitions(definitions, fossil->collection)) {
      errors.Add(sceneFile, path, "GroundFossil.collection",
                 "the collection " + Quoted(fossil->collection) + " is empty: no fossil definition belongs to it");
    }
    if (!fossil->fossilIcon)
      errors.Add(sceneFile, path, "GroundFossil.fossilIcon", "no icon; the fossil screen shows one");
  }
  return errors.List();
}

}  // namespace Lodestride
