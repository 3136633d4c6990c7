// Shared by the content tests: a content folder written by the test into a temporary folder
// (removed afterwards), PNG bytes made with stb_image_write, and the component and asset types
// the test content uses, registered under "Test..." names.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "engine/content/describe.h"
#include "engine/content/text_asset.h"
#include "engine/core/behaviour.h"
#include "engine/physics/layer_mask.h"
#include "engine/view/render_assets.h"
#include "tests/support/probe.h"

namespace ContentTest {

/// PNG file bytes of an RGBA picture given top row first, as image editors store it.
inline std::string PngBytes(int width, int height,
                            const std::vector<Engine::Color32>& topRowFirst) {
  // The vector must hold width * height pixels, since the writer is given only its data pointer
  // and cannot check the length.
  std::string bytes;
  // The lambda captures nothing, so it converts to the plain function pointer stb expects. The
  // target string travels through the context pointer instead, and append allows the data to
  // arrive in several pieces.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  // Four channels and a stride of width * 4 bytes rely on Color32 being four tightly packed bytes
  // in the order red, green, blue, alpha. A return of 0 means failure, which is thrown so that no
  // test goes on with an incomplete file.
  if (!stbi_write_png_to_func(append, &bytes, width, height, 4, topRowFirst.data(), width * 4)) {
    throw std::runtime_error("stb could not write the test PNG");
  }
  return bytes;
}

// Owns one temporary directory for the lifetime of the object. The constructor creates it, the
// methods take paths relative to it, and the destructor deletes it with its contents, so Path()
// must not be used after the object is gone.
class Folder {
 public:
  Folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lodestride-content-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer with a unique suffix and
    // creates the directory. The path is therefore stored only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    // The overload taking an error code reports failure without throwing for file system errors,
    // which matters because an exception leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Two copies would both delete the same directory, the first one while the other is still in
  // use. Declaring these also means there is no implicit move.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& Path() const { return path_; }

  void Write(const std::string& file, const std::string& bytes) const {
    // The file name must be relative: joining an absolute path with operator/ would discard the
    // temporary folder and write elsewhere.
    const std::filesystem::path target = std::filesystem::path(path_) / file;
    // An output stream does not create directories, so a name such as "images/big/zone2.png" needs
    // its parents made first.
    std::filesystem::create_directories(target.parent_path());
    // Binary mode keeps line ends and image bytes unchanged. The unnamed stream is closed at the
    // end of the statement, so the file can be read as soon as Write returns, and an existing file
    // is replaced.
    std::ofstream(target, std::ios::binary) << bytes;
  }
  // The map is walked in sorted path order and not in the order the test lists the files, so a
  // test cannot use the listing to control the order of creation.
  void WriteAll(const std::map<std::string, std::string>& files) const {
    for (const auto& [file, bytes] : files) Write(file, bytes);
  }
  // Removing a file that does not exist is no error, whereas a directory that still has contents
  // makes the call throw.
  void Remove(const std::string& file) const {
    std::filesystem::remove(std::filesystem::path(path_) / file);
  }
  // Copies the contents of the given folder, with its subfolders, into this one. No overwrite
  // option is set, so a file that already exists under the same name makes the copy throw.
  void CopyFrom(const std::string& folder) const {
    std::filesystem::copy(folder, path_, std::filesystem::copy_options::recursive);
  }

 private:
  std::string path_;
};

enum class Boost { Strength, Reach, Speed };

class Terrain : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Sprite> diagram;
  Engine::Ref<Terrain> neighbour;
  Engine::Ref<Engine::Transform> blocksContainer;
  int rows = 0;

  // Each call pairs the name used in content with a pointer to the member. A member left out here
  // is unknown to the describer, and renaming a string changes what content has to write.
  static void Describe(Engine::Describer<Terrain>& d) {
    d.Field("diagram", &Terrain::diagram);
    d.Field("neighbour", &Terrain::neighbour);
    d.Field("blocksContainer", &Terrain::blocksContainer);
    d.Field("rows", &Terrain::rows);
  }
};

class Block : public Engine::Behaviour {
 public:
  double startingHP = 1.0;
  int oreWorth = 1;
  Boost boost = Boost::Strength;
  Engine::Ref<Engine::Transform> mesh;

  static void Describe(Engine::Describer<Block>& d) {
    d.Field("startingHP", &Block::startingHP);
    d.Field("oreWorth", &Block::oreWorth);
    // An enum needs its own call because C++ keeps no names at run time. The table gives the text
    // for each value, so a new Boost value has to be added to every such table.
    d.Enum("boost", &Block::boost,
           {{"Strength", Boost::Strength}, {"Reach", Boost::Reach}, {"Speed", Boost::Speed}});
    d.Field("mesh", &Block::mesh);
  }
};

class Barrel : public Block {
 public:
  float radius = 1.0f;
  Engine::LayerMask explodingLayer;
  int blockLayer = 0;

  static void Describe(Engine::Describer<Barrel>& d) {
    // The fields of Block are taken over through its own Describe, so a field added there also
    // reaches Barrel and must not be repeated here.
    d.Base<Block>();
    d.Field("radius", &Barrel::radius);
    d.Field("explodingLayer", &Barrel::explodingLayer);
    // blockLayer is a plain int, so Layer is what distinguishes it from an ordinary number.
    // explodingLayer has a type of its own and goes through Field.
    d.Layer("blockLayer", &Barrel::blockLayer);
  }
};

