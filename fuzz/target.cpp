#include "target.h"

#include <fstream>

#include "support/bodies.h"
#include "vorn/converter.h"
#include "vornmil/vornmil.h"

namespace {

constexpr char parasolid[] = "VORNParasolid", step[] = "VORNStep";

void checkAndMeasureEveryBody() {
  int partition = 0;
  VORNMILTags bodies;
  VORNMILSessionGetCurrentPartition(partition);
  VORNMILPartitionAskBodies(partition, bodies);
  for (int body : bodies) {
    VORNMILCheckErrors faults;
    VORNMILCheckBody(body, {}, faults);
    VORNMILMassProps mass;
    VORNMILGetMassProps({body}, mass);
  }
}

// A conversion short of saving, which would spend the time waiting for the disk.
void transfer(const VORNFilePath& file, const char* targetLibrary) {
  const VORNConnector source(parasolid), target(targetLibrary);
  VORNConverter converter;
  const VORNDocumentHandle writer = target.CreateWriterDocument(), reader = source.CreateReaderDocument();
  reader->SetXType("XForeign");  // so that bodies are exported rather than copied
  reader->SetFileHandle(file);
  converter.SetInputDocument(reader.get());
  converter.Adopt(*reader);
  converter.Adopt(*writer);
  if (converter.Load(*reader).IsFailure()) return;
  checkAndMeasureEveryBody();
  converter.Convert(*reader, *writer);
}

}  // namespace

void exercise(std::span<const std::uint8_t> bytes, const char* extension) {
  static const samples::TemporaryFolder folder;
  const VORNFilePath file = (folder / "input").replace_extension(extension);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  try {
    transfer(file, bytes.size() % 2 ? step : parasolid);
  } catch (const Gk_Exception&) {
    // A failed assertion ends a conversion with a message, which is a fair answer to a damaged file.
  }
}
