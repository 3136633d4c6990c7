// Internal to the content loader: sets described fields from JSON values, checking each value
// against its field's type and collecting a problem for every value that does not fit.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/content_errors.h"
#include "engine/content/describe.h"
#include "engine/content/json_file.h"
#include "engine/content/reference_resolver.h"

namespace Engine {

/// JSON to engine values; each answers the problem, or nothing when `out` was set.
class JsonValues {
 public:
  static std::optional<std::string> ToBool(const Json& value, bool& out);
  static std::optional<std::string> ToInt(const Json& value, int& out);
  static std::optional<std::string> ToFloat(const Json& value, float& out);
  static std::optional<std::string> ToVector2(const Json& value, Vector2& out);
  static std::optional<std::string> ToVector3(const Json& value, Vector3& out);
  /// Euler angles in degrees.
  static std::optional<std::string> ToRotation(const Json& value, Quaternion& out);
  static std::optional<std::string> ToColor(const Json& value, Color& out);
  /// A layer name (see LayerMask) or a number 0..31.
  static std::optional<std::string> ToLayer(const Json& value, int& out);
};

class FieldWriter {
 public:
  /// `file` and `objectPath` start every problem.
  FieldWriter(const ReferenceResolver& references, ContentErrors& errors, std::string file,
              std::string objectPath)
      : references_(references),
        errors_(errors),
        file_(std::move(file)),
        objectPath_(std::move(objectPath)) {}

  /// Sets every field that the JSON object `entry` names on `holder`, except the keys in `skip`:
  /// plain fields in file order, then properties in description order (see describe.h).
  /// `owner` names the holder's type in problems ("MiningTerrain.diagram").
  void WriteFields(const FieldType& record, void* holder, const Json& entry,
                   const std::string& owner,
                   std::initializer_list<std::string_view> skip = {}) const;

 private:
  // `outermost` is the object of the file that holds the whole holder: Index fields look their
  // names up in it.
  void WriteRecord(const FieldType& record, void* holder, const Json& entry,
                   const std::string& owner, std::initializer_list<std::string_view> skip,
                   const Json& outermost) const;
  /// Sets the property through its setter, unless its value had a problem.
  void WriteProperty(const FieldDescription& property, void* holder, const Json& value,
                     const std::string& field, const Json& outermost) const;
  void WriteValue(const FieldType& type, void* slot, const Json& value, const std::string& field,
                  const Json& outermost) const;
  std::optional<std::string> WriteScalar(const FieldType& type, void* slot, const Json& value,
                                         const Json& outermost) const;
  std::optional<std::string> WriteLayerMask(const FieldType& type, void* slot,
                                            const Json& value) const;
  void WriteList(const FieldType& type, void* slot, const Json& value, const std::string& field,
                 const Json& outermost) const;
  void Problem(const std::string& field, const std::string& problem) const;

  const ReferenceResolver& references_;
  ContentErrors& errors_;
  std::string file_;
  std::string objectPath_;
};

}  // namespace Engine
