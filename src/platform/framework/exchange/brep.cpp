/*
 * Answers questions about the topology of a boundary representation by combining the exporter's
 * single steps, from lumps down to vertices. Faces without given shells are grouped into shells by
 * the edges they share. The import modes are looked up here too, from options that may be set for
 * one source in particular.
 */
#include "vorn/brep.h"

using Exporter = VORNBRepExporter;

VORNGeometryExporter* Exporter::geometry() {
  VORNGeometryExporter* exporter = nullptr;
  GetGeometryExporter(exporter);
  return exporter;
}

VORNIdentifiers Exporter::bodies() {
  return VORNListOf([&](int& count) { return GetNumberOfBodies(count); },
                    [&](int i, VORNIdentifier& body) { GetBodyAt(i, body); });
}

VORNIdentifiers Exporter::shellsOfLump(const VORNIdentifier& lump) {
  VORNIdentifiers shells;
  for (const VORNIdentifier& volume : volumesOfLump(lump)) appendAll(shells, shellsOfVolume(volume));
  return shells;
}

void VORNBRepExporterUtils::ReleaseGeometryOfFace(Exporter* exporter, const VORNIdentifier& face,
                                                  bool boundary) {
  if (!exporter) return;
  exporter->ReleaseGeometryOfTopology(face, VORNReleaseKind::Face);
  if (!boundary) return;
  for (const VORNIdentifier& loop : exporter->loopsOfFace(face))
    for (const VORNIdentifier& coedge : exporter->coedgesOfLoop(loop)) {
      // Asked for before the coedge is released, since the way to the edge leads through the
      // coedge.
      const VORNIdentifier edge = exporter->ask(&Exporter::GetEdgeFromCoedge, coedge);
      exporter->ReleaseGeometryOfTopology(coedge, VORNReleaseKind::Coedge);
      exporter->ReleaseGeometryOfTopology(edge, VORNReleaseKind::Edge);
      // Neighbouring coedges share a vertex, so the exporter can be asked to release the same
      // vertex more than once.
      for (auto end : {&Exporter::GetEdgeStartVertex, &Exporter::GetEdgeEndVertex})
        exporter->ReleaseGeometryOfTopology(exporter->ask(end, edge), VORNReleaseKind::Vertex);
    }
}

namespace {

VORNIdentifier coedgeVertex(Exporter* exporter, const VORNIdentifier& coedge, bool start) {
  if (!exporter) return {};
  // The coedge's start is the edge's start if both run the same way, and the edge's end otherwise.
  // For the end of a reversed coedge both sides are false, so the edge's start vertex is taken.
  const bool edgeStart = start == exporter->ask(&Exporter::GetCoedgeEdgeOrientation, coedge, true);
  return exporter->ask(edgeStart ? &Exporter::GetEdgeStartVertex : &Exporter::GetEdgeEndVertex,
                       exporter->ask(&Exporter::GetEdgeFromCoedge, coedge));
}

}  // namespace

VORNIdentifier VORNDefaultBRepImporter::GetCoedgeStartVertex(Exporter* exporter,
                                                             const VORNIdentifier& coedge) {
  return coedgeVertex(exporter, coedge, true);
}

VORNIdentifier VORNDefaultBRepImporter::GetCoedgeEndVertex(Exporter* exporter, const VORNIdentifier& coedge) {
  return coedgeVertex(exporter, coedge, false);
}

// Each face leads to an earlier one of its shell, and so in the end to the shell's first.
VORNShellResolver::VORNShellResolver(Exporter* exporter, const VORNIdentifiers& faces) {
  std::vector<int> leadsTo;
  // Follows the links to the first face of the shell and shortens the path on the way, which keeps
  // later searches quick.
  const auto first = [&](int face) {
    while (leadsTo[face] != face) face = leadsTo[face] = leadsTo[leadsTo[face]];
    return face;
  };
  std::unordered_map<VORNIdentifier, int> faceAtEdge;
  for (int face = 0; face < countOf(faces); ++face) {
    leadsTo.push_back(face);
    for (const VORNIdentifier& loop : exporter->loopsOfFace(faces[face]))
      for (const VORNIdentifier& coedge : exporter->coedgesOfLoop(loop)) {
        // An edge met for the first time is entered under this face, and the joining below then
        // changes nothing. Otherwise the face that entered it comes back.
        const int other =
            faceAtEdge.emplace(exporter->ask(&Exporter::GetEdgeFromCoedge, coedge), face).first->second;
        const int a = first(face), b = first(other);
        // Linking the larger index to the smaller keeps the lowest face as the shell's first. If
        // faces 0 and 2 share an edge and face 1 stands alone, the shells are {0, 2} and {1}.
        leadsTo[std::max(a, b)] = std::min(a, b);
      }
  }
  VORNHashMap<int, VORNIdentifiers> shells;
  for (int face = 0; face < countOf(faces); ++face) shells[first(face)].push_back(faces[face]);
  for (auto& [face, members] : shells) shells_.push_back(std::move(members));
}

bool Gk_ImportMachine::mode(const std::string& target, const std::string& source, const char* key) {
  const std::string general = "/" + target + "/Import/Mode/" + key;
  // The setting for one source wins over the general one: with target A, source B and key K,
  // "/A/Import/Mode/K!B" is tried before "/A/Import/Mode/K".
  const VORNOption* special = VORNInternalOptionManager::GetOption(general + "!" + source);
  return VORNOptionUtils::GetBoolValue(special ? special : VORNInternalOptionManager::GetOption(general));
}
