/*
 * Looks up copied objects and forwards owner queries. Reference remapping goes through one
 * process-wide function pointer and does nothing until that is installed.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"

namespace Engine {

Object* ObjectRemap::Find(const Object* original) const {
  const auto it = map_.find(original);
  return it != map_.end() ? it->second : nullptr;
}

namespace {

Component::ReferenceRemapper gReferenceRemapper = nullptr;

}  // namespace

void Component::SetReferenceRemapper(ReferenceRemapper remapper) { gReferenceRemapper = remapper; }

void Component::RemapReferences(const ObjectRemap& remap) {
  if (gReferenceRemapper != nullptr) gReferenceRemapper(*this, remap);
}

// Keeping the cloner and type key lets a copy be cloned again and still answer As.
Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), typeKey_(other.typeKey_) {}

Component::~Component() = default;

// Needs an owner, as Name does; Serial answers 0 without one.
Transform& Component::GetTransform() const { return owner_->GetTransform(); }
const std::string& Component::Name() const { return owner_->Name(); }
uint64_t Component::Serial() const { return owner_ != nullptr ? owner_->Serial() : 0; }

}  // namespace Engine
