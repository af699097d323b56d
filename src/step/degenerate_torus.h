// STEP has a torus that ends on its axis, an apple or a lemon. Open CASCADE has none, and writes none.
#pragma once

#include <Geom_SurfaceOfRevolution.hxx>
#include <StepData_StepModel.hxx>
#include <Transfer_FinderProcess.hxx>
#include <gp_Ax3.hxx>

#include "model.h"

namespace step {

// To Open CASCADE it is its profile, spun. The normal points outwards.
class DegenerateTorus : public Geom_SurfaceOfRevolution {
 public:
  DegenerateTorus(const gp_Ax3& axes, double major, double minor, bool apple);

  gp_Ax3 axes;
  double major, minor;
  bool apple;
};

// Replaces the surfaces of revolution that were written for them.
void restoreDegenerateTori(const std::vector<const Body*>& bodies,
                           const Handle(Transfer_FinderProcess) & written, StepData_StepModel& file);

}  // namespace step
