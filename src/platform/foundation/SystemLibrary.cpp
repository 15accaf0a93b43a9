/*
 * Opens a shared library at run time and gathers the names of failed look-ups, so that one
 * usable() call after the last look-up settles whether the library is kept.
 */
#include "platform/foundation/SystemLibrary.h"

#include <dlfcn.h>

namespace velmora {

SystemLibrary::SystemLibrary(const char* soname) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    failure_ = std::string("cannot be loaded (") + (why ? why : soname) + ")";
  }
}

SystemLibrary::~SystemLibrary() {
  if (handle_ && !kept_) dlclose(handle_);
}

void* SystemLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found) missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
  return found;
}

bool SystemLibrary::usable() {
  if (!handle_) return false;
  if (!missing_.empty()) {
    failure_ = soname_ + " lacks " + missing_;
    return false;
  }
  // Set only here: a library that never passed this check is closed by the destructor.
  kept_ = true;
  return true;
}

}  // namespace velmora
