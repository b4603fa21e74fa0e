#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace engine {

class Asset;
class Component;
class Object;
class Registry;
struct TypeInfo;
struct AssetTypeInfo;

// Raised while decoding a value: where inside the value (a JSON pointer
// relative to it) and what was expected there.
struct DecodeError {
  std::string pointer;
  std::string expected;
};

// What decoding needs from its surroundings: references to objects and assets.
class DecodeContext {
 public:
  virtual ~DecodeContext() = default;
  // An object named by "/path/from/root" or "#id"; nullptr when none matches.
  virtual Object* resolveObject(std::string_view reference) = 0;
  // A data asset file under the content folder, loaded once; throws DecodeError.
  virtual const Asset* loadAsset(std::string_view path, const AssetTypeInfo& type) = 0;
  virtual const Registry& registry() const = 0;
};

struct FieldInfo {
  std::string name;
  std::string expected;
  bool readOnly = false;
  // Decodes a JSON value into the field; throws DecodeError.
  std::function<void(void* owner, const nlohmann::json&, DecodeContext&)> assign;
  std::function<FieldValue(const void* owner)> inspect;
  // For a reference a scene must fill: whether this owner needs it (always,
  // or only in some states), and the words that say when, for the error.
  std::function<bool(const void* owner)> requiredFor;
  std::string requiredWhen;
};

// True for a reference field that names nothing.
bool isEmptyReference(const FieldValue& value);

struct OperationInfo {
  std::string name;
  Argument::Kind argument = Argument::Kind::none;
  // For component arguments: the wanted component on the named object.
  std::function<Component*(Object&)> pickComponent;
  std::string componentTypeName;
  std::function<void(Component&, const Argument&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<void()> resetProcessState;
  // Checks a component placed by a scene file once every field is read and
  // every object exists (names of objects below it, for instance); throws
  // DecodeError with a pointer relative to the component's fields. Optional.
  std::function<void(const Component&)> checkPlaced;

  // Own members first, then the base types'.
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;
  bool derivesFrom(const TypeInfo& other) const;
};

// Data assets: shared content stored in their own JSON files.
class Asset {
 public:
  virtual ~Asset() = default;
};

struct AssetTypeInfo {
  std::string name;
  std::function<std::unique_ptr<Asset>()> create;
  std::vector<FieldInfo> fields;
  // Checks the asset as a whole once its fields are read (names that refer to
  // each other, orders, ranges) and may prepare it for use; throws DecodeError
  // with a pointer relative to the asset's fields. Optional.
  std::function<void(Asset&)> check;
  // Reads the whole document instead of its "fields", for an asset of
  // another shape (an object template); given the asset's content path, the
  // file's name for messages and a context for the assets it names. Throws
  // ContentError. Optional.
  std::function<void(Asset&, const nlohmann::json& document, const std::string& path, const std::string& file,
                     DecodeContext& assets)>
      readDocument;
};

// A control's bound call: a target object, the component type on it, the
// operation and its argument.
struct SceneEvent {
  Object* target = nullptr;
  const TypeInfo* type = nullptr;
  std::string operation;
  Argument argument;
};
using EventList = std::vector<SceneEvent>;

// Calls every bound operation in order; a target that lost its component is
// reported to `onError` and skipped.
void fireEvents(const EventList& events, const std::function<void(const std::string&)>& onError);

// Describes a record type (a plain struct used as a field) to the codecs.
template <class R>
class RecordFields;

namespace detail {

template <class T>
concept DescribedRecord = requires(RecordFields<T>& fields) {
  T::describe(fields);
};

template <class T>
concept Int32Enum = std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, std::int32_t>;

template <class T>
constexpr bool isComponentPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<T>>>;
template <class T>
constexpr bool isAssetPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<Asset, std::remove_cv_t<std::remove_pointer_t<T>>>;

}  // namespace detail

// How a field type reads from JSON and shows itself to scripts.
template <class T, class Enable = void>
struct Codec;

// Plain values ------------------------------------------------------------
template <>
struct Codec<std::int32_t> {
  static std::string expected(const Registry&) { return "a 32-bit integer"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, std::int32_t& out);
  static FieldValue inspect(const std::int32_t& v) { return FieldValue::of(v); }
};
template <>
struct Codec<float> {
  static std::string expected(const Registry&) { return "a number"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, float& out);
  static FieldValue inspect(const float& v) { return FieldValue::of(v); }
};
template <>
struct Codec<bool> {
  static std::string expected(const Registry&) { return "true or false"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, bool& out);
  static FieldValue inspect(const bool& v) { return FieldValue::of(v); }
};
template <>
struct Codec<std::string> {
  static std::string expected(const Registry&) { return "a string"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, std::string& out);
  static FieldValue inspect(const std::string& v) { return FieldValue::of(v); }
};
template <>
struct Codec<glm::vec2> {
  static std::string expected(const Registry&) { return "an array of 2 numbers"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, glm::vec2& out);
  static FieldValue inspect(const glm::vec2& v) { return FieldValue::of({v.x, v.y}); }
};
template <>
struct Codec<glm::vec3> {
  static std::string expected(const Registry&) { return "an array of 3 numbers"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, glm::vec3& out);
  static FieldValue inspect(const glm::vec3& v) { return FieldValue::of({v.x, v.y, v.z}); }
};
template <>
struct Codec<Color> {
  static std::string expected(const Registry&) {
    return "a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#rrggbb\" or \"#rrggbbaa\"";
  }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, Color& out);
  static FieldValue inspect(const Color& v) { return FieldValue::of({v.r, v.g, v.b, v.a}); }
};

