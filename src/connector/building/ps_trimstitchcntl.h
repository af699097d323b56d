// The face-by-face route: every face of a source body becomes a sheet, and the sheets are sewn, or marked
// for the document's post-processing to sew.
#pragma once

#include "model/ps_cocoontag.h"
#include "vorn/brep.h"

class Gk_ImportContext;
class VORNGenericLayerTransfer;

class Ps_BaseStitchCntl {
 public:
  // Its own cocoon starts with the bodies of the one given; without one, it is made by the first sheet.
  Ps_BaseStitchCntl(const Ps_CocoonTag* cocoon, Gk_ImportContext* context, VORNBRepExporter* exporter);

  Ps_CocoonTag* getCocoon() const { return cocoon_.get(); }
  bool registerCallback(Ps_CallbackSupport* callback) {
    callback_ = callback;
    return true;
  }
  // Faces come through the exporter, so an envelope is only let go of.
  VORNResult seed(Gk_EnvelopeHandle, bool) { return {}; }

 protected:
  Ps_CocoonTagHandle cocoon_;
  Ps_CallbackSupport* callback_ = nullptr;
  Gk_ImportContext* context_;
  VORNBRepExporter* exporter_;
};

class Ps_TrimStitchCallback : public Ps_CallbackSupport {
 public:
  void receive(Gk_RegionHandle) override {}
};

class Ps_TrimStitchCntl : public Ps_BaseStitchCntl {
 public:
  // Where the two lists of indices together cover a body's shells, only the failed shells are trimmed.
  Ps_TrimStitchCntl(const Ps_CocoonTag* cocoon, VORNBRepExporter* exporter, Gk_ImportContext* context,
                    VORNGenericLayerTransfer* layers, VORNDynamicArray<int> builtShells = {},
                    VORNDynamicArray<int> failedShells = {});
  Ps_TrimStitchCntl(const Ps_TrimStitchCntl&) = delete;
  Ps_TrimStitchCntl& operator=(const Ps_TrimStitchCntl&) = delete;

  // `fromLumps` reaches the faces through lumps and volumes; `fromShells` keeps what closes a sheet.
  // Failure when no face gave a sheet. Every face that is left out is reported as a loss.
  VORNResult TrimShell(const VORNIdentifier& body, bool sew, bool fromLumps, bool singlePass,
                       bool fromShells);
  VORNResult TrimFaces(const VORNIdentifier& body, const VORNIdentifier& shell, const VORNIdentifiers& faces,
                       bool sewProc, bool sew, bool singlePass, int sewGroup, bool fromShells);

  // -1 when it has none.
  int GetEntityIntId(const VORNIdentifier& entity) const;
  bool IsSolidSource(const VORNIdentifier& body) const;
  VORNResult TransferBodyAttributes(const VORNIdentifier& body) const;
  void TransferFaceLayer(const VORNIdentifier& sourceFace, int face, VORNAttributeExporter* attributes) const;

 private:
  VORNIdentifiers shellsToTrim(const VORNIdentifier& body) const;
  // Adds the edges made to `sourced`, each with the edge of the source it was made from.
  Ps_Bodies trimFace(const VORNIdentifier& face, std::vector<std::pair<VORNIdentifier, int>>& sourced) const;
  void carryOver(const VORNIdentifier& shell, const VORNIdentifier& face, Ps_BodyTag sheet) const;

  Ps_TrimStitchCallback ownCallback_;
  VORNAttributeExporter* attributes_ = nullptr;
  VORNGenericLayerTransfer* layers_;
  VORNDynamicArray<int> builtShells_, failedShells_;
};
