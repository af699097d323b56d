// Builds bodies that a source gives by the operation that makes them. Only extrusions are supported.
#pragma once

#include "model/ps_bodytag.h"
#include "vorn/procedural.h"

class Ps_DocumentTag;

class VORNGenericProceduralBodyImporter : public VORNProceduralBodyImporter {
 public:
  explicit VORNGenericProceduralBodyImporter(Ps_DocumentTag* document);

  // A body that fails is reported as lost, and does not change the answer.
  VORNResult DoImport(VORNExportRepresentation* source) override;
  VORNResult GetEntitiesCreatedFrom(const VORNIdentifier&, VORNIdentifiers&) override {
    return VORNResult::NotSupported;
  }

 private:
  // Null after a failure.
  Ps_BodyTag extrude(VORNProceduralBodyExporter& source, const VORNIdentifier& body,
                     const VORNMorph3D& morph) const;

  Ps_DocumentTag* document_;
};
