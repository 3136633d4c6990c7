// Field descriptions: how content reaches the fields of a component or asset type.
//
// A type lists its fields once, in `static void Describe(Engine::Describer<T>& d)`:
//   d.Base<MiningBlock>();                       // a derived type describes its base first
//   d.Field("startingHP", &T::startingHP);       // bool, int, float, double, std::string,
//                                                // Vector2, Vector3, Quaternion, Color, Ref<U>,
//                                                // vectors
//   d.Enum("kind", &T::kind, {{"Strength", Kind::Strength}, {"Reach", Kind::Reach}});
//   d.Flags("constraints", &T::constraints, {{"FreezePositionX", ...}, ...});
//   d.Record("objects", &T::objects, [](Engine::Describer<T::ObjectDefinition>& r) { ... });
//   d.Layer("blockLayer", &T::blockLayer);       // an int holding one layer number
//   d.LayerMask("explodingLayer", &T::explodingLayer);  // an int holding layer bits
//   d.Index("to", &T::to, "states", {{"Any", -1}});      // a number, or an entry's name
//   d.Property("fillAmount", &T::FillAmount, &T::SetFillAmount);  // a value behind a rule
// A LayerMask member needs no d.LayerMask: d.Field knows it. Layers are written by name (the
// names of LayerMask) or number; masks as a list of those, or as the raw bits. Flags are
// written as one name or a list of names.
// A property is read through its getter and set through its setter, so the type's rule (a
// clamp, a restart) applies to content too. The loader sets a holder's properties after its
// plain fields, in the order they are described, whatever the order of the file, so a slider's
// range is in place before its value.
// The result is type-erased (a kind plus member accessors), so the loader, the reference
// remapper and the field reader interpret it without knowing the C++ types and without any JSON
// in this header.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/vector2.h"
#include "engine/physics/layer_mask.h"

namespace Engine {

class SceneObject;

enum class FieldKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vector2,
  Vector3,
  Quaternion,
  Color,
  Enum,
  Flags,
  Index,
  Layer,
  LayerMask,
  Ref,
  List,
  Record
};

/// What a reference field may point at; decides how content names the target.
enum class RefTarget { SceneObject, Component, Asset };

struct FieldType;

/// One named field: its type and how to reach it from the holder (the component, asset or
/// record that owns it, passed as a pointer to its most derived described type).
struct FieldDescription {
  std::string name;
  std::shared_ptr<const FieldType> type;
  /// A member field: the field inside the holder. Empty for a property.
  std::function<void*(void*)> reach;
  /// A property: hands `use` a copy of the getter's value, and the copy to the setter when
  /// `use` answers true. Empty for a member field.
  std::function<void(void* holder, const std::function<bool(void*)>& use)> access;

  bool IsProperty() const { return static_cast<bool>(access); }
  /// Runs `use` on the value: in place for a member field (its answer does not matter), on a
  /// copy for a property, which then goes through the setter when `use` answers true.
  void Use(void* holder, const std::function<bool(void*)>& use) const;
};

/// The type of a field. Which members are used depends on `kind`: the scalar kinds are exactly
/// the C++ types bool, int, float, double, std::string, Vector2, Vector3, Quaternion and Color.
struct FieldType {
  FieldKind kind = FieldKind::Bool;
  /// True when a Ref is somewhere inside (lets the remapper skip the rest).
  bool holdsRefs = false;

  // Enum, Flags, Index, Layer and LayerMask: the value as a number. Enum and Flags: the names
  // of the values; Index: the names that stand for fixed numbers ("Any").
  std::vector<std::pair<std::string, int64_t>> enumValues;
  std::function<int64_t(const void*)> readInteger;
  std::function<void(void*, int64_t)> writeInteger;

  // Index: the key of the list, in the same object of the file, whose entries' "name" content
  // may write instead of a number.
  std::string indexList;

  // Ref.
  RefTarget refTarget = RefTarget::SceneObject;
  const std::type_info* refType = nullptr;
  std::function<Object*(const void*)> readRef;
  /// Points the Ref at `target` (nullptr clears it); false when the target is of another type.
  std::function<bool(void*, Object*)> assignRef;

  // List.
  std::shared_ptr<const FieldType> element;
  std::function<size_t(const void*)> size;
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> at;

  // Record (also the top level of a described component or asset).
  std::vector<FieldDescription> fields;

  /// The field named `name`, or nullptr.
  const FieldDescription* Find(const std::string& name) const;
};

/// Calls `visit(refType, slot)` for every Ref inside the value of type `type` at `value`,
/// through lists and records; a property whose Refs `visit` changed goes through its setter.
void ForEachRef(const FieldType& type, void* value,
                const std::function<void(const FieldType&, void*)>& visit);

