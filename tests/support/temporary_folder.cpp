/*
 * Gives a test its own directory under the system's temporary path, holding parts in text format
 * until the destructor removes it.
 */
#include <random>

#include "support/bodies.h"
#include "vornmil/files.h"

namespace samples {

TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  // create_directory returns false when the name already exists, so another number is drawn; other
  // errors throw.
  do path_ = std::filesystem::temp_directory_path() / ("vorn-test-" + std::to_string(random()));
  while (!std::filesystem::create_directory(path_));
}

TemporaryFolder::~TemporaryFolder() {
  // Passing an error code keeps remove_all from throwing filesystem errors out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryFolder::save(const VORNMILTags& parts, const std::string& name) const {
  EXPECT_TRUE(ok(VORNMILSave(parts, path_ / name, {.format = VORNMILFileFormatEnm::Text}))) << name;
}

VORNMILTags TemporaryFolder::read(const std::string& name) const {
  VORNMILTags parts;
  EXPECT_TRUE(ok(VORNMILRead(path_ / name, {VORNMILFileFormatEnm::Text}, parts))) << name;
  return parts;
}

}  // namespace samples
