// Content problems: each kind of mistake a designer can make gives one message that names the
// file, the object path and the field; every problem of a tree is listed at once; and a load
// with any problem leaves the running scene exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "tests/engine/content_test_support.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::StartsWith;

using Files = std::map<std::string, std::string>;

// The objects are raw JSON, separated by commas if there are several. The fixed name has to match
// the file scenes/Mine.json, because a scene named unlike its file is a mistake of its own and
// would add a message to each case.
std::string SceneWith(const std::string& objects) {
  return "{\"name\": \"Mine\", \"objects\": [" + objects + "]}";
}

// A small folder that loads without a problem; each case breaks one thing in it.
const Files kGoodFolder = {
    {"layers.json", R"({"Block": 8})"},
    {"assets/materials/Ore01.json", R"({"type": "Material"})"},
    {"templates/Ore.json",
     R"({"components": [{"type": "TestBlock", "mesh": "./Mesh"}], "children": [{"name": "Mesh"}]})"},
    {"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "children": [
        {"name": "Terrain A", "components": [{"type": "TestTerrain"}], "children": [{"name": "Blocks"}]},
        {"name": "Rock", "components": [{"type": "TestBlock"}]}]})")},
};

// Builds the tree of the good scene again with additional fields on the terrain. Blocks and Rock
// stay in place so that references to them can be resolved and a case fails for its own reason
// only. The fields follow a comma, so the text cannot be empty.
std::string ZoneWithTerrain(const std::string& terrainFields) {
  return SceneWith(R"({"name": "Zone0", "children": [
      {"name": "Terrain A", "components": [{"type": "TestTerrain", )" +
                   terrainFields + R"(}],
       "children": [{"name": "Blocks"}]},
      {"name": "Rock", "components": [{"type": "TestBlock"}]}]})");
}

class ContentErrorsTest : public testing::Test {
 protected:
  // Makes the component and asset types of the test support known. Without it the good folder
  // itself would fail with unknown type messages.
  void SetUp() override { ContentTest::RegisterTestTypes(); }

  // Writes the good folder with the changes laid over it and returns what the checker says. Each
  // call starts from a fresh copy, so cases can run in any order.
  std::vector<std::string> Check(const Files& changes) {
    Files files = kGoodFolder;
    // Replaces a file of the same path or adds a new one. Both are used: most cases rewrite
    // scenes/Mine.json, others add a file such as build.json or a second template.
    for (const auto& [file, text] : changes) files[file] = text;
    ContentTest::Folder folder;
    folder.WriteAll(files);
    return Engine::CheckContent(folder.Path());
  }
};

// The baseline for the cases below: with no change there is no message, so what a case reports is
// caused by what it changed.
TEST_F(ContentErrorsTest, GoodFolderHasNoProblem) { EXPECT_THAT(Check({}), IsEmpty()); }

// One row of the table: a label for failures, the files to replace or add, and the messages
// expected for them.
struct ProblemCase {
  const char* what;
  Files changes;
  // Matched in full, both text and number. A mistake that also set off a second message somewhere
  // else would fail its case.
  std::vector<std::string> errors;
};

