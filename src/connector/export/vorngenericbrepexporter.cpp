// The exporter's options and its answers on topology.
#include "export/vorngenericbrepexporter.h"

#include "document/entry_points.h"
#include "export/vorngenericpreprocessutils.h"
#include "model/identifiers.h"
#include "model/ps_coedgetag.h"
#include "model/vornpscache.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Exporter = VORNGenericBRepExporter;
using Id = const VORNIdentifier&;

namespace {

// The user's name of an option, and the connector's. Of two rows for one option the later holds.
constexpr std::pair<const char*, const char*> userOptions[] = {
    {"FixNonManifoldTopology", "FixNonManifoldTopology"},
    {"ConvertAnalyticalSurfacesAndCurvesToSpline", "TrimSurf/Bsurf"},
    {"ConvertAnalyticalSurfacesToSpline", "TrimSurf/Bsurf"},
    {"SplitPeriodicinBothParams", "SplitinBothParams"},
    {"SplitAnalytics", "SplitAnalytics/XBrask"},
    {"ExposeDegeneracies", "ExposeDegeneracies"},
    {"ConvertOffsetSurfacesToSpline", "Export/Surface/OffsetAsApproximate"},
    {"ConvertPlaneSurfacesToSpline", "Export/Surface/PlaneAsApproximate"},
    {"ConvertSpunSurfacesToSpline", "Export/Surface/SpunAsApproximate"},
    {"ConvertSweepSurfacesToSpline", "Export/Surface/SweepAsApproximate"},
    {VORNOptionName::AttachFaceId, VORNOptionName::AttachFaceId},
    {VORNOptionName::CleanModel, "Export/Preprocess/CleanModel"},
    {"ExportScaleFactor", "GenericFileUnitValue"},
    {"TranslateOldBraskGenericAttributes", "TranslateOldBraskGenericAttributes"},
    {"FlattenAssembly", "Export/Mode/Assem.true/Flatten"},
    {"DoCheckGenericModel", "CheckBody"},
    {"ExportUseSurfaceLimits", "UseSurfaceLimits"},
    {"PSBR_ExportPcurveAsPcurve", "PSBR_ExportPcurveAsPcurve"},
    {"TranslateHiddenEntities", "TranslateHiddenEntities"},
    {"BSplineApproximationMode", "ConvertToSpline.true/SplineAsRational"},
};

// Value of the user's "Flavor" option for which ProcessUserOptions turns ConvertToSpline on; no
// other flavour has an effect there.
constexpr int splineFlavor = 3;

// Unspecified is the fallback answer. It matches none of the types that the lump and shell counts
// test for, so such a body gets a failure from both.
Ps_BodyType typeOf(Id body) { return askOr(VORNMILBodyGetType, body.GetTag(), Ps_BodyType::Unspecified); }

// Only the faces round its solid regions can be reached from a general body.
void reportFacesOutsideLumps(Ps_BodyTag body) {
  // Collected on the same path the framework takes from a general body: lumps, then their shells,
  // then their faces.
  VORNHashList<Ps_FaceTag> reached;
  for (Ps_LumpTag lump : body.getLumps())
    for (Ps_ShellTag shell : lump.getShells())
      for (Ps_FaceTag face : shell.getFaces()) reached.insert(face);
  // The body's own face list is the full one, so a face in it that the walk above did not meet
  // would vanish without a word. Each such face fires its own event: 10 faces with 8 reached give
  // two events.
  for (Ps_FaceTag face : body.getFaces())
    if (!reached.contains(face))
      VORNLossEvent::Fire(VORNLossKind::Face, "A face of a general body bounds no solid, and is left out.");
}

// Shared by vertices and edges, which differ only in the kernel query. The query writes straight
// into tolerance, and precise is set only if it succeeds. A tolerance counts as precise up to
// exactTolerance, with FuzzReal as slack, so that rounding does not make an exact entity look
// tolerant.
VORNResult precisionOf(VORNMILResult (*query)(int, double&), Id id, bool& precise, double& tolerance) {
  if (!ok(query(id.GetTag(), tolerance))) return VORNResult::Failure;
  precise = Gk_Func::lesseq(tolerance, VORNMILLimits::exactTolerance, Gk_Def::FuzzReal);
  return {};
}

}  // namespace

int VORNCreateParasolidBRepExporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<Exporter, Ps_DocumentTag>(document, out);
}

// With the old geometry option set, geometry_ stays null here, and GetGeometryExporter makes the
// scaled exporter on first request. Code that uses geometry_ before that has to test it.
Exporter::VORNGenericBRepExporter(Ps_DocumentTag* document)
    : VORNDefaultBRepExporter(document), document_(document) {
  if (!Ps_OptionDoc::UseOldGeometry()) geometry_ = std::make_unique<VORNGkGeometryExporter>(document);
}

// Copies what the user set on the document into this exporter's own options, then applies the two
// settings that are more than a change of name: the flavour and the scale factor. Only a missing
// document makes it fail.
VORNResult Exporter::ProcessUserOptions() {
  if (!document_) return VORNResult::NoDocument;
  // Options that the user left alone are skipped, so the exporter's own values survive. The order
  // of rows matters: both ConvertAnalytical options write "TrimSurf/Bsurf", so with the first true
  // and the second false the result is false.
  for (const auto& [user, own] : userOptions)
    if (document_->IsUserOptionSet(user)) SetOption(own, GetUserOption(user));
  if (GetUserOption("Flavor").asInt() == splineFlavor) SetOption("ConvertToSpline", true);
  // Without a factor there is nothing to do and no warning. A factor that the document refuses as
  // a unit only warns, and the export goes on with the unit it had.
  if (const auto factor = GetUserOption("ExportScaleFactor").asDouble();
      factor && !document_->SetUnitOfFactor(*factor))
    VORNWarningEvent::Fire(
        "\nWrong value set as Scaling Factor!\nPlease refer to the Documentation for valid values of scale "
        "factor.\n"
        "Ignoring the invalid value for scale factor and default scaling will be done.\n");
  return {};
}

VORNResult Exporter::GetRequiredOptions(VORNOptions& options) {
  return document_ ? document_->GetRequiredOptions(options) : failed;
}

// Hands out the address of a member: this exporter keeps ownership, and the pointer is good only
// as long as the exporter lives.
VORNResult Exporter::GetAttributeExporter(VORNAttributeExporter*& exporter) {
  exporter = &attributes_;
  return {};
}

// The option document's unit is updated first, so that preprocessing already runs with it. The
// outcome of the preprocessing is the outcome of this call.
VORNResult Exporter::DoPreProcess() {
  if (!document_) return failed;
  document_->UpdatePs_OptionDocUnit();
  return VORNGenericPreprocessUtils::preProcessEntities(document_);
}

// Nearly all topology queries go through here. The tag is wrapped as a Handle and std::invoke runs
// the query on it, be it a member function or a lambda. GetLumpFromBodyAt with i = 2, for
// instance, becomes Ps_BodyTag(tag).getLumpAt(2), and the lump comes back as an identifier. An
// identifier that is not valid fails before the kernel is asked and leaves out untouched.
template <class Handle, class Out, class Query, class... Arguments>
VORNResult Exporter::answer(Id id, Out& out, Query query, Arguments... arguments) {
  if (!id.IsValid()) return failed;
  const auto found = std::invoke(query, Handle(id.GetTag()), arguments...);
  // The branch is chosen at compile time from the type of the answer. Kernel handles become
  // identifiers that name this exporter; counts, flags, domains and ready identifiers are assigned
  // as they are. That decltype(found) is const makes no difference to derived_from.
  if constexpr (std::derived_from<decltype(found), Ps_EntityTag>)
    out = identify(found, this);
  else
    out = found;
  return {};
}

// A memory of one entry. Say face 40 has loops 41 and 42: the count asks the kernel and stores
// both, and the calls for index 0 and 1 read the stored list. Asking about another entity replaces
// the list, so the returned reference must not be held across a further call on the same
// RecentList.
const VORNMILTags& Exporter::RecentList::of(int entity, VORNMILResult (*query)(int, VORNMILTags&),
                                            bool afresh) {
  // Owner and tags are replaced together, so a list can never stand under another entity's tag.
  // The :: picks the free function that asks the kernel, not the exporter's own ask.
  if (afresh || entity != owner) *this = {entity, ::ask(query, entity)};
  return tags;
}

