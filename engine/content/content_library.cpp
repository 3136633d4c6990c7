#include "engine/content/content_library.h"

#include <filesystem>
#include <typeinfo>
#include <utility>

#include "engine/content/content_errors.h"
#include "engine/content/content_store.h"
#include "engine/content/engine_components.h"
#include "engine/core/log.h"
#include "engine/platform/audio_clip.h"
#include "engine/view/render_assets.h"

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

/// A clip's encodings missing from the folder, each named with the clip's file.
void CheckClipFiles(const ContentStore& store, const AudioClip& clip, const std::string& file,
                    ContentErrors& errors) {
  if (clip.file.empty()) return;
  for (const char* encoding : AudioClip::kEncodings) {
    const std::string sound = clip.file + encoding;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(store.Folder()) / sound, error)) {
      errors.Add(file, "", "AudioClip.file", "no sound file '" + sound + "' in the content");
    }
  }
}

/// What the assets' own checks find wrong (a clip's events outside it, a transition to no
/// state, a sound list without clips), each line naming the asset's file, and the sound files
/// clips name that are missing. A controller's lines include its clips' problems, so a broken
/// animation clip shows under its own file and under every controller that plays it.
void CheckAssets(const ContentStore& store, ContentErrors& errors) {
  for (const auto& [asset, file] : store.JsonAssets()) {
    for (const std::string& problem : asset->Problems()) errors.Add(file, "", "", problem);
    if (const auto* clip = dynamic_cast<const AudioClip*>(asset)) CheckClipFiles(store, *clip, file, errors);
  }
}

}  // namespace

ContentLibrary::ContentLibrary() : store_(std::make_unique<ContentStore>(std::string())) {}

ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::AddAsset(const std::string& name, std::unique_ptr<Asset> asset) {
  if (!AddAsset(name, *asset)) return false;
  ownedGameAssets_.push_back(std::move(asset));
  return true;
}

bool ContentLibrary::AddAsset(const std::string& name, Asset& asset) {
  for (const Asset* added : gameAssets_) {
    if (added->Name() == name && typeid(*added) == typeid(asset)) {
      Log::Error("ContentLibrary: there is already " +
                 WithArticle(ComponentRegistry::DisplayName(typeid(asset))) + " named '" + name + "'");
      return false;
    }
  }
  asset.SetName(name);
  gameAssets_.push_back(&asset);
  return true;
}

std::vector<std::string> ContentLibrary::Load(const std::string& folder) {
  RegisterEngineComponents();
  store_ = std::make_unique<ContentStore>(folder);
  for (Asset* asset : gameAssets_) store_->AddGameAsset(*asset);
  store_->Load();
  return store_->Errors().List();
}

const std::vector<std::string>& ContentLibrary::Errors() const { return store_->Errors().List(); }
const std::string& ContentLibrary::Folder() const { return store_->Folder(); }

const std::vector<StyleSheet>& ContentLibrary::StyleSheets() const { return store_->StyleSheets(); }

std::string ContentLibrary::SpriteImageFile(const std::string& name) const {
  const Sprite* sprite = Find<Sprite>(name);
  if (sprite == nullptr || !sprite->texture) return {};
  const std::string file = store_->ImageFileOf(*sprite->texture);
  return file.empty() ? file : (std::filesystem::path(Folder()) / file).string();
}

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

std::vector<std::string> ContentLibrary::CheckBuild() {
  ContentErrors errors;
  CheckAssets(*store_, errors);
  // Scenes are checked even when the folder has problems, so one run lists them all.
  for (const std::string& scene : BuildOrder()) errors.Append(DryBuild(scene));
  return errors.List();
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
  errors.Append(library.CheckBuild());
  return errors.List();
}

}  // namespace Engine