// The messages follow one pattern: the file, then the path of the object, then the component and
// field. Asset files have no objects, so their messages go straight from the file to the type and
// field, and a template's root is written as a single slash.
TEST_F(ContentErrorsTest, EachMistakeIsNamedWithFileObjectAndField) {
  // References start from the object that holds them. From /Zone0/Terrain A, "../Rock:TestBlock"
  // goes up to Zone0, down to Rock and picks its TestBlock. "../../.." goes to Zone0, to the top
  // of the scene and then beyond it, which is the mistake. A template has no parent, so "../Other"
  // on its root already leaves it. An object copied from a template without a name of its own is
  // listed under the template's name, hence /Gold. Templates that contain each other are reported
  // once, at the entry that closes the ring.
  const ProblemCase cases[] = {
      {"unknown component type",
       {{"scenes/Mine.json",
         SceneWith(R"({"name": "Zone0", "components": [{"type": "MiningTerain"}]})")}},
       {"scenes/Mine.json: /Zone0: unknown component type 'MiningTerain'"}},
      {"unknown field",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("rowz": 3)")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.rowz: no such field; TestTerrain has "
        "diagram, neighbour, "
        "blocksContainer, rows"}},
      {"text for a whole number",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("rows": "3")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.rows: expects a whole number, got the "
        "text \"3\""}},
      {"fraction for a whole number",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("rows": 2.5)")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.rows: expects a whole number, got the "
        "number 2.5"}},
      {"two-element position",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "position": [1, 2]})")}},
       {"scenes/Mine.json: /Zone0: position: expects [x, y, z], got an array of 2"}},
      {"text inside a rotation",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "rotation": [0, "90", 0]})")}},
       {"scenes/Mine.json: /Zone0: rotation: expects Euler angles [x, y, z] in degrees, got the "
        "text \"90\" at place 2"}},
      {"missing object",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("neighbour": "../Terrain C")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.neighbour: no object named 'Terrain C' in "
        "/Zone0"}},
      {"missing asset",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("diagram": "@images/zone9")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.diagram: no asset named 'images/zone9'"}},
      {"missing template to copy",
       {{"scenes/Mine.json", SceneWith(R"({"template": "Gold"})")}},
       {"scenes/Mine.json: /Gold: template: no template named 'Gold'"}},
      {"missing template to refer to",
       {{"scenes/Mine.json",
         SceneWith(
             R"({"name": "Pool", "components": [{"type": "TestPool", "objects": [{"id": "Gold", "go": "#Gold"}]}]})")}},
       {"scenes/Mine.json: /Pool: TestPool.objects[0].go: no template named 'Gold'"}},
      {"object without the wanted component",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("neighbour": "/Zone0/Rock")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.neighbour: /Zone0/Rock has no "
        "TestTerrain"}},
      {"picked component of the wrong type",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("neighbour": "../Rock:TestBlock")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.neighbour: the TestBlock on /Zone0/Rock "
        "is not a TestTerrain"}},
      {"pick of an unknown type",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("neighbour": ".:Terain")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.neighbour: no component type named "
        "'Terain'"}},
      {"asset of the wrong type",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("diagram": "@materials/Ore01")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.diagram: the asset 'materials/Ore01' is a "
        "Material, not a Sprite"}},
      {"asset where a scene object is wanted",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("neighbour": "@materials/Ore01")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.neighbour: '@materials/Ore01' names an "
        "asset, but this field "
        "refers to a TestTerrain in the scene"}},
      {"path where an asset is wanted",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("diagram": "/Zone0")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.diagram: expects an asset reference "
        "('@name') to a Sprite, "
        "not '/Zone0'"}},
      {"reference without a leading sign",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("blocksContainer": "Blocks")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.blocksContainer: 'Blocks' is not a "
        "reference: write "
        "'#Template', '/path' or './path'"}},
      {"path above the scene",
       {{"scenes/Mine.json", ZoneWithTerrain(R"("blocksContainer": "../../..")")}},
       {"scenes/Mine.json: /Zone0/Terrain A: TestTerrain.blocksContainer: the path goes above the "
        "top of the scene"}},
      {"path above a template's root",
       {{"templates/Ore.json", R"({"components": [{"type": "TestBlock", "mesh": "../Other"}]})"}},
       {"templates/Ore.json: /: TestBlock.mesh: the path goes above /, the template's root"}},
      {"two siblings of the referred name",
       {{"scenes/Mine.json",
         SceneWith(
             R"({"name": "Zone0", "components": [{"type": "TestTerrain", "blocksContainer": "./Blocks"}],
          "children": [{"name": "Blocks"}, {"name": "Blocks"}]})")}},
       {"scenes/Mine.json: /Zone0: TestTerrain.blocksContainer: 2 objects named 'Blocks' in "
        "/Zone0; rename one to "
        "refer to it"}},
      {"unknown layer name",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "layer": "Blok"})")}},
       {"scenes/Mine.json: /Zone0: layer: unknown layer 'Blok' (name it in layers.json)"}},
      {"layer number out of range",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "layer": 32})")}},
       {"scenes/Mine.json: /Zone0: layer: layer numbers go from 0 to 31, got the number 32"}},
      {"unknown layer in a mask",
       {{"scenes/Mine.json",
         SceneWith(
             R"({"name": "Zone0", "components": [{"type": "TestBarrel", "explodingLayer": ["Block", "Rock"]}]})")}},
       {"scenes/Mine.json: /Zone0: TestBarrel.explodingLayer: unknown layer 'Rock' (name it in "
        "layers.json)"}},
      {"misspelt object key",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "postion": [0, 0, 0]})")}},
       {"scenes/Mine.json: /Zone0: postion: unknown key; an object has name, tag, layer, active, "
        "position, rotation, "
        "scale, components, children, template"}},
      {"enum value not in the list",
       {{"scenes/Mine.json",
         SceneWith(R"({"name": "Zone0", "components": [{"type": "TestBlock", "boost": "Fly"}]})")}},
       {"scenes/Mine.json: /Zone0: TestBlock.boost: expects one of Strength, Reach, Speed, got the "
        "text \"Fly\""}},
      {"misspelt field of a record in a list",
       {{"scenes/Mine.json",
         SceneWith(
             R"({"name": "Pool", "components": [{"type": "TestPool", "objects": [{"id": "a"}, {"id": "b", "qtty": 2}]}]})")}},
       {"scenes/Mine.json: /Pool: TestPool.objects[1].qtty: no such field; TestPool.objects[1] has "
        "id, go, qty, spots"}},
      {"list where a record is wanted",
       {{"scenes/Mine.json",
         SceneWith(R"({"name": "Pool", "components": [{"type": "TestPool", "objects": [[1]]}]})")}},
       {"scenes/Mine.json: /Pool: TestPool.objects[0]: expects an object of fields, got an array "
        "of 1"}},
      {"bad colour text",
       {{"assets/materials/Ore01.json", R"({"type": "Material", "color": "#ff80"})"}},
       {"assets/materials/Ore01.json: Material.color: expects a colour: [r, g, b] or [r, g, b, a] "
        "with channels 0..1, "
        "or \"#rrggbb\" or \"#rrggbbaa\", got the text \"#ff80\""}},
      {"template that contains itself",
       {{"templates/Loop.json", R"({"children": [{"template": "Loop", "name": "Inner"}]})"}},
       {"templates/Loop.json: /Inner: template: template 'Loop' would contain itself"}},
      {"templates that contain each other",
       {{"templates/A.json", R"({"children": [{"template": "B"}]})"},
        {"templates/B.json", R"({"children": [{"template": "A"}]})"}},
       {"templates/B.json: /A: template: template 'A' would contain itself"}},
      {"scene named unlike its file",
       {{"scenes/Mine.json", R"({"name": "Mines", "objects": []})"}},
       {"scenes/Mine.json: name: the scene in scenes/Mine.json must be named 'Mine', not the text "
        "\"Mines\""}},
      {"build order naming a missing scene",
       {{"build.json", R"({"scenes": ["Mine", "Cave"]})"}},
       {"build.json: scenes[1]: no scene named 'Cave' in scenes/"}},
      {"unknown asset type",
       {{"assets/Table.json", R"({"type": "OreTabel"})"}},
       {"assets/Table.json: type: unknown asset type 'OreTabel'"}},
      {"file-made asset type written as JSON",
       {{"assets/Table.json", R"({"type": "Texture"})"}},
       {"assets/Table.json: type: Texture assets are made from files of their own, not written as "
        "JSON"}},
      {"asset referring to a scene path",
       {{"assets/Table.json",
         R"({"type": "TestOreTable", "ores": [{"id": "Ore01", "block": "/Zone0"}]})"}},
       {"assets/Table.json: TestOreTable.ores[0].block: asset files cannot refer to scene objects; "
        "refer to a "
        "template with '#Name'"}},
      {"asset named like a built-in mesh",
       {{"assets/Cube.json", R"({"type": "Mesh"})"}},
       {"assets/Cube.json: there is already a Mesh named 'Cube'"}},
      {"key written twice",
       {{"scenes/Mine.json",
         SceneWith(R"({"name": "Zone0", "position": [0, 0, 0], "position": [1, 1, 1]})")}},
       {"scenes/Mine.json: the key 'position' is written twice in one object"}},
      {"transform written as a component",
       {{"scenes/Mine.json",
         SceneWith(R"({"name": "Zone0", "components": [{"type": "Transform"}]})")}},
       {"scenes/Mine.json: /Zone0: Transform: the transform is set with the object's position, "
        "rotation and scale"}},
      {"component without a type",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "components": [{"rows": 3}]})")}},
       {"scenes/Mine.json: /Zone0: components: each component is written as {\"type\": \"Name\", "
        "fields...}, got an object"}},
      {"switching off what is not a script",
       {{"scenes/Mine.json",
         SceneWith(
             R"({"name": "Zone0", "components": [{"type": "MeshFilter", "enabled": false}]})")}},
       {"scenes/Mine.json: /Zone0: MeshFilter.enabled: only scripts can be switched off, and "
        "MeshFilter is not one"}},
      {"object without a name",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "children": [{"tag": "Ore"}]})")}},
       {"scenes/Mine.json: /Zone0/?: name: every object needs a name"}},
      {"name holding a path separator",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone/0"})")}},
       {"scenes/Mine.json: /Zone/0: name: a name cannot hold '/' or ':', which separate reference "
        "paths"}},
      {"part override on an object that is no template copy",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "children": [{"child": "Mesh"}]})")}},
       {"scenes/Mine.json: /Zone0: children: a {\"child\": ...} entry changes a part of a template "
        "copy, and this "
        "object is not one"}},
      {"part override naming a missing part",
       {{"scenes/Mine.json",
         SceneWith(R"({"template": "Ore", "children": [{"child": "Mesh/Gem"}]})")}},
       {"scenes/Mine.json: /Ore: child: no object named 'Gem' in /Ore/Mesh"}},
      {"children that are not a list",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Zone0", "children": {"name": "A"}})")}},
       {"scenes/Mine.json: /Zone0: children: expects a list of objects, got an object"}},
      {"scene without objects",
       {{"scenes/Mine.json", R"({"name": "Mine"})"}},
       {"scenes/Mine.json: a scene is written as {\"name\": \"Mine\", \"objects\": [...]}"}},
      {"layer given two names",
       {{"layers.json", R"({"Block": 8, "Rock": 8})"}},
       {"layers.json: Rock: layer 8 is already named 'Block'"}},
      {"engine layer renamed",
       {{"layers.json", R"({"Block": 8, "Lava": 4})"}},
       {"layers.json: Lava: layer 4 is already named 'Water'"}},
      {"file of another kind among the scenes",
       {{"scenes/Notes.txt", "todo"}},
       {"scenes/Notes.txt: scenes/ holds .json files only"}},
      {"file of another kind among the style sheets",
       {{"ui/hud.json", "{}"}},
       {"ui/hud.json: ui/ holds .css files only"}},
      {"two templates of one name",
       {{"templates/ores/Ore.json", R"({"name": "Ore"})"}},
       {"templates/ores/Ore.json: 'Ore' is also the name of templates/Ore.json"}},
      // Such a field in a template of the shipped level overflowed the stack.
      {"a template field nested a million levels deep",
       {{"templates/Ore.json", R"({"depth": )" + std::string(1000000, '[') + std::string(1000000, ']') + "}"}},
       {"templates/Ore.json: nested deeper than 100 levels; content is never that deep"}},
  };
  // Each case writes and checks a folder of its own. The expectations do not stop the loop, so one
  // run shows all the cases that fail, each with its label.
  for (const ProblemCase& c : cases)
    EXPECT_THAT(Check(c.changes), ElementsAreArray(c.errors)) << c.what;
}