// The identifier of the copy names the target, not this exporter, so the lambda builds it itself
// and answer only stores it.
VORNResult Exporter::CopyToTarget(Id body, VORNRepresentation* target, VORNIdentifier& copy) {
  return answer<Ps_BodyTag>(body, copy,
                            [&](Ps_BodyTag original) { return identify(original.Copy(), target); });
}

// ---- bodies and lumps

VORNResult Exporter::GetNumberOfBodies(int& count) {
  if (document_) count = document_->GetNumberOfSolids();
  return {};
}

VORNResult Exporter::GetBodyAt(int i, VORNIdentifier& out) {
  if (document_) out = identify(document_->GetSolidAt(i), this);
  return {};
}

bool Exporter::IsWireBody(Id id) { return !id.IsValid() || Ps_BodyTag(id.GetTag()).IsWireBody(); }
bool Exporter::IsVertexBody(Id id) { return !id.IsValid() || Ps_BodyTag(id.GetTag()).IsVertexBody(); }

// Solid and general bodies are walked through lumps, sheets through shells. Any other type fails
// here, which keeps a body from being walked along both paths.
VORNResult Exporter::GetNumberOfLumpsFromBody(Id id, int& count) {
  if (typeOf(id) != Ps_BodyType::Solid && typeOf(id) != Ps_BodyType::General) return failed;
  // The insertion succeeds only the first time a body is seen, so asking for the count again does
  // not report the same lost faces twice.
  if (typeOf(id) == Ps_BodyType::General && generalBodies_.insert(id.GetTag()))
    reportFacesOutsideLumps(Ps_BodyTag(id.GetTag()));
  return answer<Ps_BodyTag>(id, count, &Ps_BodyTag::getNumberOfLumps);
}

VORNResult Exporter::GetLumpFromBodyAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_BodyTag>(id, out, &Ps_BodyTag::getLumpAt, i);
}

// The counterpart of the lump count: only a sheet body offers its shells directly, since those of
// a solid are reached through its volumes.
VORNResult Exporter::GetNumberOfShellsFromBody(Id id, int& count) {
  return typeOf(id) == Ps_BodyType::Sheet ? answer<Ps_BodyTag>(id, count, &Ps_BodyTag::getNumberOfShells)
                                          : failed;
}

VORNResult Exporter::GetShellFromBodyAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_BodyTag>(id, out, &Ps_BodyTag::getShellAt, i);
}

// A body is its own acorn, and a lump its own volume.
VORNResult Exporter::GetNumberOfAcornsFromBody(Id id, int& count) {
  // Dot vertices are grouped in one acorn however many there are: a body with 5 answers 1, a body
  // with none answers 0.
  return answer<Ps_BodyTag>(id, count,
                            [](Ps_BodyTag body) { return std::min(body.getNumberOfDotVertices(), 1); });
}

// The index is ignored because there is at most one acorn. std::identity gives the body back, so
// the acorn's identifier carries the body's tag, and the vertex queries further down rely on that
// when they wrap it as a Ps_BodyTag.
VORNResult Exporter::GetAcornFromBodyAt(Id id, int, VORNIdentifier& out) {
  return answer<Ps_BodyTag>(id, out, std::identity());
}

VORNResult Exporter::GetNumberOfVolumesFromLump(Id, int& count) {
  count = 1;
  return {};
}

// Built by hand because the type has to say volume while the tag remains the lump's. The shell
// queries on a volume turn that tag back into a Ps_LumpTag.
VORNResult Exporter::GetVolumeFromLumpAt(Id id, int, VORNIdentifier& out) {
  return answer<Ps_LumpTag>(
      id, out, [&](Ps_LumpTag lump) { return VORNIdentifier(lump, VORNBRepTypeVolume, this, "Ps_LumpTag"); });
}

// Faces are reached through lumps or shells.
VORNResult Exporter::GetNumberOfFacesFromBody(Id id, int& count) {
  count = 0;
  return VORNResult::Of(id.IsValid(), VORNResult::InvalidIdentifier);
}

VORNResult Exporter::GetFaceFromBodyAt(Id, int, VORNIdentifier&) { return failed; }

// ---- what they are made of

