/*
 * Turns a source body into kernel bodies by listing its shells, faces, loops, edges and vertices
 * as a numbered topology, building a body from that, and adding the geometry afterwards. Lumps and
 * shells each get a builder of their own from subBuilder, with separate lists but the same
 * exporter, importer, context and layers. When this route fails, create and createFromShells fall
 * back on Ps_TrimStitchCntl, which makes sheets face by face. The index maps tie source
 * identifiers to places in the topology, so they must be kept in step with it until the body is
 * furnished.
 */
#include "building/vorngenericbrepcreator.h"

#include "attributes/ps_attribtransfer.h"
#include "building/ps_trimstitchcntl.h"
#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

namespace {

using Exporter = VORNBRepExporter;

// Both must hold: bodies are not to be left exploded after a failure, and the stitching mode is
// on. Otherwise the fallback leaves its sheets unsewn.
bool sewsOnFallback() {
  const VORNOption* explode =
      VORNInternalOptionManager::GetOption(VORNOptionName::XNorva_Import_ExplodeIfFailed);
  return VORNOptionUtils::GetIntValue(explode) != 1 &&
         Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch);
}

Ps_Bodies bodiesOf(const Ps_TrimStitchCntl& controller) {
  return controller.getCocoon() ? controller.getCocoon()->extractSolids() : Ps_Bodies{};
}

void releaseAll(const Ps_Bodies& bodies) { asserted(VORNMILDeleteEntity(tagsOf(bodies))); }

// A union that fails leaves its body apart, so what counts is which bodies still exist.
Ps_Bodies merged(Ps_Bodies bodies) {
  // If 1 takes in 2 but not 3, the list 1, 2, 3 becomes 1, 3. A result under a new tag is put in
  // front, before the bodies that are gone are struck out.
  const Ps_BodyTag whole = Ps_BodyTag::mergeBodies(bodies);
  if (whole && !holds(bodies, whole)) bodies.insert(bodies.begin(), whole);
  std::erase_if(bodies, [](Ps_BodyTag body) { return !isEntity(body); });
  return bodies;
}

// The first piece of each body takes its place; the others follow at the end.
Ps_Bodies manifoldPieces(const Ps_Bodies& bodies) {
  // If A gives a1 and a2, B gives nothing and C gives c1, the result is a1, B, c1, a2. Pieces
  // without faces are left out, and if that befalls a first piece, the others still go to the end.
  Ps_Bodies firsts, others;
  for (Ps_BodyTag body : bodies) {
    const VORNMILTags pieces = Ps_DocumentTag::GetManifoldBodies(body);
    if (pieces.empty()) firsts.push_back(body);
    for (int piece : pieces)
      if (!ask(VORNMILBodyGetFaces, piece).empty())
        (piece == pieces[0] ? firsts : others).emplace_back(piece);
  }
  appendAll(firsts, others);
  return firsts;
}

}  // namespace

VORNGenericBRepCreator::VORNGenericBRepCreator(VORNBRepExporter* exporter, VORNRepresentation* importer,
                                               Gk_ImportContext* context, VORNGenericLayerTransfer* layers)
    : VORNGenericBRepCreator(nullptr, exporter, importer, context, layers, false) {}

VORNGenericBRepCreator::VORNGenericBRepCreator(const Ps_CocoonTag* cocoon, VORNBRepExporter* exporter,
                                               VORNRepresentation* importer, Gk_ImportContext* context,
                                               VORNGenericLayerTransfer* layers, bool shellsSeen)
    : exporter_(exporter), importer_(importer), context_(context), layers_(layers), shellsSeen_(shellsSeen) {
  Ps_Bodies bodies = cocoon ? cocoon->extractSolids() : Ps_Bodies{};
  std::erase(bodies, Ps_BodyTag());
  cocoon_ = std::make_shared<Ps_CocoonTag>(std::move(bodies));
  if (exporter_) exporter_->GetAttributeExporter(attributes_);
}

// Passes no cocoon, so the new builder starts with an empty one and cannot touch the bodies of
// this one.
VORNGenericBRepCreator VORNGenericBRepCreator::subBuilder(bool shellsSeen) const {
  return {nullptr, exporter_, importer_, context_, layers_, shellsSeen};
}

// ---- routes

Ps_CocoonTagHandle VORNGenericBRepCreator::create(const VORNIdentifier& body) {
  // Stays true unless buildBody tries lumps and fails. It is handed on as singlePass, so sheets
  // from a body with failed lumps may be sewn a second time.
  bool lumpsBuilt = true;
  if (buildBody(body, lumpsBuilt) || !body.IsValid() || !exporter_) return cocoon_;

  // The controller has a cocoon of its own that begins with these bodies, which is why the answer
  // is taken from it and not from cocoon_.
  Ps_TrimStitchCntl controller(cocoon_.get(), exporter_, context_, layers_);
  controller.TrimShell(body, sewsOnFallback(), true, lumpsBuilt, false);
  for (Ps_BodyTag made : bodiesOf(controller)) {
    transferAttributes(body, made);
    transferLayer(body, made);
  }
  return std::make_shared<Ps_CocoonTag>(bodiesOf(controller));
}

