// A STEP file that is being read or written.
#pragma once

#include "model.h"
#include "vorn/document.h"

namespace step {

class Document : public VORNDocument {
 public:
  explicit Document(bool isReader);

  VORNResult GetType(VORNString& type) const override;
  VORNResult DoLoadHeader() override;
  VORNResult DoLoad() override;
  VORNResult DoSave() override;
  VORNResult GetSupportedExportRepTypes(VORNRepTypes& types) override;
  VORNResult GetSupportedImportRepTypes(const VORNRepTypes& requested, VORNRepTypes& supported) override;
  VORNResult GetVornelExportRep(VORNRepType type, VORNExporterHandle& exporter) override;
  VORNResult GetVornelImportRep(VORNRepType type, VORNImporterHandle& importer) override;

  Model model;
};

VORNExporterHandle makeBRepExporter(Document* document);
VORNExporterHandle makeAssemblyExporter(Document* document);
VORNImporterHandle makeBRepImporter(Document* document);
VORNImporterHandle makeAssemblyImporter(Document* document);

// STEP places parts rigidly, so a mirrored or scaled part is converted anew, with its coordinates multiplied
// by this user option. A negative one mirrors it in the origin.
inline constexpr char partScaleOption[] = "STEP.Writer.PartScale";

// Answers for the identifiers of one exporter; null is an entity without name or colour.
class AttributeExporter : public VORNAttributeExporter {
 public:
  using Lookup = const Look* (*)(const VORNIdentifier&);
  explicit AttributeExporter(Lookup lookup) : lookup_(lookup) {}
  VORNResult GetName(const VORNIdentifier& id, VORNString& name) override;
  VORNResult GetColor(const VORNIdentifier& id, VORNRGBColor& colour) override;
  // NotFound for what is shown, as for what no path or look says of.
  VORNResult GetShow(const VORNIdentifier& id, bool& shown) override;

 private:
  Lookup lookup_;
};

// What the source says of an entity, unless the user wants no attributes.
Look lookOf(VORNExportRepresentation& source, const VORNIdentifier& id);

// What the source's lengths are multiplied by to be millimetres.
double millimetresPerUnit(const VORNExportRepresentation& source);

}  // namespace step
