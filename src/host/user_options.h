// The options that --set gives to the documents.
#pragma once

#include "vorn/options.h"

namespace host {

// Adds NAME=VALUE. Throws std::invalid_argument for an unknown name or a value of the wrong kind.
void addUserOption(VORNOptions& options, const std::string& setting);
// One line for each.
std::string describeUserOptions();

}  // namespace host