template <class T>
class Describer;

namespace DescribeDetail {

template <class F>
struct VectorTraits : std::false_type {
  using Element = F;
};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class F>
struct RefTraits : std::false_type {};
template <class U>
struct RefTraits<Ref<U>> : std::true_type {
  using Target = U;
};

template <class F>
concept Describable = requires(Describer<F>& d) {
  F::Describe(d);
};

template <class F>
inline constexpr bool kUnsupported = false;

std::shared_ptr<FieldType> Scalar(FieldKind kind);
std::shared_ptr<const FieldType> Finish(std::shared_ptr<FieldType> type);

template <class U>
std::shared_ptr<const FieldType> RefTo() {
  auto type = std::make_shared<FieldType>();
  type->kind = FieldKind::Ref;
  if constexpr (std::is_base_of_v<Asset, U>) {
    type->refTarget = RefTarget::Asset;
  } else if constexpr (std::is_same_v<U, SceneObject>) {
    type->refTarget = RefTarget::SceneObject;
  } else {
    static_assert(std::is_base_of_v<Component, U>,
                  "a Ref field points at a SceneObject, a component type or an asset type");
    type->refTarget = RefTarget::Component;
  }
  type->refType = &typeid(U);
  type->readRef = [](const void* slot) -> Object* {
    return static_cast<const Ref<U>*>(slot)->Get();
  };
  type->assignRef = [](void* slot, Object* target) {
    auto& ref = *static_cast<Ref<U>*>(slot);
    if (target == nullptr) {
      ref.Reset();
      return true;
    }
    U* typed = dynamic_cast<U*>(target);
    if (typed == nullptr) return false;
    ref = typed;
    return true;
  };
  return Finish(type);
}

/// A vector of elements of type `element` (the C++ element type is E).
template <class E>
std::shared_ptr<const FieldType> ListOf(std::shared_ptr<const FieldType> element) {
  static_assert(!std::is_same_v<E, bool>, "std::vector<bool> fields are not supported; use int");
  auto type = std::make_shared<FieldType>();
  type->kind = FieldKind::List;
  type->element = std::move(element);
  type->size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
  type->resize = [](void* v, size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
  type->at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
  return Finish(type);
}

/// `M` itself, or a vector of `M`, with `element` describing one M.
template <class M>
std::shared_ptr<const FieldType> MaybeListOf(std::shared_ptr<const FieldType> element) {
  if constexpr (VectorTraits<M>::value) {
    return ListOf<typename VectorTraits<M>::Element>(std::move(element));
  } else {
    return element;
  }
}

template <class R>
std::shared_ptr<const FieldType> RecordOf(const std::function<void(Describer<R>&)>& describe);

/// A layer (or layer bits) held in an integer member, or in a LayerMask.
template <class I>
std::shared_ptr<const FieldType> IntegerType(FieldKind kind) {
  auto type = Scalar(kind);
  if constexpr (std::is_same_v<I, LayerMask>) {
    type->readInteger = [](const void* p) {
      return static_cast<int64_t>(static_cast<const LayerMask*>(p)->value);
    };
    type->writeInteger = [](void* p, int64_t v) {
      static_cast<LayerMask*>(p)->value = static_cast<int>(v);
    };
  } else {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>, "layers are held in integers");
    type->readInteger = [](const void* p) {
      return static_cast<int64_t>(*static_cast<const I*>(p));
    };
    type->writeInteger = [](void* p, int64_t v) { *static_cast<I*>(p) = static_cast<I>(v); };
  }
  return Finish(type);
}

template <class F>
std::shared_ptr<const FieldType> TypeOf() {
  if constexpr (std::is_same_v<F, bool>) {
    return Finish(Scalar(FieldKind::Bool));
  } else if constexpr (std::is_same_v<F, int>) {
    return Finish(Scalar(FieldKind::Int));
  } else if constexpr (std::is_same_v<F, float>) {
    return Finish(Scalar(FieldKind::Float));
  } else if constexpr (std::is_same_v<F, double>) {
    return Finish(Scalar(FieldKind::Double));
  } else if constexpr (std::is_same_v<F, std::string>) {
    return Finish(Scalar(FieldKind::String));
  } else if constexpr (std::is_same_v<F, Vector2>) {
    return Finish(Scalar(FieldKind::Vector2));
  } else if constexpr (std::is_same_v<F, Vector3>) {
    return Finish(Scalar(FieldKind::Vector3));
  } else if constexpr (std::is_same_v<F, Quaternion>) {
    return Finish(Scalar(FieldKind::Quaternion));
  } else if constexpr (std::is_same_v<F, Color>) {
    return Finish(Scalar(FieldKind::Color));
  } else if constexpr (std::is_same_v<F, LayerMask>) {
    return IntegerType<LayerMask>(FieldKind::LayerMask);
  } else if constexpr (RefTraits<F>::value) {
    return RefTo<typename RefTraits<F>::Target>();
  } else if constexpr (VectorTraits<F>::value) {
    using E = typename VectorTraits<F>::Element;
    return ListOf<E>(TypeOf<E>());
  } else if constexpr (Describable<F>) {
    return RecordOf<F>([](Describer<F>& d) { F::Describe(d); });
  } else {
    static_assert(kUnsupported<F>,
                  "this field type cannot be described (enums need d.Enum, layers d.Layer)");
    return nullptr;
  }
}

template <class M>
std::shared_ptr<const FieldType> EnumType(
    std::initializer_list<std::pair<const char*, typename VectorTraits<M>::Element>> values) {
  using E = typename VectorTraits<M>::Element;
  static_assert(std::is_enum_v<E>, "d.Enum describes an enum field (or a vector of one)");
  auto type = Scalar(FieldKind::Enum);
  for (const auto& [name, value] : values)
    type->enumValues.emplace_back(name, static_cast<int64_t>(value));
  type->readInteger = [](const void* p) { return static_cast<int64_t>(*static_cast<const E*>(p)); };
  type->writeInteger = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
  return MaybeListOf<M>(Finish(type));
}

template <class E>
std::shared_ptr<const FieldType> FlagsType(
    std::initializer_list<std::pair<const char*, E>> values) {
  static_assert(std::is_enum_v<E>, "d.Flags describes an enum whose values combine as bits");
  auto type = Scalar(FieldKind::Flags);
  for (const auto& [name, value] : values)
    type->enumValues.emplace_back(name, static_cast<int64_t>(value));
  type->readInteger = [](const void* p) { return static_cast<int64_t>(*static_cast<const E*>(p)); };
  type->writeInteger = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
  return Finish(type);
}

template <class I>
std::shared_ptr<const FieldType> IndexType(
    std::string list, std::initializer_list<std::pair<const char*, int64_t>> names) {
  static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>, "an index is a whole number");
  auto type = Scalar(FieldKind::Index);
  for (const auto& [name, value] : names) type->enumValues.emplace_back(name, value);
  type->indexList = std::move(list);
  type->readInteger = [](const void* p) { return static_cast<int64_t>(*static_cast<const I*>(p)); };
  type->writeInteger = [](void* p, int64_t v) { *static_cast<I*>(p) = static_cast<I>(v); };
  return Finish(type);
}

