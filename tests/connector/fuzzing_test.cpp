// A short run of what the fuzzers do, and what they have found.
#include <fstream>

#include "connector/connector_test.h"
#include "exercise.h"
#include "vornmil/files.h"

namespace {

using namespace samples;
using fuzz::Outcome;

// Both helpers go through the one file, so what saved() wrote is gone once exercised() has put its
// own bytes there.
class Fuzzing : public ConnectorTest {
 protected:
  std::string saved(const VORNMILTags& parts) const {
    EXPECT_TRUE(ok(VORNMILSave(parts, file, {.format = VORNMILFileFormatEnm::Text})));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  Outcome exercised(const std::string& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the file is read.
    std::ofstream(file, std::ios::binary) << bytes;
    return fuzz::exercise(file);
  }

  const std::filesystem::path file = folder / "input.x_t";
};

TEST_F(Fuzzing, ChangedNumbersAreRefusedOrSurvived) {
  const std::string sound = saved({cone(), sweptSolid()});
  std::map<Outcome, int> outcomes;
  for (unsigned seed = 0; seed < 60; ++seed)
    ++outcomes[exercised(fuzz::withOtherNumbers(sound, true, seed).value())];
  // Both outcomes must occur, or the changes were too crude or had no effect.
  EXPECT_GT(outcomes[Outcome::Refused], 0);
  EXPECT_GT(outcomes[Outcome::Exported], 0);
  EXPECT_EQ(outcomes[Outcome::SavedUnreadably], 0);
}

}  // namespace