Ps_CocoonTagHandle VORNGenericBRepCreator::createFromShells(const VORNIdentifier& body) {
  if (!body.IsValid() || !exporter_) return nullptr;
  const VORNIdentifiers shells = exporter_->shellsOfBody(body);
  if (shells.empty()) return cocoon_;
  shellsSeen_ = true;
  VORNIdentifiers faces;
  for (const VORNIdentifier& shell : shells) appendAll(faces, exporter_->facesOfShell(shell));
  // With true, a shell that fails after an earlier one was built is noted and skipped, and does
  // not end the work.
  const bool built = buildShells(faces, true);

  // Unless the failed shells can be told from the built ones, all are trimmed, and none may come out twice.
  if (!failedShells_.empty() && failedShells_.size() + builtShells_.size() != shells.size()) {
    // With 3 source shells but 2 built and 2 failed, the counts do not match, and the controller
    // will trim all shells. What was built has to go first, or its shells would come out twice.
    releaseAll(cocoon_->extractSolids());
    cocoon_->setBodyVector({});
  }
  // Also serves as a snapshot, to tell below whether trimming added anything.
  const Ps_Bodies bodies = cocoon_->extractSolids();
  for (Ps_BodyTag made : bodies) {
    transferAttributes(body, made);
    handOn(body, made);
  }
  if (built && failedShells_.empty()) return cocoon_;

  Ps_TrimStitchCntl controller(cocoon_.get(), exporter_, context_, layers_, builtShells_, failedShells_);
  const bool sew = sewsOnFallback();
  // The second try reaches the faces without going through lumps. It is made only if the first
  // failed and left the list unchanged, so no face can come out twice.
  if (controller.TrimShell(body, sew, true, true, false) == VORNResult::Failure &&
      bodiesOf(controller) == bodies)
    controller.TrimShell(body, sew, false, true, false);
  return std::make_shared<Ps_CocoonTag>(bodiesOf(controller));
}

bool VORNGenericBRepCreator::buildBody(const VORNIdentifier& body, bool& lumpsBuilt) {
  if (!body.IsValid() || !exporter_) return false;
  const VORNIdentifiers lumps = exporter_->lumpsOfBody(body);
  if (lumps.empty()) {
    const VORNIdentifiers faces = exporter_->facesOfBody(body);
    // Here one failed shell is enough to give up, and buildShells then deletes what it had made.
    if (faces.empty() || !buildShells(faces, false)) return false;
    for (Ps_BodyTag made : cocoon_->extractSolids()) {
      transferAttributes(body, made);
      handOn(body, made);
    }
    return true;
  }

  Ps_Bodies bodies;
  // The assignment is meant: the caller needs to know that it was the lumps that failed.
  if (!(lumpsBuilt = buildLumps(lumps, bodies))) return false;
  // Merging goes before the split into manifold pieces, because a union may join bodies in a way
  // that has to be parted again.
  if (Ps_OptionDoc::MapLumpToRegion() && bodies.size() > 1) bodies = merged(std::move(bodies));
  bodies = manifoldPieces(bodies);
  // Merging and splitting may have used up a lump's body, and then there is nothing left to carry
  // its attributes.
  for (const auto& [lump, made] : lumps_)
    if (isEntity(made)) transferAttributes(lump, made);
  double scale = 1;
  if (importer_) importer_->GetTranslationScale(scale);
  for (Ps_BodyTag made : bodies) {
    transferAttributes(body, made);
    if (Ps_OptionDoc::TransferAttribute())
      Ps_AttribTransfer::TransferValidationProperties(body, made, attributes_, scale);
    handOn(body, made);
    cocoon_->insertSolids(made);
  }
  return true;
}

// All the topology first, so that no geometry is read for a body that then takes the other route.
bool VORNGenericBRepCreator::buildLumps(const VORNIdentifiers& lumps, Ps_Bodies& bodies) {
  const VORNStage stage("Lump", countOf(lumps), 1.0, false);
  VORNDynamicArray<VORNGenericBRepCreator> builders;
  // The builders are kept past the first loop, because furnishBody must be called on the builder
  // that holds the lump's body and maps.
  builders.reserve(lumps.size());
  for (const VORNIdentifier& lump : lumps) {
    VORNGenericBRepCreator& builder = builders.emplace_back(subBuilder(false));
    if (!builder.buildLump(lump)) {
      releaseAll(bodies);
      return false;
    }
    // Relies on a successful buildLump leaving at least one body in the builder's cocoon.
    bodies.push_back(builder.cocoon_->extractSolids().front());
    lumps_.insert(lump, bodies.back());
  }
  // Reached once the topology of the last lump stands; a failure above returns before any geometry
  // is added.
  for (int i = 0; i < countOf(builders); ++i) {
    builders[i].furnishBody();
    VORNStartTranslateEntityEvent::Fire("Lump", "BRep", i + 1);
  }
  return true;
}

