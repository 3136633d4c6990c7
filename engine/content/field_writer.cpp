/*
 * Moves JSON values into described fields and turns each mismatch into a problem text. WriteFields
 * enters WriteRecord, which matches keys to descriptions; WriteValue then splits by kind into
 * WriteList, a nested WriteRecord or WriteScalar, and the first two come back to WriteValue for
 * their parts. Scalar conversions answer a text on failure, to which WriteValue adds the field's
 * path before it goes into the shared ContentErrors, so one bad field does not stop the others.
 * The count of those errors also decides whether a property's setter may run.
 */
#include "engine/content/field_writer.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/layer_mask.h"

namespace Engine {
namespace {

std::string Got(const Json& value) { return ", got " + JsonFile::Shown(value); }

template <size_t N>
std::optional<std::string> ToNumbers(const Json& value, const char* expected, float (&out)[N]) {
  // N comes from the caller's array, so a float[3] demands exactly three entries.
  if (!value.is_array() || value.size() != N) return std::string(expected) + Got(value);
  for (size_t i = 0; i < N; ++i) {
    // ToFloat's own text is dropped for one that shows the expected form and the place, counted
    // from 1. Places before the bad one are already filled by then, which is why callers pass a
    // local array and copy it only on success.
    if (JsonValues::ToFloat(value[i], out[i])) {
      return std::string(expected) + ", got " + JsonFile::Shown(value[i]) + " at place " +
             std::to_string(i + 1);
    }
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// "#rrggbb" or "#rrggbbaa".
bool HexColor(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form gives an opaque colour.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Pair i starts at 1 + 2 * i, and the two allowed sizes leave an even number of digits after
  // '#', so `low` stays inside the text. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502, 0 and
  // the default alpha 1.
  for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
    const int high = HexDigit(text[1 + 2 * i]);
    const int low = HexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  // Set only once every digit has passed, so a bad text leaves the caller's colour as it was.
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

std::optional<std::string> ToDouble(const Json& value, double& out) {
  if (!value.is_number()) return "expects a number" + Got(value);
  out = value.get<double>();
  return std::nullopt;
}

std::optional<int64_t> WholeNumber(const Json& value) {
  // Unsigned numbers must be tested first: the library's is_number_integer() is true for them too,
  // and reading one above INT64_MAX as int64_t would change its value.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 3.0 counts as 3, while 3.5 gives nothing. Doubles hold every whole number up to 2^53, about
    // 9.007e15, so under this limit the value is exact and the cast fits. NaN fails the first test
    // and infinity the second.
    if (d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

std::vector<std::string> ValueNames(const FieldType& type) {
  std::vector<std::string> names;
  for (const auto& [name, number] : type.enumValues) names.push_back(name);
  return names;
}

// Names must match exactly, including case. A value that is no string gives nothing, just like an
// unknown name, so callers need one message for both.
std::optional<int64_t> NamedValue(const FieldType& type, const Json& value) {
  if (!value.is_string()) return std::nullopt;
  for (const auto& [name, number] : type.enumValues) {
    if (value.get_ref<const std::string&>() == name) return number;
  }
  return std::nullopt;
}

/// One name, or a list of names whose bits combine.
std::optional<std::string> WriteFlags(const FieldType& type, void* slot, const Json& value) {
  const std::string expected = "expects one of " + Joined(ValueNames(type)) + ", or a list of them";
  if (!value.is_array()) {
    const std::optional<int64_t> bits = NamedValue(type, value);
    if (!bits) return expected + Got(value);
    type.writeInteger(slot, *bits);
    return std::nullopt;
  }
  // An empty list leaves 0, and a name given twice adds no new bits. The slot is written only
  // after the whole list has passed, so a bad name at place 2 keeps the old flags.
  int64_t combined = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const std::optional<int64_t> bits = NamedValue(type, value[i]);
    if (!bits) {
      return expected + ", got " + JsonFile::Shown(value[i]) + " at place " +
             std::to_string(i + 1);
    }
    combined |= *bits;
  }
  type.writeInteger(slot, combined);
  return std::nullopt;
}

/// The place of the entry named `name` in the list `list` of `outermost`, or nothing.
std::optional<int64_t> EntryNamed(const Json& outermost, const std::string& list,
                                  const std::string& name) {
  const auto entries = outermost.find(list);
  if (entries == outermost.end() || !entries->is_array()) return std::nullopt;
  for (size_t i = 0; i < entries->size(); ++i) {
    const Json& entry = (*entries)[i];
    // An entry that is no object gets its own end iterator, so the next test handles it like an
    // object without a name. Such entries still count: in [{"name": "a"}, 5, {"name": "b"}] the
    // name "b" is at 2.
    const auto named = entry.is_object() ? entry.find("name") : entry.end();
    if (named != entry.end() && named->is_string() && named->get_ref<const std::string&>() == name)
      return static_cast<int64_t>(i);
  }
  return std::nullopt;
}

/// A number, a fixed name, or the name of an entry of the type's list in `outermost`.
std::optional<std::string> WriteIndex(const FieldType& type, void* slot, const Json& value,
                                      const Json& outermost) {
  // A number skips both name lookups; it only has to be whole and fit an int.
  if (value.is_number()) {
    int number = 0;
    if (auto problem = JsonValues::ToInt(value, number)) return problem;
    type.writeInteger(slot, number);
    return std::nullopt;
  }
  if (!value.is_string()) {
    std::string expected = "expects a number or the name of an entry of " + type.indexList;
    if (!type.enumValues.empty()) expected += ", or " + Joined(ValueNames(type));
    return expected + Got(value);
  }
  // Fixed names go before entries of the list, so an entry that shares a fixed name can be chosen
  // only by its number.
  std::optional<int64_t> number = NamedValue(type, value);
  if (!number) number = EntryNamed(outermost, type.indexList, value.get<std::string>());
  if (!number) return type.indexList + " has no entry named '" + value.get<std::string>() + "'";
  type.writeInteger(slot, *number);
  return std::nullopt;
}

std::string UnknownField(const FieldType& record, const std::string& owner) {
  std::vector<std::string> names;
  for (const FieldDescription& field : record.fields) names.push_back(field.name);
  if (names.empty()) return "no such field; " + owner + " has no fields";
  return "no such field; " + owner + " has " + Joined(names);
}

}  // namespace

std::optional<std::string> JsonValues::ToBool(const Json& value, bool& out) {
  if (!value.is_boolean()) return "expects true or false" + Got(value);
  out = value.get<bool>();
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToInt(const Json& value, int& out) {
  const std::optional<int64_t> whole = WholeNumber(value);
  if (!whole) return "expects a whole number" + Got(value);
  // Checked before the cast, which would otherwise change the number: with a 32-bit int,
  // 3000000000 fits int64_t but is refused here. A number beyond what WholeNumber takes, such as
  // 1e16, has already failed with the message above.
  if (*whole < INT_MIN || *whole > INT_MAX)
    return "the number " + value.dump() + " is too large for a whole-number field";
  out = static_cast<int>(*whole);
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToFloat(const Json& value, float& out) {
  if (!value.is_number()) return "expects a number" + Got(value);
  const double d = value.get<double>();
  // Casting a double beyond float's range is undefined, so the limit comes first: 1e39 is refused,
  // as FLT_MAX is about 3.4e38. A number within the range may still be rounded to the nearest
  // float.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
    return "the number " + value.dump() + " is too large for this field";
  out = static_cast<float>(d);
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToVector2(const Json& value, Vector2& out) {
  float v[2];
  if (auto problem = ToNumbers(value, "expects [x, y]", v)) return problem;
  out = {v[0], v[1]};
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToVector3(const Json& value, Vector3& out) {
  float v[3];
  if (auto problem = ToNumbers(value, "expects [x, y, z]", v)) return problem;
  out = {v[0], v[1], v[2]};
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToRotation(const Json& value, Quaternion& out) {
  float v[3];
  if (auto problem = ToNumbers(value, "expects Euler angles [x, y, z] in degrees", v))
    return problem;
  out = Quaternion::Euler(v[0], v[1], v[2]);
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToColor(const Json& value, Color& out) {
  static const std::string kExpected =
      "expects a colour: [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\" or "
      "\"#rrggbbaa\"";
  if (value.is_string()) {
    if (HexColor(value.get<std::string>(), out)) return std::nullopt;
    return kExpected + Got(value);
  }
  // The size test also keeps the loop below inside the four channels; with three entries the alpha
  // stays 1.
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return kExpected + Got(value);
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < value.size(); ++i) {
    if (ToFloat(value[i], channels[i]))
      return kExpected + ", got " + JsonFile::Shown(value[i]) + " at place " +
             std::to_string(i + 1);
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return std::nullopt;
}

std::optional<std::string> JsonValues::ToLayer(const Json& value, int& out) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    const int layer = LayerMask::NameToLayer(name);
    // A negative answer from the lookup means that no layer has this name, so `out` is left alone.
    if (layer < 0) return "unknown layer '" + name + "' (name it in layers.json)";
    out = layer;
    return std::nullopt;
  }
  const std::optional<int64_t> number = WholeNumber(value);
  if (!number) return "expects a layer name or a layer number 0..31" + Got(value);
  // WriteLayerMask shifts a 32-bit 1 by this number, and 31 is the largest shift that type allows.
  if (*number < 0 || *number >= LayerMask::kLayerCount)
    return "layer numbers go from 0 to 31" + Got(value);
  out = static_cast<int>(*number);
  return std::nullopt;
}

void FieldWriter::WriteFields(const FieldType& record, void* holder, const Json& entry,
                              const std::string& owner,
                              std::initializer_list<std::string_view> skip) const {
  // The entry is its own outermost object here. Nested calls hand it down unchanged, so an Index
  // field deep inside a record still looks for its name in the lists at the top.
  WriteRecord(record, holder, entry, owner, skip, entry);
}

void FieldWriter::WriteRecord(const FieldType& record, void* holder, const Json& entry,
                              const std::string& owner,
                              std::initializer_list<std::string_view> skip,
                              const Json& outermost) const {
  if (!entry.is_object()) {
    Problem(owner, "expects an object of fields" + Got(entry));
    return;
  }
  // Properties are only collected in the first loop, as pointers to their descriptions and JSON
  // values; both belong to the caller and outlive this call.
  std::vector<std::pair<const FieldDescription*, const Json*>> properties;
  for (const auto& [key, value] : entry.items()) {
    bool skipped = false;
    for (std::string_view s : skip) skipped = skipped || key == s;
    // A skipped key is passed over before the lookup, so it is not reported as an unknown field
    // either.
    if (skipped) continue;
    const FieldDescription* described = record.Find(key);
    if (described == nullptr) {
      Problem(owner + "." + key, UnknownField(record, owner));
    } else if (described->IsProperty()) {
      properties.emplace_back(described, &value);
    } else {
      // A plain field is written in place. When a single value does not fit, the field keeps what
      // it had.
      WriteValue(*described->type, described->reach(holder), value, owner + "." + key, outermost);
    }
  }
  // By now the plain fields are set, so setters can rely on them. Walking the descriptions outside
  // and the collected pairs inside puts properties in description order. The match is by address,
  // so Find must answer a pointer into record.fields, not to a copy.
  for (const FieldDescription& described : record.fields) {
    for (const auto& [property, value] : properties) {
      if (property == &described)
        WriteProperty(described, holder, *value, owner + "." + described.name, outermost);
    }
  }
}

void FieldWriter::WriteProperty(const FieldDescription& property, void* holder, const Json& value,
                                const std::string& field, const Json& outermost) const {
  // The error list is shared, so only its growth tells about this value; problems found earlier
  // elsewhere must not block the setter.
  const size_t problemsBefore = errors_.Count();
  property.access(holder, [&](void* copy) {
    WriteValue(*property.type, copy, value, field, outermost);
    // True lets the setter take the copy. For a list property with one bad element out of three
    // the count has grown, so the setter does not run and the whole property stays as it was.
    return errors_.Count() == problemsBefore;
  });
}

void FieldWriter::WriteValue(const FieldType& type, void* slot, const Json& value,
                             const std::string& field, const Json& outermost) const {
  if (type.kind == FieldKind::List) {
    WriteList(type, slot, value, field, outermost);
  } else if (type.kind == FieldKind::Record) {
    // The skip list is empty for nested records: a key skipped at the top is still read inside
    // them. The field's path becomes the owner, so problems name the full way down, as in
    // "Type.list[2].x".
    WriteRecord(type, slot, value, field, {}, outermost);
  } else if (auto problem = WriteScalar(type, slot, value, outermost)) {
    Problem(field, *problem);
  }
}

void FieldWriter::WriteList(const FieldType& type, void* slot, const Json& value,
                            const std::string& field, const Json& outermost) const {
  if (!value.is_array()) {
    Problem(field, "expects a list" + Got(value));
    return;
  }
  // The list takes the JSON list's length first, because at() needs places to write to. A bad
  // element does not undo this: three values with a wrong second one leave three places and a
  // problem at "[1]". This index counts from 0, unlike the "at place" texts.
  type.resize(slot, value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    WriteValue(*type.element, type.at(slot, i), value[i], field + "[" + std::to_string(i) + "]",
               outermost);
  }
}

// `slot` must point to the C++ type that the kind stands for, as the casts are unchecked.
std::optional<std::string> FieldWriter::WriteScalar(const FieldType& type, void* slot,
                                                    const Json& value,
                                                    const Json& outermost) const {
  switch (type.kind) {
    case FieldKind::Bool:
      return JsonValues::ToBool(value, *static_cast<bool*>(slot));
    case FieldKind::Int:
      return JsonValues::ToInt(value, *static_cast<int*>(slot));
    case FieldKind::Float:
      return JsonValues::ToFloat(value, *static_cast<float*>(slot));
    case FieldKind::Double:
      return ToDouble(value, *static_cast<double*>(slot));
    case FieldKind::String:
      if (!value.is_string()) return "expects a text" + Got(value);
      *static_cast<std::string*>(slot) = value.get<std::string>();
      return std::nullopt;
    case FieldKind::Vector2:
      return JsonValues::ToVector2(value, *static_cast<Vector2*>(slot));
    case FieldKind::Vector3:
      return JsonValues::ToVector3(value, *static_cast<Vector3*>(slot));
    case FieldKind::Quaternion:
      return JsonValues::ToRotation(value, *static_cast<Quaternion*>(slot));
    case FieldKind::Color:
      return JsonValues::ToColor(value, *static_cast<Color*>(slot));
    case FieldKind::Enum: {
      const std::optional<int64_t> number = NamedValue(type, value);
      if (!number) return "expects one of " + Joined(ValueNames(type)) + Got(value);
      type.writeInteger(slot, *number);
      return std::nullopt;
    }
    case FieldKind::Flags:
      return WriteFlags(type, slot, value);
    case FieldKind::Index:
      return WriteIndex(type, slot, value, outermost);
    case FieldKind::Layer: {
      // Read into a local int first, since the field may store its layer in another integer type;
      // writeInteger does that conversion.
      int layer = 0;
      if (auto problem = JsonValues::ToLayer(value, layer)) return problem;
      type.writeInteger(slot, layer);
      return std::nullopt;
    }
    case FieldKind::LayerMask:
      return WriteLayerMask(type, slot, value);
    case FieldKind::Ref:
      // Null clears the reference without asking the resolver.
      if (value.is_null()) {
        type.assignRef(slot, nullptr);
        return std::nullopt;
      }
      if (!value.is_string()) {
        return "expects a reference ('@asset', '#Template', '/path' or './path') or null" +
               Got(value);
      }
      return references_.Assign(type, slot, value.get<std::string>());
    // Lists and records would also end here, but WriteValue sends them elsewhere before this call.
    default:
      return "cannot be set from content";
  }
}

std::optional<std::string> FieldWriter::WriteLayerMask(const FieldType& type, void* slot,
                                                       const Json& value) const {
  if (value.is_array()) {
    uint32_t bits = 0;
    for (const Json& layerValue : value) {
      int layer = 0;
      if (auto problem = JsonValues::ToLayer(layerValue, layer)) return problem;
      // Layers 0 and 3 give 1 | 8 = 9. An empty list gives 0, and one bad layer returns above
      // before anything is written.
      bits |= uint32_t{1} << layer;
    }
    type.writeInteger(slot, static_cast<int32_t>(bits));
    return std::nullopt;
  }
  const std::optional<int64_t> raw = WholeNumber(value);
  // Both the signed and the unsigned spelling of 32 bits are taken: -1 and 4294967295 set the same
  // full mask. FieldText writes the unsigned one.
  if (!raw || *raw < INT32_MIN || *raw > static_cast<int64_t>(UINT32_MAX)) {
    return "expects a list of layer names or numbers, or the mask bits as a whole number" +
           Got(value);
  }
  // The first cast wraps a negative number modulo 2^32, the second keeps those bits in a signed
  // value, the same form as the list branch stores.
  type.writeInteger(slot, static_cast<int32_t>(static_cast<uint32_t>(*raw)));
  return std::nullopt;
}

void FieldWriter::Problem(const std::string& field, const std::string& problem) const {
  errors_.Add(file_, objectPath_, field, problem);
}

}  // namespace Engine
