/*
 * Starts and stops the modelling session and answers questions about its precision, abilities and
 * check switches. One flag for the whole process says whether a session runs: an owner starts it
 * on an empty store and ends it, while others may join and leave in between. Some queries are
 * refused while no session runs, but the switches, the version and the memory calls work at any
 * time.
 */
#include "vornmil/session.h"

#include <cstdlib>

#include "store/attributes.h"
#include "store/partitions.h"

using namespace mil;

namespace {

bool running = false;
// Counts captures not yet returned, and never drops below zero.
int errorHandlerCaptures = 0;

template <class T>
Result answerInSession(T& out, const T& value) {
  // Tested before the write, so the caller's variable keeps its value when no session runs.
  if (!running) return Result::NotStarted;
  out = value;
  return Result::Ok;
}

Result setSwitch(bool& target, bool enabled) {
  target = enabled;
  return Result::Ok;
}

}  // namespace

// Handed out by reference, so callers can set the status as well as read it. It starts as false
// and is shared by the whole process.
bool& VORNMILGlobals::getRollbackErrorStatus() {
  static bool failed = false;
  return failed;
}

Result VORNMILInitializeSession(bool ownSession, const std::filesystem::path& journal) {
  return callWithoutUndo([&] {
    // An owner needs no session running and a joiner needs one. Starting twice gives InUse, and
    // joining nothing gives NotStarted.
    require(ownSession != running, running ? Result::InUse : Result::NotStarted);
    if (!journal.empty()) {
      // Opened in a local stream first, so a path that cannot be opened fails before the session
      // log or the store is touched.
      std::ofstream log(journal);
      require(log.is_open(), Result::BadFile);
      sessionLog() = std::move(log);
      sessionLog() << (ownSession ? "session started\n" : "session joined\n");
    }
    // A joiner stops here, since clearing the store would wipe the entities of the running
    // session.
    if (!ownSession) return;
    clearStore();
    resetDefinitions();
    // Set last, so a failure in the steps above does not leave a session marked as running.
    running = true;
  });
}

Result VORNMILTerminateSession(bool ownSession) {
  return callWithoutUndo([&] {
    require(running, Result::NotStarted);
    sessionLog() << (ownSession ? "session stopped\n" : "session left\n");
    sessionLog().close();
    if (!ownSession) return;
    clearStore();
    forgetDefinitions();
    running = false;
  });
}

Result VORNMILCleanUpSession() {
  if (!running) return Result::NotStarted;
  // Flushed at once, so the line is written out even if the process ends soon after.
  sessionLog() << "clean-up after an exception\n" << std::flush;
  return Result::Ok;
}

Result VORNMILCaptureErrorHandler() {
  ++errorHandlerCaptures;
  return Result::Ok;
}

Result VORNMILReturnErrorHandler() {
  // Returns must pair with captures: after two captures, two returns succeed and a third gives
  // CannotDo.
  if (errorHandlerCaptures == 0) return Result::CannotDo;
  --errorHandlerCaptures;
  return Result::Ok;
}

std::string VORNMILSessionGetFailureReason() { return lastFailureReason(); }

Result VORNMILSessionAskPrecision(double& precision) { return answerInSession(precision, resolution); }

Result VORNMILSessionAskAnglePrecision(double& precision) {
  return answerInSession(precision, VORNMILLimits::angularResolution);
}

Result VORNMILSessionAskUnicode(bool& enabled) { return answerInSession(enabled, true); }

Result VORNMILSessionAskFrustrum(VORNMILSessionRegisterFrustumOpt& frustrum) {
  // The braces take their type from the first argument, as a braced list cannot be deduced by
  // itself.
  return answerInSession(frustrum, {true, true});
}

Result VORNMILSessionGetRollbackStatus(bool& enabled) { return answerInSession(enabled, true); }

Result VORNMILSessionGetNativeVersion(VORNMILNativeSystemVersion& version) {
  version = {.major = 38, .minor = 1, .build = 0, .year = 2026, .month = 1, .day = 1};
  return Result::Ok;
}

Result VORNMILGetCADSystemName(std::string& name) {
  name = "Parasolid";
  return Result::Ok;
}

bool VORNMILSessionIsContinuityCheckEnabled() { return checkSwitches().continuity; }
bool VORNMILSessionIsSelf_X_CheckEnabled() { return checkSwitches().selfIntersection; }
bool VORNMILSessionIsGeneralTplgyEnabled() { return checkSwitches().generalTopology; }

Result VORNMILSessionSetContinuityCheckFlag(bool enabled) {
  return setSwitch(checkSwitches().continuity, enabled);
}
Result VORNMILSessionSetSelf_X_CheckFlag(bool enabled) {
  return setSwitch(checkSwitches().selfIntersection, enabled);
}
Result VORNMILSessionSetGeneralTplgyFlag(bool enabled) {
  return setSwitch(checkSwitches().generalTopology, enabled);
}

Result VORNMILMemoryAllocate(std::size_t bytes, void*& memory) {
  // The block comes zeroed. Zero bytes are raised to one because calloc may answer a size of zero
  // with null, which would look like a failure here.
  void* made = std::calloc(std::max<std::size_t>(bytes, 1), 1);
  if (!made) return Result::CannotDo;
  memory = made;
  return Result::Ok;
}

// Takes blocks from VORNMILMemoryAllocate, which uses the same C heap. Null is allowed and does
// nothing.
Result VORNMILMemoryRelease(void* memory) {
  std::free(memory);
  return Result::Ok;
}
