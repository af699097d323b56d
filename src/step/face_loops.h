// The boundary of a face without its seams and degenerate edges.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <vector>

namespace step {

struct FaceLoops {
  // Each in order, its edges oriented so that the face, as it is oriented, lies to their left.
  std::vector<std::vector<TopoDS_Edge>> loops;
  // The points at which the face closes over a pole of its surface.
  std::vector<TopoDS_Vertex> poles;
  // The edges whose two vertices have to change places before the loops close.
  std::vector<TopoDS_Edge> swappedEnds;
};

FaceLoops loopsOf(const TopoDS_Face& face);

}  // namespace step
