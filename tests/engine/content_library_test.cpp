// Content loading on a small but complete content folder (tests/engine/fixtures/content/mine):
// fields of every kind, records in lists, template copies with overrides, variants of
// variants, forward and relative references, data assets, images, texts, and the lifecycle
// order of a loaded scene.
#include "engine/content/content_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/field_text.h"
#include "engine/view/renderers.h"
#include "tests/engine/content_test_support.h"

namespace {

using ContentTest::Barrel;
using ContentTest::Block;
using ContentTest::Boost;
using ContentTest::Everything;
using ContentTest::Pool;
using ContentTest::Terrain;
using Engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

// Fills all 12 pixels of the picture that SetUp writes. The tests look at the picture's size and
// at which assets share it, so the colour itself is not checked.
constexpr Engine::Color32 kRed{255, 0, 0, 255};
constexpr Engine::Color32 kClear{0, 0, 0, 0};

// Gives null when FindChild finds nothing by that name, so a test can assert on the result before
// using it. The parent is a reference, so nested lookups such as Terrain A and then its Blocks
// dereference each step.
SceneObject* Child(SceneObject& parent, const std::string& name) {
  Engine::Transform* child = parent.GetTransform().FindChild(name);
  return child != nullptr ? &child->Owner() : nullptr;
}

// Passes null through, so a failed lookup shows up as a failed comparison against a real transform
// and not as a null dereference.
Engine::Transform* TransformOf(SceneObject* object) {
  return object != nullptr ? &object->GetTransform() : nullptr;
}

// Keeps the order in which FieldText::Read gives the entries, because the caller compares the list
// with ElementsAre, which checks order as well as content.
std::vector<std::string> ReadNames(const Engine::Component& component) {
  std::vector<std::string> names;
  for (const auto& entry : Engine::FieldText::Read(component)) names.push_back(entry.name);
  return names;
}

// Returns the text of the first entry with this name. A missing field yields a sentence holding
// its name, so the failed comparison says what was absent.
std::string FieldTextOf(const Engine::Component& component, const std::string& field) {
  for (const auto& entry : Engine::FieldText::Read(component)) {
    if (entry.name == field) return entry.text;
  }
  return "(no field " + field + ")";
}

// Gives each test its own folder, library and loaded scene. Members are destroyed in reverse order
// of declaration, so the scene goes before the library whose assets and templates its components
// refer to. The raw pointers below own nothing and point at objects of the scene.
class ContentLibraryTest : public testing::Test {
 protected:
  // Order matters here: the test types are registered and the folder is filled before Load reads
  // it, and the scene is loaded from the library after that. A failed ASSERT ends SetUp, and
  // GoogleTest then skips the test body, so the tests can use the pointers without checking them
  // again.
  void SetUp() override {
    ContentTest::RegisterTestTypes();
    folder.CopyFrom(LODESTRIDE_SOURCE_DIR "/tests/engine/fixtures/content/mine");
    // Written here and not copied with the fixture folder. The size of 4 by 3 pixels matters,
    // since the sprite extents expected further down are worked out from it.
    folder.Write("images/zone0.png",
                 ContentTest::PngBytes(4, 3, std::vector<Engine::Color32>(12, kRed)));
    ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
    ASSERT_THAT(library.LoadScene("Mine", scene), IsEmpty());
    // Checked before the indexing below. The roots are picked by position, so adding, removing or
    // reordering root objects in the Mine scene means changing these lines too.
    ASSERT_EQ(scene.Roots().size(), 4u);
    pool = scene.Roots()[0];
    zone = scene.Roots()[1];
    probes = scene.Roots()[2];
    everything = scene.Roots()[3]->GetComponent<Everything>();
    ASSERT_NE(everything, nullptr);
  }

