// What vorn does, once its command line is understood.
#pragma once

#include "vorn/options.h"
#include "vorn/system.h"

namespace host {

enum class Exit { Done = 0, Failed = 1, WrongUsage = 2, Incomplete = 3 };

inline constexpr char parasolidConnector[] = "VORNParasolid", stepConnector[] = "VORNStep";

// The connector that the file's extension calls for.
inline const char* connectorFor(const VORNFilePath& file) {
  const std::string extension = VORNFileExtension(file);
  return extension == "step" || extension == "stp" ? stepConnector : parasolidConnector;
}

struct ConvertRequest {
  VORNFilePath in, out;
  VORNOptions options;
  bool rebuild = false, quiet = false;
};
Exit convert(const ConvertRequest& request);

struct InspectRequest {
  VORNFilePath file;
  VORNOptions options;
  bool measure = false, json = false;
};
Exit inspect(const InspectRequest& request);

}  // namespace host
