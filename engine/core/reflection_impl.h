/*
 * Decodes JSON references into component and asset pointers and supplies the builder's lookups on
 * objects. A component reference first resolves to an object and is then narrowed to a component
 * on it; an asset path is loaded through the context and narrowed by type. For both, null clears
 * the field.
 */
#pragma once

// Template definitions of reflection.h that need the full Object and Component.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

template <class T>
void Codec<T, std::enable_if_t<detail::isComponentPointer<T>>>::decode(const nlohmann::json& j,
                                                                       DecodeContext& ctx, T& out) {
  const std::string want = expected(ctx.registry());
  Object* object = decodeReference(j, ctx, want);
  if (!object) {
    out = nullptr;
    return;
  }
  auto* component = object->find<C>();
  // The pointer is empty because the fault is the reference itself; a surrounding vector codec
  // prepends its index as the error passes through.
  if (!component) throw DecodeError{"", want + "; " + object->path() + " has none"};
  out = component;
}

template <class T>
void Codec<T, std::enable_if_t<detail::isAssetPointer<T>>>::decode(const nlohmann::json& j,
                                                                   DecodeContext& ctx, T& out) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  const AssetTypeInfo* type = ctx.registry().findAsset(typeid(A));
  // An unregistered asset type fails just like a non-string value.
  if (!j.is_string() || !type) throw DecodeError{"", expected(ctx.registry())};
  out = dynamic_cast<T>(ctx.loadAsset(j.get<std::string>(), *type));
  if (!out) throw DecodeError{"", expected(ctx.registry())};
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  info_.base = registry_.template find<B>();
  return *this;
}

template <class T>
template <class P>
Component* TypeBuilder<T>::findOn(Object& o) {
  return o.find<P>();
}

}  // namespace engine
