#include "engine/content/content_library.h"

#include "engine/content/content_store.h"
#include "engine/content/engine_components.h"

namespace Engine {

ContentLibrary::ContentLibrary() : store_(std::make_unique<ContentStore>(std::string())) {}

ContentLibrary::~ContentLibrary() = default;

std::vector<std::string> ContentLibrary::Load(const std::string& folder) {
  RegisterEngineComponents();
  store_ = std::make_unique<ContentStore>(folder);
  store_->Load();
  return store_->Errors().List();
}

const std::vector<std::string>& ContentLibrary::Errors() const { return store_->Errors().List(); }
const std::string& ContentLibrary::Folder() const { return store_->Folder(); }

const std::vector<Asset*>& ContentLibrary::AssetsNamed(const std::string& name) const {
  return store_->AssetsNamed(name);
}

SceneObject* ContentLibrary::FindTemplate(const std::string& name) const {
  return store_->FindTemplate(name);
}
Scene& ContentLibrary::Templates() { return store_->Templates(); }
const std::vector<std::string>& ContentLibrary::BuildOrder() const { return store_->BuildOrder(); }

std::vector<std::string> ContentLibrary::LoadScene(const std::string& name, Scene& scene) {
  std::vector<std::string> problems = CheckScene(name);
  if (!problems.empty()) return problems;
  const bool bracket = !scene.IsLoading();
  if (bracket) scene.BeginLoad();
  ContentErrors errors;
  const std::vector<SceneObject*> made = store_->BuildScene(name, scene, errors);
  // The dry pass saw the same files; should they have changed in between, undo the build.
  if (!errors.Empty()) {
    for (SceneObject* object : made) scene.Destroy(*object);
  }
  if (bracket) scene.FinishLoad();
  return errors.List();
}

std::vector<std::string> ContentLibrary::CheckScene(const std::string& name) {
  if (store_->Folder().empty())
    return {"scene '" + name + "' cannot be loaded: no content folder was loaded"};
  if (!store_->Errors().Empty()) return store_->Errors().List();
  return DryBuild(name);
}

std::vector<std::string> ContentLibrary::DryBuild(const std::string& name) {
  ContentErrors errors;
  Scene dry(name, Scene::Mode::Dormant);
  store_->BuildScene(name, dry, errors);
  return errors.List();
}

std::vector<std::string> CheckContent(const std::string& folder) {
  ContentLibrary library;
  ContentErrors errors;
  errors.Append(library.Load(folder));
  // Scenes are checked even when the folder has problems, so one run lists them all.
  for (const std::string& scene : library.BuildOrder()) errors.Append(library.DryBuild(scene));
  return errors.List();
}

}  // namespace Engine
