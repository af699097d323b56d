/*
 * Asks the public interface for a body's volume, area and faults. A call that does not return Ok
 * marks the running test as failed, but lets it go on.
 */
#include "support/bodies.h"
#include "vornmil/checking.h"
#include "vornmil/measuring.h"

namespace samples {
namespace {

VORNMILMassProps measure(int entity) {
  VORNMILMassProps properties;
  EXPECT_EQ(VORNMILGetMassProps({entity}, properties), VORNMILResult::Ok);
  return properties;
}

}  // namespace

double volumeOf(int body) { return measure(body).volume; }

double areaOf(int body) { return measure(body).area; }

std::vector<VORNMILCheckError> faultsOf(int body) {
  VORNMILCheckErrors faults;
  EXPECT_EQ(VORNMILCheckBody(body, {}, faults), VORNMILResult::Ok);
  return faults;
}

}  // namespace samples
