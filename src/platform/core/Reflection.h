// Reflection of serialized fields and callable operations, built from Boost.Describe.
//
// A class declares its fields and operations once, inside its body:
//   BOOST_DESCRIBE_CLASS(Gun, (Behaviour), (weaponInfo, Shoot), (), (_ammoCount))
// and registers itself once, in its .cpp:
//   AEGIS_REGISTER_CLASS(Gun)
// From that the engine knows how to create it by name, list, copy and visit its fields, and call
// its operations by name (no argument, or one of int / float / bool / string / object).
#pragma once

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Object.h"

namespace aegis {

class ClassInfo;
struct TypeDesc;

enum class TypeKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  List,         // std::vector<T>
  Array,        // std::array<T, N>
  Optional,     // std::optional<T>
  Record,       // a described plain struct, held by value
  Polymorphic,  // std::shared_ptr<Base> holding any registered class derived from Base
  Ref,          // Ref<T> to an engine object (scene object, component or data asset)
  Opaque,  // anything else with its own serializer (curves, bound events); see TypeDesc::opaque
};

struct FieldInfo {
  const char* name;
  const TypeDesc* type;
  void* (*ptr)(void* self);  // self is the T* of the class that lists the field
  const void* Get(const void* self) const { return ptr(const_cast<void*>(self)); }
};

// Describes one C++ value type: enough to copy it, walk into containers and records, and find
// the handles inside it (Instantiate remaps those).
struct TypeDesc {
  TypeKind kind;
  std::string name;
  void (*copy)(void* dst, const void* src) = nullptr;
  bool (*equal)(const void* a, const void* b) = nullptr;

  // List, Array, Optional: the element type and access. Optional uses count 0/1.
  const TypeDesc* element = nullptr;
  std::size_t (*count)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;  // List and Optional only
  void* (*at)(void*, std::size_t) = nullptr;

  // Enum: the named values; read and written as 64-bit integers.
  std::vector<std::pair<std::string, std::int64_t>> enumerators;
  std::int64_t (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, std::int64_t) = nullptr;

  // Record: its fields (self is the record itself).
  std::vector<FieldInfo> fields;

  // Polymorphic: the base class; the dynamic class of the held value (null when empty), a
  // pointer to the held value as its dynamic class's self, and a way to set a fresh value.
  const ClassInfo* baseClass = nullptr;
  const ClassInfo* (*dynamicClass)(const void*) = nullptr;
  void* (*heldSelf)(void*) = nullptr;
  bool (*emplace)(void*, const ClassInfo*) = nullptr;  // false when the class is not a Base
  void (*clear)(void*) = nullptr;

  // Ref: the class the handle must point to; read and write the object.
  const ClassInfo* refClass = nullptr;
  Object* (*getRef)(const void*) = nullptr;
  void (*setRef)(void*, Object*) = nullptr;

  // Opaque: an id the serializer dispatches on ("Curve", "BoundEvent" ...), and a visitor over
  // the handles it holds (bound events keep targets).
  std::string opaque;
  void (*visitRefs)(void*, const std::function<void(Object*&)>&) = nullptr;
};

// Argument of a call by name; monostate is "no argument".
using Argument = std::variant<std::monostate, int, float, bool, std::string, Object*>;
enum class ArgKind { None, Int, Float, Bool, String, Object };

struct MethodInfo {
  const char* name;
  ArgKind arg;
  void (*invoke)(void* self, const Argument& arg);  // arg already converted to `arg` kind
};

// Which lifecycle hooks a component class overrides; the frame loop only visits those.
enum HookBits : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookVisibility = 1u << 3,  // OnBecameVisible or OnBecameInvisible
  kHookTrigger = 1u << 4,     // OnTriggerEnter or OnTriggerExit
};

class ClassInfo {
 public:
  std::string name;      // short name, the one data files use in "$type"
  std::string fullName;  // namespace-qualified, with dots: "aegis.GameConfig"
  const ClassInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // inherited ones first
  std::vector<MethodInfo> methods;
  std::uint32_t hooks = 0;
  bool isObject = false;     // derives from Object
  bool isComponent = false;  // derives from Component
  bool isAbstract = false;
  std::uint32_t index = 0;  // dense, in the order classes are first seen

  // Objects: make one (nullptr when abstract); the T* self of an Object of this class.
  Object* (*createObject)() = nullptr;
  void* (*selfOf)(Object*) = nullptr;

