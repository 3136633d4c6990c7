// The component registry and field descriptions: registration by macro and by call, refused
// conflicts, and the reference remapping that makes a template copy point into itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/component_registry.h"
#include "engine/content/engine_components.h"
#include "engine/content/field_text.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/engine/content_test_support.h"

namespace ContentDescribeLamps {

// Sits in a namespace of its own to show that the registered name is plain "Lamp", without the
// qualifier.
class Lamp : public Engine::Behaviour {
 public:
  float range = 2.0f;
  static void Describe(Engine::Describer<Lamp>& d) { d.Field("range", &Lamp::range); }
};

// Stands at namespace scope, so no test or fixture has to register Lamp by a call.
LODESTRIDE_REGISTER_COMPONENT(Lamp);

}  // namespace ContentDescribeLamps

namespace {

using ContentTest::Block;
using ContentTest::Everything;
using ContentTest::Pool;
using ContentTest::Terrain;
using Engine::ComponentRegistry;
using Engine::Scene;
using Engine::SceneObject;
using testing::ElementsAre;

class Lantern : public Engine::Component {
 public:
  int wicks = 1;
  static void Describe(Engine::Describer<Lantern>& d) { d.Field("wicks", &Lantern::wicks); }
};

LODESTRIDE_REGISTER_COMPONENT(Lantern);

// Describes one field name twice on purpose. It is registered by a call inside a single test, so
// its complaint does not reach the log of the others.
class Twice : public Engine::Component {
 public:
  float speed = 0.0f;
  static void Describe(Engine::Describer<Twice>& d) {
    d.Field("speed", &Twice::speed);
    d.Field("speed", &Twice::speed);
  }
};

class RegistryTest : public testing::Test {
 protected:
  // Runs before each test, so the same types may be registered many times in one process. That
  // relies on repeating an identical registration being harmless, which the conflict test checks.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    ContentTest::RegisterTestTypes();
  }
  Scene scene{"Mine"};
};

TEST_F(RegistryTest, MacroRegistersAtStartUpUnderTheUnqualifiedClassName) {
  const Engine::ComponentType* lamp = ComponentRegistry::Find("Lamp");
  ASSERT_NE(lamp, nullptr);
  SceneObject& object = scene.CreateObject("Hall");
  // The registry entry adds the component without the caller naming its class, and returns the
  // base type. The cast proves that the object really is a Lamp.
  Engine::Component& made = lamp->add(object);
  EXPECT_NE(dynamic_cast<ContentDescribeLamps::Lamp*>(&made), nullptr);
  EXPECT_EQ(ComponentRegistry::Of(made), lamp);
  ASSERT_NE(ComponentRegistry::Find("Lantern"), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("Lantern")->fields->fields.front().name, "wicks");
}

TEST_F(RegistryTest, FindsByNameAndByComponentOnlyWhatIsRegistered) {
  SceneObject& object = scene.CreateObject("Terrain");
  Terrain& terrain = object.AddComponent<Terrain>();
  EXPECT_EQ(ComponentRegistry::Of(terrain), ComponentRegistry::Find("TestTerrain"));
  // The transform has no registry entry, so the lookup by component gives null, yet DisplayName
  // below still finds a readable name for its type.
  EXPECT_EQ(ComponentRegistry::Of(object.GetTransform()), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("MiningTerain"), nullptr);
  EXPECT_THAT(ComponentRegistry::Names(),
              testing::IsSupersetOf({"TestTerrain", "TestBlock", "Lamp"}));
  EXPECT_EQ(ComponentRegistry::DisplayName(typeid(Terrain)), "TestTerrain");
  EXPECT_EQ(ComponentRegistry::DisplayName(typeid(Engine::Transform)), "Transform");
  EXPECT_EQ(ComponentRegistry::DisplayName(typeid(Engine::Material)), "Material");
}

TEST_F(RegistryTest, ConflictingRegistrationsAreRefusedAndTheFirstStays) {
  // The same type under the same name comes first, because the error count must be read before the
  // conflicting calls below write to the log.
  ComponentRegistry::Register<Terrain>("TestTerrain");
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0) << "registering again is harmless";
  // A taken name with a new type is refused here; next, a known type with a new name. Both must
  // leave the first pairing as it was.
  ComponentRegistry::Register<Block>("TestTerrain");
  EXPECT_TRUE(
      Engine::Log::Contains("Component type name 'TestTerrain' is already taken by another type"));
  ComponentRegistry::Register<Terrain>("Ground");
  EXPECT_TRUE(
      Engine::Log::Contains("Component type 'TestTerrain' cannot also be registered as 'Ground'"));
  EXPECT_EQ(ComponentRegistry::Find("Ground"), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("TestTerrain")->type, std::type_index(typeid(Terrain)));
}

TEST_F(RegistryTest, AFieldDescribedTwiceIsReported) {
  ComponentRegistry::Register<Twice>("TestTwice");
  EXPECT_TRUE(Engine::Log::Contains("TestTwice describes the field 'speed' twice"));
}

// A template tree in a dormant scene, as the content library keeps them.
class RemapTest : public RegistryTest {
 protected:
  // The base set-up comes first so that the component types are registered before a test copies
  // anything. Mesh is a child of Ore, while Other is a separate root and so lies outside whatever
  // copying Ore covers.
  void SetUp() override {
    RegistryTest::SetUp();
    ore = &templates.CreateObject("Ore");
    mesh = &templates.CreateObject("Mesh", &ore->GetTransform());
    other = &templates.CreateObject("Other");
  }