  ContentTest::Folder folder;
  Engine::ContentLibrary library;
  Engine::Scene scene{"Mine"};
  SceneObject* pool = nullptr;
  SceneObject* zone = nullptr;
  SceneObject* probes = nullptr;
  Everything* everything = nullptr;
};

TEST_F(ContentLibraryTest, EveryKindOfFieldIsSet) {
  const Everything& e = *everything;
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, -12);
  EXPECT_EQ(e.speed, 2.5f);
  EXPECT_EQ(e.price, 3.75e15);
  EXPECT_EQ(e.label, "Zone \"0\"");
  EXPECT_EQ(e.offset, (Engine::Vector3{1.0f, -2.0f, 0.5f}));
  // Compared by angle with a small tolerance, since rotations built from angles carry rounding
  // error. The plain numbers around it are compared exactly.
  EXPECT_LT(Engine::Quaternion::Angle(e.turn, Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
  EXPECT_EQ(e.tint, (Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(e.boost, Boost::Speed);
  EXPECT_THAT(e.boosts, ElementsAre(Boost::Reach, Boost::Strength));
  EXPECT_EQ(e.layer, 9);
  // Bits 8 and 0 are set, so the value is 256 + 1 = 257, which is the number the read-back test
  // expects as text.
  EXPECT_EQ(e.mask, (1 << 8) | 1);
  EXPECT_EQ(e.target.Get(), zone);
  EXPECT_EQ(e.anchor.Get(), TransformOf(Child(*Child(*zone, "Terrain A"), "Blocks")));
  EXPECT_EQ(e.terrain.Get(), Child(*zone, "Terrain A")->GetComponent<Terrain>());
  EXPECT_EQ(e.material.Get(), library.Find<Engine::Material>("materials/Rock"));
  ASSERT_NE(e.notes.Get(), nullptr);
  EXPECT_EQ(e.notes->text, "Ore01\tthe first ore\nGold\tshiny\n");
  EXPECT_THAT(e.steps, ElementsAre(0.5f, 1.0f, 2.0f));
  EXPECT_THAT(e.waypoints, ElementsAre(TransformOf(zone), TransformOf(pool)));
  EXPECT_EQ(e.range.low, 1.0f);
  EXPECT_EQ(e.range.high, 2.0f);
  ASSERT_EQ(e.ranges.size(), 2u);
  EXPECT_EQ(e.ranges[0].low, 3.0f);
  EXPECT_EQ(e.ranges[0].high, 0.0f) << "a field a record leaves out keeps its default";
  EXPECT_EQ(e.ranges[1].high, 4.0f);
}

// Reads the fields of the same loaded component back as text and compares them character by
// character, spacing included. References come back in the notation content uses: a path from the
// root for objects, a colon and type name for a component, and @ for an asset. A record is written
// with its defaulted fields too, so the range that set only low reads back with high as 0.
TEST_F(ContentLibraryTest, FieldsReadBackInContentNotation) {
  const struct {
    const char* field;
    const char* text;
  } cases[] = {
      {"flag", "true"},
      {"count", "-12"},
      {"speed", "2.5"},
      {"price", "3.75E+15"},
      {"label", "\"Zone \\\"0\\\"\""},
      {"offset", "[1, -2, 0.5]"},
      {"tint", "[1, 0, 0, 1]"},
      {"boost", "\"Speed\""},
      {"boosts", "[\"Reach\", \"Strength\"]"},
      {"layer", "9"},
      {"mask", "257"},
      {"target", "\"/Zone0\""},
      {"anchor", "\"/Zone0/Terrain A/Blocks\""},
      {"terrain", "\"/Zone0/Terrain A:TestTerrain\""},
      {"material", "\"@materials/Rock\""},
      {"steps", "[0.5, 1, 2]"},
      {"ranges", "[{\"low\": 3, \"high\": 0}, {\"low\": 0, \"high\": 4}]"},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldTextOf(*everything, c.field), c.text) << c.field;
  // The same kind of field is written in two ways here: templates as # and their name, objects
  // placed in the scene as a path from the root.
  const Pool& definitions = *pool->GetComponent<Pool>();
  EXPECT_EQ(
      FieldTextOf(definitions, "objects"),
      "[{\"id\": \"BaseOre\", \"go\": \"#BaseOre\", \"qty\": 3, \"spots\": []}, "
      "{\"id\": \"Barrel\", \"go\": \"#Barrel\", \"qty\": 1, \"spots\": [\"/Zone0/Terrain A\", "
      "\"/Zone0/Terrain B/Blocks\"]}]");
}

// The pool is the first root and the terrains sit under the second, so its spots point at objects
// that come later in the scene. They can be filled in only once those objects exist.
TEST_F(ContentLibraryTest, RecordsInAListHoldTemplatesAndObjectsWrittenFurtherDown) {
  const Pool& definitions = *pool->GetComponent<Pool>();
  ASSERT_EQ(definitions.objects.size(), 2u);
  EXPECT_EQ(definitions.objects[0].id, "BaseOre");
  EXPECT_EQ(definitions.objects[0].go.Get(), library.FindTemplate("BaseOre"));
  EXPECT_EQ(definitions.objects[0].qty, 3);
  EXPECT_THAT(definitions.objects[0].spots, IsEmpty());
  EXPECT_EQ(definitions.objects[1].go.Get(), library.FindTemplate("Barrel"));
  SceneObject& terrainB = *Child(*zone, "Terrain B");
  EXPECT_THAT(definitions.objects[1].spots, ElementsAre(TransformOf(Child(*zone, "Terrain A")),
                                                        TransformOf(Child(terrainB, "Blocks"))));
}

// Both terrains have a child called Blocks, so a path resolved from the wrong starting object
// would still find something. Comparing each container with its own terrain's child catches that.
TEST_F(ContentLibraryTest, RelativePathsAndTypePicksReachTheirTargets) {
  SceneObject& a = *Child(*zone, "Terrain A");
  SceneObject& b = *Child(*zone, "Terrain B");
  const Terrain& terrainA = *a.GetComponent<Terrain>();
  const Terrain& terrainB = *b.GetComponent<Terrain>();
  EXPECT_EQ(terrainA.neighbour.Get(), &terrainB) << "'../Terrain B' names a sibling written later";
  EXPECT_EQ(terrainA.blocksContainer.Get(), TransformOf(Child(a, "Blocks")));
  EXPECT_EQ(terrainB.neighbour.Get(), &terrainA);
  EXPECT_EQ(terrainB.blocksContainer.Get(), TransformOf(Child(b, "Blocks")));
  // A texture and a sprite share the name images/zone0, so the name alone does not settle which
  // one is meant. The field has to receive the sprite.
  EXPECT_EQ(terrainA.diagram.Get(), library.Find<Engine::Sprite>("images/zone0"));
  EXPECT_EQ(terrainA.rows, 3);
  EXPECT_EQ(a.Tag(), "Terrain");
  EXPECT_EQ(a.Layer(), 9);
  // Being inactive does not hide an object from references: Terrain A's neighbour above is this
  // one.
  EXPECT_FALSE(b.ActiveSelf());
  EXPECT_EQ(zone->GetTransform().LocalPosition(), (Engine::Vector3{0.0f, 0.0f, 10.0f}));
}

// Follows values through three layers. BaseOre sets startingHP to 10, the GoldOre variant raises
// it to 50, and the scene leaves that alone but sets oreWorth to 7. A value not overridden, such
// as the layer, comes through from the base.
TEST_F(ContentLibraryTest, TemplateCopyTakesOverridesOnTopOfItsVariantAndBase) {
  SceneObject* gold = Child(*zone, "Gold 1");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->GetTransform().LocalPosition(), (Engine::Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(gold->Layer(), 8) << "from BaseOre";
  ASSERT_EQ(gold->GetComponents<Block>().size(), 1u)
      << "an override changes a component, it does not add one";
  const Block& block = *gold->GetComponent<Block>();
  EXPECT_EQ(block.startingHP, 50.0) << "from the GoldOre variant";
  EXPECT_EQ(block.oreWorth, 7) << "from the scene";
  EXPECT_EQ(block.boost, Boost::Reach) << "from BaseOre";
  SceneObject* mesh = Child(*gold, "Mesh");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(block.mesh.Get(), &mesh->GetTransform()) << "the copy's own mesh, not the template's";
  EXPECT_EQ(mesh->GetTransform().LocalScale(), (Engine::Vector3{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(mesh->GetComponent<Engine::MeshFilter>()->mesh.Get(),
            library.Find<Engine::Mesh>("Cube"));
  EXPECT_EQ(mesh->GetComponent<Engine::MeshRenderer>()->SharedMaterial(),
            library.Find<Engine::Material>("materials/Rock"));
  EXPECT_NE(Child(*gold, "Sparkle"), nullptr);

  // Looked up after the copy was made with its changed values. The template must still hold 10 and
  // refer to its own Mesh child, or later copies would start from altered data.
  const Block& base = *library.FindTemplate("BaseOre")->GetComponent<Block>();
  EXPECT_EQ(base.startingHP, 10.0) << "overrides never reach back into the template";
  EXPECT_EQ(base.mesh.Get(), TransformOf(Child(*library.FindTemplate("BaseOre"), "Mesh")));
}

TEST_F(ContentLibraryTest, DerivedTypeSetsItsBaseFieldsAndLayerMasks) {
  SceneObject* barrel = Child(*zone, "Barrel");
  ASSERT_NE(barrel, nullptr) << "a copy without a name keeps its template's";
  const Barrel& b = *barrel->GetComponent<Barrel>();
  EXPECT_EQ(b.startingHP, 1.0);
  EXPECT_EQ(b.radius, 2.5f);
  // A mask has one bit per layer, here 256 + 512 = 768 for layers 8 and 9, while blockLayer below
  // is a plain layer index.
  EXPECT_EQ(b.explodingLayer.value, (1 << 8) | (1 << 9));
  EXPECT_EQ(b.blockLayer, 8);
  EXPECT_EQ(b.mesh.Get(), TransformOf(Child(*barrel, "Body")));
  // The fields shared with Block come first, followed by the ones Barrel adds, so the order of
  // description is part of what is checked.
  EXPECT_THAT(ReadNames(b), ElementsAre("startingHP", "oreWorth", "boost", "mesh", "radius",
                                        "explodingLayer", "blockLayer"));
}

TEST_F(ContentLibraryTest, AssetsImagesAndTextsAreReachedByName) {
  const Engine::Material& ore = *library.Find<Engine::Material>("materials/Ore01");
  // The green channel is 128 / 255, about 0.502, and not 0.5. The comparison is exact, so the
  // expected value is written as the same division.
  EXPECT_EQ(ore.color, (Engine::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(ore.emission, (Engine::Color{0.25f, 0.5f, 1.0f, 1.0f}));
  const Engine::Material& rock = *library.Find<Engine::Material>("materials/Rock");
  EXPECT_EQ(rock.color.a, 0.75f);
  EXPECT_EQ(rock.texture, "rock_albedo");

  const Engine::Texture* texture = library.Find<Engine::Texture>("images/zone0");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->image.width, 4);
  const Engine::Sprite& diagram = *library.Find<Engine::Sprite>("images/zone0");
  EXPECT_EQ(diagram.texture.Get(), texture);
  EXPECT_EQ(diagram.pixelsPerUnit, 1.0f);
  // Extents are half sizes: 4 by 3 pixels at 1 pixel per unit make 4 by 3 units, and half of that
  // is 2 by 1.5.
  EXPECT_EQ(diagram.Extents(), (Engine::Vector3{2.0f, 1.5f, 0.0f}));
  EXPECT_EQ(diagram.Center(), Engine::Vector3::Zero());
  const Engine::Sprite& icon = *library.Find<Engine::Sprite>("sprites/Zone0Icon");
  EXPECT_EQ(icon.texture.Get(), texture);
  EXPECT_EQ(icon.Extents(), (Engine::Vector3{0.5f, 0.375f, 0.0f}));
  // With these extents the icon spans 0 to 1 in x and -0.75 to 0 in y, so its origin lies at a
  // corner, whereas the diagram above is centred on its origin.
  EXPECT_EQ(icon.Center(), (Engine::Vector3{0.5f, -0.375f, 0.0f}));

  const ContentTest::OreTable& table = *library.Find<ContentTest::OreTable>("OreTable");
  ASSERT_EQ(table.ores.size(), 2u);
  EXPECT_EQ(table.ores[1].id, "Gold");
  EXPECT_EQ(table.ores[1].material.Get(), &rock);
  EXPECT_EQ(table.ores[1].block.Get(), library.FindTemplate("GoldOre"));
  EXPECT_EQ(table.notes.Get(), library.Find<Engine::TextAsset>("Notes"));

  EXPECT_EQ(library.Find<Engine::Mesh>("Capsule")->extents, (Engine::Vector3{0.5f, 1.0f, 0.5f}));
  EXPECT_EQ(library.Find<Engine::Mesh>("Quad")->extents, (Engine::Vector3{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(library.Find<Engine::Material>("images/zone0"), nullptr)
      << "a name answers only its own types";
}

// The files are written as hud, base, museum but expected sorted by path, so the order of writing
// must not matter. The library loads the folder a second time to pick them up, and the test reads
// only the library afterwards.
TEST_F(ContentLibraryTest, StyleSheetsComeInFileOrderAndSpritesNameTheirPictureFile) {
  folder.Write("ui/hud.css", "[data-name=\"Coins\"] { color: gold; }");
  // The three escaped bytes are the UTF-8 byte-order mark. A hex escape runs on through any hex
  // digits after it, and the asterisk ends the last one cleanly.
  folder.Write("ui/base.css", "\xEF\xBB\xBF* { font-weight: 700; }");
  folder.Write("ui/screens/museum.css", ".is-open { opacity: 1; }");
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  std::vector<std::string> files;
  for (const Engine::StyleSheet& sheet : library.StyleSheets()) files.push_back(sheet.file);
  EXPECT_THAT(files, ElementsAre("ui/base.css", "ui/hud.css", "ui/screens/museum.css"));
  EXPECT_EQ(library.StyleSheets()[0].text, "* { font-weight: 700; }")
      << "without its byte-order mark";

  // Both sprites are drawn from this one file, so both names give its path. A name with no sprite
  // behind it, be it a material or nothing at all, gives an empty string.
  const std::string picture = folder.Path() + "/images/zone0.png";
  const struct {
    const char* sprite;
    std::string file;
  } cases[] = {
      {"images/zone0", picture},
      {"sprites/Zone0Icon", picture},
      {"materials/Ore01", ""},
      {"images/nothing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(library.SpriteImageFile(c.sprite), c.file) << c.sprite;
}

TEST_F(ContentLibraryTest, LoadedSceneCreatesEverythingBeforeAnyEnable) {
  EXPECT_THAT(TestSupport::Journal(),
              ElementsAre("Probes.OnCreate", "First.OnCreate", "Second.OnCreate", "Probes.OnEnable",
                          "First.OnEnable"))
      << "Second is switched off in content (created, never enabled); Terrain B/Blocks is inactive";
  EXPECT_FALSE(Child(*probes, "Second")->GetComponent<TestSupport::Probe>()->Enabled());
  // Emptied so that what follows comes from the frame alone. The list above has no OnStart, which
  // shows that loading does not start components; the first frame does.
  TestSupport::Journal().clear();
  scene.Frame(1.0f / 60.0f);
  EXPECT_THAT(TestSupport::JournalOf({"OnStart"}), ElementsAre("Probes.OnStart", "First.OnStart"));
}

TEST_F(ContentLibraryTest, TemplatesStayDormantWhileTheirCopiesRun) {
  const Block& original = *library.FindTemplate("BaseOre")->GetComponent<Block>();
  const Block& copy = *Child(*zone, "Gold 1")->GetComponent<Block>();
  EXPECT_FALSE(original.IsActiveAndEnabled());
  EXPECT_TRUE(copy.IsActiveAndEnabled());
  EXPECT_TRUE(library.Templates().IsDormant());
}

TEST_F(ContentLibraryTest, SceneListFollowsTheBuildAndEachSceneLoadsOnItsOwn) {
  EXPECT_THAT(library.BuildOrder(), ElementsAre("Mine", "Cave"));
  // A separate scene, so the single root counted below cannot be mixed with the objects SetUp
  // loaded into the fixture's scene.
  Engine::Scene cave{"Cave"};
  ASSERT_THAT(library.LoadScene("Cave", cave), IsEmpty());
  ASSERT_EQ(cave.Roots().size(), 1u);
  SceneObject& lone = *cave.Roots()[0];
  EXPECT_EQ(lone.Name(), "Lone Ore");
  EXPECT_EQ(lone.GetComponent<Block>()->mesh.Get(), TransformOf(Child(lone, "Mesh")));
  EXPECT_THAT(Engine::CheckContent(folder.Path()), IsEmpty());
}

// Copying a live object follows one rule: a reference to something inside the copied tree moves to
// the matching part of the copy, and a reference to anything outside it is kept. Terrain A shows
// both, with Blocks as its own child and Terrain B as its sibling. Assets such as the diagram lie
// outside the tree and stay shared.
TEST_F(ContentLibraryTest, InstantiatingALoadedObjectPointsItsReferencesAtTheCopy) {
  SceneObject& gold = *Child(*zone, "Gold 1");
  SceneObject& copy = scene.Instantiate(gold);
  EXPECT_EQ(copy.GetComponent<Block>()->mesh.Get(), TransformOf(Child(copy, "Mesh")));
  const Terrain& terrainA = *Child(*zone, "Terrain A")->GetComponent<Terrain>();
  SceneObject& terrainCopy = scene.Instantiate(terrainA.Owner());
  const Terrain& copied = *terrainCopy.GetComponent<Terrain>();
  EXPECT_EQ(copied.blocksContainer.Get(), TransformOf(Child(terrainCopy, "Blocks")));
  EXPECT_EQ(copied.neighbour.Get(), terrainA.neighbour.Get())
      << "a target outside the copied tree stays";
  EXPECT_EQ(copied.diagram.Get(), terrainA.diagram.Get());
}

}  // namespace
