/*
 * Puts result codes into words, holds the abort flag of the process and throws the kernel's
 * exceptions. Setting the flag interrupts nothing by itself; work stops where it calls
 * `checkAbort` or asks `IsAborted`.
 */
#include "vorn/result.h"

#include <atomic>
#include <filesystem>

namespace {

// Atomic, so that one thread can set it while another polls it.
std::atomic<bool> aborted = false;

}  // namespace

std::string VORNResult::GetMessage() const {
  switch (code_) {
    case Success: return "done";
    case Partial: return "partly done";
    case NothingToDo: return "nothing to do";
    case NotFound: return "something needed is missing";
    case RepNotSupported: return "the representation is not supported";
    case NotSupported: return "not supported";
    case NoDocument: return "there is no document";
    case InvalidIdentifier: return "an identifier is not valid";
    case CannotOpen: return "the file cannot be opened";
    case TooLarge: return "the model reaches beyond 500 m from the origin";
    case TooSmall: return "the model is too small";
    case FileTooNew: return "the file is newer than this kernel";
    case SewingFailed: return "sewing failed";
    // These share the general text after the switch.
    case Failure:
    case NotSet: break;
  }
  return "failed";
}

bool VORNCallbackShared::IsAborted() { return aborted; }
void VORNCallbackShared::SetAborted(bool value) { aborted = value; }

void Gk_ErrMgr::checkAbort() {
  // The flag is not cleared here, so further checks throw until `SetAborted(false)`.
  if (aborted) throw VORNUnrecoverableError("aborted");
}

void Gk_ErrMgr::doAssert(std::source_location where) {
  // For `src/shell.cpp` the text names just `shell`.
  raise("assertion failed in " + std::filesystem::path(where.file_name()).stem().string() + ", line " +
        std::to_string(where.line()));
}

void Gk_ErrMgr::raise(const std::string& text) { throw Gk_Exception(text); }
