// fuzz_seeds FOLDER: saves the tests' sample bodies into FOLDER/text and FOLDER/binary.
#include <iostream>

#include "store/attributes.h"
#include "support/faulty.h"
#include "support/pieces.h"
#include "support/placements.h"
#include "support/shapes.h"
#include "vornmil/vornmil.h"

namespace {

using namespace samples;

// Kernel results are dropped here: a sample that the kernel refuses is only a seed fewer.

Tag assemblyWithAttributes() {
  int top = 0, sub = 0, group = 0;
  (void)VORNMILCreateEmptyAssembly(top);
  (void)VORNMILCreateEmptyAssembly(sub);
  const Tag body = cone();
  addAttribute(facesOf(body)[0], findDefinition("ATTRIB_XNORVA_COLOUR")).fields = {
      std::vector{1.0, 0.5, 0.0}};
  (void)VORNMILGroupCreateFromEntities(body, Class::Face, facesOf(body), group);
  place(body, sub, shifted({0.1, 0, 0}));
  place(body, top);
  place(sub, top);
  return top;
}

Tags sampleParts() {
  Tags parts{openBox(), assemblyWithAttributes(), cylinder()};
  for (Tag edge : edgesOf(parts.back())) (void)VORNMILEdgeSetTolerance(edge, 1e-6);
  for (const Solid& solid : solids()) parts.push_back(solid.make());
  for (const Faulty& faulty : faultyBodies()) parts.push_back(faulty.make());
  for (const NamedCurve& sample : everyCurve())
    (void)VORNMILCreateWireBodyFromCurve(addLooseGeometry(sample.curve), sample.interval,
                                         parts.emplace_back());
  for (const NamedSurface& sample : everySurface())
    (void)VORNMILSurfaceMakeSheetBody(addLooseGeometry(sample.surface), sample.span, parts.emplace_back());
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return std::cerr << "usage: fuzz_seeds FOLDER\n", 2;
  (void)VORNMILInitializeSession(true);
  const Tags parts = sampleParts();
  for (const auto& [name, format] :
       {std::pair{"text", VORNMILFileFormatEnm::Text}, {"binary", VORNMILFileFormatEnm::Binary}}) {
    const auto folder = std::filesystem::path(argv[1]) / name;
    std::filesystem::create_directories(folder);
    // Some of the faulty bodies are more than a file can say, and are refused.
    for (Tag part : parts)
      (void)VORNMILSave({part}, folder / ("sample-" + std::to_string(part)), {.format = format});
  }
  (void)VORNMILTerminateSession(true);
}
