#pragma once

// Published properties and classes by name.
//
// Each reflectable class describes its published properties in a table, in declaration
// order, with accessors built from its own members:
//
//   const TPzClassInfo &TPzBGVClass::StaticClassInfo() {
//     static const TPzClassInfo info = PzClassInfo<TPzBGVClass, TPzCustomBGVClass>(
//         "TPzBGVClass", {PzInteger<&TPzBGVClass::Width, &TPzBGVClass::SetWidth>("Width"),
//                         PzInteger<&TPzBGVClass::Height, &TPzBGVClass::SetHeight>("Height")});
//     return info;
//   }
//
// A getter or setter is a member function or a data member. Registered classes can be
// created by name through their virtual constructor (RegisterClass, FindClass).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "uPzExceptions.h"

class TPersistent;
class TComponent;
class TBitmap32;
class TMemoryStream;

/// A class name that is not registered.
class EClassNotFound : public Exception {
public:
  using Exception::Exception;
};

/// A text that names no value of an enumeration or set.
class EPropertyConvertError : public Exception {
public:
  using Exception::Exception;
};

/// What a published property holds.
enum class TPzPropKind {
  pkInteger,     ///< a whole number of up to 32 bits (bytes, words, colours)
  pkEnumeration, ///< an enumeration or Boolean, written by value name
  pkSet,         ///< a set of enumeration values held as a bit mask
  pkString,      ///< 8-bit characters
  pkObject,      ///< an object the owner holds; a setter takes ownership
  pkReference,   ///< a component the owner only refers to
  pkBitmap,      ///< an owned TBitmap32
  pkStream,      ///< an owned TMemoryStream
};

/// One published property with its accessors; only those of its kind are set.
struct TPzPropInfo {
  std::string_view Name;
  TPzPropKind Kind = TPzPropKind::pkInteger;
  /// Value names by ordinal, for enumerations and sets.
  std::span<const std::string_view> Names;

  int32_t (*GetOrd)(TPersistent &) = nullptr;
  void (*SetOrd)(TPersistent &, int32_t) = nullptr;
  std::string (*GetStr)(TPersistent &) = nullptr;
  void (*SetStr)(TPersistent &, const std::string &) = nullptr;
  TPersistent *(*GetObj)(TPersistent &) = nullptr;
  /// Stores value (which may be null); false, and nothing stored, when value is not of
  /// the property's class. An object property then owns the value.
  bool (*SetObj)(TPersistent &, TPersistent *) = nullptr;
  TBitmap32 *(*GetBitmap)(TPersistent &) = nullptr;
  TMemoryStream *(*GetStream)(TPersistent &) = nullptr;

  bool IsOrdinal() const {
    return Kind == TPzPropKind::pkInteger || Kind == TPzPropKind::pkEnumeration ||
           Kind == TPzPropKind::pkSet;
  }
  bool IsObjectKind() const {
    return Kind == TPzPropKind::pkObject || Kind == TPzPropKind::pkReference ||
           Kind == TPzPropKind::pkBitmap || Kind == TPzPropKind::pkStream;
  }
  /// Whether a simple value can be set.
  bool Writable() const { return SetOrd || SetStr; }
};

/// A published "PropertyNameSpace" method: the namespace prefix of a property's element.
using TPzPropertyNameSpaceFn = std::string (*)(TPersistent &, std::string_view propName);

/// A class: its name, its ancestor, its own published properties and its virtual
/// constructor.
struct TPzClassInfo {
  std::string_view Name;
  const TPzClassInfo *Parent = nullptr;
  std::vector<TPzPropInfo> Props;
  /// Creates an instance (components without owner); null for classes that cannot be
  /// created without arguments.
  TPersistent *(*Create)() = nullptr;
  /// The class's "PropertyNameSpace" method, when it publishes one.
  TPzPropertyNameSpaceFn PropertyNameSpace = nullptr;

  bool InheritsFrom(const TPzClassInfo &ancestor) const;
  /// All published properties, those of the ancestors first.
  std::vector<const TPzPropInfo *> PropList() const;
  /// The published property of that name (any case), or null.
  const TPzPropInfo *FindProp(std::string_view name) const;
  /// The nearest "PropertyNameSpace" method of the class or its ancestors.
  TPzPropertyNameSpaceFn FindPropertyNameSpace() const;
};

