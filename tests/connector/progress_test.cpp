// What a host's bar is told while one large body or file takes seconds.
#include <gtest/gtest.h>

#include <map>

#include "support/bodies.h"
#include "vorn/converter.h"
#include "vorn/events.h"
#include "vornmil/vornmil.h"

namespace {

// Keeps, for a stage name, the count announced at its start and the last value reported, so the
// test can compare the two once a conversion has returned.
struct Stages : VORNEventListener {
  void OnStage(const VORNConversionStageEvent& stage) override {
    // Resetting the last value lets a stage that starts again under the same name count from 0
    // without failing the check below. The finishing notice is passed over, since it would wipe
    // the value the test reads later.
    if (!stage.finished && stage.count > 0) counts[stage.name] = stage.count, last[stage.name] = 0;
  }
  void OnProgress(const std::string& stage, const std::string&, int done) override {
    EXPECT_GE(done, last[stage]) << stage;
    last[stage] = done;
  }
  std::map<std::string, int> counts, last;
};

TEST(Progress, ReadingAndWritingStepAndTheFacesOfOneBodyShowIt) {
  const samples::TemporaryFolder folder;
  // Declared outside the block because the session ends with it, before the conversions run, while
  // the count is still needed.
  int faces = 0;
  {
    const VORNConnector session("VORNParasolid");
    const int plate = samples::plateWithHoles(40);
    VORNMILTags all;
    EXPECT_TRUE(ok(VORNMILBodyGetFaces(plate, all)));
    faces = static_cast<int>(all.size());
    ASSERT_TRUE(ok(VORNMILSave({plate}, folder / "in.x_t", {.format = VORNMILFileFormatEnm::Text})));
  }
  {
    Stages written;
    ASSERT_TRUE(VORNConvertFile({{"VORNParasolid", folder / "in.x_t"}, {"VORNStep", folder / "in.step"}})
                    .result.IsCompleteSuccess());
    EXPECT_GE(written.counts["Face"], faces);  // a hole's face is written in two halves
    EXPECT_EQ(written.last["Face"], written.counts["Face"]);
    EXPECT_EQ(written.counts["Writing"], 100);
    EXPECT_GT(written.last["Writing"], 0);
  }
  Stages read;
  ASSERT_TRUE(VORNConvertFile({{"VORNStep", folder / "in.step"}, {"VORNParasolid", folder / "out.x_t"}})
                  .result.IsCompleteSuccess());
  EXPECT_EQ(read.counts["Reading"], 100);
  EXPECT_GE(read.last["Reading"], 50);  // the parsing, at least
  EXPECT_LE(read.last["Reading"], 100);
}

}  // namespace
