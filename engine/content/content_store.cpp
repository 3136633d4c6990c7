/*
 * Reads a content folder into memory, builds its templates on demand and its scenes on request,
 * and collects the problems it meets as messages. Load works in stages: assets and template files
 * are registered under their names first and fields are written afterwards, so files can refer to
 * one another in any order. The name maps are the shared state: the loaders fill them, and
 * references are looked up in them while fields are set. A template moves through Waiting,
 * Creating, Created, Setting and Built, which lets one template pull in another and exposes a
 * template that contains itself. A scene is read from disk at each ReadScene, then built in the
 * same two steps, objects before fields.
 */
#include "engine/content/content_store.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <typeinfo>

#include "engine/content/field_writer.h"
#include "engine/content/png_reader.h"
#include "engine/content/reference_resolver.h"
#include "engine/content/text_asset.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/view/render_assets.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {

struct BuiltInMesh {
  const char* name;
  Vector3 extents;
};

// AddBuiltInMeshes turns each row into a Mesh of that name. Content refers to these names, so
// renaming a row breaks the files that use it. Quad is flat: its z extent is 0.
constexpr BuiltInMesh kBuiltInMeshes[] = {
    {"Cube", {0.5f, 0.5f, 0.5f}},    {"Sphere", {0.5f, 0.5f, 0.5f}},
    {"Capsule", {0.5f, 1.0f, 0.5f}}, {"Cylinder", {0.5f, 1.0f, 0.5f}},
    {"Quad", {0.5f, 0.5f, 0.0f}},
};

std::string Lowered(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

/// "images/ores/Gold.png" -> "images/ores/Gold".
std::string WithoutExtension(const std::string& file) { return file.substr(0, file.rfind('.')); }

/// "assets/materials/Ore01.json" under "assets" -> "materials/Ore01".
std::string NameBelow(const std::string& sub, const std::string& file) {
  // The extra 1 skips the slash: "assets" has 6 characters, so the name starts at index 7.
  return WithoutExtension(file.substr(sub.size() + 1));
}

std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }

/// Gives `layer` the name, unless that would rename a named layer or name two layers alike.
std::optional<std::string> NameLayer(const std::string& name, int layer) {
  // The range check comes first because the layer number is used for lookups below.
  if (layer < 0 || layer >= LayerMask::kLayerCount)
    return "layer numbers go from 0 to 31, not " + std::to_string(layer);
  // Layer names are process-wide and outlive a store, so loading the same folder again meets its
  // own names. Without this early return the next check would report the name as taken by its own
  // layer.
  if (LayerMask::LayerToName(layer) == name) return std::nullopt;
  if (name.empty()) return "a layer name cannot be empty";
  // The name belongs to a different layer at this point: with "Block" on layer 8, asking for layer
  // 9 answers "the name is already layer 8".
  if (const int holder = LayerMask::NameToLayer(name); holder >= 0) {
    return "the name is already layer " + std::to_string(holder);
  }
  if (const std::string taken = LayerMask::LayerToName(layer); !taken.empty()) {
    return "layer " + std::to_string(layer) + " is already named '" + taken + "'";
  }
  LayerMask::SetLayerName(layer, name);
  return std::nullopt;
}

constexpr const char* kLayerForms =
    "a layer is written as its number, or as {\"layer\": 13, \"touches\": [\"Player\"]}";

/// What is wrong with a layer written as an object, if anything.
std::optional<std::string> LayerEntryProblem(const Json& entry) {
  // Checks the keys alone; whether the value of "layer" is a usable number is left to LoadLayers,
  // which treats it like a plain number entry.
  if (!entry.contains("layer")) return std::string(kLayerForms);
  for (const auto& [key, value] : entry.items()) {
    if (key != "layer" && key != "touches") {
      return "unknown key '" + key + "' (" + kLayerForms + ")";
    }
  }
  return std::nullopt;
}

