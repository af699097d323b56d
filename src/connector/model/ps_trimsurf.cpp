/*
 * Asks the kernel for a face's surface with its trimming curves and sorts these into one group per
 * loop, in parallel lists of curves, coedges and parameter ranges. The loops are then served one
 * at a time, and each coedge gets its curves as attributes. prepareTrimSurf fills the lists, so it
 * must run before processLoop. It appends and never empties them, so one object serves one face.
 */
#include "model/ps_trimsurf.h"

#include "attributes/ps_attmark.h"
#include "model/ps_coedgetag.h"
#include "model/ps_surfacetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

// Both tolerances grow tenfold until the kernel can meet them.
std::optional<VORNMILTrimmedSurface> trim(Ps_FaceTag face) {
  VORNMILOutputTrimmedSurfaceOpt options{
      .ownSurface = !Ps_OptionDoc::TrimSurfBsurf() && !face.getSurface().isApproximated(),
      .nonRational = Ps_OptionDoc::TrimSurfBsurfNonRational(),
      .surfaceTolerance = Ps_OptionDoc::TrimSurfBsurfMinTol(),
      .curveTolerance = Ps_OptionDoc::TrimSurfSpcurveMinTol()};
  const double most = Ps_OptionDoc::TrimSurfBsurfMaxTol();
  // From 1e-6 with a bound of 5e-5, the surface is tried at 1e-6 and 1e-5. A start of zero could
  // never grow, so it tries nothing.
  for (; options.surfaceTolerance > 0 && options.surfaceTolerance <= most; options.surfaceTolerance *= 10) {
    VORNMILTrimmedSurface trimmed;
    if (Ps_Rollback::guarded([&] { return ok(VORNMILFaceSubsetSurface(face, options, trimmed)); }))
      return trimmed;
    if (options.curveTolerance < most) options.curveTolerance *= 10;
  }
  return {};
}

}  // namespace

bool Ps_TrimSurf::prepareTrimSurf(Ps_FaceTag face) {
  const auto trimmed = trim(face);
  if (!trimmed) return false;
  surface_ = trimmed->surface;
  sense_ = trimmed->sense;
  const VORNMILSurfaceTrimDataDef& data = trimmed->trim;
  for (std::size_t i = 0; i < data.curves.size(); ++i) {
    // Loop numbers 4, 4, 7 make groups of two and one, so the curves of a loop must come one after
    // another.
    if (i == 0 || data.loopNumbers[i] != data.loopNumbers[i - 1]) {
      curves_.emplace_back();
      fins_.emplace_back();
      domains_.emplace_back();
    }
    curves_.back().push_back(data.curves[i]);
    fins_.back().push_back(trimmed->coedges[i]);
    domains_.back().emplace_back(data.domains[i].low, data.domains[i].high);
    listOfFin_.emplace(trimmed->coedges[i], countOf(fins_) - 1);
  }
  // The emptiness test comes first because setNumbers[0] needs an entry.
  return !data.curves.empty() &&
         std::ranges::count(data.setNumbers, data.setNumbers[0]) == countOf(data.setNumbers);
}

void Ps_TrimSurf::CopySurface(Ps_FaceTag face) {
  if (!face) return;
  surface_ = ask(VORNMILCopyEntity, face.getSurface2());
  sense_ = face.isForward2();
}

bool Ps_TrimSurf::processLoop(Ps_LoopTag loop) const {
  const Ps_CoedgeTag first = loop.getCoedgeAt(0);
  VORNAssert(first);
  if (const auto known = listOfFin_.find(first); known != listOfFin_.end())
    return attacheAttribsToLoop(loop, known->second);
  // A lone group or the outer loop takes group 0, and the other of two takes group 1. With more
  // there is no telling, and -1 fails the assertion in attacheAttribsToLoop.
  return attacheAttribsToLoop(loop, fins_.size() == 1 || loop.isOuterLoop() ? 0 : fins_.size() == 2 ? 1 : -1);
}

bool Ps_TrimSurf::attacheAttribsToLoop(Ps_LoopTag loop, int index) const {
  VORNAssert(index >= 0 && index < countOf(fins_));
  const VORNMILTags& curves = curves_[index];
  std::unordered_map<int, std::vector<int>> entriesOfFin;
  for (int i = 0; i < countOf(curves); ++i) entriesOfFin[fins_[index][i]].push_back(i);

  for (const Ps_CoedgeTag coedge : loop.getCoedges()) {
    // Taking the entry out leaves in the map just the coedges that this loop did not claim, whose
    // curves are deleted below.
    const auto entries = entriesOfFin.extract(coedge);
    VORNAssert(!entries.empty());
    // With a true sense and curves 41 and 42 the coedge carries 1, 41, 42 and four reals, the low
    // and high of each curve.
    VORNDynamicArray<int> integers{sense_};
    VORNDynamicArray<double> reals;
    for (const int i : entries.mapped()) {
      integers.push_back(curves[i]);
      reals.insert(reals.end(), {domains_[index][i].low, domains_[index][i].high});
    }
    Ps_AttEnt::setIntegerAttribs(coedge, integers);
    Ps_AttEnt::setDoubleAttribs(coedge, reals);
  }

  VORNMILTags unused;
  for (int i = 0; i < countOf(curves); ++i)
    if (entriesOfFin.contains(fins_[index][i])) unused.push_back(curves[i]);
  if (unused.size() < curves.size()) asserted(VORNMILDeleteEntity(unused));
  return true;
}
