/*
 * Gives each object a fresh id and life block; the block outlives the object until its last handle
 * lets go.
 */
#include "engine/core/object.h"

namespace Engine {
namespace {

uint64_t NextInstanceId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

void LifeBlock::Release() {
  if (--refs == 0) delete this;
}

Object::Object() : life_(new LifeBlock), instanceId_(NextInstanceId()) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  life_->alive = false;
  life_->Release();
}

}  // namespace Engine