/// The mask of the layers a "touches" list names, or nothing with the problems reported.
std::optional<int> TouchMask(const Json& list, const std::string& file, const std::string& field,
                             ContentErrors& errors) {
  // An empty list is valid and gives mask 0, a layer that touches nothing. That differs from the
  // nullopt answered for a list with problems.
  if (!list.is_array()) {
    errors.Add(file, "", field, "lists layer names, as [\"Player\"], not " + JsonFile::Shown(list));
    return std::nullopt;
  }
  int mask = 0;
  // A bad entry clears this flag and the loop goes on, so one load reports the whole list's
  // mistakes, while the incomplete mask is still withheld at the end.
  bool known = true;
  for (const Json& name : list) {
    if (!name.is_string()) {
      errors.Add(file, "", field, "lists layer names, not " + JsonFile::Shown(name));
      known = false;
      continue;
    }
    const int layer = LayerMask::NameToLayer(name.get<std::string>());
    if (layer < 0) {
      errors.Add(file, "", field, "no layer is named '" + name.get<std::string>() + "'");
      known = false;
      continue;
    }
    // Bit n stands for layer n: names on layers 8 and 13 give 256 | 8192 = 8448. The shift is
    // unsigned because layer 31 would not fit a signed 1.
    mask |= static_cast<int>(1u << layer);
  }
  if (!known) return std::nullopt;
  return mask;
}

// Reads the bytes unchanged, line endings included, since the stream is binary. A leading UTF-8
// byte order mark is dropped so that it does not become part of the text.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

}  // namespace

ContentStore::ContentStore(std::string folder) : folder_(std::move(folder)) {}

ContentStore::~ContentStore() = default;

// Meant to run once per store: nothing read before is cleared here, and ContentLibrary makes a
// fresh store for each load. Game assets must be added before it, or a folder asset of the same
// name and type would not be noticed as a duplicate.
void ContentStore::Load() {
  std::error_code error;
  if (!fs::is_directory(folder_, error)) {
    errors_.Add(folder_, "", "", "no such content folder");
    return;
  }
  LoadLayers();
  // The built-in meshes go in before the folder's assets, so a folder Mesh named "Cube" is the one
  // reported as a duplicate, with its own file in the message.
  AddBuiltInMeshes();
  LoadAssets();
  LoadImages();
  LoadTexts();
  LoadStyleSheets();
  LoadTemplates();
  // Assets are complete before any template sets its fields, whose setters may read them (an
  // animator enters its controller's entry state); an asset needs no more of a template than
  // its objects, which a reference makes on demand.
  SetAssetFields();
  // Templates that another one already copied are Built by now, and Finish leaves them alone.
  for (auto& [name, entry] : templates_) Finish(entry, name);
  // The scene list must precede the build order, which checks its names against it.
  LoadSceneList();
  LoadBuildOrder();
}

const std::vector<Asset*>& ContentStore::AssetsNamed(const std::string& name) const {
  // One shared empty list lets the method return a reference for an unknown name without adding an
  // entry to the map.
  static const std::vector<Asset*> kNone;
  const auto it = assetsByName_.find(name);
  return it != assetsByName_.end() ? it->second : kNone;
}

// Enters the name map but not assets_, so the store does not delete it. There is no duplicate
// check here; ContentLibrary::AddAsset has made it among the game's own assets.
void ContentStore::AddGameAsset(Asset& asset) { assetsByName_[asset.Name()].push_back(&asset); }

SceneObject* ContentStore::FindTemplate(const std::string& name) const {
  const auto it = templates_.find(name);
  // A template still in progress is hidden from callers. Even a Built one can have a null root,
  // when its document could not be read or its objects could not be made.
  return it != templates_.end() && it->second.state == TemplateState::Built ? it->second.root
                                                                            : nullptr;
}

SceneObject* ContentStore::TemplateForReference(const std::string& name, std::string& problem) {
  const auto it = templates_.find(name);
  if (it == templates_.end()) {
    problem = "no template named '" + name + "'";
    return nullptr;
  }
  TemplateFile& entry = it->second;
  // Makes the objects but leaves the fields for later, which is enough to point at. Two templates
  // can therefore refer to each other without either needing the other to be finished.
  Create(entry, name);
  // While the template is Creating, entry.root is still unset because CreateTemplate has not
  // returned, so the builder is asked for the root it has so far. This happens when a template
  // copied into this one sets its fields and refers back.
  SceneObject* root = entry.root != nullptr ? entry.root
                      : entry.builder       ? entry.builder->TemplateRoot()
                                            : nullptr;
  if (root != nullptr) return root;
  problem = entry.state == TemplateState::Creating
                ? "template '" + name +
                      "' is still being made: a template used inside it refers back to it"
                : "template '" + name + "' could not be made (see " + entry.file + ")";
  return nullptr;
}

