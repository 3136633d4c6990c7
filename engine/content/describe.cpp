/*
 * Walks type-erased field descriptions to find the Refs inside a value, and finishes the type
 * nodes that steer the walk. ForEachRef recurses through lists and records; at a property it works
 * on the copy that access hands out, so a change reaches the owner only through the setter. Finish
 * must run after a node's element or fields are filled, because it derives holdsRefs from them
 * once.
 */
#include "engine/content/describe.h"

#include <algorithm>

namespace Engine {

const FieldDescription* FieldType::Find(const std::string& name) const {
  // When two fields share a name, the one described first wins. The returned pointer aims into
  // this vector, so it lasts only while the vector is unchanged.
  for (const FieldDescription& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

void FieldDescription::Use(void* holder, const std::function<bool(void*)>& use) const {
  if (IsProperty()) {
    access(holder, use);
  } else {
    use(reach(holder));
  }
}

namespace {

/// The Refs of a property live in a copy: it goes back through the setter only when a visit
/// changed one, so remapping a copy that points outside itself calls no setter.
void ForEachRefOfProperty(const FieldDescription& field, void* holder,
                          const std::function<void(const FieldType&, void*)>& visit) {
  field.access(holder, [&](void* value) {
    bool changed = false;
    ForEachRef(*field.type, value, [&](const FieldType& ref, void* slot) {
      const Object* before = ref.readRef(slot);
      visit(ref, slot);
      // visit has already run here, so the short circuit skips a comparison, not a visit.
      changed = changed || ref.readRef(slot) != before;
    });
    return changed;
  });
}

}  // namespace

void ForEachRef(const FieldType& type, void* value,
                const std::function<void(const FieldType&, void*)>& visit) {
  if (!type.holdsRefs) return;
  switch (type.kind) {
    case FieldKind::Ref:
      visit(type, value);
      break;
    case FieldKind::List:
      // The count is read once: visit may repoint Refs but must not shrink this list.
      for (size_t i = 0, n = type.size(value); i < n; ++i)
        ForEachRef(*type.element, type.at(value, i), visit);
      break;
    case FieldKind::Record:
      for (const FieldDescription& field : type.fields) {
        if (!field.type->holdsRefs) continue;
        if (field.IsProperty()) {
          ForEachRefOfProperty(field, value, visit);
        } else {
          ForEachRef(*field.type, field.reach(value), visit);
        }
      }
      break;
    default:
      break;
  }
}

namespace DescribeDetail {

std::shared_ptr<FieldType> Scalar(FieldKind kind) {
  auto type = std::make_shared<FieldType>();
  type->kind = kind;
  return type;
}

std::shared_ptr<const FieldType> Finish(std::shared_ptr<FieldType> type) {
  switch (type->kind) {
    case FieldKind::Ref:
      type->holdsRefs = true;
      break;
    case FieldKind::List:
      // A list of lists of int gets false from its innermost element upward, so ForEachRef returns
      // before touching an item.
      type->holdsRefs = type->element->holdsRefs;
      break;
    case FieldKind::Record:
      type->holdsRefs = std::any_of(type->fields.begin(), type->fields.end(),
                                    [](const FieldDescription& f) { return f.type->holdsRefs; });
      break;
    default:
      type->holdsRefs = false;
      break;
  }
  return type;
}

}  // namespace DescribeDetail
}  // namespace Engine