  bool IsSubclassOf(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // For messages: the name, or "unregistered X" after the nearest registered base X.
  std::string Label() const;
};

class ClassRegistry {
 public:
  static void Add(ClassInfo* info);
  static const ClassInfo* Find(std::string_view name);  // short or full name
  // Every class ClassOf<T> has seen, by its C++ type (registered by name or not).
  static void AddType(const std::type_info& t, const ClassInfo* info);
  static const ClassInfo* FindByType(const std::type_info& t);
  static const std::map<std::string, ClassInfo*, std::less<>>& All();
};

// Calls a named operation; converts the argument where it is unambiguous (int ↔ float,
// number → bool). Returns false (and changes nothing) when there is no such operation or
// the argument does not fit.
bool InvokeMethod(Object* target, std::string_view method, const Argument& arg = {});

// Copies every field of `src` into `dst` (same class).
void CopyFields(const ClassInfo* cls, void* dst, const void* src);
// Visits every handle inside the fields of an object (records, lists and polymorphic values
// included), letting the visitor replace it.
void VisitRefs(const ClassInfo* cls, void* self, const std::function<void(Object*&)>& visit);
void VisitRefs(const TypeDesc* type, void* value, const std::function<void(Object*&)>& visit);

namespace detail {
std::string ShortTypeName(std::string_view pretty);
std::uint32_t NextClassIndex();
}  // namespace detail

template <class T>
const TypeDesc* TypeOf();
template <class T>
const ClassInfo* ClassOf();

// ---- implementation -----------------------------------------------------------------------

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Types that bring their own TypeDesc (curves, events, math types) specialise this.
template <class T, class = void>
struct CustomType {
  static constexpr bool value = false;
};

// The math value types have kinds of their own; forward declarations keep this header light.
}  // namespace detail
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
namespace detail {
template <TypeKind K>
struct MathType {
  static constexpr bool value = true;
  static void Fill(TypeDesc& d) { d.kind = K; }
};
template <>
struct CustomType<Vector2> : MathType<TypeKind::Vector2> {};
template <>
struct CustomType<Vector3> : MathType<TypeKind::Vector3> {};
template <>
struct CustomType<Vector4> : MathType<TypeKind::Vector4> {};
template <>
struct CustomType<Quaternion> : MathType<TypeKind::Quaternion> {};
template <>
struct CustomType<Color> : MathType<TypeKind::Color> {};

template <class T>
std::string TypeNameOf() {
  return ShortTypeName(__PRETTY_FUNCTION__);
}

template <class T>
void FillCommon(TypeDesc& d) {
  if constexpr (std::is_copy_assignable_v<T>) {
    d.copy = [](void* dst, const void* src) {
      *static_cast<T*>(dst) = *static_cast<const T*>(src);
    };
  }
}

template <class T>
std::vector<FieldInfo> DescribedFields() {
  std::vector<FieldInfo> out;
  if constexpr (boost::describe::has_describe_members<T>::value) {
    using Members = boost::describe::describe_members<
        T, boost::describe::mod_public | boost::describe::mod_protected |
               boost::describe::mod_private | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Members>([&](auto D) {
      using M = std::remove_cvref_t<decltype(std::declval<T&>().*D.pointer)>;
      out.push_back(FieldInfo{D.name, TypeOf<M>(), [](void* self) -> void* {
                                return &(static_cast<T*>(self)->*decltype(D)::pointer);
                              }});
    });
  }
  return out;
}

template <class A>
constexpr ArgKind ArgKindOf() {
  using B = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<B, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>)
    return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<B>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
    return ArgKind::String;
  else if constexpr (std::is_pointer_v<B> &&
                     std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<B>>>)
    return ArgKind::Object;
  else
    return ArgKind::None;  // not callable by name
}

template <class A>
decltype(auto) ArgValue(const Argument& a) {
  using B = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<B, bool>)
    return std::get<bool>(a);
  else if constexpr (std::is_integral_v<B>)
    return static_cast<B>(std::get<int>(a));
  else if constexpr (std::is_enum_v<B>)
    return static_cast<B>(std::get<int>(a));
  else if constexpr (std::is_floating_point_v<B>)
    return static_cast<B>(std::get<float>(a));
  else if constexpr (std::is_same_v<B, std::string>)
    return std::get<std::string>(a);
  else if constexpr (std::is_same_v<B, std::string_view>)
    return std::string_view(std::get<std::string>(a));
  else
    return dynamic_cast<B>(std::get<Object*>(a));
}

