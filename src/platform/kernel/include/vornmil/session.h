// The session, its switches, and memory that crosses to the host.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "vornmil/types.h"

// Whether the session's file access takes Unicode names.
struct VORNMILSessionRegisterFrustumOpt {
  bool opensUnicodeForReading = false, opensUnicodeForWriting = false;
};

// The parts that a host and a document hand each other. Copies share the array, which comes from
// VORNMILMemoryAllocate.
struct VORNMILPartStruct {
  int count = 0;
  int* parts = nullptr;
};

struct VORNMILGlobals {
  // Set by a guarded step that has to be undone. The kernel only keeps it.
  static bool& getRollbackErrorStatus();
};

// Starts a session, or with `ownSession` false joins the running one. The journal, unless the path is empty,
// is a log of the session's milestones and failed calls.
VORNMILResult VORNMILInitializeSession(bool ownSession, const std::filesystem::path& journal = {});
// The owner's call deletes every entity, definition and partition; another's only closes the journal.
VORNMILResult VORNMILTerminateSession(bool ownSession);
// After an unexpected exception: flushes the journal. Every milestone stays.
VORNMILResult VORNMILCleanUpSession();

// Errors are always answered as results, so these only have to come in pairs.
VORNMILResult VORNMILCaptureErrorHandler();
VORNMILResult VORNMILReturnErrorHandler();
// Why the last failing call failed, where its result does not tell enough; otherwise empty.
std::string VORNMILSessionGetFailureReason();

// NotStarted without a session.
VORNMILResult VORNMILSessionAskPrecision(double& precision);
VORNMILResult VORNMILSessionAskAnglePrecision(double& precision);
VORNMILResult VORNMILSessionAskUnicode(bool& enabled);
VORNMILResult VORNMILSessionAskFrustrum(VORNMILSessionRegisterFrustumOpt& frustrum);
VORNMILResult VORNMILSessionGetRollbackStatus(bool& enabled);

VORNMILResult VORNMILSessionGetNativeVersion(VORNMILNativeSystemVersion& version);
VORNMILResult VORNMILGetCADSystemName(std::string& name);

bool VORNMILSessionIsContinuityCheckEnabled();
bool VORNMILSessionIsSelf_X_CheckEnabled();
bool VORNMILSessionIsGeneralTplgyEnabled();
VORNMILResult VORNMILSessionSetContinuityCheckFlag(bool enabled);
VORNMILResult VORNMILSessionSetSelf_X_CheckFlag(bool enabled);
VORNMILResult VORNMILSessionSetGeneralTplgyFlag(bool enabled);

// The memory is zeroed.
VORNMILResult VORNMILMemoryAllocate(std::size_t bytes, void*& memory);
VORNMILResult VORNMILMemoryRelease(void* memory);
