// The whole of the kernel's interface.
#pragma once

#include "vornmil/types.h"
