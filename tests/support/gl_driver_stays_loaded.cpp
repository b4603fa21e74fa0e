// Linked into the test programs that draw: the GL stack (libGL, libEGL and
// Mesa's drivers) stays loaded until the process exits. Unloaded, the
// driver's allocations that LeakSanitizer reports at exit come from an
// unknown module and cannot be told apart from anything else; loaded, their
// frames name the driver and tests/lsan.supp suppresses exactly those.

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace {

bool isGlLibrary(std::string_view path) {
  for (std::string_view name : {"/libGL", "/libEGL", "/libGLX", "_dri.so", "/libgallium"})
    if (path.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int dlclose(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
      isGlLibrary(map->l_name))
    return 0;
  using Close = int (*)(void*);
  static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  return next(handle);
}
