/*
 * Starts a kernel session before each test of the fixture and ends it afterwards.
 */
#include "support/bodies.h"
#include "vornmil/session.h"

namespace samples {

void KernelTest::SetUp() { ASSERT_EQ(VORNMILInitializeSession(true), VORNMILResult::Ok); }
void KernelTest::TearDown() { EXPECT_EQ(VORNMILTerminateSession(true), VORNMILResult::Ok); }

}  // namespace samples
