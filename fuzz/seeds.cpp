// fuzz_seeds TEXT_FOLDER BINARY_FOLDER: saves the tests' sample bodies for the fuzzers to start from.
#include "support/damaged.h"
#include "support/faulty.h"
#include "vornmil/vornmil.h"

namespace {

int nestedAssembly() {
  int part = samples::cone();
  for (double mirror : {1, -1}) {
    int assembly = 0, transform = 0, instance = 0;
    VORNMILMorphDef morph;
    morph.matrix[0][0] = mirror;
    morph.matrix[1][3] = 0.1;
    VORNMILCreateEmptyAssembly(assembly);
    VORNMILCreateTransform(morph, transform);
    for (int placement : {0, transform}) VORNMILInstanceCreate({part, placement, assembly}, instance);
    part = assembly;
  }
  return part;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !ok(VORNMILInitializeSession(true))) return 2;
  VORNMILTags parts{samples::openBox(), nestedAssembly(), samples::roughened(samples::cylinder(), 1e-6, true)};
  for (const samples::Solid& solid : samples::solids()) parts.push_back(solid.make());
  for (const samples::Faulty& faulty : samples::faultyBodies()) parts.push_back(faulty.make());

  const std::filesystem::path text = argv[1], binary = argv[2];
  for (int part : parts) {
    const std::string name = "sample-" + std::to_string(part);
    VORNMILSave({part}, text / name, {.format = VORNMILFileFormatEnm::Text});
    VORNMILSave({part}, binary / name, {.format = VORNMILFileFormatEnm::Binary});
  }
  VORNMILTerminateSession(true);
}