template <class F>
struct MethodSig {
  static constexpr bool callable = false;
};
template <class C, class R, class... Args>
struct MethodSig<R (C::*)(Args...)> {
  static constexpr bool callable =
      sizeof...(Args) == 0 ||
      (sizeof...(Args) == 1 && ((ArgKindOf<Args>() != ArgKind::None) && ...));
  using First = std::tuple_element_t<0, std::tuple<Args..., void>>;
  static constexpr ArgKind kind() {
    if constexpr (sizeof...(Args) == 0)
      return ArgKind::None;
    else
      return ArgKindOf<First>();
  }
};
template <class C, class R, class... Args>
struct MethodSig<R (C::*)(Args...) const> : MethodSig<R (C::*)(Args...)> {};

template <class T>
std::vector<MethodInfo> DescribedMethods() {
  std::vector<MethodInfo> out;
  if constexpr (boost::describe::has_describe_members<T>::value) {
    using Fns = boost::describe::describe_members<T, boost::describe::mod_public |
                                                         boost::describe::mod_function |
                                                         boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Fns>([&](auto D) {
      using Sig = MethodSig<std::remove_cv_t<decltype(D.pointer)>>;
      if constexpr (Sig::callable) {
        out.push_back(MethodInfo{D.name, Sig::kind(), [](void* self, const Argument& a) {
                                   T* t = static_cast<T*>(self);
                                   constexpr auto p = decltype(D)::pointer;
                                   if constexpr (Sig::kind() == ArgKind::None) {
                                     (void)a;
                                     (t->*p)();
                                   } else {
                                     (t->*p)(ArgValue<typename Sig::First>(a));
                                   }
                                 }});
      }
    });
  }
  return out;
}

template <class T>
std::uint32_t HookMaskOf();  // defined in Component.h

}  // namespace detail

template <class T>
const TypeDesc* TypeOf() {
  static const TypeDesc* desc = [] {
    auto* d = new TypeDesc{};
    d->name = detail::TypeNameOf<T>();
    detail::FillCommon<T>(*d);
    if constexpr (detail::CustomType<T>::value) {
      detail::CustomType<T>::Fill(*d);
    } else if constexpr (std::is_same_v<T, bool>) {
      d->kind = TypeKind::Bool;
    } else if constexpr (std::is_enum_v<T>) {
      d->kind = TypeKind::Enum;
      if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto D) {
          d->enumerators.emplace_back(D.name, static_cast<std::int64_t>(D.value));
        });
      }
      d->getEnum = [](const void* p) {
        return static_cast<std::int64_t>(*static_cast<const T*>(p));
      };
      d->setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_integral_v<T>) {
      d->kind = TypeKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
      d->kind = TypeKind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
      d->kind = TypeKind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
      d->kind = TypeKind::String;
    } else if constexpr (detail::IsVector<T>::value) {
      using E = typename T::value_type;
      d->kind = TypeKind::List;
      d->element = TypeOf<E>();
      d->count = [](const void* p) { return static_cast<const T*>(p)->size(); };
      d->resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
      if constexpr (std::is_same_v<E, bool>) {
        d->at = nullptr;  // std::vector<bool> has no addressable elements; use a vector<char>
      } else {
        d->at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      }
    } else if constexpr (detail::IsStdArray<T>::value) {
      d->kind = TypeKind::Array;
      d->element = TypeOf<typename T::value_type>();
      d->count = [](const void*) { return std::tuple_size_v<T>; };
      d->at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (detail::IsOptional<T>::value) {
      d->kind = TypeKind::Optional;
      d->element = TypeOf<typename T::value_type>();
      d->count = [](const void* p) -> std::size_t { return static_cast<const T*>(p)->has_value(); };
      d->resize = [](void* p, std::size_t n) {
        auto& o = *static_cast<T*>(p);
        if (n == 0)
          o.reset();
        else if (!o)
          o.emplace();
      };
      d->at = [](void* p, std::size_t) -> void* { return &**static_cast<T*>(p); };
    } else if constexpr (IsRef<T>::value) {
      using E = typename T::element_type;
      d->kind = TypeKind::Ref;
      d->refClass = ClassOf<E>();
      d->getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
      d->setRef = [](void* p, Object* o) {
        static_cast<T*>(p)->Reset(o ? dynamic_cast<E*>(o) : nullptr);
      };
    } else if constexpr (detail::IsSharedPtr<T>::value) {
      using B = typename T::element_type;
      d->kind = TypeKind::Polymorphic;
      d->baseClass = ClassOf<B>();
      d->dynamicClass = [](const void* p) -> const ClassInfo* {
        const auto& sp = *static_cast<const T*>(p);
        return sp ? sp->GetClass() : nullptr;
      };
      d->heldSelf = [](void* p) -> void* {
        auto& sp = *static_cast<T*>(p);
        return sp ? sp->GetClass()->selfOf(sp.get()) : nullptr;
      };
      d->emplace = [](void* p, const ClassInfo* c) {
        if (!c || !c->createObject || !c->IsSubclassOf(ClassOf<B>())) return false;
        Object* o = c->createObject();
        B* b = dynamic_cast<B*>(o);
        if (!b) {
          delete o;
          return false;
        }
        static_cast<T*>(p)->reset(b);
        return true;
      };
      d->clear = [](void* p) { static_cast<T*>(p)->reset(); };
      // Copy is a deep copy: a template's copies must not share a price or a reward object.
      d->copy = [](void* dst, const void* src) {
        const auto& s = *static_cast<const T*>(src);
        auto& out = *static_cast<T*>(dst);
        if (!s) {
          out.reset();
          return;
        }
        const ClassInfo* c = s->GetClass();
        Object* o = c->createObject();
        CopyFields(c, c->selfOf(o), c->selfOf(s.get()));
        out.reset(dynamic_cast<B*>(o));
      };
    } else if constexpr (boost::describe::has_describe_members<T>::value) {
      d->kind = TypeKind::Record;
      d->fields = detail::DescribedFields<T>();
    } else {
      static_assert(sizeof(T) == 0, "type cannot be reflected: describe it or add a CustomType");
    }
    return d;
  }();
  return desc;
}

