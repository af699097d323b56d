// Seeding a face, and the second tries when its sheet is missing or faulty.
#include "building/ps_sheetbody.h"

#include <set>
#include <utility>

#include "building/sheet_curves.h"
#include "checks/faults.h"
#include "document/ps_documenttag.h"
#include "geometry/vorngenericsurfaceimporter.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"
#include "vorn/events.h"

using namespace sheet_curves;
using Exporter = VORNBRepExporter;

namespace {

// The first leaves geometry out and serves to compare the sheets of the two kinds of curve; the
// second judges sheets before and after a subtraction.
constexpr VORNMILBodyCheckOpt topologyCheck{100, VORNMILGeometryLevelEnm::None, true};
constexpr VORNMILBodyCheckOpt fullCheck{100};

struct SeedingChecks {
  Ps_SelfIntersectionCheckGuard selfIntersection{false};
  Ps_ContinuityCheckGuard continuity{true};
};

// The part of the surface that a face without boundary stands for; `map` leads from the surface's
// parameters to the face's.
VORNMILSpan freeSpan(int surface, const Gk_Span& span, const Gk_BiLinMap& map) {
  if (isClosedAllRound(surface)) return ask(VORNMILSurfaceGetSpan, surface);
  // Written as a negation so that a NaN length also counts as no usable span. A plane has no
  // bounds of its own to fall back on, so it gets a unit square.
  if (!(span.u.length() > 0 && span.v.length() > 0))
    return classOf(surface) == Ps_Class::Plane ? VORNMILSpan{{0, 1}, {0, 1}} : VORNMILSpan{};
  VORNMILSpan own{VORNMILDomain::none(), VORNMILDomain::none()};
  for (double end : {0, 1}) {
    // The span is in the face's parameters, hence the inverse map. Collecting both corners keeps
    // low below high even where the map reverses a direction: 2 to 5 under a sign change gives -2
    // and -5, so -5 to -2.
    const VORNPoint2D corner = map.invert({span.u.locate(end), span.v.locate(end)});
    own.add({corner[0], corner[1]});
  }
  return own;
}

}  // namespace

Ps_SheetBody::~Ps_SheetBody() {
  // A builder made for a single loop borrows curves and surface from the face's builder, which
  // still needs them.
  if (!ownsCurves_) return;
  cleanPCurs();
  discard({surface_});
}

int Ps_SheetBody::numLoops() const {
  // Counts only loops that left at least one trim, so comparing it with `edgedLoops` shows whether
  // a loop was lost.
  std::set<int> loops;
  for (const Trim& trim : trims_) loops.insert(trim.loop);
  return countOf(loops);
}

// Every sheet is made on copies, so the surface can stay.
void Ps_SheetBody::cleanPCurs() {
  VORNMILTags curves;
  // Emptying the list while reading it keeps a later call from discarding the same curves twice.
  // The map of edges holds these tags too and is cleared with them.
  for (const Trim& trim : std::exchange(trims_, {})) curves.push_back(trim.curve);
  discard(curves);
  edgeCurves_.clear();
}

bool Ps_SheetBody::importSurface(const VORNIdentifier& face, const Gk_Span& span) {
  Gk_ImportContext* context = context_.getImportContext();
  if (!exporter_ || !exporter_->geometry() || !context) return false;
  // The request to flip is used up here and noted as done, which lets `seed` repeat itself once at
  // most. Comparing with `flipped` inverts the exporter's answer: true becomes false on the second
  // try.
  const bool flipped = std::exchange(flipRetry_, false);
  flipRetryDone_ |= flipped;
  const bool sense = exporter_->ask(&Exporter::GetFaceSurfaceOrientation, face, true) != flipped;
  VORNGenericSurfaceImporter importer(exporter_->geometry(), sense, span);
  importer.SetMorph(context->getMorph());
  importer.ImportSurface(exporter_->ask(&Exporter::GetFaceSurface, face));
  surface_ = importer.GetSurface();
  sense_ = importer.GetSense();
  context_ = {Ps_SurfaceTag(surface_), importer.GetBiLinMap(), importer.GetApproxInfo(), context};
  return true;
}

bool Ps_SheetBody::CreateFaceFromFreeSurface(const VORNIdentifier& face, VORNBRepExporter* exporter) {
  const SeedingChecks checks;
  exporter_ = exporter;
  const Gk_Span span = exporter ? exporter->ask(&Exporter::GetFaceSpan, face) : Gk_Span{};
  int body = 0;
  if (!importSurface(face, span) ||
      !ok(VORNMILSurfaceMakeSheetBody(surface_, freeSpan(surface_, span, context_.getMap()), body)))
    return false;
  // The kernel gives the sheet the surface's normal, so it is turned where the face has the other
  // one.
  if (!sense_) asserted(VORNMILReverseBodyOrientation(body));
  bodies_.push_back(body_ = Ps_BodyTag(body));
  return true;
}

