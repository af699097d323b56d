// Open CASCADE as the connector needs it: silent, literal, and unable to bring the process down.
#pragma once

#include <Message_ProgressIndicator.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <functional>
#include <optional>
#include <string>

#include "vorn/attributes.h"
#include "vorn/events.h"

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

// A stage of the host's bar, in hundredths. Open CASCADE's readers and writers take seconds on a large model,
// and would otherwise show nothing.
class OpenCascadeStage {
 public:
  explicit OpenCascadeStage(const std::string& name);
  // How far the work has come, from 0 to 1.
  void show(double fraction);
  // For one call of Open CASCADE's, which takes the stage from `from` to `to`.
  Message_ProgressRange range(double from, double to);

 private:
  std::string name_;
  VORNStage stage_;
  int shown_ = 0;
  Handle(Message_ProgressIndicator) indicator_;
};

VORNRGBColor toNeutral(const Quantity_ColorRGBA& colour);
Quantity_ColorRGBA toOpenCascade(const VORNRGBColor& colour);

}  // namespace step
