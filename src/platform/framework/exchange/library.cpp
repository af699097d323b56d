/*
 * Finds functions in shared libraries by name, with one pair of helpers for Windows and one for
 * other platforms. Handles are kept for the rest of the process, and the text of the last failed
 * load is kept for error messages.
 */
#include "exchange/library.h"

#include <filesystem>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vorn {
namespace {

std::string loadError;

#ifdef _WIN32

void* open(const std::string& library) {
  void* handle = LoadLibraryExA((library + ".dll").c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  if (!handle) loadError = "error " + std::to_string(GetLastError());
  return handle;
}

void* symbol(void* handle, const std::string& name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name.c_str()));
}

#else

void* open(const std::string& library) {
  Dl_info own{};
  // The address of a variable in this library leads to the library's own file, whose folder and
  // extension are then used for the one to open.
  dladdr(&loadError, &own);
  const std::filesystem::path framework = own.dli_fname;
  const auto file = framework.parent_path() / ("lib" + library + framework.extension().string());
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) loadError = dlerror();
  return handle;
}

void* symbol(void* handle, const std::string& name) { return dlsym(handle, name.c_str()); }

#endif

}  // namespace

void* findFunction(const std::string& library, const std::string& function) {
  static std::map<std::string, void*> loaded;
  // A reference into the map, so a successful load is stored at once. A failed one stays null and
  // is tried again at the next call.
  void*& handle = loaded[library];
  if (!handle) handle = open(library);
  return handle ? symbol(handle, function) : nullptr;
}

std::string lastLoadError() { return loadError; }

}  // namespace vorn
