#include "engine/content/content_library.h"

#include "engine/content/content_store.h"
#include "engine/content/engine_components.h"

namespace Engine {
namespace {

/// Why no scene can be loaded at all: nothing read yet, or the folder has problems.
std::optional<std::vector<std::string>> Refusal(const ContentStore& store,
                                                const std::string& name) {
  if (store.Folder().empty()) {
    return std::vector<std::string>{"scene '" + name +
                                    "' cannot be loaded: no content folder was loaded"};
  }
  if (!store.Errors().Empty()) return store.Errors().List();
  return std::nullopt;
}

/// Builds the scene into a dormant scene of its own; the document when it had no problem.
std::optional<Json> DryPass(ContentStore& store, const std::string& name, ContentErrors& errors) {
  std::optional<Json> document = store.ReadScene(name, errors);
  if (!document) return std::nullopt;
  Scene dry(name, Scene::Mode::Dormant);
  store.BuildScene(*document, name, dry, errors);
  if (!errors.Empty()) return std::nullopt;
  return document;
}

}  // namespace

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
  if (auto refused = Refusal(*store_, name)) return *refused;
  ContentErrors errors;
  const std::optional<Json> document = DryPass(*store_, name, errors);
  if (!document) return errors.List();
  // One document, one library: the real pass meets no problem the dry pass did not.
  const bool bracket = !scene.IsLoading();
  if (bracket) scene.BeginLoad();
  store_->BuildScene(*document, name, scene, errors);
  if (bracket) scene.FinishLoad();
  return errors.List();
}

std::vector<std::string> ContentLibrary::CheckScene(const std::string& name) {
  if (auto refused = Refusal(*store_, name)) return *refused;
  return DryBuild(name);
}

std::vector<std::string> ContentLibrary::DryBuild(const std::string& name) {
  ContentErrors errors;
  DryPass(*store_, name, errors);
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
