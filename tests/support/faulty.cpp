/*
 * Makes a small body for each state that the checker reports, mostly by building something sound
 * and then spoiling one thing through the kernel's own topology calls. The table at the end ties
 * each maker to the state it must give, the class of entity named with it and the option that
 * skips that check. The table holds functions and not bodies, so each call of make builds afresh,
 * and needs a running session.
 */
#include "support/faulty.h"

#include "geometry/approximate.h"
#include "measure/paths.h"
#include "store/attributes.h"
#include "support/pieces.h"
#include "tolerance/tolerance.h"

namespace samples {
namespace {

using std::make_shared;
using Options = VORNMILBodyCheckOpt;

constexpr double cm = 0.01;

int blockWhere(const std::function<void(Tag)>& change) {
  const int body = block();
  return changed(body, [&] { change(body); });
}

// The edges are made inside the kernel call, as part of the body. There is no body to hand to
// changed yet, hence the 0; the comma then reads the tag only after the call has set it.
int wireOf(const std::function<Tags()>& makeEdges) {
  Tag body = 0;
  return changed(0, [&] { body = makeBody({{}, makeEdges()}, Filling::Void); }), body;
}

int splineWire(int degree, std::vector<Vec3> poles) {
  return wireOf([&] {
    const int count = static_cast<int>(poles.size());
    // As many poles as the degree plus one give a single Bezier span. The other knots are right
    // only for degree 1 with three poles: 2 + 1 + 2 = 5 knots, which is 3 poles plus degree plus
    // 1.
    const Knots knots = degree + 1 == count ? bezier(degree) : Knots{1, {0, 1, 2}, {2, 1, 2}};
    return Tags{
        edgeOn(make_shared<BCurve>(knots, poles), makeVertex(poles.front()), makeVertex(poles.back()))};
  });
}

// Makes the second block's faces a further lump of the first body: they bound a new solid region
// behind them and the first body's region 0 in front. Nothing is united or cut, so the lumps may
// overlap or nest as the two corners say.
int twoBlocks(Vec3 low, Vec3 high) {
  const int first = block({}, {3 * cm, 3 * cm, 3 * cm}), second = block(low, high);
  return changed(first, [&] {
    const Tag outside = makeShell(get<Body>(first).regions[0]), inside = makeShell(makeRegion(first, true));
    for (Tag face : facesOf(second)) setShells(face, inside, outside);
  });
}

// The sign of `way` becomes the direction in which the inner ring is walked. A proper hole runs
// against the outer ring, so it takes -1.
int discWith(Vec3 centre, double radius, int way) {
  return built([&] { return Tags{bound(flatFace({ring({}, cm)}), {way * ring(centre, radius)})}; },
               Filling::Void);
}

int brokenLoop() {
  return blockWhere([](Tag body) {
    // The fins of a loop must follow each other head to tail. Swapping two in the loop's own list
    // breaks that chain, while the edges and vertices stay as they were.
    auto& fins = edit<Loop>(loopsOf(body)[0]).fins;
    std::swap(fins[0], fins[1]);
  });
}

int insideOut() { return blockWhere(reverseBody); }

int shellOfTwoPieces() {
  const int body = flatSheet({{0, 0, 0}, {cm, 0, 0}, {0, cm, 0}});
  return changed(body, [&] {
    // The disc spans x from 2 to 4 cm and the triangle ends at 1 cm, so they share no edge, yet
    // both sides of the disc go into the triangle's shell.
    setShells(flatFace({ring({3 * cm, 0, 0}, cm)}), shellsOf(body)[0], shellsOf(body)[0]);
  });
}

int ringOnLine() {
  // With no vertices the edge has to close on itself, which a straight curve cannot do.
  return wireOf([] { return Tags{edgeOn(straightCurve({0, 1}, {}, {cm, 0, 0}))}; });
}

int vertexOffEdge() {
  const int body = splineWire(2, {{0, 0, 0}, {cm, cm, 0}, {2 * cm, 0, 0}});
  // The curve stays in the plane z = 0 and starts at the origin, so this point lies a micrometre
  // off it.
  return changed(body, [&] { setPosition(verticesOf(body)[0], {0, 0, 1e-6}); });
}

int edgeAgainstItsSense() {
  // Only the flag changes. The curve and the end vertices stay, so the curve now runs against its
  // edge.
  return blockWhere([](Tag body) { edit<Edge>(edgesOf(body)[0]).sense = false; });
}

int finCurvesApart() {
  return blockWhere([](Tag body) {
    const Tag lid = facesOf(body).back();
    // The lid's plane moves by 1e-5, ten times what its edges then allow, so the curves on the two
    // sides of an edge are too far apart. The vertices get 2e-5, enough to reach both, so that
    // they are not the first fault.
    lift(lid, 1e-5);
    for (Tag edge : edgesOf(lid)) makeTolerant(edge, 1e-6);
    for (Tag vertex : verticesOf(lid)) edit<Vertex>(vertex).tolerance = 2e-5;
  });
}

int verticesTouching() {
  // The block is 1e-5 high, and each vertex reaches 2e-5, so those at the two ends of an upright
  // edge swallow each other.
  const int body = block({}, {cm, cm, 1e-5});
  return changed(body, [&] {
    for (Tag vertex : verticesOf(body)) edit<Vertex>(vertex).tolerance = 2e-5;
  });
}

int branchedWire() {
  const int body = wireOf([] {
    const Tag hub = makeVertex({});
    return Tags{straightEdge(hub, makeVertex({cm, 0, 0})), straightEdge(hub, makeVertex({0, cm, 0})),
                straightEdge(hub, makeVertex({0, 0, cm}))};
  });
  // Three edges share the hub, which a plain wire may not have. The type is written straight into
  // the record, whatever makeBody chose.
  return changed(body, [&] { edit<Body>(body).type = BodyType::Wire; });
}

int curveOffItsSurface() {
  return wireOf([] {
    const auto patch = make_shared<BSurface>(
        std::array{bezier(1), bezier(1)}, std::vector<Vec3>{{0, 0, 0}, {0, cm, 0}, {cm, 0, 0}, {cm, cm, 0}});
    // The patch ends at u = 1, but this line in its parameters runs on to u = 3, so two thirds of
    // the curve are off the surface. The vertices are put on the curve itself, so its ends match
    // them.
    const auto curve = make_shared<SPCurve>(patch, straightCurve({0, 1}, {0, 0.5, 0}, {3, 0.5, 0}, 2));
    return Tags{edgeOn(curve, makeVertex(curve->at(0)), makeVertex(curve->at(1)))};
  });
}

int outsideSizeBox() {
  return built(
      [] {
        // Lengths are in metres, so the second disc lies 600 m out. The fault names its circle,
        // not the face.
        return Tags{flatFace({ring({}, cm)}), flatFace({ring({600, 0, 0}, cm)})};
      },
      Filling::Void);
}

int vertexOffFace() {
  // Only the plane moves; edges and vertices stay where they were, and no tolerance is raised to
  // cover the micrometre.
  return blockWhere([](Tag body) { lift(facesOf(body).back(), 1e-6); });
}

int edgeOffFace() {
  const int body = cylinder();
  // The same shift as for the block's lid, but here it is the edge that is reported. The last face
  // has to be flat, as lift works on planes alone.
  return changed(body, [&] { lift(facesOf(body).back(), 1e-6); });
}

// A figure of eight, with a vertex at its waist.
int edgesInWrongOrder() {
  return built(
      [] {
        const Tags v =
            cornersAt({{0, 0, 0}, {2 * cm, -cm, 0}, {2 * cm, cm, 0}, {-cm, -cm / 2, 0}, {-cm, cm / 2, 0}});
        // Both passes through the waist use the one vertex v[0] and go straight across it. The
        // right lobe, of 2 cm², is walked counterclockwise and the left one, of 0.5 cm²,
        // clockwise.
        return Tags{flatFace(polygon({v[0], v[1], v[2], v[0], v[3], v[4]}))};
      },
      Filling::Void);
}

int coneWithoutApex() {
  const int body = cone();
  return changed(body, [&] {
    const Tag apex = verticesOf(body)[0];
    // The apex hangs in a loop of its own. That loop goes first, since only then is the vertex
    // unused and can be removed.
    destroy(get<Vertex>(apex).loops[0]);
    destroyUnused({}, {apex});
  });
}

// The second and the last edge cross at (1.5, 1.5) cm, where there is no vertex.
int bowTie() { return flatSheet({{0, 0, 0}, {3 * cm, 0, 0}, {cm, 2 * cm, 0}, {2 * cm, 2 * cm, 0}}); }

// A knob on a block's lid, with neither cut to fit the other.
int sphereThroughFace() {
  const int body = block({-3 * cm, -3 * cm, -3 * cm}, {3 * cm, 3 * cm, -cm / 2}), ball = sphere(cm);
  return changed(body, [&] {
    // The whole ball becomes a lump with a solid region of its own, and the lid keeps its full
    // area, so the two faces pass through each other.
    setShells(facesOf(ball)[0], makeShell(makeRegion(body, true)), makeShell(get<Body>(body).regions[0]));
  });
}

int creasedSheet() {
  return built(
      [] {
        const auto roof = make_shared<BCurve>(Knots{1, {0, 1, 2}, {2, 1, 2}},
                                              std::vector<Vec3>{{-2 * cm, 0, 0}, {0, 0, cm}, {2 * cm, 0, 0}});
        const Tag face = faceOn(make_shared<SweptSurface>(roof, Vec3{0, 1, 0}));
        // The surface folds at x = 0, where two of the corners lie. Each straight edge thus stays
        // on one flat half of the roof, and the crease runs through the face from corner to
        // corner.
        const Tags v = cornersAt({{-2 * cm, 0, 0}, {0, 0, cm}, {2 * cm, 0, 0}, {0, cm, cm}});
        return Tags{bound(face, polygon(v))};
      },
      Filling::Void);
}

int bareEdge() {
  // Geometry 0 takes the curve away and leaves the edge bare.
  return blockWhere([](Tag body) { setEdgeCurve(edgesOf(body)[0], 0, true); });
}

// A line and an arc a micrometre high over it, both tolerant beyond that.
int swallowedSliver() {
  const int body = built(
      [] {
        const Tags v = cornersAt({{0, 0, 0}, {cm, 0, 0}});
        // A quadratic Bezier curve rises to half the height of its middle pole, so 2e-6 gives
        // 1e-6. The poles run from x = cm back to 0, as the edge does.
        const auto arc =
            make_shared<BCurve>(bezier(2), std::vector<Vec3>{{cm, 0, 0}, {cm / 2, 2e-6, 0}, {0, 0, 0}});
        return Tags{flatFace({straightEdge(v[0], v[1]), edgeOn(arc, v[1], v[0])})};
      },
      Filling::Void);
  return changed(body, [&] {
    for (Tag edge : edgesOf(body)) makeTolerant(edge, 5e-6);
  });
}

int impossibleColour() {
  return blockWhere([](Tag body) {
    // The attribute is added in the regular way, and then its first field is overwritten with a
    // value of 2 among the colour's three.
    addAttribute(facesOf(body)[0], findDefinition(colourName)).fields[0] = std::vector{2.0, 0.0, 0.0};
  });
}

}  // namespace

const std::vector<Faulty>& faultyBodies() {
  using enum FaultState;
  // The order matters where a state has several rows, as bodyWith takes the first: BoundaryCrosses
  // gives the bow tie, and TangentBreak the creased sheet.
  static const std::vector<Faulty> all{
      {"BrokenLoop", Corrupt, Class::Body, &Options::skipStructure, brokenLoop},
      {"InsideOut", InsideOut, Class::Body, &Options::skipShells, insideOut},
      {"ShellOfTwoPieces", ShellDisconnected, Class::Shell, &Options::skipShells, shellOfTwoPieces},
      {"RingOnLine", CurveCannotSpan, Class::Edge, &Options::skipFit, ringOnLine},
      {"VertexOffEdge", VertexOffEdge, Class::Edge, &Options::skipFit, vertexOffEdge},
      {"EdgeAgainstItsSense", EdgeReversed, Class::Edge, &Options::skipFit, edgeAgainstItsSense},
      {"FinCurvesApart", SPCurvesApart, Class::Edge, &Options::skipFit, finCurvesApart},
      {"VerticesTouching", VerticesTouch, Class::Edge, &Options::skipFit, verticesTouching},
      {"BranchedWire", BadWire, Class::Shell, &Options::skipShells, branchedWire},
      {"CurveOffItsSurface", InvalidGeometry, Class::SPCurve, nullptr, curveOffItsSurface},
      {"OutsideSizeBox", InvalidGeometry, Class::Circle, &Options::skipSizeBox, outsideSizeBox},
      {"VertexOffFace", VertexOffFace, Class::Face, &Options::skipFit, vertexOffFace},
      {"EdgeOffFace", EdgeOffFace, Class::Face, &Options::skipFit, edgeOffFace},
      {"EdgesInWrongOrder", BadEdgeOrder, Class::Face, &Options::skipFit, edgesInWrongOrder},
      {"ConeWithoutApex", MissingVertex, Class::Face, &Options::skipFit, coneWithoutApex},
      {"HoleBesideItsFace", BadLoops, Class::Face, &Options::skipLoops,
       [] {
         // The hole spans x from 2.5 to 3.5 cm, clear of the disc, which ends at 1 cm.
         return discWith({3 * cm, 0, 0}, cm / 2, -1);
       }},
      {"HoleTheWrongWayRound", BadLoops, Class::Face, &Options::skipLoops,
       [] { return discWith({}, cm / 2, 1); }},
      {"BowTie", BoundaryCrosses, Class::Coedge, &Options::skipBoundary, bowTie},
      {"HoleJustOverTheRim", BoundaryCrosses, Class::Coedge, &Options::skipBoundary,
       [] {
         // The centre is 0.5 cm from the middle (0.3, 0.4, 0.5), so the hole reaches 1.0001 cm: a
         // micrometre over the rim.
         return discWith({0.3 * cm, 0.4 * cm, 0}, 0.5001 * cm, -1);
       }},
      {"Spike", BoundaryCrosses, Class::Coedge, &Options::skipBoundary,
       [] {
         // The second edge runs back over the first, from 2 cm to 1 cm.
         return flatSheet({{0, 0, 0}, {2 * cm, 0, 0}, {cm, 0, 0}, {0, cm, 0}});
       }},
      {"LumpsOverlapping", FacesCross, Class::Face, &Options::skipFacePairs,
       [] {
         // The second block leaves the 3 cm cube through its side at x = 3 cm.
         return twoBlocks({cm, cm, cm}, {4 * cm, 2 * cm, 2 * cm});
       }},
      {"SphereThroughFace", FacesCross, Class::Face, &Options::skipFacePairs, sphereThroughFace},
      {"CurveWithLoop", SelfIntersecting, Class::BCurve, nullptr,
       [] {
         // The curve is symmetric about x = 0.5 cm and meets itself there at y = 0.1875 cm, for t
         // near 0.067 and 0.933.
         return splineWire(3, {{0, 0, 0}, {3 * cm, cm, 0}, {-2 * cm, cm, 0}, {cm, 0, 0}});
       }},
      {"CurveWithCusp", Degenerate, Class::BCurve, nullptr,
       [] {
         // Both derivatives vanish at t = 0.5: that of x goes with (1 - 2t)², that of y with 1 -
         // 2t.
         return splineWire(3, {{0, 0, 0}, {cm, cm, 0}, {0, cm, 0}, {cm, 0, 0}});
       }},
      {"LumpInsideLump", BadRegions, Class::Body, &Options::skipShells,
       [] {
         // Wholly inside the 3 cm cube, so no faces meet and only the nesting of the regions is
         // wrong.
         return twoBlocks({cm, cm, cm}, {2 * cm, 2 * cm, 2 * cm});
       }},
      {"CreasedSheet", TangentBreak, Class::Face, &Options::skipContinuity, creasedSheet},
      {"KinkedWire", TangentBreak, Class::Edge, &Options::skipContinuity,
       [] {
         return splineWire(1, {{0, 0, 0}, {cm, cm, 0}, {2 * cm, 0, 0}});
       }},
      {"BareEdge", MissingGeometry, Class::Edge, &Options::skipFit, bareEdge},
      {"SwallowedSliver", FaceWithinTolerance, Class::Face, &Options::skipFit, swallowedSliver},
      {"ImpossibleColour", BadAttribute, Class::Attribute, &Options::skipAttributes, impossibleColour},
  };
  return all;
}

int bodyWith(VORNMILCheckResultEnm state) {
  // The state must have a row in the table, since the result of the search is used as it is.
  return std::ranges::find(faultyBodies(), state, &Faulty::state)->make();
}

}  // namespace samples
