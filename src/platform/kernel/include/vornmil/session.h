// The session, its switches, and memory that crosses to the host.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "vornmil/export.h"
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

struct VORNMIL_EXPORT VORNMILGlobals {
  // Set by a guarded step that has to be undone. The kernel only keeps it.
  static bool& getRollbackErrorStatus();
};

// Starts a session, or with `ownSession` false joins the running one. The journal, unless the path is empty,
// is a log of the session's milestones and failed calls.
VORNMIL_EXPORT VORNMILResult VORNMILInitializeSession(bool ownSession,
                                                      const std::filesystem::path& journal = {});
// The owner's call deletes every entity, definition and partition; another's only closes the journal.
VORNMIL_EXPORT VORNMILResult VORNMILTerminateSession(bool ownSession);
// After an unexpected exception: flushes the journal. Every milestone stays.
VORNMIL_EXPORT VORNMILResult VORNMILCleanUpSession();

// Errors are always answered as results, so these only have to come in pairs.
VORNMIL_EXPORT VORNMILResult VORNMILCaptureErrorHandler();
VORNMIL_EXPORT VORNMILResult VORNMILReturnErrorHandler();
// Why the last failing call failed, where its result does not tell enough; otherwise empty.
VORNMIL_EXPORT std::string VORNMILSessionGetFailureReason();

// NotStarted without a session.
VORNMIL_EXPORT VORNMILResult VORNMILSessionAskPrecision(double& precision);
VORNMIL_EXPORT VORNMILResult VORNMILSessionAskAnglePrecision(double& precision);
VORNMIL_EXPORT VORNMILResult VORNMILSessionAskUnicode(bool& enabled);
VORNMIL_EXPORT VORNMILResult VORNMILSessionAskFrustrum(VORNMILSessionRegisterFrustumOpt& frustrum);
VORNMIL_EXPORT VORNMILResult VORNMILSessionGetRollbackStatus(bool& enabled);

VORNMIL_EXPORT VORNMILResult VORNMILSessionGetNativeVersion(VORNMILNativeSystemVersion& version);
VORNMIL_EXPORT VORNMILResult VORNMILGetCADSystemName(std::string& name);

VORNMIL_EXPORT bool VORNMILSessionIsContinuityCheckEnabled();
VORNMIL_EXPORT bool VORNMILSessionIsSelf_X_CheckEnabled();
VORNMIL_EXPORT bool VORNMILSessionIsGeneralTplgyEnabled();
VORNMIL_EXPORT VORNMILResult VORNMILSessionSetContinuityCheckFlag(bool enabled);
VORNMIL_EXPORT VORNMILResult VORNMILSessionSetSelf_X_CheckFlag(bool enabled);
VORNMIL_EXPORT VORNMILResult VORNMILSessionSetGeneralTplgyFlag(bool enabled);

// The memory is zeroed.
VORNMIL_EXPORT VORNMILResult VORNMILMemoryAllocate(std::size_t bytes, void*& memory);
VORNMIL_EXPORT VORNMILResult VORNMILMemoryRelease(void* memory);
