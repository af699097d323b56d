/*
 * Reads and saves part and partition files and keeps the reason for the latest failure. Both
 * readers go through readParts, which judges a file by its opening bytes before decoding all of
 * it. Reads and saves pass through fileCall, which overwrites the shared lastError each time, so
 * the reason must be fetched before the next read or save.
 */
#include "vornmil/files.h"

#include "disk.h"
#include "file/reader.h"
#include "file/stream.h"
#include "file/writer.h"

using namespace mil;

namespace {

namespace fs = std::filesystem;

struct LastError {
  fs::path path;
  std::string reason;
} lastError;

// Disk errors are turned into refusals inside call, so their text can reach lastFailureReason.
// Filesystem errors are covered too, as they derive from std::system_error.
Result callOnDisk(Step<void> work) {
  return call([&] {
    try {
      work();
    } catch (const std::system_error& error) {
      xt::refuse(error.what());
    }
  });
}

// Runs a read or a save, and keeps the reason for its failure.
Result fileCall(const fs::path& path, Step<void> work) {
  const Result result = callOnDisk(work);
  std::string reason = ok(result) ? "" : lastFailureReason();
  if (!ok(result) && reason.empty()) reason = "kernel error " + std::to_string(static_cast<int>(result));
  // Written after success as well, with an empty reason, so an old failure does not outlive a good
  // read.
  lastError = {path, reason};
  return result;
}

bool hasFormat(const xt::Identity& file, VORNMILFileFormatEnm format) {
  return format == (file.text ? VORNMILFileFormatEnm::Text : VORNMILFileFormatEnm::Binary);
}

// Callers try one format and kind after another, and want to hear of the attempt that got furthest.
[[noreturn]] void refuseAttempt(const fs::path& path, const char* reason) {
  // During an attempt lastError still describes the previous one, as fileCall stores only at the
  // end. If that was for the same path and failed, its reason is repeated; a decoding failure is
  // thus not replaced by "this is a text file".
  xt::refuse(lastError.path == path && !lastError.reason.empty() ? lastError.reason : reason);
}

Result readParts(const fs::path& path, VORNMILFileFormatEnm format, bool partition, Tags& parts) {
  return fileCall(path, [&] {
    // Only the bytes needed to identify the file are read here; a wrong kind or format is refused
    // without loading the rest.
    const xt::Identity file = xt::identify(disk::readBytes(path, xt::identityLength));
    if (file.partition != partition)
      refuseAttempt(path,
                    partition ? "this is not a partition file" : "this is a partition file, not a part file");
    if (!hasFormat(file, format))
      refuseAttempt(path, file.text ? "this is a text file" : "this is a binary file");
    parts = xt::Reader(*xt::decode(disk::readBytes(path))).readParts();
  });
}

}  // namespace

VORNMILResult VORNMILRead(const fs::path& path, const VORNMILFileReadOpt& options, VORNMILTags& parts) {
  return readParts(path, options.format, false, parts);
}

VORNMILResult VORNMILReadPartition(const fs::path& path, const VORNMILPartitionReadOpt& options,
                                   VORNMILTags& parts) {
  return readParts(path, options.format, true, parts);
}

VORNMILResult VORNMILPartReceiveVersion(const fs::path& path, VORNMILFileFormatEnm format,
                                        VORNMILNativeSystemVersion& version) {
  return callOnDisk([&] {
    const xt::Identity file = xt::identify(disk::readBytes(path, xt::identityLength));
    require(hasFormat(file, format), Result::BadFile);
    // Set before the header is tested, so a caller who gets OddHeader still has the version.
    version = file.version;
    require(file.hasHeader, Result::OddHeader);
  });
}

VORNMILResult VORNMILSave(const VORNMILTags& parts, const fs::path& path, const VORNMILFileSaveOpt& options) {
  return fileCall(path, [&] {
    // Version 0 skips this test.
    if (options.version != 0 && options.version < xt::writtenVersion)
      throw Failure{Result::BadVersion, "files cannot be written for a version before 28.1"};
    // The bytes are complete before the disk is touched, so a failure in writing out or encoding
    // the parts leaves the existing file as it was.
    const std::string bytes =
        xt::encode(*xt::writeParts(parts), options.format == VORNMILFileFormatEnm::Text);
    disk::replaceFile(path, bytes);
  });
}

VORNMILResult VORNMILFileGetLastError(std::string& reason) {
  reason = lastError.reason;
  return Result::Ok;
}