SceneObject* ContentStore::TemplateForInstance(const std::string& name, std::string& problem) {
  const auto it = templates_.find(name);
  if (it == templates_.end()) {
    problem = "no template named '" + name + "'";
    return nullptr;
  }
  TemplateFile& entry = it->second;
  // If A holds a copy of B and B a copy of A, finishing A starts B, whose request for A finds it
  // Creating and is refused. In the Setting state the root exists, but a copy would be taken with
  // its fields half written.
  if (entry.state == TemplateState::Creating || entry.state == TemplateState::Setting) {
    problem = "template '" + name + "' would contain itself";
    return nullptr;
  }
  // Unlike a reference, a copy needs the field values too, so the template is taken all the way to
  // Built first.
  Finish(entry, name);
  if (entry.root == nullptr)
    problem = "template '" + name + "' could not be made (see " + entry.file + ")";
  return entry.root;
}

std::optional<Json> ContentStore::ReadScene(const std::string& name, ContentErrors& errors) const {
  const auto found = sceneFiles_.find(name);
  if (found == sceneFiles_.end()) {
    errors.Add("scenes", "", "", "no scene named '" + name + "'");
    return std::nullopt;
  }
  const std::string& file = found->second;
  std::optional<Json> document = JsonFile::Read(PathOf(file), file, errors);
  if (!document) return std::nullopt;
  // Without "objects" there is nothing to build, so these cases answer no document. The key
  // problems below still answer it, and the caller must look at the errors as well before building
  // for real.
  if (!document->is_object() || !document->contains("objects")) {
    errors.Add(file, "", "",
               "a scene is written as {\"name\": \"" + name + "\", \"objects\": [...]}");
    return std::nullopt;
  }
  for (const auto& [key, value] : document->items()) {
    if (key == "objects") continue;
    // "name" may be left out; when present it must match the file's stem, by which the scene is
    // looked up.
    if (key != "name") {
      errors.Add(file, "", key, "unknown key; a scene has name and objects");
    } else if (!value.is_string() || value.get<std::string>() != name) {
      errors.Add(
          file, "", "name",
          "the scene in " + file + " must be named '" + name + "', not " + JsonFile::Shown(value));
    }
  }
  return document;
}

void ContentStore::BuildScene(const Json& document, const std::string& name, Scene& scene,
                              ContentErrors& errors) {
  // The name must be a known scene, as after a successful ReadScene, because at() throws for an
  // unknown one.
  TreeBuilder builder(*this, scene, sceneFiles_.at(name), errors);
  // The objects are made before any field is set, so a field can refer to an object written later
  // in the document.
  builder.CreateSceneObjects(document.at("objects"));
  builder.SetFields();
}

void ContentStore::LoadLayers() {
  const std::string file = "layers.json";
  // The file is optional; without it the layer names and the collision matrix stay as they are.
  if (!fs::exists(PathOf(file))) return;
  const std::optional<Json> document = JsonFile::Read(PathOf(file), file, errors_);
  if (!document) return;
  if (!document->is_object()) {
    errors_.Add(file, "", "", "layers are written as {\"Block\": 8, ...}");
    return;
  }
  // Every name first: a list of touched layers may name a layer written after it.
  std::vector<std::pair<std::string, const Json*>> touchLists;
  for (const auto& [name, entry] : document->items()) {
    const Json* number = &entry;
    if (entry.is_object()) {
      if (auto problem = LayerEntryProblem(entry)) {
        errors_.Add(file, "", name, *problem);
        continue;
      }
      number = &entry.at("layer");
      if (entry.contains("touches")) touchLists.emplace_back(name, &entry.at("touches"));
    }
    int layer = 0;
    if (auto problem = JsonValues::ToInt(*number, layer)) {
      errors_.Add(file, "", name, *problem);
    } else if (auto refused = NameLayer(name, layer)) {
      errors_.Add(file, "", name, *refused);
    }
  }
  LoadLayerTouches(file, touchLists);
}