/// Registers a class under its name; the last registration of a name wins.
void RegisterClass(const TPzClassInfo &info);
void UnRegisterClass(const TPzClassInfo &info);
/// The registered class of that name (any case), or null.
const TPzClassInfo *GetClass(std::string_view name);
/// The registered class of that name; raises EClassNotFound ("Class X not found").
const TPzClassInfo &FindClass(std::string_view name);

/// Value names of Boolean properties.
inline constexpr std::string_view kBooleanNames[] = {"False", "True"};

/// The value name of an ordinal, or its number when it has none.
std::string EnumToString(const TPzPropInfo &prop, int32_t value);
/// The ordinal of a value name (any case); raises EPropertyConvertError.
int32_t StringToEnum(const TPzPropInfo &prop, std::string_view text);
/// A set in bracket notation: "[a,b]".
std::string SetToString(const TPzPropInfo &prop, int32_t value);
/// Reads bracket notation; raises EPropertyConvertError for an unknown name.
int32_t StringToSet(const TPzPropInfo &prop, std::string_view text);

// ---- building tables ----

namespace PzTypInfoDetail {
template <class M> struct MemberOf;
template <class R, class C> struct MemberOf<R C::*> {
  using Class = C;
};
template <auto M> using ClassOf = typename MemberOf<decltype(M)>::Class;

template <auto Get> decltype(auto) Read(TPersistent &o) {
  return std::invoke(Get, static_cast<ClassOf<Get> &>(o));
}
template <auto Get>
using ValueOf = std::remove_cvref_t<decltype(std::invoke(Get, std::declval<ClassOf<Get> &>()))>;

template <auto Set, class V> void Write(TPersistent &o, V &&value) {
  auto &obj = static_cast<ClassOf<Set> &>(o);
  if constexpr (std::is_member_function_pointer_v<decltype(Set)>)
    std::invoke(Set, obj, std::forward<V>(value));
  else
    std::invoke(Set, obj) = std::forward<V>(value);
}

template <class T> T *AsPointer(T *p) { return p; }
template <class T> T *AsPointer(std::unique_ptr<T> &p) { return p.get(); }
template <class T> T *AsPointer(const std::unique_ptr<T> &p) { return p.get(); }
template <class T>
  requires(!std::is_pointer_v<T>)
T *AsPointer(T &object) {
  return &object;
}
template <auto Get>
using PointeeOf = std::remove_pointer_t<decltype(AsPointer(
    std::invoke(Get, std::declval<ClassOf<Get> &>())))>;

template <auto Set> constexpr bool kHasSetter = !std::is_null_pointer_v<decltype(Set)>;

inline TPzPropInfo MakeProp(std::string_view name, TPzPropKind kind) {
  TPzPropInfo p;
  p.Name = name;
  p.Kind = kind;
  return p;
}

template <auto Get, auto Set> TPzPropInfo Ordinal(std::string_view name, TPzPropKind kind) {
  TPzPropInfo p = MakeProp(name, kind);
  p.GetOrd = [](TPersistent &o) { return static_cast<int32_t>(Read<Get>(o)); };
  if constexpr (kHasSetter<Set>)
    p.SetOrd = [](TPersistent &o, int32_t v) { Write<Set>(o, static_cast<ValueOf<Get>>(v)); };
  return p;
}

template <auto Get, auto Set, bool Owns> TPzPropInfo Object(std::string_view name) {
  using T = PointeeOf<Get>;
  static_assert(std::is_base_of_v<TPersistent, T>, "object properties hold TPersistent");
  TPzPropInfo p = MakeProp(name, Owns ? TPzPropKind::pkObject : TPzPropKind::pkReference);
  p.GetObj = [](TPersistent &o) -> TPersistent * { return AsPointer(Read<Get>(o)); };
  if constexpr (kHasSetter<Set>)
    p.SetObj = [](TPersistent &o, TPersistent *value) {
      T *typed = dynamic_cast<T *>(value);
      if (value && !typed)
        return false;
      if constexpr (std::is_member_function_pointer_v<decltype(Set)>)
        std::invoke(Set, static_cast<ClassOf<Set> &>(o), typed);
      else
        std::invoke(Set, static_cast<ClassOf<Set> &>(o)).reset(typed);
      return true;
    };
  return p;
}

template <class T> TPersistent *CreateInstance() {
  if constexpr (std::is_abstract_v<T>)
    return nullptr;
  else if constexpr (std::is_default_constructible_v<T>)
    return new T();
  else if constexpr (std::is_constructible_v<T, TComponent *>)
    return new T(static_cast<TComponent *>(nullptr));
  else
    return nullptr;
}
} // namespace PzTypInfoDetail

