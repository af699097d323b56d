/*
 * Reads whole files into memory and replaces files by way of a temporary one. The new bytes are
 * written beside the target, forced to the disk and closed before a rename puts them in place, so
 * a failure on the way leaves the old file alone. The destructor of the temporary file clears up
 * on each way out, and errors leave through `giveUp`.
 */
#include "disk.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace disk {
namespace {

namespace fs = std::filesystem;

// The default reads errno at the moment of the call, so nothing that may change errno should come
// between the failure and this.
[[noreturn]] void giveUp(const char* action, std::error_code error = {errno, std::generic_category()}) {
  throw std::system_error(error, std::string("cannot ") + action + " the file");
}

// A new file beside the target, so that renaming it is atomic. It is never one that existed before.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) {
    constexpr int attempts = 16;
    std::random_device random;
    for (int i = 0; i < attempts && !file_; ++i) {
      path_ = target.parent_path() / (".vorn-" + std::to_string(random()) + ".tmp");
#ifdef _WIN32
      file_ = _wfopen(path_.c_str(), L"wbx");
#else
      // The `x` makes opening fail when the name is taken, instead of emptying that file.
      file_ = std::fopen(path_.c_str(), "wbx");
#endif
      // Only a taken name is worth another try; a missing folder, for example, ends the loop at
      // once.
      if (!file_ && errno != EEXIST) break;
    }
    if (!file_) giveUp("write");
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (file_) std::fclose(file_);
    std::error_code ignored;
    // After a successful rename nothing has this name any more, and the removal does nothing.
    fs::remove(path_, ignored);
  }

  const fs::path& path() const { return path_; }

  void writeAndClose(std::string_view bytes) {
    // Flushing hands the stdio buffer to the system; the sync below covers only what the system
    // has.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
      giveUp("write");
#ifdef _WIN32
    if (_commit(_fileno(file_)) != 0) giveUp("write");
#else
    if (fsync(fileno(file_)) != 0) giveUp("write");
#endif
    // Clears `file_` first, so that the destructor does not close it again when closing fails.
    if (std::fclose(std::exchange(file_, nullptr)) != 0) giveUp("write");
  }

 private:
  fs::path path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

std::string readBytes(const fs::path& path, std::size_t limit) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);  // fails for a folder, a pipe or a device
  if (error) giveUp("read", error);
  std::ifstream in(path, std::ios::binary);
  if (!in) giveUp("read");
  // Through a small buffer, so that a large file is written into memory once rather than cleared first.
  constexpr std::size_t chunkSize = 1 << 16;
  // A file longer than `limit` is cut there without an error.
  const std::size_t length = std::min<std::uintmax_t>(size, limit);
  std::string bytes;
  bytes.reserve(length);
  std::array<char, chunkSize> chunk;
  while (bytes.size() < length) {
    // 100000 bytes are read as 65536 and then 34464.
    const std::size_t wanted = std::min(chunk.size(), length - bytes.size());
    if (!in.read(chunk.data(), static_cast<std::streamsize>(wanted))) giveUp("read");
    bytes.append(chunk.data(), wanted);
  }
  return bytes;
}

void replaceFile(const fs::path& path, std::string_view bytes) {
  std::error_code error;
  const fs::file_status old = fs::status(path, error);
  if (fs::exists(old) && !fs::is_regular_file(old))
    giveUp("write",
           make_error_code(fs::is_directory(old) ? std::errc::is_a_directory : std::errc::not_supported));
  const fs::path target = fs::exists(old) ? fs::canonical(path) : path;  // a link stays a link

  TemporaryFile temporary(target);
  // The rename brings in a new file, which would otherwise lose the permissions of the old one.
  if (fs::exists(old)) fs::permissions(temporary.path(), old.permissions(), error);
  temporary.writeAndClose(bytes);
  fs::rename(temporary.path(), target, error);
  if (error) giveUp("replace", error);
}

}  // namespace disk