void ContentStore::LoadLayerTouches(
    const std::string& file, const std::vector<std::pair<std::string, const Json*>>& touchLists) {
  // An empty slot means the layer has no "touches" list and so excludes nobody, while a mask of 0
  // excludes everyone.
  std::array<std::optional<int>, LayerMask::kLayerCount> touches;
  bool readable = true;
  for (const auto& [name, list] : touchLists) {
    const int layer = LayerMask::NameToLayer(name);
    // The list is read before the layer is checked, so its mistakes are reported even if the
    // layer's own name was refused.
    std::optional<int> mask = TouchMask(*list, file, name + ".touches", errors_);
    if (layer < 0 || !mask) {
      readable = false;
      continue;
    }
    touches[static_cast<size_t>(layer)] = mask;
  }
  // One bad list keeps the whole matrix from being changed, rather than applying part of the
  // rules.
  if (!readable) return;
  // A pair touches unless one of its layers lists the layers it touches and leaves the other out.
  const auto leavesOut = [&](int layer, int other) {
    const std::optional<int>& mask = touches[static_cast<size_t>(layer)];
    // A layer's list covers the layer itself too: unless it names itself, two objects on that
    // layer stay apart.
    return mask && !LayerMask(*mask).Contains(other);
  };
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
    // Pairs in which neither layer has a list are not written. If layer 13 lists just Player, its
    // pair with layer 8 is set apart even though 8 has no list, and its pair with Player touches
    // unless Player's own list leaves 13 out.
    if (!touches[static_cast<size_t>(layer)]) continue;
    for (int other = 0; other < LayerMask::kLayerCount; ++other) {
      const bool apart = leavesOut(layer, other) || leavesOut(other, layer);
      Physics::IgnoreLayerCollision(layer, other, apart);
    }
  }
}

void ContentStore::AddBuiltInMeshes() {
  for (const BuiltInMesh& shape : kBuiltInMeshes) {
    auto mesh = std::make_unique<Mesh>(shape.name);
    mesh->extents = shape.extents;
    AddAsset(std::move(mesh), "");
  }
}

void ContentStore::LoadAssets() {
  for (const std::string& file : FilesUnder("assets", ".json")) {
    std::optional<Json> document = JsonFile::Read(PathOf(file), file, errors_);
    if (!document) continue;
    // A document that is no object gets end() as well, so it shares the report for a missing
    // "type".
    const auto type = document->is_object() ? document->find("type") : document->end();
    if (type == document->end() || !type->is_string()) {
      errors_.Add(file, "", "", "an asset is written as {\"type\": \"Material\", fields...}");
      continue;
    }
    const std::string typeName = type->get<std::string>();
    const AssetType* assetType = AssetRegistry::Find(typeName);
    if (assetType == nullptr) {
      errors_.Add(file, "", "type", "unknown asset type '" + typeName + "'");
      continue;
    }
    if (!assetType->readFromJson) {
      errors_.Add(file, "", "type",
                  typeName + " assets are made from files of their own, not written as JSON");
      continue;
    }
    // The asset exists and can be found by name from here on, but its fields wait for
    // SetAssetFields, as they may refer to assets in later files. A refused duplicate is dropped
    // and enters neither list.
    if (Asset* made = AddAsset(assetType->make(NameBelow("assets", file)), file)) {
      pendingAssets_.push_back({made, assetType, std::move(*document), file});
      // This list outlives pendingAssets_, because ContentLibrary runs the assets' own checks
      // after the load.
      jsonAssets_.push_back({made, file});
    }
  }
}

void ContentStore::LoadImages() {
  for (const std::string& file : FilesUnder("images", ".png")) {
    PngReader::Result read = PngReader::ReadFile(PathOf(file));
    if (!read.image) {
      errors_.Add(file, "", "", read.error);
      continue;
    }
    // The folder stays in the name, unlike for assets and texts: "images/ores/Gold.png" becomes
    // "images/ores/Gold".
    const std::string name = WithoutExtension(file);
    auto texture = std::make_unique<Texture>(name);
    texture->image = std::move(*read.image);
    auto sprite = std::make_unique<Sprite>(name);
    sprite->texture = texture.get();
    // Both assets can share the name because AddAsset compares name and type together. The
    // texture's address is the key by which ImageFileOf finds its file.
    if (const Asset* kept = AddAsset(std::move(texture), file)) imageFiles_[kept] = file;
    AddAsset(std::move(sprite), file);
  }
}