// An enumeration over a 32-bit integer reads and shows as its integer value.
template <detail::Int32Enum E>
struct Codec<E> {
  static std::string expected(const Registry& registry) { return Codec<std::int32_t>::expected(registry); }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, E& out) {
    std::int32_t value = 0;
    Codec<std::int32_t>::decode(j, ctx, value);
    out = static_cast<E>(value);
  }
  static FieldValue inspect(const E& v) { return FieldValue::of(static_cast<std::int32_t>(v)); }
};

// References ----------------------------------------------------------------
template <>
struct Codec<Object*> {
  static std::string expected(const Registry&) { return "an object reference (\"/path\", \"#id\" or null)"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, Object*& out);
  static FieldValue inspect(Object* const& v) { return FieldValue::referenceTo(v); }
};

Object* decodeReference(const nlohmann::json& j, DecodeContext& ctx, const std::string& expected);
Object* objectOf(const Component* component);
std::string registeredName(const Registry& registry, std::type_index type);

template <class T>
struct Codec<T, std::enable_if_t<detail::isComponentPointer<T>>> {
  using C = std::remove_cv_t<std::remove_pointer_t<T>>;
  static std::string expected(const Registry& registry) {
    return "a reference to an object with a " + registeredName(registry, typeid(C)) + " component, or null";
  }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, T& out);
  static FieldValue inspect(const T& v) { return FieldValue::referenceTo(objectOf(v)); }
};

template <class T>
struct Codec<T, std::enable_if_t<detail::isAssetPointer<T>>> {
  using A = std::remove_cv_t<std::remove_pointer_t<T>>;
  static std::string expected(const Registry& registry) {
    return "the path of a " + registeredName(registry, typeid(A)) + " asset file, or null";
  }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, T& out);
  static FieldValue inspect(const T& v) {
    return FieldValue::of(v ? nlohmann::json("asset") : nlohmann::json());
  }
};

template <>
struct Codec<SceneEvent> {
  static std::string expected(const Registry&) {
    return "an event: {\"target\": reference, \"component\": type, \"operation\": name, \"argument\": value}";
  }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, SceneEvent& out);
  static FieldValue inspect(const SceneEvent& v);
};

// Containers and records -----------------------------------------------------
template <class T>
struct Codec<std::vector<T>> {
  static std::string expected(const Registry& registry) {
    return "an array of " + Codec<T>::expected(registry);
  }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, std::vector<T>& out) {
    if (!j.is_array()) throw DecodeError{"", expected(ctx.registry())};
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        Codec<T>::decode(j[i], ctx, items[i]);
      } catch (DecodeError& e) {
        e.pointer = "/" + std::to_string(i) + e.pointer;
        throw;
      }
    }
    out = std::move(items);
  }
  static FieldValue inspect(const std::vector<T>& v) {
    FieldValue value = FieldValue::array();
    for (const auto& item : v) value.items.push_back(Codec<T>::inspect(item));
    return value;
  }
};

template <class R>
class RecordFields {
 public:
  template <class V>
  RecordFields& field(std::string name, V R::*member);
  std::vector<FieldInfo> fields;
  const Registry* registry = nullptr;
};

// "/key" with the escapes of a JSON pointer.
std::string pointerToken(std::string_view key);

void decodeFields(void* owner, const std::vector<FieldInfo>& fields, const nlohmann::json& j,
                  DecodeContext& ctx, const std::string& expected);
FieldValue inspectFields(const void* owner, const std::vector<FieldInfo>& fields);