TEST_F(ContentErrorsTest, MalformedJsonGivesLineAndColumn) {
  // The line breaks in the text matter, since the expected message counts them. On the third line
  // the text "tag" begins in column 20 and its closing quote stands in column 24, which is the
  // column reported.
  const std::vector<std::string> errors = Check(
      {{"scenes/Mine.json",
        "{\"name\": \"Mine\",\n \"objects\": [\n  {\"name\": \"Zone0\" \"tag\": \"x\"}\n]}"}});
  EXPECT_THAT(
      errors,
      ElementsAre("scenes/Mine.json: line 3, column 24: syntax error while parsing object - "
                  "unexpected string literal; expected '}'"))
      << "the column is where the unexpected text ends";
}

TEST_F(ContentErrorsTest, MissingContentFolderIsNamed) {
  // The problem comes back as an ordinary message with the path where a file name would stand, so
  // a caller needs no separate handling for a folder that is not there.
  EXPECT_THAT(Engine::CheckContent("/no/such/content"),
              ElementsAre("/no/such/content: no such content folder"));
}

TEST_F(ContentErrorsTest, EveryProblemOfATreeIsListedAtOnceObjectsBeforeFields) {
  // Mixes mistakes of both kinds: a position, a component type, a template and a layer, which are
  // found while the objects are built, and two component fields, which are read afterwards. The
  // second root is there to show that the first stage covers the whole scene before any field is
  // looked at.
  const std::vector<std::string> errors = Check({{"scenes/Mine.json", SceneWith(R"(
      {"name": "Zone0", "position": [0, 0], "components": [{"type": "TestTerrain", "rows": true, "neighbour": "./Nope"}],
       "children": [{"name": "Gate", "components": [{"type": "Gate"}]}, {"template": "Gold"}]},
      {"name": "Zone1", "layer": "Lava"})")}});
  // The order is part of the check. A reference such as "./Nope" can be judged only when all
  // objects exist, so the fields of Zone0 come after the layer of Zone1 although they stand
  // earlier in the file. Gold, which has no name of its own, appears under its template's name,
  // and true is not taken for a number.
  EXPECT_THAT(
      errors,
      ElementsAre(
          "scenes/Mine.json: /Zone0: position: expects [x, y, z], got an array of 2",
          "scenes/Mine.json: /Zone0/Gate: unknown component type 'Gate'",
          "scenes/Mine.json: /Zone0/Gold: template: no template named 'Gold'",
          "scenes/Mine.json: /Zone1: layer: unknown layer 'Lava' (name it in layers.json)",
          "scenes/Mine.json: /Zone0: TestTerrain.rows: expects a whole number, got true",
          "scenes/Mine.json: /Zone0: TestTerrain.neighbour: no object named 'Nope' in /Zone0"));
}

TEST_F(ContentErrorsTest, WrongJsonTypesAnywhereNeverCrash) {
  // Each entry puts a value of the wrong kind where the loader expects another: a number for a
  // name, a text for an object, null for a child. The last one does so for many field kinds of a
  // single component at once.
  const char* objects[] = {
      R"("Zone0")",
      R"({"name": 5})",
      R"({"name": "Zone0", "components": 5})",
      R"({"name": "Zone0", "components": ["TestTerrain"]})",
      R"({"name": "Zone0", "components": [{"type": 5}]})",
      R"({"name": "Zone0", "children": [null]})",
      R"({"template": 5})",
      R"({"template": "Ore", "children": [{"child": 5}]})",
      R"({"name": "Zone0", "active": "yes", "tag": 1, "scale": "big"})",
      R"({"name": "Zone0", "components": [{"type": "TestEverything", "steps": 1, "waypoints": [5], "range": [],
          "ranges": {}, "mask": "Block", "boosts": "Reach", "tint": [1], "target": 3, "price": "x", "label": 2}]})",
  };
  // Asks only for at least one message and leaves the wording open. What matters is that the
  // checker returns normally, since an exception or a crash would end the test.
  for (const char* object : objects) {
    EXPECT_THAT(Check({{"scenes/Mine.json", SceneWith(object)}}), testing::Not(IsEmpty()))
        << object;
  }
  // Here the whole document is of the wrong kind, not just something inside it. The last one has
  // the right name and gets as far as its objects, which are a number.
  for (const char* document : {"[]", "5", "null", "{\"name\": \"Mine\", \"objects\": 5}"}) {
    EXPECT_THAT(Check({{"scenes/Mine.json", document}}), testing::Not(IsEmpty())) << document;
  }
}

