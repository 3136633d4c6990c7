// `ContentLibrary`: one content folder, read once and kept for the run.
//
//   layers.json              {"Block": 8, ...}: the game's own layer names, given to LayerMask
//                            (process-wide, as layers are a setting of the whole game); a layer
//                            written {"layer": 13, "touches": ["Player"]} has contacts (solid
//                            and trigger) only with the layers listed, which sets the physics'
//                            collision matrix: a pair touches unless one side leaves it out
//   build.json               {"scenes": ["Mine"]}: the scenes of the build, in order
//   assets/**/<name>.json    data assets {"type": "Material", fields...}, named by their path
//                            under assets/ without extension ("materials/Ore01")
//   images/**/<name>.png     textures, each also a Sprite of the same name ("images/zone0"),
//                            1 pixel per unit, pivot in the middle
//   text/**/<name>.txt       TextAssets, named by their path under text/ ("GameTranslations")
//   ui/**/<name>.css         style sheets of the canvas widgets, for the front-end (StyleSheets)
//   templates/<Name>.json    one object tree each, kept in a dormant scene ("#Name" in content)
//   scenes/<Name>.json       {"name": "Mine", "objects": [...]}
// Object trees and reference texts are described in tree_builder.h and reference_resolver.h.
// Built-in meshes "Cube", "Sphere", "Capsule", "Cylinder" and "Quad" exist without a file, and
// so do the assets the game made itself and added before Load (its economy tables).
//
// Problems are collected, never thrown: every one names the file, the object path and the field,
// and a load with any problem builds nothing in the running scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/text_asset.h"
#include "engine/core/asset.h"
#include "engine/core/scene.h"

namespace Engine {

class ContentStore;

class ContentLibrary {
 public:
  ContentLibrary();
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  /// Adds an asset the game made itself to every later Load, as if the folder held it under
  /// `name` (the asset takes that name): content refers to it as "@name" and Find answers it,
  /// and a folder asset of the same name and type is reported as a duplicate. False, and
  /// nothing added, when an added asset already has that name and type.
  bool AddAsset(const std::string& name, std::unique_ptr<Asset> asset);
  /// The same for an asset the caller keeps; it must outlive the library.
  bool AddAsset(const std::string& name, Asset& asset);

  /// Reads every layer name, asset, image, text and template of `folder` and the scene list.
  /// Answers every problem found (none: loaded). Loading again replaces what was read before;
  /// references to the old assets and templates then read as absent.
  std::vector<std::string> Load(const std::string& folder);
  /// The problems of the last Load.
  const std::vector<std::string>& Errors() const;
  const std::string& Folder() const;

  /// The asset of that name and type T, or nullptr.
  template <class T>
  T* Find(const std::string& name) const {
    for (Asset* asset : AssetsNamed(name)) {
      if (T* typed = dynamic_cast<T*>(asset)) return typed;
    }
    return nullptr;
  }
  /// Every asset of that name (an image gives a Texture and a Sprite).
  const std::vector<Asset*>& AssetsNamed(const std::string& name) const;
  /// The root of template `name` in the dormant template scene, or nullptr.
  SceneObject* FindTemplate(const std::string& name) const;
  Scene& Templates();
  /// The scenes of the build: build.json's list, else every scene file, by name.
  const std::vector<std::string>& BuildOrder() const;
  /// The ui/ style sheets of the last Load, in file-name order.
  const std::vector<StyleSheet>& StyleSheets() const;
  /// The path of the PNG file that sprite `name` shows (the image of its texture), or empty
  /// when there is no such sprite or its texture was not read from the folder's images.
  std::string SpriteImageFile(const std::string& name) const;

  /// Builds scene `name` into the running `scene`: first in a dry pass; only when that finds no
  /// problem, for real between scene.BeginLoad() and FinishLoad(), so every OnCreate runs before
  /// any OnEnable. Answers the problems; with any (or when the folder had any), `scene` is left
  /// as it was. When the caller already began a load, the caller finishes it.
  std::vector<std::string> LoadScene(const std::string& name, Scene& scene);
  /// The dry pass alone.
  std::vector<std::string> CheckScene(const std::string& name);
  /// On what the last Load read, even when it had problems: the own checks of its animation
  /// clips and animator controllers, and a dry pass of every scene of its build. Answers those
  /// problems; the Load's own stay in Errors().
  std::vector<std::string> CheckBuild();

 private:
  std::vector<std::string> DryBuild(const std::string& name);

  std::vector<std::unique_ptr<Asset>> ownedGameAssets_;
  std::vector<Asset*> gameAssets_;
  std::unique_ptr<ContentStore> store_;
};

/// Reads `folder`, runs the own checks of its animation clips and animator controllers, and
/// checks every scene of its build (build.json, else every scene) in dry passes; answers every
/// problem. `lodestride check` prints them.
std::vector<std::string> CheckContent(const std::string& folder);

}  // namespace Engine
