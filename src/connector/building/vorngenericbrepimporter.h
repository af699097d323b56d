// Builds the bodies of a writer document from another connector's B-rep.
// Part of the connector's interface, though nothing in the library calls them: `ImportTrimAndStitch`,
// `ImportWireBody`.
#pragma once

#include "building/vorngenericlayertransfer.h"
#include "document/ps_documenttag.h"
#include "vorn/brep.h"

class VORNGenericBRepImporter : public VORNDefaultBRepImporter {
 public:
  explicit VORNGenericBRepImporter(Ps_DocumentTag* document);

  VORNResult ProcessUserOptions() override;
  VORNResult SetRequiredOptions(const VORNOptions& options) override;
  VORNResult SetExporterOptions(VORNExportRepresentation* exporter) override;
  // What cannot be built is reported as a loss, and the rest goes on.
  VORNResult DoImport(VORNExportRepresentation* exporter) override;
  // Layers, healing, sewing and the summary.
  VORNResult DoPostProcess() override;

  bool AddBody(Ps_BodyTag body) { return document_ && document_->AddBody(body); }
  bool AddAssembly(Ps_AssemblyTag assembly) { return document_ && document_->AddAssembly(assembly); }
  // Of the bodies built; copied ones go straight to the document.
  Ps_BodyTag GetSolidAt(int i) const { return elementAt(cocoon_.extractSolids(), i); }
  int GetNumberOfSolids() const { return countOf(cocoon_.extractSolids()); }

  struct Source {
    VORNBRepExporter& exporter;
    Gk_ImportContext& context;
  };

  // ---- the routes, each of which adds the bodies that it makes of one source body
  VORNResult ImportTopologyRoute(Source source, const VORNIdentifier& body);
  VORNResult ImportShellAsTopology(Source source, const VORNIdentifier& body);
  VORNResult ImportTrimAndStitch(Source source, const VORNIdentifier& body, bool sew, bool fromLumps,
                                 bool fromShells);
  VORNResult ImportTrimRoute(Source source, const VORNIdentifier& body, bool sew, bool fromLumps,
                             bool fromShells) {
    return ImportTrimAndStitch(source, body, sew, fromLumps, fromShells);
  }
  VORNResult ImportWireBody(Source source, const VORNIdentifier& body, bool lumpsAsWires = false);
  VORNResult ImportWireRoute(Source source, const VORNIdentifier& body, bool lumpsAsWires) {
    return ImportWireBody(source, body, lumpsAsWires);
  }

 private:
  void takeRouteOptions();
  void takeHealingOptions();

  VORNResult ImportBRep(Source source);
  VORNResult ImportBodies(Source source, int count);
  VORNResult ImportFreeSurfaces(Source source, int count);
  VORNResult ImportFreeCurves(Source source, int count);
  VORNResult ImportFreePoints(Source source, int count);
  // Runs `import` for each entity of a stage; false from it, or a failed assertion, is a loss.
  static void importEach(const char* stage, int count, const std::function<bool(int)>& import);
  using FreeItemAt = VORNResult (VORNBRepExporter::*)(int, VORNIdentifier&);
  using FreeBuild = bool (VORNGenericBRepImporter::*)(Source, const VORNIdentifier&);
  // Free surfaces and curves, built without the self-intersection check and with the continuity check.
  void importFreeGeometry(Source source, const char* stage, int count, FreeItemAt at, FreeBuild build);
  bool importFreeSurface(Source source, const VORNIdentifier& surface);
  bool importFreeCurve(Source source, const VORNIdentifier& curve);
  bool importFreePoint(Source source, const VORNIdentifier& point);

  static bool CanCopyBody(VORNBRepExporter& exporter, const VORNIdentifier& body, const std::string& target,
                          const std::string& source);
  static VORNResult CheckCopiedBody(const VORNIdentifier& copy);
  VORNResult copyBody(VORNBRepExporter& exporter, const VORNIdentifier& body);
  VORNResult buildBody(Source source, const VORNIdentifier& body);
  VORNResult ImportLumps(Source source, const VORNIdentifier& body);
  VORNResult keep(const Ps_Bodies& bodies);
  void carryOver(Source source, const VORNIdentifier& from, int entity) const;

  void UpdateSummary();
  void AddSummaryItems(const Ps_Bodies& bodies);

  Ps_DocumentTag* document_;
  Ps_CocoonTag cocoon_;
  VORNGenericLayerTransfer layers_;
  bool preserveMisc_;
  int unclosedSolids_ = 0;  // solids of the source that were built as sheets, unasked
};