std::string ContentStore::ImageFileOf(const Asset& texture) const {
  const auto found = imageFiles_.find(&texture);
  return found != imageFiles_.end() ? found->second : std::string();
}

void ContentStore::LoadTexts() {
  for (const std::string& file : FilesUnder("text", ".txt")) {
    std::optional<std::string> text = ReadText(PathOf(file));
    if (!text) {
      errors_.Add(file, "", "", "cannot be opened");
      continue;
    }
    auto asset = std::make_unique<TextAsset>(NameBelow("text", file));
    asset->text = std::move(*text);
    AddAsset(std::move(asset), file);
  }
}

void ContentStore::LoadStyleSheets() {
  for (const std::string& file : FilesUnder("ui", ".css")) {
    std::optional<std::string> text = ReadText(PathOf(file));
    if (!text) {
      errors_.Add(file, "", "", "cannot be opened");
      continue;
    }
    styleSheets_.push_back({file, std::move(*text)});
  }
}

void ContentStore::LoadTemplates() {
  std::map<std::string, std::string> byName;
  for (const std::string& file : FilesUnder("templates", ".json")) {
    std::string name;
    if (!TakeStem(file, byName, name)) continue;
    // The entry is kept even when the document cannot be read. A use of the template then says it
    // could not be made and points to the file, instead of claiming that no such template exists.
    TemplateFile& entry = templates_[name];
    entry.file = file;
    entry.document = JsonFile::Read(PathOf(file), file, errors_);
  }
}

void ContentStore::SetAssetFields() {
  for (const PendingAsset& pending : pendingAssets_) {
    const ReferenceResolver resolver(*this, ReferenceScope{});
    const FieldWriter writer(resolver, errors_, pending.file, "");
    writer.WriteFields(*pending.type->fields, pending.type->holder(*pending.asset),
                       pending.document, pending.type->name, {"type"});
  }
  // Releases the JSON documents, which are not needed once the fields are written.
  pendingAssets_.clear();
}

void ContentStore::LoadSceneList() {
  for (const std::string& file : FilesUnder("scenes", ".json")) {
    std::string name;
    // The answer can be ignored: sceneFiles_ is itself the map being filled, and a second file of
    // the same stem leaves the first entry in place.
    TakeStem(file, sceneFiles_, name);
  }
}

void ContentStore::LoadBuildOrder() {
  const std::string file = "build.json";
  if (!fs::exists(PathOf(file))) {
    // sceneFiles_ is a sorted map, so the default order is by name.
    for (const auto& [name, sceneFile] : sceneFiles_) buildOrder_.push_back(name);
    return;
  }
  const std::optional<Json> document = JsonFile::Read(PathOf(file), file, errors_);
  if (!document) return;
  const auto scenes = document->is_object() ? document->find("scenes") : document->end();
  // A size other than 1 means there are keys besides "scenes", which are refused with the same
  // message.
  if (scenes == document->end() || !scenes->is_array() || document->size() != 1) {
    errors_.Add(file, "", "", "the build order is written as {\"scenes\": [\"Mine\", ...]}");
    return;
  }
  std::set<std::string> listed;
  // A bad entry is reported by its index and left out while the others stay: ["Mine", "Mine"]
  // gives one "Mine" and a problem at scenes[1].
  for (size_t i = 0; i < scenes->size(); ++i) {
    const Json& scene = (*scenes)[i];
    const std::string field = "scenes[" + std::to_string(i) + "]";
    if (!scene.is_string()) {
      errors_.Add(file, "", field, "expects a scene name, got " + JsonFile::Shown(scene));
    } else if (!HasScene(scene.get<std::string>())) {
      errors_.Add(file, "", field, "no scene named '" + scene.get<std::string>() + "' in scenes/");
    } else if (!listed.insert(scene.get<std::string>()).second) {
      errors_.Add(file, "", field, "'" + scene.get<std::string>() + "' is listed twice");
    } else {
      buildOrder_.push_back(scene.get<std::string>());
    }
  }
}

