// What every operation of the framework's interfaces answers, and the exceptions beside it.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

#include "vorn/export.h"

class VORN_EXPORT VORNResult {
 public:
  enum Code : int {
    Success = 0,
    Partial = 1,
    NothingToDo = 2,
    Failure = 0x1000001,
    NotFound = 0x1000002,  // also a missing argument, and a creation that failed
    RepNotSupported = 0x1000004,
    NotSupported = 0x1000005,
    NoDocument = 0x1000008,
    InvalidIdentifier = 0x100000b,
    CannotOpen = 0x100000d,
    TooLarge = 0x1000011,
    TooSmall = 0x1000012,
    FileTooNew = 0x1000014,
    SewingFailed = 0x1010001,
    NotSet = 0x3000006,
  };

  constexpr VORNResult(Code code = Success) : code_(code) {}
  static constexpr VORNResult Of(bool done, Code otherwise = Failure) { return done ? Success : otherwise; }

  constexpr Code GetCode() const { return code_; }
  constexpr bool IsCompleteSuccess() const { return code_ == Success; }
  constexpr bool IsSuccess() const { return code_ == Success || code_ == Partial; }
  constexpr bool IsFailure() const { return code_ >= firstFailure; }
  // For the user.
  std::string GetMessage() const;

  // Both keep the first failure, else the larger code.
  constexpr VORNResult& operator&=(VORNResult other) {
    if (!IsFailure() && other.code_ > code_) code_ = other.code_;
    return *this;
  }
  constexpr VORNResult& operator|=(VORNResult other) { return *this &= other; }
  constexpr bool operator==(const VORNResult&) const = default;

 private:
  static constexpr int firstFailure = 0x1000000;
  Code code_;
};

class VORN_EXPORT Gk_Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Passes every handler of a connector.
class VORN_EXPORT VORNUnrecoverableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VORN_EXPORT VORNCallbackShared {
  static bool IsAborted();
  static void SetAborted(bool aborted);
};

struct VORN_EXPORT Gk_ErrMgr {
  // Throws VORNUnrecoverableError once the host has asked to abort.
  static void checkAbort();
  // Both throw Gk_Exception.
  [[noreturn]] static void doAssert(std::source_location where = std::source_location::current());
  [[noreturn]] static void raise(const std::string& text);
};

// Assertions stay on in release builds.
inline void VORNAssert(bool holds, std::source_location where = std::source_location::current()) {
  if (!holds) Gk_ErrMgr::doAssert(where);
}
