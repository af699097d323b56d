// Shared libraries by name.
#pragma once

#include <string>

namespace vorn {

// A function of the library, which lies beside the framework's own and stays loaded from then on;
// null when either is missing.
void* findFunction(const std::string& library, const std::string& function);
// Why the last library could not be loaded.
std::string lastLoadError();

}  // namespace vorn
