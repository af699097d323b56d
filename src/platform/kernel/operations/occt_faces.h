// Our faces as Open CASCADE's. Its headers are slow to compile: include this in .cpp files only.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <map>

#include "geometry/occt.h"
#include "measure/face_domain.h"

namespace mil::occt {

// Shapes are made in millimetres, which Open CASCADE's fixed tolerances suit.
inline constexpr double shapeScale = 1000;

// The images share edges and vertices as the originals do. No face may wrap right round its surface, and no
// edge may be a ring.
class FaceImages {
 public:
  struct FaceImage {
    TopoDS_Face face;
    bool reversed = false;  // its normal is opposite to the original's
  };
  struct EdgeImage {
    TopoDS_Edge edge;
    Path path;  // of the original, which the image follows in the direction of its parameter
    Interval range;
  };

  const TopoDS_Face& add(Tag face);

  std::map<Tag, FaceImage> faces;
  std::map<Tag, EdgeImage> edges;
  std::map<Tag, TopoDS_Vertex> vertices;

 private:
  const TopoDS_Vertex& vertexImage(Tag vertex);
  const EdgeImage& edgeImage(Tag edge);
  TopoDS_Edge finImage(const FinTrace& fin, const Surface& surface, const SurfaceImage& image,
                       const TopoDS_Face& face);
  TopoDS_Wire loopImage(const LoopTrace& loop, const Surface& surface, const SurfaceImage& image,
                        const TopoDS_Face& face);
};

}  // namespace mil::occt