VORNResult Exporter::GetNumberOfWiresFromBody(Id id, int& count) {
  return answer<Ps_BodyTag>(id, count, &Ps_BodyTag::getNumberOfWireFrameShells);
}
VORNResult Exporter::GetWireFromBodyAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_BodyTag>(id, out, &Ps_BodyTag::getWireFrameShellAt, i);
}

VORNResult Exporter::GetNumberOfShellsFromVolume(Id id, int& count) {
  return answer<Ps_LumpTag>(id, count, &Ps_LumpTag::getNumberOfShells);
}
VORNResult Exporter::GetShellFromVolumeAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_LumpTag>(id, out, &Ps_LumpTag::getShellAt, i);
}

VORNResult Exporter::GetNumberOfFacesFromShell(Id id, int& count) {
  return answer<Ps_ShellTag>(id, count, &Ps_ShellTag::getNumberOfFaces);
}
VORNResult Exporter::GetFaceFromShellAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_ShellTag>(id, out, &Ps_ShellTag::getFaceAt, i);
}

VORNResult Exporter::GetNumberOfEdgesFromWire(Id id, int& count) {
  return answer<Ps_ShellTag>(id, count, &Ps_ShellTag::getNumberOfWireEdges);
}
VORNResult Exporter::GetEdgeFromWireAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_ShellTag>(id, out, &Ps_ShellTag::getWireEdgeAt, i);
}

VORNResult Exporter::GetNumberOfVerticesFromAcorn(Id id, int& count) {
  return answer<Ps_BodyTag>(id, count, &Ps_BodyTag::getNumberOfDotVertices);
}
VORNResult Exporter::GetVertexFromAcornAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_BodyTag>(id, out, &Ps_BodyTag::getDotVertexAt, i);
}

VORNResult Exporter::GetNumberOfCoedgesFromEdge(Id id, int& count) {
  return answer<Ps_EdgeTag>(id, count, &Ps_EdgeTag::getNumberOfCoedges);
}
VORNResult Exporter::GetCoedgeFromEdgeAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_EdgeTag>(id, out, &Ps_EdgeTag::getCoedgeAt, i);
}

VORNResult Exporter::GetNumberOfEdgesFromVertex(Id id, int& count) {
  return answer<Ps_VertexTag>(id, count, &Ps_VertexTag::getNumberOfEdges);
}
VORNResult Exporter::GetEdgeFromVertexAt(Id id, int i, VORNIdentifier& out) {
  return answer<Ps_VertexTag>(id, out, &Ps_VertexTag::getEdgeAt, i);
}

// The Handle is a plain int here, since the kernel is asked with the bare tag. The count always
// asks afresh, which brings the list up to date for the index calls that follow.
VORNResult Exporter::GetNumberOfLoopsFromFace(Id id, int& count) {
  return answer<int>(id, count,
                     [&](int face) { return countOf(loops_.of(face, VORNMILFaceGetLoops, true)); });
}

// Reads the list the count left behind, and asks the kernel only if another face was asked about
// in between.
VORNResult Exporter::GetLoopFromFaceAt(Id id, int i, VORNIdentifier& out) {
  return answer<int>(id, out, [&](int face) {
    return Ps_LoopTag(elementAt(loops_.of(face, VORNMILFaceGetLoops, false), i));
  });
}

// Works like the loop count but on a list of its own, so walking the coedges of one loop does not
// push out the loop list of its face.
VORNResult Exporter::GetNumberOfCoedgesFromLoop(Id id, int& count) {
  return answer<int>(id, count,
                     [&](int loop) { return countOf(coedges_.of(loop, VORNMILLoopGetCoedges, true)); });
}

VORNResult Exporter::GetCoedgeFromLoopAt(Id id, int i, VORNIdentifier& out) {
  return answer<int>(id, out, [&](int loop) {
    return Ps_CoedgeTag(elementAt(coedges_.of(loop, VORNMILLoopGetCoedges, false), i));
  });
}

// ---- single answers