template <detail::DescribedRecord R>
struct Codec<R> {
  static const std::vector<FieldInfo>& fields() {
    static const std::vector<FieldInfo> described = [] {
      RecordFields<R> builder;
      R::describe(builder);
      return builder.fields;
    }();
    return described;
  }
  static std::string expected(const Registry&) { return "an object with the fields of the record"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, R& out) {
    decodeFields(&out, fields(), j, ctx, expected(ctx.registry()));
  }
  static FieldValue inspect(const R& v) { return inspectFields(&v, fields()); }
};

// Field owners travel as void*: a record as R*, a component as Component*
// (never as T*, whose address may differ under multiple inheritance). `Via`
// names the type the pointer really points to.
template <class T, class Via, class C, class V>
FieldInfo makeMemberField(std::string name, V C::*member, std::string expected) {
  FieldInfo info;
  info.name = std::move(name);
  info.expected = std::move(expected);
  info.assign = [member](void* owner, const nlohmann::json& j, DecodeContext& ctx) {
    Codec<V>::decode(j, ctx, static_cast<T*>(static_cast<Via*>(owner))->*member);
  };
  info.inspect = [member](const void* owner) {
    return Codec<V>::inspect(static_cast<const T*>(static_cast<const Via*>(owner))->*member);
  };
  return info;
}

template <class R>
template <class V>
RecordFields<R>& RecordFields<R>::field(std::string name, V R::*member) {
  fields.push_back(makeMemberField<R, R>(std::move(name), member, ""));
  return *this;
}

// Registration -----------------------------------------------------------------
namespace detail {

template <class A>
struct ArgumentOf;
template <>
struct ArgumentOf<void> {
  static constexpr Argument::Kind kind = Argument::Kind::none;
};
template <>
struct ArgumentOf<std::int32_t> {
  static constexpr Argument::Kind kind = Argument::Kind::integer;
  static std::int32_t get(const Argument& a) { return a.integer; }
};
template <>
struct ArgumentOf<float> {
  static constexpr Argument::Kind kind = Argument::Kind::number;
  static float get(const Argument& a) { return a.number; }
};
template <>
struct ArgumentOf<bool> {
  static constexpr Argument::Kind kind = Argument::Kind::boolean;
  static bool get(const Argument& a) { return a.boolean; }
};
template <>
struct ArgumentOf<std::string> {
  static constexpr Argument::Kind kind = Argument::Kind::string;
  static const std::string& get(const Argument& a) { return a.string; }
};
template <>
struct ArgumentOf<Object*> {
  static constexpr Argument::Kind kind = Argument::Kind::object;
  static Object* get(const Argument& a) { return a.object; }
};
// An enumeration over a 32-bit integer is passed as its integer value.
template <Int32Enum E>
struct ArgumentOf<E> {
  static constexpr Argument::Kind kind = Argument::Kind::integer;
  static E get(const Argument& a) { return static_cast<E>(a.integer); }
};
template <class P>
requires std::is_base_of_v<Component, P>
struct ArgumentOf<P*> {
  static constexpr Argument::Kind kind = Argument::Kind::component;
  static P* get(const Argument& a) { return dynamic_cast<P*>(a.component); }
};

template <class A>
using ArgumentType = ArgumentOf<std::remove_cvref_t<A>>;

}  // namespace detail