bool VORNGenericBRepCreator::buildLump(const VORNIdentifier& lump) {
  if (!exporter_) return false;
  lumpMode_ = true;
  VORNIdentifiers shells;
  for (const VORNIdentifier& volume : exporter_->volumesOfLump(lump))
    for (const VORNIdentifier& shell : shells = exporter_->shellsOfVolume(volume)) addShell(shell);
  if (shells.empty() || !cnsrtctBody(false)) return false;
  // Has to be done before the maps are used again, since their indices no longer fit the topology
  // once an entry has been taken out.
  if (rectified_) renumberMaps();
  return true;
}

// Builds one body for each shell that the resolver finds among the faces. With shellsSeen and
// shell 2 of 0 to 3 failing, 0, 1 and 3 are built and 2 is noted. If shell 0 fails, or shellsSeen
// is off, the whole attempt is dropped.
bool VORNGenericBRepCreator::buildShells(const VORNIdentifiers& faces, bool shellsSeen) {
  const VORNShellResolver resolver(exporter_, faces);
  const auto& shells = resolver.GetShells();
  Ps_Bodies bodies;
  {
    const VORNStage stage("Shell", countOf(shells), 1.0, false);
    for (int s = 0; s < countOf(shells); ++s) {
      VORNGenericBRepCreator builder = subBuilder(shellsSeen);
      builder.addFaces(builder.addEntity(Ps_Class::Shell), shells[s]);
      if (builder.cnsrtctBody(false)) {
        bodies.push_back(builder.furnishBody());
        // The number is the place in the resolver's list, which createFromShells compares with the
        // source's shells by count before it is used.
        builtShells_.push_back(s);
        VORNStartTranslateEntityEvent::Fire("Shell", "BRep", s + 1);
      } else if (shellsSeen && !bodies.empty()) {
        failedShells_.push_back(s);
      } else {
        // The bodies made so far are deleted and their indices forgotten, so the caller can start
        // afresh with the other route.
        releaseAll(bodies);
        builtShells_.clear();
        return false;
      }
    }
  }
  // With the option on, the cocoon resolves containment when it is repaired.
  if (!Ps_OptionDoc::ResolveContainment()) bodies = resolveContainment(bodies);
  cocoon_->appendSolids(bodies);
  return !bodies.empty();
}

// ---- the lists

bool VORNGenericBRepCreator::list(Indices& indices, const VORNIdentifier& id, Ps_Class entityClass) {
  // The new index is the number of classes so far, so it must be taken before addEntity lengthens
  // that list: with 3 entries, 0 to 2, the next is 3. A known identifier gives false and adds
  // nothing, which keeps shared entities single.
  if (!indices.insert(id, countOf(topology_.classes))) return false;
  addEntity(entityClass);
  return true;
}

void VORNGenericBRepCreator::addFaces(int shell, const VORNIdentifiers& faces) {
  // Set before the faces are walked, because addLoop notes it with each open coedge.
  currentShell_ = shell;
  // A face that is already listed gives false, so it is related to the first shell that names it
  // and to no other.
  for (const VORNIdentifier& face : faces)
    if (addFace(face)) addRelation(shell, *faces_.find(face));
}

bool VORNGenericBRepCreator::addShell(const VORNIdentifier& shell) {
  if (!list(shells_, shell, Ps_Class::Shell)) return false;
  shellsSeen_ = true;
  addFaces(*shells_.find(shell), exporter_->facesOfShell(shell));
  return true;
}

bool VORNGenericBRepCreator::addFace(const VORNIdentifier& face) {
  if (!list(faces_, face, Ps_Class::Face)) return false;
  for (const VORNIdentifier& loop : exporter_->loopsOfFace(face))
    if (addLoop(loop)) addRelation(*faces_.find(face), *loops_.find(loop));
  return true;
}

