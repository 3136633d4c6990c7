// Internal to the content loader: everything one content folder holds once read (assets, images,
// texts, templates, the scene list) and the on-demand building of templates, which may copy one
// another in any file order. ContentLibrary is its public face.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/asset_registry.h"
#include "engine/content/content_errors.h"
#include "engine/content/json_file.h"
#include "engine/content/text_asset.h"
#include "engine/content/tree_builder.h"
#include "engine/core/asset.h"
#include "engine/core/scene.h"

namespace Engine {

class ContentStore {
 public:
  explicit ContentStore(std::string folder);
  ~ContentStore();

  /// Reads the whole folder; every problem lands in Errors().
  void Load();
  const ContentErrors& Errors() const { return errors_; }
  const std::string& Folder() const { return folder_; }

  /// Every asset of that name (an image gives a Texture and a Sprite of one name).
  const std::vector<Asset*>& AssetsNamed(const std::string& name) const;
  /// Makes an asset the game made itself known by its name, like the folder's own; the store
  /// does not own it. Given before Load, so a folder asset of its name and type is a duplicate.
  void AddGameAsset(Asset& asset);
  Scene& Templates() { return templateScene_; }
  /// The root of a finished template, or nullptr.
  SceneObject* FindTemplate(const std::string& name) const;
  /// A template's root for a reference: it must exist, finished or not.
  SceneObject* TemplateForReference(const std::string& name, std::string& problem);
  /// A finished template to copy (built now if need be); refuses a template that would contain
  /// itself.
  SceneObject* TemplateForInstance(const std::string& name, std::string& problem);

  struct JsonAsset {
    Asset* asset;
    std::string file;
  };
  /// Every asset read from a JSON file, with its file, in file order.
  const std::vector<JsonAsset>& JsonAssets() const { return jsonAssets_; }

  const std::vector<std::string>& BuildOrder() const { return buildOrder_; }
  /// Every ui/ style sheet, in file-name order.
  const std::vector<StyleSheet>& StyleSheets() const { return styleSheets_; }
  /// The PNG file (path in the folder) the texture was read from, or empty for a texture the
  /// folder's images did not make.
  std::string ImageFileOf(const Asset& texture) const;
  bool HasScene(const std::string& name) const { return sceneFiles_.count(name) != 0; }
  /// The document of scene `name`, when it reads as a scene (problems of its own keys are
  /// reported and the document still answered).
  std::optional<Json> ReadScene(const std::string& name, ContentErrors& errors) const;
  /// Builds the scene read by ReadScene into `scene` (both passes).
  void BuildScene(const Json& document, const std::string& name, Scene& scene,
                  ContentErrors& errors);

 private:
  enum class TemplateState { Waiting, Creating, Created, Setting, Built };
  struct TemplateFile {
    std::string file;
    std::optional<Json> document;
    TemplateState state = TemplateState::Waiting;
    std::unique_ptr<TreeBuilder> builder;
    SceneObject* root = nullptr;
  };
  struct PendingAsset {
    Asset* asset;
    const AssetType* type;
    Json document;
    std::string file;
  };

  /// Names the layers of layers.json through LayerMask, and sets which layers touch.
  void LoadLayers();
  /// The layers that list what they touch: their pairs in the physics' collision matrix.
  void LoadLayerTouches(const std::string& file,
                        const std::vector<std::pair<std::string, const Json*>>& touchLists);
  void AddBuiltInMeshes();
  void LoadAssets();
  void LoadImages();
  void LoadTexts();
  void LoadStyleSheets();
  void LoadTemplates();
  void SetAssetFields();
  void LoadSceneList();
  void LoadBuildOrder();
  /// Keeps the asset unless one of its name and type exists; answers it, or nullptr.
  Asset* AddAsset(std::unique_ptr<Asset> asset, const std::string& file);
  void Create(TemplateFile& entry, const std::string& name);
  void Finish(TemplateFile& entry, const std::string& name);
  /// Files below `folder`/`sub`, as paths relative to the content folder, sorted; a file of
  /// another extension is reported. Hidden files and folders are skipped.
  std::vector<std::string> FilesUnder(const std::string& sub, const std::string& extension);
  std::string PathOf(const std::string& file) const;
  /// Name from the file stem; a second file of the same stem is reported. False then.
  bool TakeStem(const std::string& file, std::map<std::string, std::string>& byName,
                std::string& name);

  std::string folder_;
  ContentErrors errors_;
  std::vector<std::unique_ptr<Asset>> assets_;
  std::unordered_map<std::string, std::vector<Asset*>> assetsByName_;
  std::vector<PendingAsset> pendingAssets_;
  std::vector<JsonAsset> jsonAssets_;
  std::map<std::string, TemplateFile> templates_;
  std::map<std::string, std::string> sceneFiles_;
  std::vector<std::string> buildOrder_;
  std::vector<StyleSheet> styleSheets_;
  std::unordered_map<const Asset*, std::string> imageFiles_;
  // Last, so its objects go before the assets they refer to.
  Scene templateScene_{"Templates", Scene::Mode::Dormant};
};

}  // namespace Engine