// Starts each test with a scene that is already running, so that a load has something to damage.
// The folder, library and scene live as long as the test, which lets a test load several times
// with the same library.
class FailedLoadTest : public ContentErrorsTest {
 protected:
  void SetUp() override {
    ContentErrorsTest::SetUp();
    // The object is created between BeginLoad and FinishLoad, as part of a load, so the scene is
    // finished and running before a test begins.
    scene.BeginLoad();
    // The only object the scene holds beforehand. Its Probe writes its callbacks to the journal,
    // so the tests can see whether it still runs.
    scene.CreateObject("Keeper").AddComponent<TestSupport::Probe>();
    scene.FinishLoad();
    // Has to come last: the journal is shared, and without this Keeper's own start-up entries, or
    // those of an earlier test, would be mixed with what the load under test writes.
    TestSupport::Journal().clear();
  }

  // Runs both steps and returns the messages of the first one that fails, so a test need not know
  // which step notices its mistake. An empty result means that both succeeded and the scene's
  // objects are now in place.
  std::vector<std::string> LoadWith(const std::string& sceneText) {
    Files files = kGoodFolder;
    // Overwrites the scene left by an earlier call, so the next load reads the new text from the
    // same folder.
    files["scenes/Mine.json"] = sceneText;
    folder.WriteAll(files);
    const std::vector<std::string> loadErrors = library.Load(folder.Path());
    // LoadScene would fail as well after a failed Load, so stopping here loses nothing and returns
    // the messages where they were first found.
    if (!loadErrors.empty()) return loadErrors;
    return library.LoadScene("Mine", scene);
  }

