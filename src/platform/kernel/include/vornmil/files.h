// Reading and saving transmit files.
#pragma once

#include <filesystem>
#include <string>

#include "vornmil/export.h"
#include "vornmil/types.h"

// Binary reads every binary encoding and writes the neutral one. The other two read nothing and write binary.
enum class VORNMILFileFormatEnm { Text = 0, MachineBinary = 1, Binary = 2, Application = 3 };

struct VORNMILFileReadOpt {
  VORNMILFileFormatEnm format = VORNMILFileFormatEnm::Binary;
};
using VORNMILPartitionReadOpt = VORNMILFileReadOpt;

struct VORNMILFileSaveOpt {
  int version = 0;  // major * 10 + minor of the oldest kernel that must read the file; 0 leaves it open
  VORNMILFileFormatEnm format = VORNMILFileFormatEnm::Binary;
};

// The parts of a part file or of a partition file, into the current partition. A file of the other kind or
// of another format is BadFile, found from its first bytes.
VORNMIL_EXPORT VORNMILResult VORNMILRead(const std::filesystem::path& path, const VORNMILFileReadOpt& options,
                                         VORNMILTags& parts);
VORNMIL_EXPORT VORNMILResult VORNMILReadPartition(const std::filesystem::path& path,
                                                  const VORNMILPartitionReadOpt& options, VORNMILTags& parts);

// The version of the kernel that wrote the file, even one too new to read. It is handed back with OddHeader
// too, which says that the file has no keyword header.
VORNMIL_EXPORT VORNMILResult VORNMILPartReceiveVersion(const std::filesystem::path& path,
                                                       VORNMILFileFormatEnm format,
                                                       VORNMILNativeSystemVersion& version);

// The parts with all they reach; there may be none. A file already at `path` is replaced whole or not at all.
VORNMIL_EXPORT VORNMILResult VORNMILSave(const VORNMILTags& parts, const std::filesystem::path& path,
                                         const VORNMILFileSaveOpt& options);

// What was wrong, and where, in the last read or save; empty when that succeeded. An attempt in the wrong
// format or for the wrong kind of file does not replace the reason that another attempt on that file gave.
VORNMIL_EXPORT VORNMILResult VORNMILFileGetLastError(std::string& reason);