/// The value a setter takes: `float` of SetFillAmount(float), `Ref<AnimatorController>` of
/// SetController(Ref<AnimatorController>).
template <class S>
struct SetterTraits;
template <class C, class P>
struct SetterTraits<void (C::*)(P)> {
  using Value = std::remove_cvref_t<P>;
};

}  // namespace DescribeDetail

/// Collects the field descriptions of T. Member pointers may name members of T or of any base.
template <class T>
class Describer {
 public:
  explicit Describer(std::vector<FieldDescription>& out) : out_(out) {}

  template <class F, class C>
  void Field(std::string name, F C::*member) {
    Add(std::move(name), member, DescribeDetail::TypeOf<F>());
  }

  /// An enum (or a vector of enums) written in content by the names given here.
  template <class M, class C>
  void Enum(std::string name, M C::*member,
            std::initializer_list<
                std::pair<const char*, typename DescribeDetail::VectorTraits<M>::Element>>
                values) {
    Add(std::move(name), member, DescribeDetail::EnumType<M>(values));
  }

  /// A plain record (or a vector of records) whose fields `describe` lists.
  template <class M, class C, class Fn>
  void Record(std::string name, M C::*member, Fn describe) {
    using R = typename DescribeDetail::VectorTraits<M>::Element;
    const std::function<void(Describer<R>&)> describeRecord = describe;
    Add(std::move(name), member,
        DescribeDetail::MaybeListOf<M>(DescribeDetail::RecordOf<R>(describeRecord)));
  }

  /// One layer number, written in content as a layer name or a number 0..31.
  template <class I, class C>
  void Layer(std::string name, I C::*member) {
    Add(std::move(name), member, DescribeDetail::IntegerType<I>(FieldKind::Layer));
  }

  /// Layer bits, written in content as a list of layer names or numbers, or as the raw bits.
  template <class I, class C>
  void LayerMask(std::string name, I C::*member) {
    Add(std::move(name), member, DescribeDetail::IntegerType<I>(FieldKind::LayerMask));
  }

