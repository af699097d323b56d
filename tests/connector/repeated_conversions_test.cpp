// What a host relies on when it converts file after file in one process.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "attributes/ps_attribtransfer.h"
#include "support/damaged.h"
#include "vorn/converter.h"
#include "vornmil/vornmil.h"

namespace {

struct Route {
  std::string from, to;
  bool rebuild = false;
  const char* option = nullptr;
};
// The first makes the STEP file that the second reads.
const Route routes[] = {{"in.x_t", "in.step"},
                        {"in.step", "out.x_t"},
                        {"in.x_t", "out.x_t"},
                        {"in.x_t", "out.x_t", true},
                        {"in.x_t", "out.x_t", true, "ClassVIAsTrimStitch"}};

class RepeatedConversions : public ::testing::Test {
 protected:
  RepeatedConversions() {
    const VORNConnector session("VORNParasolid");
    int assembly = 0, instance = 0;
    EXPECT_TRUE(ok(VORNMILCreateEmptyAssembly(assembly)));
    double shade = 0;
    for (int body : {samples::plateWithHoles(3), samples::cone(), samples::roughened(samples::block())}) {
      VORNMILTags faces;
      EXPECT_TRUE(ok(VORNMILBodyGetFaces(body, faces)));
      for (int face : faces) Ps_AttribTransfer::setAttColor(face, {shade += 0.05, 0.5, 0});
      EXPECT_TRUE(ok(VORNMILInstanceCreate({body, 0, assembly}, instance)));
    }
    EXPECT_TRUE(ok(VORNMILSave({assembly}, folder / "in.x_t", {.format = VORNMILFileFormatEnm::Text})));
  }

  void convert(const Route& route) const {
    const auto end = [&](const std::string& name) {
      return VORNConversion::End{name.ends_with(".step") ? "VORNStep" : "VORNParasolid", folder / name};
    };
    VORNConversion conversion{end(route.from), end(route.to), {}, route.rebuild};
    if (route.option) conversion.options.AddOption(route.option, true);
    EXPECT_TRUE(VORNConvertFile(conversion).result.IsCompleteSuccess()) << route.from << " to " << route.to;
  }

  std::string withoutDate(const std::string& name) const {
    static const std::regex date("DATE=|^FILE_NAME");
    std::ifstream in(folder / name);
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (!std::regex_search(line, date)) text += line + '\n';
    return text;
  }

  samples::TemporaryFolder folder;
};

// Tags, addresses and Open CASCADE's counters all differ from one run to the next.
TEST_F(RepeatedConversions, GiveTheSameBytes) {
  for (const Route& route : routes) {
    if (route.option) continue;  // sewing records tags in attributes, and a process never gives one twice
    convert(route);
    const std::string first = withoutDate(route.to);
    for (int run = 0; run < 3; ++run) {
      convert(route);
      EXPECT_TRUE(withoutDate(route.to) == first) << "route " << &route - routes;
    }
  }
}

#ifdef __GLIBC__
// The bytes in use once the calls have run on a thread of their own. The allocator counts as in use the room
// that each thread keeps of its frees for reuse, which holds what the last frees left, and so changes with
// addresses and timing; a thread gives it back when it ends. Nothing of ours is kept per thread.
std::int64_t inUseAfter(const std::function<void()>& calls) {
  std::thread(calls).join();
  const auto heap = mallinfo2();
  return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);  // large blocks are mapped on their own
}

TEST_F(RepeatedConversions, KeepNoMemoryAndStartNoThreads) {
  constexpr int runs = 10;
  constexpr std::int64_t slack = 2048;  // some 200 bytes a run; a sound round moves by a few hundred
  for (const Route& route : routes) {
    const auto convertTimes = [&](int times) {
      return inUseAfter([&] {
        for (int run = 0; run < times; ++run) convert(route);
      });
    };
    const std::int64_t warm = convertTimes(3), first = convertTimes(runs), second = convertTimes(runs);
    // A leak grows the heap in both rounds. The kernel's table of tags grows with every tag the process has
    // given, by doubling, which happens in one round at most.
    EXPECT_LE(std::min(first - warm, second - first), slack) << "route " << &route - routes;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}), 1);
}
#endif

}  // namespace
