#include "support/bodies.h"
#include "vornmil/session.h"

namespace samples {

void KernelTest::SetUp() { ASSERT_EQ(VORNMILInitializeSession(true), VORNMILResult::Ok); }
void KernelTest::TearDown() { VORNMILTerminateSession(true); }

}  // namespace samples