/// Shaped like the game's object pool: a list of records holding a template reference.
class Pool : public Engine::Behaviour {
 public:
  // This record has no Describe of its own. Its fields are given by the lambda passed to Record in
  // Pool::Describe, so a new member has to be added there.
  struct Definition {
    std::string id;
    Engine::Ref<Engine::SceneObject> go;
    int qty = 0;
    std::vector<Engine::Ref<Engine::Transform>> spots;
  };
  std::vector<Definition> objects;

  static void Describe(Engine::Describer<Pool>& d) {
    d.Record("objects", &Pool::objects, [](Engine::Describer<Definition>& r) {
      r.Field("id", &Definition::id);
      r.Field("go", &Definition::go);
      r.Field("qty", &Definition::qty);
      r.Field("spots", &Definition::spots);
    });
  }
};

/// One field of every kind content can write.
class Everything : public Engine::Component {
 public:
  struct Range {
    float low = 0.0f;
    float high = 0.0f;
    // Because Range describes itself, Field accepts it both as a single value and as a vector,
    // with no lambda at the place of use.
    static void Describe(Engine::Describer<Range>& d) {
      d.Field("low", &Range::low);
      d.Field("high", &Range::high);
    }
  };

  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  double price = 0.0;
  std::string label;
  Engine::Vector3 offset;
  Engine::Quaternion turn;
  Engine::Color tint;
  Boost boost = Boost::Strength;
  std::vector<Boost> boosts;
  // layer and mask are both plain ints. Only the calls to Layer and LayerMask in Describe tell
  // them apart from count.
  int layer = 0;
  int mask = 0;
  Engine::Ref<Engine::SceneObject> target;
  Engine::Ref<Engine::Transform> anchor;
  Engine::Ref<Terrain> terrain;
  Engine::Ref<Engine::Material> material;
  Engine::Ref<Engine::TextAsset> notes;
  std::vector<float> steps;
  std::vector<Engine::Ref<Engine::Transform>> waypoints;
  Range range;
  std::vector<Range> ranges;

  static void Describe(Engine::Describer<Everything>& d) {
    d.Field("flag", &Everything::flag);
    d.Field("count", &Everything::count);
    d.Field("speed", &Everything::speed);
    d.Field("price", &Everything::price);
    d.Field("label", &Everything::label);
    d.Field("offset", &Everything::offset);
    d.Field("turn", &Everything::turn);
    d.Field("tint", &Everything::tint);
    d.Enum("boost", &Everything::boost,
           {{"Strength", Boost::Strength}, {"Reach", Boost::Reach}, {"Speed", Boost::Speed}});
    // The call has the same form as for the single value above, although the member is a vector of
    // Boost.
    d.Enum("boosts", &Everything::boosts,
           {{"Strength", Boost::Strength}, {"Reach", Boost::Reach}, {"Speed", Boost::Speed}});
    d.Layer("layer", &Everything::layer);
    d.LayerMask("mask", &Everything::mask);
    d.Field("target", &Everything::target);
    d.Field("anchor", &Everything::anchor);
    d.Field("terrain", &Everything::terrain);
    d.Field("material", &Everything::material);
    d.Field("notes", &Everything::notes);
    d.Field("steps", &Everything::steps);
    d.Field("waypoints", &Everything::waypoints);
    d.Field("range", &Everything::range);
    d.Field("ranges", &Everything::ranges);
  }
};

// Derives from Asset and not from a component class, so it is registered with AssetRegistry below.
// It covers a list of self-describing records that themselves hold references.
class OreTable : public Engine::Asset {
 public:
  struct Ore {
    std::string id;
    Engine::Ref<Engine::Material> material;
    Engine::Ref<Engine::SceneObject> block;
    static void Describe(Engine::Describer<Ore>& d) {
      d.Field("id", &Ore::id);
      d.Field("material", &Ore::material);
      d.Field("block", &Ore::block);
    }
  };
  std::vector<Ore> ores;
  Engine::Ref<Engine::TextAsset> notes;

  static void Describe(Engine::Describer<OreTable>& d) {
    d.Field("ores", &OreTable::ores);
    d.Field("notes", &OreTable::notes);
  }
};

// Binds each type to the name content uses for it, which differs from the C++ class name for all
// but Probe. The function is inline so that several test files can include this header without
// duplicate definitions.
inline void RegisterTestTypes() {
  Engine::ComponentRegistry::Register<Terrain>("TestTerrain");
  Engine::ComponentRegistry::Register<Block>("TestBlock");
  Engine::ComponentRegistry::Register<Barrel>("TestBarrel");
  Engine::ComponentRegistry::Register<Pool>("TestPool");
  Engine::ComponentRegistry::Register<Everything>("TestEverything");
  Engine::ComponentRegistry::Register<TestSupport::Probe>("Probe");
  Engine::AssetRegistry::Register<OreTable>("TestOreTable");
}

}  // namespace ContentTest
