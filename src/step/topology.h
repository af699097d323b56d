// The bodies of a part as the framework wants to walk them: with links both ways, and without the seams and
// degenerate edges that only Open CASCADE needs.
#pragma once

#include <NCollection_IncAllocator.hxx>
#include <TopoDS_Edge.hxx>
#include <deque>
#include <memory_resource>
#include <optional>

#include "geometry_exporter.h"
#include "model.h"
#include "shape_key.h"
#include "vorn/containers.h"

namespace step::topology {

struct Edge;
struct Loop;
struct Face;

struct Vertex {
  VORNPoint3D point;
  std::pmr::vector<const Edge*> edges;
};

struct Coedge {
  const Loop* loop;
  const Edge* edge;
  bool forward;
};

// Runs with its curve.
struct Edge {
  const Vertex *start = nullptr, *end = nullptr;
  std::optional<NeutralCurve> curve;
  std::pmr::vector<const Coedge*> coedges;
};

struct Loop {
  const Face* face;
  std::pmr::vector<const Coedge*> coedges;
  const Vertex* vertex = nullptr;  // of a loop without coedges
};

struct Face {
  NeutralSurface surface;
  bool forward;
  Look look;
  std::pmr::vector<const Loop*> loops;
};

// Of faces, or of the edges of a wire.
struct Shell {
  std::vector<const Face*> faces;
  std::vector<const Edge*> edges;
};

// A solid's one lump and one volume.
struct Lump {
  std::vector<const Shell*> shells;
};

struct Body {
  Look look;
  std::vector<const Lump*> lumps;
  std::vector<const Shell*> sheets, wires;
  std::vector<const Vertex*> points;
};

// Open CASCADE's block store behind the standard interface: what is made for one part lies side by side in a
// few blocks, and is given back at once.
class BlockMemory final : public std::pmr::memory_resource {
 public:
  // A part of a few faces takes one block.
  static constexpr std::size_t blockSize = 4096;
  const Handle(NCollection_IncAllocator) blocks = new NCollection_IncAllocator(blockSize);

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (alignment > alignof(std::size_t)) throw std::bad_alloc();
    return blocks->Allocate(bytes);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return &other == this; }
};

class Part {
 public:
  // What cannot be shown is reported as lost.
  explicit Part(const Definition& definition);
  std::vector<const Body*> bodies;

 private:
  void addBody(const step::Body& source);
  const Shell* addShell(const TopoDS_Shape& shape);
  const Face* addFace(const TopoDS_Face& shape);
  const Shell* addWire(const TopoDS_Shape& shape);
  Edge* edgeFor(const TopoDS_Shape& shape);
  void swapEnds(const TopoDS_Edge& shape);
  Vertex* vertexFor(const TopoDS_Shape& shape);
  template <class T>
  std::pmr::vector<const T*> list() {
    return std::pmr::vector<const T*>(&lists_);
  }

  const Definition& definition_;
  // The records and their lists live as long as the part.
  BlockMemory lists_;
  std::pmr::deque<Body> bodies_{&lists_};
  std::pmr::deque<Lump> lumps_{&lists_};
  std::pmr::deque<Shell> shells_{&lists_};
  std::pmr::deque<Face> faces_{&lists_};
  std::pmr::deque<Loop> loops_{&lists_};
  std::pmr::deque<Coedge> coedges_{&lists_};
  std::pmr::deque<Edge> edges_{&lists_};
  std::pmr::deque<Vertex> vertices_{&lists_};
  // What the body being added has met so far: bodies share nothing.
  struct Known {
    VORNHashMap<ShapeKey, Edge*> edges;
    VORNHashMap<ShapeKey, Vertex*> vertices;
  };
  std::optional<Known> known_;
};

}  // namespace step::topology