bool Ps_SheetBody::seed(const VORNIdentifier& face, VORNBRepExporter* exporter) {
  const SeedingChecks checks;
  exporter_ = exporter;
  if (!exporter || !importSurface(face, exporter->ask(&Exporter::GetFaceSpan, face, {{0, 1}, {0, 1}})))
    return false;
  const VORNIdentifiers loops = exporter->loopsOfFace(face);
  coarse_ = {};

  const VORNCurvePreference asked = exporter->ask(&Exporter::GetEdgeGeometryPreferenceFromFace, face);
  // Without a stated preference the edges' curves go first and the coedges' own follow if seeding
  // fails. A stated preference gets no such second try here.
  preference_ = asked == VORNCurvePreference::None ? VORNCurvePreference::Curves3D : asked;
  const VORNCurvePreference first = preference_;
  bool seeded = seedLoops(loops, false);
  if (!seeded && asked == VORNCurvePreference::None) {
    preference_ = VORNCurvePreference::PCurves;
    seeded = seedLoops(loops, false);
  }
  if (seeded && !createSheetBody() && flipRetry_ && !flipRetryDone_) {
    discard({surface_});
    return seed(face, exporter);
  }
  flipRetryDone_ = false;
  const bool sliver = sliver_;  // a later try may lack curves, and then tells nothing
  // Taken now, because `seedBySubtraction` may clear the trims and `numLoops` would then answer 0.
  const bool lacksLoop = numLoops() < edgedLoops(loops);
  // `bodies_` is filled here when the difference fell into several bodies. A single one comes back
  // in `body_` instead, and goes through the checks below as the first sheet.
  if (seedBySubtraction(loops) && !bodies_.empty()) {
    tellCoarseCurves(coarse_);
    return true;
  }

  // `reconstruct` resets `coarse_`, so the first sheet's figures are kept for the case that it
  // wins.
  const Coarseness ofFirst = coarse_;
  const Ps_Faults faults = body_ ? bodyFaults(body_, topologyCheck) : Ps_Faults{};
  const Ps_BodyTag firstSheet = body_;
  bool keptFirst = false;
  if (!body_ || lacksLoop || !ok(faults.result) || !faults.empty() ||
      (Ps_OptionDoc::DoHealing() && checkSheetCurves(body_))) {
    preference_ =
        first == VORNCurvePreference::Curves3D ? VORNCurvePreference::PCurves : VORNCurvePreference::Curves3D;
    keptFirst = reconstruct(loops, faults.has(Ps_FaultState::MissingGeometry));
  }
  if (!body_) {
    Ps_System::getSink() << "Sheet create failed.\n";
    sliver_ = sliver;
    return false;
  }
  tellCoarseCurves(body_ == firstSheet ? ofFirst : coarse_);
  // If the first sheet was kept after a second try, the trims belong to the rejected one, so the
  // answer from before has to serve.
  if (body_ == firstSheet ? lacksLoop : numLoops() < edgedLoops(loops))
    VORNLossEvent::Fire(VORNLossKind::Face, "A loop of a face could not be built, and is left out.");
  if (!Ps_OptionDoc::DoHealing()) {
    bodies_.push_back(body_);
    return true;
  }

  // `keptFirst` means that the second seeding ran, so the loops are split from its trims and not
  // from those of the sheet in `body_`.
  if (Ps_OptionDoc::SplitSheetForExclusiveLoops() && keptFirst && numLoops() > 1 && !faults.empty() &&
      (allLoopsOfOneType(body_) || faults.has(Ps_FaultState::VertexOffEdge)))
    splitIntoLoops();
  else if (subtractSliverFaces(body_, bodies_) && !bodies_.empty())
    body_ = {};
  // Splitting that built nothing, or finding no slivers, leaves the whole sheet as the face's one
  // body.
  if (bodies_.empty()) bodies_.push_back(body_);
  return true;
}