  /// Bit flags (an enum whose values combine with |), written in content as one name or a list
  /// of names; composite names ("FreezeAll") may be given among the values.
  template <class E, class C>
  void Flags(std::string name, E C::*member,
             std::initializer_list<std::pair<const char*, E>> values) {
    Add(std::move(name), member, DescribeDetail::FlagsType<E>(values));
  }

  /// A whole number that content writes as a number, as one of `names` (fixed numbers such as
  /// {"Any", -1}), or as the "name" of an entry of the list `list` written in the same object
  /// of the file (a transition names the states of its controller). Numbers are taken as they
  /// are; the type's own checks judge whether they lead anywhere.
  template <class I, class C>
  void Index(std::string name, I C::*member, std::string list,
             std::initializer_list<std::pair<const char*, int64_t>> names = {}) {
    Add(std::move(name), member, DescribeDetail::IndexType<I>(std::move(list), names));
  }

  /// A value kept behind a getter and a setter (member functions of T or of a base); its type is
  /// the setter's parameter, and the getter's answer must convert to it.
  template <class Get, class Set>
  void Property(std::string name, Get get, Set set) {
    using F = typename DescribeDetail::SetterTraits<Set>::Value;
    AddProperty<F>(std::move(name), get, set, DescribeDetail::TypeOf<F>());
  }

  /// A property whose value is a plain record (or a vector of records) that `describe` lists.
  template <class Get, class Set, class Fn>
  void Property(std::string name, Get get, Set set, Fn describe) {
    using F = typename DescribeDetail::SetterTraits<Set>::Value;
    using R = typename DescribeDetail::VectorTraits<F>::Element;
    const std::function<void(Describer<R>&)> describeRecord = describe;
    AddProperty<F>(std::move(name), get, set,
                   DescribeDetail::MaybeListOf<F>(DescribeDetail::RecordOf<R>(describeRecord)));
  }

  /// Runs B::Describe for the B part of T, so a derived type lists its base's fields first.
  template <class B>
  void Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    Describer<B> base(out_, [toSelf = toSelf_](void* holder) -> void* {
      T* self = static_cast<T*>(toSelf ? toSelf(holder) : holder);
      return static_cast<B*>(self);
    });
    B::Describe(base);
  }

 private:
  template <class>
  friend class Describer;

  Describer(std::vector<FieldDescription>& out, std::function<void*(void*)> toSelf)
      : out_(out), toSelf_(std::move(toSelf)) {}

  template <class M, class C>
  void Add(std::string name, M C::*member, std::shared_ptr<const FieldType> type) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
    out_.push_back(
        {std::move(name), std::move(type), [toSelf = toSelf_, member](void* holder) -> void* {
           T* self = static_cast<T*>(toSelf ? toSelf(holder) : holder);
           return &(self->*member);
         },
         {}});
  }

  template <class F, class Get, class Set>
  void AddProperty(std::string name, Get get, Set set, std::shared_ptr<const FieldType> type) {
    static_assert(std::is_invocable_v<Get, const T&> && std::is_invocable_v<Set, T&, F>,
                  "a property is a getter and a setter of T or of a base");
    static_assert(std::is_constructible_v<F, std::invoke_result_t<Get, const T&>>,
                  "the getter's answer must convert to the setter's value");
    FieldDescription field{std::move(name), std::move(type), {}, {}};
    field.access = [toSelf = toSelf_, get, set](void* holder,
                                                const std::function<bool(void*)>& use) {
      T* self = static_cast<T*>(toSelf ? toSelf(holder) : holder);
      F value(std::invoke(get, std::as_const(*self)));
      if (use(&value)) std::invoke(set, *self, std::move(value));
    };
    out_.push_back(std::move(field));
  }

  std::vector<FieldDescription>& out_;
  /// From the outermost holder to T; empty when the holder is a T.
  std::function<void*(void*)> toSelf_;
};

namespace DescribeDetail {

template <class R>
std::shared_ptr<const FieldType> RecordOf(const std::function<void(Describer<R>&)>& describe) {
  auto type = Scalar(FieldKind::Record);
  Describer<R> describer(type->fields);
  describe(describer);
  return Finish(type);
}

/// T's own Describe, or no fields when T has none; refuses a Describe inherited from a base,
/// which would silently describe nothing of T.
template <class T>
void DescribeInto(std::vector<FieldDescription>& fields) {
  if constexpr (Describable<T>) {
    Describer<T> d(fields);
    T::Describe(d);
  } else {
    static_assert(
        !requires { &T::Describe; },
        "T inherits Describe from a base: give T its own Describe that calls d.Base<Base>()");
  }
}

}  // namespace DescribeDetail

}  // namespace Engine