  ContentTest::Folder folder;
  // Declared before the scene and so destroyed after it, which keeps templates and assets alive
  // for as long as objects may refer to them.
  Engine::ContentLibrary library;
  Engine::Scene scene{"Mine"};
};

TEST_F(FailedLoadTest, SceneWithAProblemLeavesTheRunningSceneAsItWas) {
  // Two good objects stand before the broken one on purpose. A loader that built the scene as it
  // read would already have added Probe A and Ore A by the time it met the bad reference.
  const std::vector<std::string> errors = LoadWith(SceneWith(R"(
      {"name": "Probe A", "components": [{"type": "Probe"}]},
      {"template": "Ore", "name": "Ore A"},
      {"name": "Broken", "components": [{"type": "TestTerrain", "diagram": "@nothing"}]})"));
  EXPECT_THAT(
      errors,
      ElementsAre("scenes/Mine.json: /Broken: TestTerrain.diagram: no asset named 'nothing'"));
  // Only Keeper is left: neither the good objects nor the broken one were added.
  EXPECT_EQ(scene.ObjectCount(), 1u);
  EXPECT_EQ(scene.Roots().front()->Name(), "Keeper");
  // A failed load must also not leave the scene in its loading state, or the frame below would not
  // be an ordinary one.
  EXPECT_FALSE(scene.IsLoading());
  EXPECT_THAT(TestSupport::Journal(), IsEmpty()) << "nothing of the failed file ran";
  // One ordinary frame. The journal must then hold a single update, from Keeper; an object left
  // over from the failed file would show up beside it.
  scene.Frame(1.0f / 60.0f);
  EXPECT_THAT(TestSupport::JournalOf({"OnUpdate"}), ElementsAre("Keeper.OnUpdate"))
      << "the scene runs on";
}

TEST_F(FailedLoadTest, FolderWithAProblemLoadsNoScene) {
  // Written before the rest and not part of the good folder. The later WriteAll must leave it in
  // place, as the expected message shows.
  folder.Write("templates/Broken.json", R"({"components": [{"type": "Nope"}]})");
  Files files = kGoodFolder;
  // The scene itself has no mistake and does not use the broken template, so if it is refused, the
  // reason lies elsewhere in the folder.
  files["scenes/Mine.json"] =
      SceneWith(R"({"name": "Probe A", "components": [{"type": "Probe"}]})");
  folder.WriteAll(files);
  EXPECT_THAT(library.Load(folder.Path()),
              ElementsAre("templates/Broken.json: /: unknown component type 'Nope'"));
  // The second call gives the folder's messages again instead of loading the scene, so a caller
  // who ignores the result of Load still cannot start from a broken folder.
  EXPECT_THAT(library.LoadScene("Mine", scene),
              ElementsAre("templates/Broken.json: /: unknown component type 'Nope'"));
  EXPECT_EQ(scene.ObjectCount(), 1u);
  EXPECT_THAT(TestSupport::Journal(), IsEmpty());
}

TEST_F(FailedLoadTest, UnknownSceneAndUnloadedLibraryAreRefused) {
  // Asked before any Load, so the message speaks of the missing folder and not of the scene,
  // although the name is one the good folder has.
  EXPECT_THAT(library.LoadScene("Mine", scene),
              ElementsAre("scene 'Mine' cannot be loaded: no content folder was loaded"));
  folder.WriteAll(kGoodFolder);
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  // Now the folder is loaded and only the name is wrong, which gives a different message from the
  // first call. Neither refusal adds an object to the scene.
  EXPECT_THAT(library.LoadScene("Cave", scene), ElementsAre("scenes: no scene named 'Cave'"));
  EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(FailedLoadTest, GoodSceneAfterAFailedOneLoads) {
  // Exactly one message is required, for the unknown layer. This makes sure that the load really
  // failed before the good one is tried with the same library and scene.
  ASSERT_THAT(LoadWith(SceneWith(R"({"name": "Broken", "layer": "Lava"})")), testing::SizeIs(1));
  EXPECT_THAT(LoadWith(SceneWith(R"({"name": "Probe A", "components": [{"type": "Probe"}]})")),
              IsEmpty());
  // Keeper and Probe A: a load adds to the objects that are already there and does not replace
  // them.
  EXPECT_EQ(scene.ObjectCount(), 2u);
  // The journal holds only the start of Probe A. The failed attempt before it left no entry, and
  // Keeper was not created or enabled a second time.
  EXPECT_THAT(TestSupport::Journal(), ElementsAre("Probe A.OnCreate", "Probe A.OnEnable"));
}

}  // namespace
