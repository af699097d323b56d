/*
 * Builds the timed models and leaves them on disk for stages that start from a file. The saving
 * constructor opens its own session, closed when it returns, so later stages depend on the text
 * alone. The derived one runs after it and converts that text to STEP.
 */
#include "bench_models.h"

#include "attributes/ps_attribtransfer.h"
#include "vornmil/vornmil.h"

namespace bench {

// Setting up drops the kernel's results: a failure shows in the checked calls that follow, or in the time.

int plate(int holes) { return samples::plateWithHoles(holes); }

int assembly(int instances) {
  int made = 0, part = 0, transform = 0, instance = 0;
  (void)VORNMILCreateEmptyAssembly(made);
  for (int i = 0; i < instances; ++i) {
    if (i % 10 == 0) {
      part = samples::block();
      Ps_AttribTransfer::setAttLabel(part, "part " + std::to_string(i / 10));
      Ps_AttribTransfer::setAttLayer(part, 1);
    }
    VORNMILMorphDef morph;
    // Rows hold 100 instances, 0.05 apart: number 237 reuses the block made at 230 and gets
    // offsets 1.85 and 0.1.
    morph.matrix[0][3] = 0.05 * (i % 100);
    morph.matrix[1][3] = 0.05 * (i / 100);
    (void)VORNMILCreateTransform(morph, transform);
    (void)VORNMILInstanceCreate({part, transform, made}, instance);
    Ps_AttribTransfer::setAttLabel(instance, "instance " + std::to_string(i));
    Ps_AttribTransfer::setAttLayer(instance, 1);
  }
  return made;
}

ModelFiles::ModelFiles(Model model, int size) {
  const VORNConnector session(parasolid);
  (void)VORNMILSave({model(size)}, text, {.format = VORNMILFileFormatEnm::Text});
}

StepFiles::StepFiles(Model model, int size) : ModelFiles(model, size) {
  VORNConvertFile({{parasolid, text}, {step, neutral}});
}

}  // namespace bench
