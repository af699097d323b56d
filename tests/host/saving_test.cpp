// Whatever befalls a save, the user keeps the old file or gets the whole new one.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "host/vorn_test.h"

namespace {

using namespace samples;
namespace fs = std::filesystem;

// The parameter is the output's extension.
class Saving : public VornTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    save({block()}, "in.x_t");
    fs::create_directory(target);
    write(out, "old");
  }

  // Converts to `out` in a process that `hinder` has prepared, and gives its wait status.
  template <class Hinder>
  int convertHindered(Hinder hinder) const {
    // The hindrance is set up in a child, so that limits, dropped rights and signals never touch
    // the test process. They survive the exec and so act on the converter.
    const pid_t child = fork();
    if (child == 0) {
      if (chdir((folder / "").c_str()) != 0 || dup2(creat("err", 0600), STDERR_FILENO) < 0)
        _exit(EXIT_FAILURE);
      // 77 is none of the converter's own exit codes, so a caller can tell a hindrance that could
      // not be set up from a failed conversion. Leaving by _exit keeps the child from running the
      // test program's exit handlers.
      if (!hinder()) _exit(cannotHinder);
      _exit(execl(VORN_PROGRAM, "vorn", "convert", "in.x_t", out.c_str(), nullptr));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  void expectCleanFailure(int status, const std::string& reason) const {
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(contents("err"), "vorn: " + out + ": cannot write the file: " + reason + "\n");
    EXPECT_EQ(contents(out), "old");
    // One entry means that just the old file is there, with no partly written file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), {}), 1);
  }

  void expectTheBlock(const std::string& quotedName) const {
    convert(quotedName + " back.x_t");
    EXPECT_NEAR(volumeOf(read("back.x_t").at(0)), 6e-6, 1e-12);
  }

  static constexpr int cannotHinder = 77;
  const fs::path target = folder / "é 部品";
  const std::string out = "é 部品/ü 1." + GetParam();
};

TEST_P(Saving, AFullDiskIsOneLineAndLeavesTheOldFile) {
  const rlimit room{1024, 1024};
  // A write past 1024 bytes raises SIGXFSZ, which by default ends the process. The converter must
  // outlive it and report the error instead.
  expectCleanFailure(convertHindered([&] { return setrlimit(RLIMIT_FSIZE, &room) == 0; }), "File too large");
}

TEST_P(Saving, AnUnwritableFolderIsOneLineAndLeavesTheOldFile) {
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec);
  const int status =
      convertHindered([] { return geteuid() != 0 || prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) == 0; });
  // Restored before the skip or any check, so the folder can be emptied afterwards.
  fs::permissions(target, fs::perms::owner_all);
  if (WEXITSTATUS(status) == cannotHinder) GTEST_SKIP() << "root cannot give up its right to write anywhere";
  expectCleanFailure(status, "Permission denied");
}

TEST_P(Saving, AKillAtTheFirstWriteLeavesTheOldFile) {
  const int status = convertHindered([&] {
    const int watched = open(target.c_str(), O_RDONLY);
    // The folder's change notice arrives as SIGKILL instead of the usual SIGIO. The descriptor
    // stays open across the exec, so the converter's own first write kills it.
    return fcntl(watched, F_SETSIG, SIGKILL) == 0 && fcntl(watched, F_NOTIFY, DN_MODIFY) == 0;
  });
  if (WEXITSTATUS(status) == cannotHinder)
    GTEST_SKIP() << "this system sends no signals for changes to a folder";
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(contents(out), "old");
}

TEST_P(Saving, AFileWithAnAwkwardPathCanBeConvertedOntoItselfEvenThroughALink) {
  const std::string quoted = "'" + out + "'", link = "link." + GetParam();
  convert("in.x_t " + quoted);
  fs::create_symlink(out, folder / link);
  const std::string source = GetParam() == "step" ? "in.x_t" : quoted;  // one side must be Parasolid
  convert(source + " " + quoted);
  convert(source + " " + link);
  // Replacing the link itself with a new file would leave the real target stale.
  EXPECT_TRUE(fs::is_symlink(folder / link));
  expectTheBlock(quoted);
}

INSTANTIATE_TEST_SUITE_P(, Saving, ::testing::Values("x_t", "step"),
                         [](const auto& test) { return test.param; });

}  // namespace