bool VORNGenericBRepCreator::addLoop(const VORNIdentifier& loop) {
  if (!list(loops_, loop, Ps_Class::Loop)) return false;
  const int index = *loops_.find(loop);
  // A degenerate loop has no edges, and is tied straight to its vertex, if it has one.
  if (exporter_->ask(&Exporter::IsLoopDegenerate, loop)) {
    const VORNIdentifier vertex = exporter_->ask(&Exporter::GetVertexFromDegenerateLoop, loop);
    if (addVertex(vertex)) addRelation(index, *vertices_.find(vertex));
    return true;
  }
  for (const VORNIdentifier& coedge : exporter_->coedgesOfLoop(loop)) {
    const VORNIdentifier edge = exporter_->ask(&Exporter::GetEdgeFromCoedge, coedge);
    const VORNIdentifier partner = exporter_->ask(&Exporter::GetCoedgePartner, coedge);
    const bool withEdge = exporter_->ask(&Exporter::GetCoedgeEdgeOrientation, coedge, true);
    // The answer is not used: an edge between two faces is new for the first coedge only, but the
    // loop needs its relation both times.
    addEdge(edge);
    addSensedRelation(index, *edges_.find(edge), !withEdge);
    // A coedge without a partner, or paired with itself, lies on an open border. It is kept for
    // fillFacesToDelete, which closes the gap.
    if (!partner.IsValid() || partner == coedge)
      openCoedges_.push_back({coedge, currentShell_, *edges_.find(edge), withEdge});
  }
  return true;
}

bool VORNGenericBRepCreator::addEdge(const VORNIdentifier& edge) {
  if (!list(edges_, edge, Ps_Class::Edge)) return false;
  const VORNIdentifier start = exporter_->ask(&Exporter::GetEdgeStartVertex, edge);
  const VORNIdentifier end = exporter_->ask(&Exporter::GetEdgeEndVertex, edge);
  if (addVertex(start)) addRelation(*edges_.find(edge), *vertices_.find(start));
  // A closed edge starts and ends at the same vertex, and is related to it just once.
  if (end != start && addVertex(end)) addRelation(*edges_.find(edge), *vertices_.find(end));
  return true;
}

// Unlike its siblings it tells whether the vertex is valid, not whether it is new. Many edges
// share a vertex, and each needs its own relation to it.
bool VORNGenericBRepCreator::addVertex(const VORNIdentifier& vertex) {
  if (vertex.IsValid()) list(vertices_, vertex, Ps_Class::Vertex);
  return vertex.IsValid();
}

// Brings the maps in step after one entry was taken out. With removedIndex_ 4, index 3 stays, 4 is
// dropped, and 5 and 6 become 4 and 5.
void VORNGenericBRepCreator::renumberMaps() {
  for (Indices* indices : {&shells_, &faces_, &loops_, &edges_, &vertices_}) {
    Indices renumbered;
    for (const auto& [id, index] : *indices)
      if (index != removedIndex_) renumbered.insert(id, index - (index > removedIndex_));
    *indices = std::move(renumbered);
  }
}

// Each chain of open coedges, walked backwards, bounds one closing face.
void VORNGenericBRepCreator::fillFacesToDelete(VORNDynamicArray<int>& faces) {
  using Importer = VORNDefaultBRepImporter;
  std::unordered_map<VORNIdentifier, VORNDynamicArray<int>> endingAt;
  // Filled from the back, so that taking from the end of a list gives the lowest index first.
  for (int i = countOf(openCoedges_) - 1; i >= 0; --i)
    endingAt[Importer::GetCoedgeEndVertex(exporter_, openCoedges_[i].id)].push_back(i);
  std::vector<bool> used(openCoedges_.size());
  // Used coedges are thrown out as they are met, so each is passed over once. -1 means that no
  // open coedge is left that ends at the vertex.
  const auto unusedAt = [&](const VORNIdentifier& vertex) {
    VORNDynamicArray<int>& waiting = endingAt[vertex];
    while (!waiting.empty() && used[waiting.back()]) waiting.pop_back();
    return waiting.empty() ? -1 : waiting.back();
  };

  for (int first = 0; first < countOf(openCoedges_); ++first) {
    if (used[first]) continue;
    const int face = addEntity(Ps_Class::Face), loop = addEntity(Ps_Class::Loop);
    faces.push_back(face);
    // The closing face goes into the shell of the chain's first coedge.
    addRelation(openCoedges_[first].shell, face);
    addRelation(face, loop);
    const VORNIdentifier home = Importer::GetCoedgeEndVertex(exporter_, openCoedges_[first].id);
    // Take coedges 0 from A to B, 1 from B to C and 2 from C to A. The walk starts at 0 with home
    // B, reaches A, goes on with 2 to C, then with 1 to B, and stops. A chain that finds no
    // further coedge stops as well, without having come home.
    for (int i = first; i >= 0;) {
      used[i] = true;
      // The sense is the opposite of the one in addLoop, because the closing face lies on the
      // other side of the edge.
      addSensedRelation(loop, openCoedges_[i].edge, openCoedges_[i].withEdge);
      const VORNIdentifier reached = Importer::GetCoedgeStartVertex(exporter_, openCoedges_[i].id);
      i = reached == home ? -1 : unusedAt(reached);
    }
  }
  // Emptied so that a further call does not close the same gaps again.
  openCoedges_.clear();
}