  Scene templates{"Templates", Scene::Mode::Dormant};
  SceneObject* ore = nullptr;
  SceneObject* mesh = nullptr;
  SceneObject* other = nullptr;
};

TEST_F(RemapTest, CopyOfATemplatePointsAtItsOwnChild) {
  ore->AddComponent<Block>().mesh = &mesh->GetTransform();
  SceneObject& copy = scene.Instantiate(*ore);
  const Engine::Transform* copiedMesh = copy.GetTransform().FindChild("Mesh");
  ASSERT_NE(copiedMesh, nullptr);
  // The reference was set to the template's Mesh, so a plain copy of the field would still point
  // into the template.
  EXPECT_EQ(copy.GetComponent<Block>()->mesh.Get(), copiedMesh);
  EXPECT_EQ(ore->GetComponent<Block>()->mesh.Get(), &mesh->GetTransform())
      << "the template keeps its own";
}

TEST_F(RemapTest, ReferencesInsideListsAndRecordsFollowTheCopy) {
  Engine::Material material("Rock");
  Pool& pool = ore->AddComponent<Pool>();
  // The first entry mixes both cases: "self" and the Mesh spot must move to the copy, while the
  // Other spot must stay. So {Mesh, Other} becomes {copied Mesh, Other}, in the same order.
  pool.objects = {{"self", ore, 1, {&mesh->GetTransform(), &other->GetTransform()}},
                  {"other", other, 2, {}}};
  // This component sits on the child and refers upwards to its parent, so remapping has to work
  // against the direction of the tree as well.
  Everything& everything = mesh->AddComponent<Everything>();
  Terrain& terrain = ore->AddComponent<Terrain>();
  everything.terrain = &terrain;
  everything.target = ore;
  everything.material = &material;
  everything.waypoints = {&ore->GetTransform(), &other->GetTransform()};

  SceneObject& copy = scene.Instantiate(*ore);
  // Mesh is the only child of Ore, so index 0 is its copy.
  SceneObject& copiedMesh = copy.GetTransform().GetChild(0)->Owner();
  const Pool& copiedPool = *copy.GetComponent<Pool>();
  EXPECT_EQ(copiedPool.objects[0].go.Get(), &copy);
  EXPECT_THAT(copiedPool.objects[0].spots,
              ElementsAre(&copiedMesh.GetTransform(), &other->GetTransform()));
  EXPECT_EQ(copiedPool.objects[1].go.Get(), other) << "outside the copied tree: unchanged";
  const Everything& copiedEverything = *copiedMesh.GetComponent<Everything>();
  // A reference to a component leads to the matching component on the copied object, not just to
  // the object itself.
  EXPECT_EQ(copiedEverything.terrain.Get(), copy.GetComponent<Terrain>());
  EXPECT_EQ(copiedEverything.target.Get(), &copy);
  // The material belongs to no object in the tree, so original and copy share it.
  EXPECT_EQ(copiedEverything.material.Get(), &material);
  EXPECT_THAT(copiedEverything.waypoints,
              ElementsAre(&copy.GetTransform(), &other->GetTransform()));
}

TEST_F(RemapTest, ReferenceToADestroyedObjectStaysAbsentInTheCopy) {
  SceneObject& doomed = templates.CreateObject("Doomed", &ore->GetTransform());
  ore->AddComponent<Block>().mesh = &doomed.GetTransform();
  // The target is destroyed after the reference is set but before the copy is made. Doomed was
  // inside the copied tree, yet the copy must hold null rather than a pointer to the destroyed
  // object.
  templates.Destroy(doomed);
  SceneObject& copy = scene.Instantiate(*ore);
  EXPECT_EQ(copy.GetComponent<Block>()->mesh.Get(), nullptr);
}

TEST_F(RemapTest, FieldTextNamesTemplatesRunningObjectsAndAssets) {
  Engine::Material material("materials/Rock");
  Everything& everything = mesh->AddComponent<Everything>();
  everything.target = ore;
  everything.anchor = &mesh->GetTransform();
  everything.material = &material;
  SceneObject& copy = scene.Instantiate(*ore);
  const Everything& copied = *copy.GetTransform().GetChild(0)->Owner().GetComponent<Everything>();
  // Returns the text of the first field with the given name. The fallback "(missing)" keeps an
  // undescribed field apart from one whose text is "null".
  const auto text = [](const Engine::Component& c, const std::string& field) {
    for (const auto& entry : Engine::FieldText::Read(c)) {
      if (entry.name == field) return entry.text;
    }
    return std::string("(missing)");
  };
  // The first character tells where the target lives: "#" for a template, "/" for an object in the
  // running scene and "@" for an asset. Object paths run from the root down, so the child reads
  // "#Ore/Mesh" in the template and "/Ore/Mesh" in the copy. The quotes are part of the text.
  EXPECT_EQ(text(everything, "target"), "\"#Ore\"");
  EXPECT_EQ(text(everything, "anchor"), "\"#Ore/Mesh\"");
  EXPECT_EQ(text(copied, "target"), "\"/Ore\"");
  EXPECT_EQ(text(copied, "anchor"), "\"/Ore/Mesh\"");
  EXPECT_EQ(text(copied, "material"), "\"@materials/Rock\"");
  // This field was not set by the test, and it reads as a bare null without quotes, unlike the
  // references above.
  EXPECT_EQ(text(copied, "notes"), "null");
  EXPECT_THAT(Engine::FieldText::Read(material).front().name, "color");
}

}  // namespace
