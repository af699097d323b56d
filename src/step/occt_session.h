// Open CASCADE as the connector needs it: silent, literal, and unable to bring the process down.
#pragma once

#include <Quantity_ColorRGBA.hxx>
#include <functional>
#include <optional>
#include <string>

#include "vorn/attributes.h"

namespace step {

void startOpenCascade();

// Why the work failed; nothing when it did not. Only a request to abort passes.
std::optional<std::string> failureOf(const std::function<void()>& work);

// While it lives, a crash in Open CASCADE is a failure of the work that `failureOf` runs. Its STEP reader
// trusts what a file says.
class CrashGuard {
 public:
  CrashGuard();
  ~CrashGuard();
  CrashGuard(const CrashGuard&) = delete;
  CrashGuard& operator=(const CrashGuard&) = delete;
};

VORNRGBColor toNeutral(const Quantity_ColorRGBA& colour);
Quantity_ColorRGBA toOpenCascade(const VORNRGBColor& colour);

}  // namespace step
