#include "store/attributes.h"
#include "store/partitions.h"
#include "support/bodies.h"

namespace samples {

void KernelTest::SetUp() { mil::resetDefinitions(); }
void KernelTest::TearDown() { mil::clearStore(); }

}  // namespace samples
