// `InstanceEvent<Args...>`: an event held by a component. A copy of the component (a template
// instantiated, a pooled piece made) starts with no subscribers: the original's listeners
// subscribed to the original.
#pragma once

#include "engine/core/event.h"

namespace Engine {

template <class... Args>
class InstanceEvent : public Event<Args...> {
 public:
  InstanceEvent() = default;
  InstanceEvent(const InstanceEvent&) : Event<Args...>() {}
  InstanceEvent& operator=(const InstanceEvent&) { return *this; }
};

}  // namespace Engine