bool Ps_SheetBody::seedLoops(const VORNIdentifiers& loops, bool checkContours) {
  cleanPCurs();
  loopCounter_ = 0;
  return std::ranges::all_of(loops, [&](const VORNIdentifier& loop) {
    // Loops count from 1, and `splitIntoLoops` relies on the same numbers to pick the trims of
    // each.
    ++loopCounter_;
    // A loop that is one vertex has no curves to lack.
    if (checkContours && !exporter_->coedgesOfLoop(loop).empty() &&
        loopLacksCurves(loop, exporter_, preference_ == VORNCurvePreference::PCurves))
      return false;
    return seedWithLoop(loop);
  });
}

bool Ps_SheetBody::seedWithLoop(const VORNIdentifier& loop) {
  return exporter_ && std::ranges::all_of(exporter_->coedgesOfLoop(loop), [&](const VORNIdentifier& coedge) {
           Gk_Domain domain;
           const bool hasDomain = exporter_->GetCoedgeDomain(coedge, domain).IsSuccess();
           if (preference_ != VORNCurvePreference::Curves3D) {
             const VORNIdentifier pcurve = exporter_->ask(&Exporter::GetCoedgePCurve, coedge);
             // A coedge without a curve is passed over and does not fail the loop, so success does
             // not mean that every coedge left a trim.
             return !pcurve.IsValid() || seedWithPCurve(pcurve, domain);
           }
           const VORNIdentifier edge = exporter_->ask(&Exporter::GetEdgeFromCoedge, coedge);
           if (!exporter_->ask(&Exporter::GetEdgeCurve, edge).IsValid() ||
               (hasDomain && Gk_Func::equal(domain.low, domain.high, Gk_Def::FuzzPos)))
             return true;
           // Two reversals cancel out: an edge against its curve and a coedge against its edge
           // make the coedge run with the curve.
           const bool sameSense = exporter_->ask(&Exporter::GetEdgeCurveOrientation, edge, true) ==
                                  exporter_->ask(&Exporter::GetCoedgeEdgeOrientation, coedge, true);
           if (createEdgeCurve(edge, domain, sameSense)) return true;
           edgeFailed_ = true;
           return Ps_OptionDoc::ImportPCurveFailedFaces();
         });
}

// Builds the sheet from the other kind of curve. True when that gave a sheet, and the first was kept.
bool Ps_SheetBody::reconstruct(const VORNIdentifiers& loops, bool replaceAnyway) {
  Ps_System::getSink() << "Attempting to reconstruct sheet\n";
  // Emptied first, so that a body found afterwards can only come from this try.
  const Ps_BodyTag first = std::exchange(body_, {});
  coarse_ = {};
  if (seedLoops(loops, Ps_OptionDoc::CheckContourGeom() && Ps_OptionDoc::DoHealing())) createSheetBody();
  // With only one sheet there is nothing to compare, and the one that exists is taken.
  if (!first || !body_) {
    body_ = body_ ? body_ : first;
    return false;
  }
  // A sheet that lacks a loop may well be clean, but it is another face.
  const bool better =
      replaceAnyway || (bodyFaults(body_, topologyCheck).empty() && numLoops() >= edgedLoops(loops));
  (better ? first : std::exchange(body_, first)).release();
  return !better;
}

int Ps_SheetBody::edgedLoops(const VORNIdentifiers& loops) const {
  return static_cast<int>(std::ranges::count_if(
      loops, [&](const VORNIdentifier& loop) { return !exporter_->coedgesOfLoop(loop).empty(); }));
}

void Ps_SheetBody::splitIntoLoops() {
  for (int loop = 1; loop <= loopCounter_; ++loop) {
    Trims own = trims_;
    std::erase_if(own, [&](const Trim& trim) { return trim.loop != loop; });
    // The builder does not own the curves, so its end leaves them to the next pass and to this
    // object.
    Ps_SheetBody builder(surface_, sense_, own, context_);
    if (builder.createSheetBody()) bodies_.push_back(builder.body_);
  }
  if (bodies_.empty()) return;
  std::exchange(body_, {}).release();
  if (countOf(bodies_) < numLoops())
    VORNLossEvent::Fire(VORNLossKind::Face, "A part of a face could not be built, and is left out.");
}