VORNResult Exporter::IsShellOpen(Id id, bool& open) { return Ps_ShellTag(id.GetTag()).IsShellOpen(open); }
VORNResult Exporter::GetFaceSurfaceOrientation(Id id, bool& forward) {
  return answer<Ps_FaceTag>(id, forward, &Ps_FaceTag::isForward);
}
VORNResult Exporter::GetFaceSpan(Id id, Gk_Span& span) {
  return answer<Ps_FaceTag>(id, span, &Ps_FaceTag::getSpan);
}
VORNResult Exporter::IsLoopDegenerate(Id id, bool& degenerate) {
  return answer<Ps_LoopTag>(id, degenerate, &Ps_LoopTag::isDegenerate);
}
VORNResult Exporter::IsLoopOuter(Id id, bool& outer) {
  return answer<Ps_LoopTag>(id, outer, &Ps_LoopTag::isOuterLoop);
}
VORNResult Exporter::GetFaceFromLoop(Id id, VORNIdentifier& out) {
  return answer<Ps_LoopTag>(id, out, &Ps_LoopTag::getFace);
}
VORNResult Exporter::GetVertexFromDegenerateLoop(Id id, VORNIdentifier& out) {
  return answer<Ps_LoopTag>(id, out, &Ps_LoopTag::getVertex);
}
VORNResult Exporter::GetCoedgeEdgeOrientation(Id id, bool& forward) {
  return answer<Ps_CoedgeTag>(id, forward, &Ps_CoedgeTag::isForward);
}
VORNResult Exporter::GetEdgeFromCoedge(Id id, VORNIdentifier& out) {
  return answer<Ps_CoedgeTag>(id, out, &Ps_CoedgeTag::getEdge);
}
VORNResult Exporter::GetLoopFromCoedge(Id id, VORNIdentifier& out) {
  return answer<Ps_CoedgeTag>(id, out, &Ps_CoedgeTag::getLoop);
}
VORNResult Exporter::GetCoedgeDomain(Id id, Gk_Domain& domain) {
  return answer<Ps_CoedgeTag>(id, domain, &Ps_CoedgeTag::getDomain);
}
VORNResult Exporter::GetCoedgePartner(Id id, VORNIdentifier& out) {
  return answer<Ps_CoedgeTag>(id, out, &Ps_CoedgeTag::getPartner);
}
VORNResult Exporter::GetEdgeStartVertex(Id id, VORNIdentifier& out) {
  return answer<Ps_EdgeTag>(id, out, &Ps_EdgeTag::getStartVertex);
}
VORNResult Exporter::GetEdgeEndVertex(Id id, VORNIdentifier& out) {
  return answer<Ps_EdgeTag>(id, out, &Ps_EdgeTag::getEndVertex);
}
VORNResult Exporter::GetEdgeDomain(Id id, Gk_Domain& domain) {
  return answer<Ps_EdgeTag>(id, domain, &Ps_EdgeTag::getDomain);
}
VORNResult Exporter::GetEdgeCurveOrientation(Id id, bool& forward) {
  return answer<Ps_EdgeTag>(id, forward, &Ps_EdgeTag::isForward);
}

// The identifier is only checked for validity: every edge is to be taken by its 3D curve, whatever
// its face is like.
VORNResult Exporter::GetEdgeGeometryPreferenceFromFace(Id id, VORNCurvePreference& preference) {
  preference = id.IsValid() ? VORNCurvePreference::Curves3D : VORNCurvePreference::None;
  return VORNResult::Of(id.IsValid());
}

VORNResult Exporter::IsVertexPrecise(Id id, bool& precise, double& tolerance) {
  return precisionOf(VORNMILVertexGetTolerance, id, precise, tolerance);
}
VORNResult Exporter::IsEdgePrecise(Id id, bool& precise, double& tolerance) {
  return precisionOf(VORNMILEdgeGetTolerance, id, precise, tolerance);
}

// Works for any entity with a tag, and answers with the kernel's box for it.
VORNResult Exporter::GetBoundingBox(Id id, VORNBox3D& box) {
  Ps_EntityTag entity(id.GetTag());
  // A shell that is alone in its body is measured as the body; from two shells on, the body's box
  // could be larger than the shell's, so the shell is asked itself.
  if (classOf(entity) == Ps_Class::Shell && entity.getBody().getNumberOfShells() < 2)
    entity = entity.getBody();
  // A kernel exception ends here as a plain failure; exceptions of other types pass on to the
  // caller.
  try {
    return entity.GetBoundingBox(box);
  } catch (const Gk_Exception&) {
    return failed;
  }
}
