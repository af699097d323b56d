#pragma once

#include <StepData_StepModel.hxx>

namespace step {

// Takes out of a file what depends on addresses, and on what the process has written before.
void makeReproducible(StepData_StepModel& file);

}  // namespace step