// A face whose loops cross is tried as its outer loop's sheet less the sheets of the others.
bool Ps_SheetBody::seedBySubtraction(const VORNIdentifiers& loops) {
  if (!Ps_OptionDoc::DoHealing() || loopCounter_ < 2 || !body_) return false;
  const Ps_Faults faults = bodyFaults(body_, fullCheck);
  if (!faults.has(Ps_FaultState::BoundaryCrosses)) return false;

  // `createSheetBody` leaves its result in `body_`, so the present sheet is set aside while each
  // loop gets its own.
  const Ps_BodyTag old = body_;
  Ps_Bodies sheets;
  for (const VORNIdentifier& loop : loops) {
    body_ = {};
    // Stopping early leaves fewer sheets than loops, which rules the subtraction out below.
    if (!seedLoops({loop}, false) || !createSheetBody()) break;
    sheets.push_back(body_);
  }
  cleanPCurs();
  body_ = old;
  // Loops come in no particular order; the outer one has the largest sheet.
  std::ranges::stable_sort(sheets, std::greater{},
                           [](int sheet) { return askOr(VORNMILGetMassProps, {sheet}).area; });
  const bool taken =
      sheets.size() == loops.size() &&
      bodyFaults(sheets[0], {.maxFaults = 10}).firstState() != Ps_FaultState::BadLoops &&
      takeDifference(sheets[0], {sheets.begin() + 1, sheets.end()}, faults.size(), countOf(loops));
  // A sheet that has become the result must be spared when the rest are discarded.
  std::erase_if(sheets, [&](Ps_BodyTag sheet) { return sheet == body_ || holds(bodies_, sheet); });
  discard(tagsOf(sheets));
  if (taken) old.release();
  return taken;
}

bool Ps_SheetBody::takeDifference(Ps_BodyTag outer, const Ps_Bodies& inner, std::size_t faultsBefore,
                                  int loops) {
  // The division drops the remainder: 20 loops ask for at least 2 in the result, and fewer than 9
  // ask for none.
  constexpr int loopsPerSurvivor = 9;
  return Ps_Rollback::guarded([&] {
    VORNMILTags difference;
    {
      // General bodies are wanted only for the subtraction, so the guard ends with this block; the
      // result is then split into manifold bodies.
      const Ps_GeneralTopologyGuard general(true);
      if (!ok(VORNMILBodySubtractBodies(outer, tagsOf(inner), difference)) || difference.size() != 1)
        return false;
    }
    const Ps_Bodies pieces = handlesOf<Ps_BodyTag>(Ps_DocumentTag::GetManifoldBodies(difference[0]));
    Ps_Faults faults;
    for (std::size_t i = 0; i < pieces.size() && faults.empty(); ++i)
      faults = bodyFaults(pieces[i], fullCheck);
    // Several pieces are taken only if none has a fault. A single piece may have faults, but no
    // more than the sheet had before.
    if (pieces.size() != 1) {
      if (faults.empty()) {
        bodies_ = pieces;
        body_ = pieces.empty() ? body_ : Ps_BodyTag();
      }
      return !bodies_.empty();
    }
    if (faults.size() > faultsBefore || faults.firstState() == Ps_FaultState::Corrupt ||
        countOf(ask(VORNMILBodyGetLoops, pieces[0])) < loops / loopsPerSurvivor)
      return false;
    body_ = pieces[0];
    return true;
  });
}

bool Ps_SheetBody::loopLacksCurves(const VORNIdentifier& loop, VORNBRepExporter* exporter, bool pcurves) {
  // One curve is enough for a loop not to lack them. A loop without coedges would count as
  // lacking, which is why `seedLoops` tests for that first.
  return !exporter || std::ranges::none_of(exporter->coedgesOfLoop(loop), [&](const VORNIdentifier& coedge) {
    return (pcurves
                ? exporter->ask(&Exporter::GetCoedgePCurve, coedge)
                : exporter->ask(&Exporter::GetEdgeCurve, exporter->ask(&Exporter::GetEdgeFromCoedge, coedge)))
        .IsValid();
  });
}

bool Ps_SheetBody::allLoopsOfOneType(int body) {
  using enum VORNMILLoopTypeEnm;
  const VORNMILTags loops = askOr(VORNMILBodyGetLoops, body);
  return loops.size() >= 2 && std::ranges::any_of(std::array{Outer, Inner, WindingAway}, [&](auto type) {
           return std::ranges::all_of(loops,
                                      [&](int loop) { return askOr(VORNMILLoopGetType, loop) == type; });
         });
}

bool Ps_SheetBody::checkSheetCurves(int body) {
  // A coedge or edge without a curve of its own answers 0 and is no fault.
  const auto faulty = [](int curve) { return curve && !geometryFaults(curve).empty(); };
  return std::ranges::any_of(ask(VORNMILBodyGetCoedges, body),
                             [&](int coedge) { return faulty(askOr(VORNMILCoedgeGetCurve, coedge)); }) ||
         std::ranges::any_of(ask(VORNMILBodyGetEdges, body),
                             [&](int edge) { return faulty(askOr(VORNMILEdgeGetCurve, edge)); });
}
