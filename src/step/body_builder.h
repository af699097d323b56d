// One body of a B-rep exporter as Open CASCADE's shapes.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec2d.hxx>

#include <unordered_set>

#include "geometry_importer.h"
#include "model.h"
#include "vorn/brep.h"
#include "vorn/containers.h"

namespace step {

// The vertices that ends of curves in a surface were bent to, and the points where those ends lie.
using Corners = std::unordered_map<const TopoDS_TShape*, std::vector<std::pair<TopoDS_Vertex, gp_Pnt>>>;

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
  std::unordered_set<const TopoDS_TShape*> keepOwnBoundaries(const VORNIdentifier& face,
                                                             const TopoDS_Face& made,
                                                             const Gk_BiLinMap& fromSource,
                                                             const gp_Vec2d& moved);
  bool keepOwnBoundary(const VORNIdentifier& coedge, const TopoDS_Edge& edge, const TopoDS_Face& face,
                       const Gk_BiLinMap& fromSource, const gp_Vec2d& moved) const;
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
  // The tolerances, in millimetres, of the edges that bound some face by their curve in space rather than by
  // the face's own.
  std::unordered_map<const TopoDS_TShape*, double> unkept_;
  VORNHashMap<const TopoDS_TShape*, double> tolerances_;  // the source's, of its tolerant edges
  Corners corners_;                                       // of the shell being made
  // In open tables rather than a node each: a large body's lookups would otherwise miss the cache at every
  // coedge.
  VORNHashMap<VORNIdentifier, TopoDS_Edge> edges_;
  VORNHashMap<VORNIdentifier, TopoDS_Vertex> vertices_;
};

}  // namespace step
