/*
 * Turns the current values of components and assets into the text that content would use for them.
 * Read finds the registered description of the object and lets ReadRecord visit its fields in
 * description order. Of picks the text form by field kind, calls itself for list elements and goes
 * through ReadRecord again for nested records. Nothing is kept between calls.
 */
#include "engine/content/field_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <utility>

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"

namespace Engine {
namespace {

// Dumping through the JSON library adds the quotes and the escapes, so a name that contains a
// quote or a backslash stays one JSON string. The text must be valid UTF-8, or dump() throws.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string Numbers(std::initializer_list<float> values) {
  std::string text = "[";
  for (float value : values) {
    if (text.size() > 1) text += ", ";
    text += NumberText::FormatPersisted(value);
  }
  return text + "]";
}

std::string RefText(Object* target) {
  if (target == nullptr) return "null";
  if (auto* asset = dynamic_cast<Asset*>(target)) return Quoted("@" + asset->Name());
  if (auto* object = dynamic_cast<SceneObject*>(target)) return Quoted(FieldText::PathOf(*object));
  auto* component = dynamic_cast<Component*>(target);
  // A component without an owner has no path to be named by, so it reads as null, like a target
  // that is no asset, object or component.
  if (component == nullptr || !component->HasOwner()) return "null";
  const std::string path = FieldText::PathOf(component->Owner());
  // A Transform takes the bare path, so a reference to an object and one to its Transform give the
  // same text.
  if (typeid(*component) == typeid(Transform)) return Quoted(path);
  return Quoted(path + ":" + ComponentRegistry::DisplayName(typeid(*component)));
}

std::string EnumText(const FieldType& type, const void* value) {
  const int64_t number = type.readInteger(value);
  for (const auto& [name, named] : type.enumValues) {
    // The first name wins when two names share a number. A number without a name, such as an Index
    // into a list, is written plainly.
    if (named == number) return Quoted(name);
  }
  return std::to_string(number);
}

/// One name when a value has it, else the names whose bits make up the value, widest first
/// ("FreezeRotation" rather than its three axes), listed in description order; bits that no
/// name covers leave the plain number.
std::string FlagsText(const FieldType& type, const void* value) {
  const int64_t bits = type.readInteger(value);
  // This pass also finds a name for zero, which the search by bits below leaves out.
  for (const auto& [name, named] : type.enumValues) {
    if (named == bits) return Quoted(name);
  }
  const auto width = [&type](size_t i) {
    return std::popcount(static_cast<uint64_t>(type.enumValues[i].second));
  };
  std::vector<size_t> widestFirst;
  for (size_t i = 0; i < type.enumValues.size(); ++i) widestFirst.push_back(i);
  // The stable sort keeps names of equal width in description order, so the choice between them
  // does not vary.
  std::stable_sort(widestFirst.begin(), widestFirst.end(),
                   [&width](size_t a, size_t b) { return width(a) > width(b); });
  int64_t left = bits;
  std::vector<bool> taken(type.enumValues.size(), false);
  for (size_t i : widestFirst) {
    const int64_t named = type.enumValues[i].second;
    // A name is taken only while all its bits are still left; zero would fit every value. With
    // A=1, B=2, C=4, AB=3 described in that order, 7 first takes AB and leaves 4, so A and B no
    // longer fit and C does: ["C", "AB"].
    if (named == 0 || (named & left) != named) continue;
    taken[i] = true;
    left &= ~named;
  }
  if (left != 0) return std::to_string(bits);
  std::string text = "[";
  for (size_t i = 0; i < taken.size(); ++i) {
    if (taken[i]) text += (text.size() == 1 ? "" : ", ") + Quoted(type.enumValues[i].first);
  }
  // A zero without a name ends here as "[]", which the writer reads back as 0.
  return text + "]";
}

std::vector<FieldText::Entry> ReadRecord(const FieldType& record, void* holder) {
  std::vector<FieldText::Entry> entries;
  for (const FieldDescription& field : record.fields) {
    std::string text;
    field.Use(holder, [&](void* value) {
      text = FieldText::Of(*field.type, value);
      // False says that the value was not changed; in FieldWriter::WriteProperty the same answer
      // keeps the setter from running.
      return false;
    });
    entries.push_back({field.name, std::move(text)});
  }
  return entries;
}

}  // namespace

// The accessors take mutable holders; reading through them changes nothing.
std::vector<FieldText::Entry> FieldText::Read(const Component& component) {
  const ComponentType* type = ComponentRegistry::Of(component);
  if (type == nullptr) return {};
  return ReadRecord(*type->fields, type->holder(const_cast<Component&>(component)));
}

std::vector<FieldText::Entry> FieldText::Read(const Asset& asset) {
  const AssetType* type = AssetRegistry::Of(asset);
  if (type == nullptr) return {};
  return ReadRecord(*type->fields, type->holder(const_cast<Asset&>(asset)));
}

// `value` must point to the C++ type that `type.kind` stands for, since the casts below check
// nothing.
std::string FieldText::Of(const FieldType& type, void* value) {
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(value) ? "true" : "false";
    case FieldKind::Int:
      return std::to_string(*static_cast<const int*>(value));
    case FieldKind::Float:
      return NumberText::FormatPersisted(*static_cast<const float*>(value));
    case FieldKind::Double:
      return NumberText::FormatPersisted(*static_cast<const double*>(value));
    case FieldKind::String:
      return Quoted(*static_cast<const std::string*>(value));
    case FieldKind::Vector2: {
      const auto& v = *static_cast<const Vector2*>(value);
      return Numbers({v.x, v.y});
    }
    case FieldKind::Vector3: {
      const auto& v = *static_cast<const Vector3*>(value);
      return Numbers({v.x, v.y, v.z});
    }
    case FieldKind::Quaternion: {
      const Vector3 e = static_cast<const Quaternion*>(value)->EulerAngles();
      return Numbers({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<const Color*>(value);
      return Numbers({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum:
    case FieldKind::Index:
      return EnumText(type, value);
    case FieldKind::Flags:
      return FlagsText(type, value);
    case FieldKind::Layer:
      return std::to_string(type.readInteger(value));
    case FieldKind::LayerMask:
      // The cast keeps a mask with its top bit set positive: a stored -1 is written as 4294967295.
      return std::to_string(static_cast<uint32_t>(type.readInteger(value)));
    case FieldKind::Ref:
      return RefText(type.readRef(value));
    case FieldKind::List: {
      std::string text = "[";
      for (size_t i = 0, n = type.size(value); i < n; ++i) {
        text += (i == 0 ? "" : ", ") + Of(*type.element, type.at(value, i));
      }
      return text + "]";
    }
    case FieldKind::Record: {
      std::string text = "{";
      for (const Entry& entry : ReadRecord(type, value)) {
        text += (text.size() == 1 ? "" : ", ") + Quoted(entry.name) + ": " + entry.text;
      }
      return text + "}";
    }
  }
  return "?";
}

std::string FieldText::PathOf(const SceneObject& object) {
  std::string path;
  const SceneObject* o = &object;
  // Climbs towards the root, putting each name in front, and stops before the root itself, whose
  // prefix depends on its scene. For Mesh under BaseOre the loop gives "/Mesh", and the root then
  // makes it "#BaseOre/Mesh" or "/BaseOre/Mesh".
  for (; o->ParentObject() != nullptr; o = o->ParentObject()) path = "/" + o->Name() + path;
  if (o->GetScene().IsDormant()) return "#" + o->Name() + path;
  return "/" + o->Name() + path;
}

}  // namespace Engine