/// An integer property (any integral type of up to 32 bits).
template <auto Get, auto Set = nullptr> TPzPropInfo PzInteger(std::string_view name) {
  return PzTypInfoDetail::Ordinal<Get, Set>(name, TPzPropKind::pkInteger);
}
/// An enumeration property; names lists the value names by ordinal.
template <auto Get, auto Set = nullptr>
TPzPropInfo PzEnum(std::string_view name, std::span<const std::string_view> names) {
  TPzPropInfo p = PzTypInfoDetail::Ordinal<Get, Set>(name, TPzPropKind::pkEnumeration);
  p.Names = names;
  return p;
}
template <auto Get, auto Set = nullptr> TPzPropInfo PzBoolean(std::string_view name) {
  return PzEnum<Get, Set>(name, kBooleanNames);
}
/// A set property held as a bit mask; bit n is the value named names[n].
template <auto Get, auto Set = nullptr>
TPzPropInfo PzSet(std::string_view name, std::span<const std::string_view> names) {
  TPzPropInfo p = PzTypInfoDetail::Ordinal<Get, Set>(name, TPzPropKind::pkSet);
  p.Names = names;
  return p;
}
template <auto Get, auto Set = nullptr> TPzPropInfo PzString(std::string_view name) {
  TPzPropInfo p = PzTypInfoDetail::MakeProp(name, TPzPropKind::pkString);
  p.GetStr = [](TPersistent &o) { return std::string(PzTypInfoDetail::Read<Get>(o)); };
  if constexpr (PzTypInfoDetail::kHasSetter<Set>)
    p.SetStr = [](TPersistent &o, const std::string &v) { PzTypInfoDetail::Write<Set>(o, v); };
  return p;
}
/// An owned object: the getter answers a pointer, a unique_ptr or a member object; the
/// setter is a member function taking ownership of a T* or a unique_ptr data member.
template <auto Get, auto Set = nullptr> TPzPropInfo PzObject(std::string_view name) {
  return PzTypInfoDetail::Object<Get, Set, true>(name);
}
/// A reference to a component held elsewhere.
template <auto Get, auto Set = nullptr> TPzPropInfo PzReference(std::string_view name) {
  return PzTypInfoDetail::Object<Get, Set, false>(name);
}
template <auto Get> TPzPropInfo PzBitmap(std::string_view name) {
  TPzPropInfo p = PzTypInfoDetail::MakeProp(name, TPzPropKind::pkBitmap);
  p.GetBitmap = [](TPersistent &o) -> TBitmap32 * {
    return PzTypInfoDetail::AsPointer(PzTypInfoDetail::Read<Get>(o));
  };
  return p;
}
template <auto Get> TPzPropInfo PzStream(std::string_view name) {
  TPzPropInfo p = PzTypInfoDetail::MakeProp(name, TPzPropKind::pkStream);
  p.GetStream = [](TPersistent &o) -> TMemoryStream * {
    return PzTypInfoDetail::AsPointer(PzTypInfoDetail::Read<Get>(o));
  };
  return p;
}

/// The class description of T, derived from Parent, with T's own published properties.
template <class T, class Parent>
TPzClassInfo PzClassInfo(std::string_view name, std::vector<TPzPropInfo> props = {}) {
  TPzClassInfo info;
  info.Name = name;
  info.Parent = &Parent::StaticClassInfo();
  info.Props = std::move(props);
  info.Create = &PzTypInfoDetail::CreateInstance<T>;
  return info;
}
