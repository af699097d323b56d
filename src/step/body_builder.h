// One body of a B-rep exporter as Open CASCADE's shapes.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "geometry_importer.h"
#include "model.h"
#include "vorn/brep.h"

namespace step {

// Edges get their curves in space and in the surfaces of their faces, and the tolerances that the source
// gives.
class BodyBuilder {
 public:
  // `scale` is a GeometryImporter's. `title` names the body in what is reported as lost.
  BodyBuilder(VORNBRepExporter& source, double scale, Definition& part, std::string title);
  // Its solids, sheets, wires and points.
  std::vector<TopoDS_Shape> build(const VORNIdentifier& body);

 private:
  void addVolume(const VORNIdentifier& volume, std::vector<TopoDS_Shape>& shapes);
  TopoDS_Shape completed(const TopoDS_Shape& shell);
  TopoDS_Shape makeShell(const VORNIdentifiers& faces);
  TopoDS_Face makeFace(const VORNIdentifier& id);
  TopoDS_Wire makeWire(const VORNIdentifier& loop);
  TopoDS_Edge edgeFor(const VORNIdentifier& id);
  TopoDS_Vertex vertexFor(const VORNIdentifier& id);
  void warnOfTolerantEdges() const;
  double toleranceOf(VORNResult (VORNBRepExporter::*query)(const VORNIdentifier&, bool&, double&),
                     const VORNIdentifier& id) const;

  VORNBRepExporter& source_;
  GeometryImporter geometry_;
  bool mirrored_;
  double scale_;  // of lengths
  Definition& part_;
  std::string title_;
  int lostFaces_ = 0;
  double widestEdge_ = 0;  // the greatest tolerance of an edge, in millimetres
  std::unordered_map<VORNIdentifier, TopoDS_Edge> edges_;
  std::unordered_map<VORNIdentifier, TopoDS_Vertex> vertices_;
};

}  // namespace step