template <class T>
const ClassInfo* ClassOf() {
  static ClassInfo* info = [] {
    auto* c = new ClassInfo{};
    c->index = detail::NextClassIndex();
    // The names are the ones the class is registered under (AEGIS_REGISTER_CLASS); a class
    // that is never registered has none.
    c->isObject = std::is_base_of_v<Object, T>;
    c->isComponent = std::is_base_of_v<Component, T>;
    c->isAbstract = std::is_abstract_v<T>;
    if constexpr (std::is_polymorphic_v<T>) ClassRegistry::AddType(typeid(T), c);
    if constexpr (boost::describe::has_describe_bases<T>::value) {
      using Bases = boost::describe::describe_bases<T, boost::describe::mod_any_access>;
      boost::mp11::mp_for_each<Bases>([&](auto B) {
        using BT = typename decltype(B)::type;
        if (!c->base) c->base = ClassOf<BT>();
      });
    }
    if constexpr (std::is_base_of_v<Object, T>) {
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        c->createObject = []() -> Object* {
          T* t = new T();
          static_cast<Object*>(t)->_class = ClassOf<T>();
          return t;
        };
      }
      c->selfOf = [](Object* o) -> void* { return static_cast<T*>(o); };
    }
    if constexpr (std::is_base_of_v<Component, T>) c->hooks = detail::HookMaskOf<T>();
    return c;
  }();
  // Fields and methods are filled after the initialiser above, because a field's type may name
  // this very class (a Ref to its own kind) and reach back here while they are being built.
  static bool filled = false;
  if (!filled) {
    filled = true;
    info->fields = detail::DescribedFields<T>();
    info->methods = detail::DescribedMethods<T>();
  }
  return info;
}

namespace detail {
// Sets a class's names from the spelling it was registered with: "Gun" or "aegis::Gun" give the
// short name "Gun" and the full name "aegis.Gun" (an unqualified spelling is in aegis).
void NameClass(ClassInfo& info, std::string_view spelled);
}  // namespace detail

// Names a class without making it creatable from data (engine bases such as Component).
template <class T>
bool NameClass(std::string_view spelled) {
  detail::NameClass(*const_cast<ClassInfo*>(ClassOf<T>()), spelled);
  return true;
}

template <class T>
bool RegisterClass(std::string_view spelled) {
  auto* info = const_cast<ClassInfo*>(ClassOf<T>());
  detail::NameClass(*info, spelled);
  ClassRegistry::Add(info);
  return true;
}

}  // namespace aegis

#define AEGIS_CONCAT_(a, b) a##b
#define AEGIS_CONCAT(a, b) AEGIS_CONCAT_(a, b)
// Registers a described class under its short name, so data files can create it by "$type".
#define AEGIS_REGISTER_CLASS(T) \
  static const bool AEGIS_CONCAT(aegis_registered_, __LINE__) = ::aegis::RegisterClass<T>(#T)
// Gives a class its name for messages and lookups by class, without registering it for "$type".
#define AEGIS_NAME_CLASS(T) \
  static const bool AEGIS_CONCAT(aegis_named_, __LINE__) = ::aegis::NameClass<T>(#T)