class Registry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  // Fields and operations of B are found through T too; B must be registered.
  template <class B>
  TypeBuilder& base();

  template <class C, class V>
  TypeBuilder& field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        makeMemberField<T, Component>(std::move(name), member, Codec<V>::expected(registry_)));
    return *this;
  }

  // A value scripts and tests may read but scenes cannot set.
  template <class Getter>
  TypeBuilder& readOnly(std::string name, Getter getter) {
    using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    FieldInfo info;
    info.name = std::move(name);
    info.readOnly = true;
    info.expected = Codec<V>::expected(registry_);
    info.inspect = [getter](const void* owner) {
      return Codec<V>::inspect(getter(*static_cast<const T*>(static_cast<const Component*>(owner))));
    };
    info_.fields.push_back(std::move(info));
    return *this;
  }

  template <class C, class R>
  TypeBuilder& operation(std::string name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    OperationInfo op;
    op.name = std::move(name);
    op.invoke = [method](Component& c, const Argument&) { (static_cast<T&>(c).*method)(); };
    info_.operations.push_back(std::move(op));
    return *this;
  }

  template <class C, class R, class A>
  TypeBuilder& operation(std::string name, R (C::*method)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = detail::ArgumentType<A>;
    OperationInfo op;
    op.name = std::move(name);
    op.argument = Arg::kind;
    if constexpr (Arg::kind == Argument::Kind::component) {
      using P = std::remove_pointer_t<std::remove_cvref_t<A>>;
      op.pickComponent = [](Object& o) -> Component* { return findOn<P>(o); };
      op.componentTypeName = registeredName(registry_, typeid(P));
    }
    op.invoke = [method](Component& c, const Argument& a) { (static_cast<T&>(c).*method)(Arg::get(a)); };
    info_.operations.push_back(std::move(op));
    return *this;
  }

  // The named reference field (registered on T before) must be filled in a
  // scene: loading one that leaves it empty fails, naming the object and the
  // field. The second form needs it only where `needs` holds for the
  // component; `when` says so in the error ("while detechMode is fuel").
  TypeBuilder& required(std::string_view name) {
    return required(name, "", [](const T&) { return true; });
  }
  template <class Needs>
  TypeBuilder& required(std::string_view name, std::string when, Needs needs) {
    FieldInfo& field = ownField(name);
    field.requiredWhen = std::move(when);
    field.requiredFor = [needs](const void* owner) {
      return needs(*static_cast<const T*>(static_cast<const Component*>(owner)));
    };
    return *this;
  }

  // Runs on a component placed by a scene file after its fields are read and
  // the scene's objects exist; `checkComponent` throws DecodeError.
  TypeBuilder& check(void (*checkComponent)(const T&)) {
    info_.checkPlaced = [checkComponent](const Component& c) { checkComponent(static_cast<const T&>(c)); };
    return *this;
  }

  // Resets process-wide state when a new application process starts.
  TypeBuilder& processState(std::function<void()> reset) {
    info_.resetProcessState = std::move(reset);
    return *this;
  }

 private:
  template <class P>
  static Component* findOn(Object& o);
  FieldInfo& ownField(std::string_view name) {
    for (FieldInfo& field : info_.fields)
      if (field.name == name) return field;
    throw std::logic_error(info_.name + " has no field " + std::string(name) + " to require");
  }

  Registry& registry_;
  TypeInfo& info_;
};

template <class A>
class AssetBuilder {
 public:
  AssetBuilder(Registry& registry, AssetTypeInfo& info) : registry_(registry), info_(info) {}
  template <class V>
  AssetBuilder& field(std::string name, V A::*member) {
    info_.fields.push_back(makeMemberField<A, Asset>(std::move(name), member, Codec<V>::expected(registry_)));
    return *this;
  }
  // Runs after every field of a loaded asset is read; throws DecodeError.
  AssetBuilder& check(void (*checkAsset)(A&)) {
    info_.check = [checkAsset](Asset& asset) { checkAsset(static_cast<A&>(asset)); };
    return *this;
  }
  // Reads the asset's whole document itself (see AssetTypeInfo::readDocument).
  AssetBuilder& document(void (*readDocument)(A&, const nlohmann::json&, const std::string& path,
                                              const std::string& file, DecodeContext&)) {
    info_.readDocument = [readDocument](Asset& asset, const nlohmann::json& document, const std::string& path,
                                        const std::string& file, DecodeContext& assets) {
      readDocument(static_cast<A&>(asset), document, path, file, assets);
    };
    return *this;
  }

 private:
  Registry& registry_;
  AssetTypeInfo& info_;
};

// Every component and asset type by name, with its fields and operations.
class Registry {
 public:
  template <class T>
  TypeBuilder<T> add(std::string name) {
    TypeInfo& info = insert(std::move(name), typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.create = [] { return std::make_unique<T>(); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(*this, info);
  }

  template <class A>
  AssetBuilder<A> addAsset(std::string name) {
    AssetTypeInfo& info = insertAsset(std::move(name), typeid(A));
    info.create = [] { return std::make_unique<A>(); };
    return AssetBuilder<A>(*this, info);
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  // The registered type of a component's own (dynamic) type, nullptr if none.
  const TypeInfo* typeOf(const Component& component) const;
  const AssetTypeInfo* findAsset(std::string_view name) const;
  const AssetTypeInfo* findAsset(std::type_index type) const;
  std::string nameOf(std::type_index type) const;

  // Sets every type's process-wide state to its value at process start.
  void resetProcessState() const;

 private:
  TypeInfo& insert(std::string name, std::type_index type);
  AssetTypeInfo& insertAsset(std::string name, std::type_index type);

  std::deque<TypeInfo> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::deque<AssetTypeInfo> assets_;
  std::unordered_map<std::string, AssetTypeInfo*> assetsByName_;
  std::unordered_map<std::type_index, AssetTypeInfo*> assetsByType_;
};

}  // namespace engine

#include "engine/core/reflection_impl.h"