Asset* ContentStore::AddAsset(std::unique_ptr<Asset> asset, const std::string& file) {
  const Asset& added = *asset;
  std::vector<Asset*>& named = assetsByName_[added.Name()];
  for (const Asset* other : named) {
    const Asset& existing = *other;
    // typeid on a reference compares the objects' actual types, so a Texture and a Sprite of one
    // name pass while two Textures clash.
    if (typeid(existing) == typeid(added)) {
      errors_.Add(file, "", "",
                  "there is already " + WithArticle(ComponentRegistry::DisplayName(typeid(added))) +
                      " named '" + added.Name() + "'");
      // The refused asset is destroyed on return, so callers must not use pointers they took to
      // it.
      return nullptr;
    }
  }
  // The raw pointer stays valid when ownership moves to assets_, even if that vector grows,
  // because the asset itself does not move.
  named.push_back(asset.get());
  assets_.push_back(std::move(asset));
  return assets_.back().get();
}

void ContentStore::Create(TemplateFile& entry, const std::string& name) {
  if (entry.state != TemplateState::Waiting) return;
  // The state changes before any work because building can come back here for the same template;
  // the nested call then returns at once instead of starting over.
  entry.state = TemplateState::Creating;
  if (entry.document) {
    // The builder is stored in the entry before CreateTemplate runs, so TemplateForReference can
    // ask it for a root during the build.
    entry.builder = std::make_unique<TreeBuilder>(*this, templateScene_, entry.file, errors_);
    entry.root = entry.builder->CreateTemplate(*entry.document, name);
  }
  // Reached without a document or root too, so a failed template is not tried again and its
  // problems are reported once.
  entry.state = TemplateState::Created;
}

void ContentStore::Finish(TemplateFile& entry, const std::string& name) {
  Create(entry, name);
  // Stops for a template that is still Creating, already Setting or Built, so its fields are
  // written once.
  if (entry.state != TemplateState::Created) return;
  entry.state = TemplateState::Setting;
  if (entry.builder) entry.builder->SetFields();
  // The builder is needed just until the fields are set; from here on entry.root stands alone.
  entry.builder.reset();
  entry.state = TemplateState::Built;
}

std::vector<std::string> ContentStore::FilesUnder(const std::string& sub,
                                                  const std::string& extension) {
  std::vector<std::string> found;
  const fs::path root = fs::path(folder_) / sub;
  std::error_code error;
  // A missing subfolder counts as empty and is no problem, so a content folder needs just the
  // parts it uses.
  if (!fs::is_directory(root, error)) return found;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (Hidden(it->path())) {
      // Skipping the folder's entry would not keep the iterator out of it; its contents must be
      // ruled out as well.
      if (it->is_directory(error)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error))
      found.push_back(sub + "/" + it->path().lexically_relative(root).generic_string());
  }
  if (error) errors_.Add(sub, "", "", "cannot be listed (" + error.message() + ")");
  // Directory iteration has no fixed order. Sorting makes the load repeatable, including which of
  // two duplicates is kept and the order of the messages.
  std::sort(found.begin(), found.end());
  std::vector<std::string> files;
  for (const std::string& file : found) {
    // The extension passed in must be lower case, dot included; "Gold.PNG" then matches ".png".
    if (Lowered(fs::path(file).extension().string()) == extension) {
      files.push_back(file);
    } else {
      errors_.Add(file, "", "", sub + "/ holds " + extension + " files only");
    }
  }
  return files;
}

// Used for opening files; messages and the stored file names keep the path relative to the content
// folder.
std::string ContentStore::PathOf(const std::string& file) const {
  return (fs::path(folder_) / file).string();
}

// Subfolders do not count towards the name: "templates/ores/Rock.json" and
// "templates/props/Rock.json" are both "Rock". The first in sorted order keeps it, and the message
// for the second names that file.
bool ContentStore::TakeStem(const std::string& file, std::map<std::string, std::string>& byName,
                            std::string& name) {
  name = Stem(file);
  const auto [it, added] = byName.emplace(name, file);
  if (!added) errors_.Add(file, "", "", "'" + name + "' is also the name of " + it->second);
  return added;
}

}  // namespace Engine
