/*
 * Saves parts and reads them back, comparing topology, geometry, attributes and identifiers, and
 * feeds the reader files that are old, unusual or damaged. The fixture keeps one path per test:
 * saved() writes there and returns the bytes, read() puts bytes there and loads them, and copyOf()
 * joins the two. Where a file is needed that saving would not produce, a test takes the node table
 * from xt::writeParts, alters it and passes what xt::encode makes of it to read(), or writes the
 * bytes out itself. Refusals are judged by the text of lastError() and by the number of bodies
 * left in the partition.
 */
#include <sys/resource.h>

#include <charconv>
#include <csignal>
#include <fstream>
#include <random>

#include "file/stream.h"
#include "file/writer.h"
#include "geometry/approximate.h"
#include "measure/paths.h"
#include "store/attributes.h"
#include "support/faulty.h"
#include "support/pieces.h"
#include "support/shapes.h"
#include "vornmil/vornmil.h"

namespace {

using namespace samples;
using Format = VORNMILFileFormatEnm;
using xt::Type;
using namespace std::string_literals;

// A cylinder with an orange wall, in an older schema than the one written, and without a header.
const std::string orangeCylinder =
    "T51 : TRANSMIT FILE created by modeller version 250123923 SCH_2501239_25001_1300\n"
    "6189 0 12 29 CCCCCCCCCCCCCDI5 owner1040 0 CCCCCCCCCA16 index_map_offset0 0 1 dA9\n"
    " index_map82 0 A17 node_id_index_map82 0 A20 schema_embedding_map82 0 A5 child12\n"
    " 0 A14 lowest_node_id0 0 1 dZ1 19 0 22 0 0 0 0 1000 1e-08 0 0 0 1 0 1 1 5 17 20\n"
    " 0 2 15 0 0 0 0 0 0 0 19 8 CCCCCCCA5 owner12 0 Z2 1 0 1 3 0 4 V0 19 3 2 0 1 0 2\n"
    " 5 S0 13 255 4 3 0 0 0 0 0 0 2 6 13 5 4 0 1 0 6 0 0 3 0 14 255 6 5 24 ?7 0 9 5 1\n"
    "7 +0 0 7 0 4 14 7 6 0 ?8 6 11 5 18 -0 0 8 6 4 14 8 7 0 ?0 7 12 5 19 +0 0 0 7 4 1\n"
    "5 255 9 8 0 13 6 10 15 10 9 0 29 6 0 15 11 10 0 14 7 0 15 12 11 0 28 8 0 17 255\n"
    " 13 0 9 13 13 0 14 15 0 0 +17 14 0 11 14 14 0 13 15 0 0 -16 255 15 12 0 ?13 0 16\n"
    " 20 0 0 1 16 16 13 0 ?28 15 0 21 0 0 1 51 255 17 14 0 6 18 0 0 +0 0 0 0 0 1 0.01\n"
    " 1 0 0 50 255 18 15 0 7 19 17 0 +0 0 0 0 0 1 1 0 0 50 19 16 0 8 0 18 0 +0 0 0.03\n"
    " 0 0 1 1 0 0 31 255 20 17 0 15 21 0 0 +0 0 0 0 0 1 1 0 0 0.01 31 21 18 0 16 0 20\n"
    " 0 +0 0 0.03 0 0 1 1 0 0 0.01 70 11 CI9 list_type0 0 1 uI10 notransmit0 0 1 lCCC\n"
    "DCCDI12 finger_index0 0 1 dI12 finger_block1012 0 CZ22 0 4 T1 0 0 1 20 1 23 23 7\n"
    "4 4 CI16 index_map_offset0 0 1 dCCZ20 23 1 0 0 24 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    " 0 0 0 0 81 255 1 24 19 25 6 0 0 0 0 27 80 255 1 25 0 26 8001 0 0 0 0 3 5 0 0 0\n"
    " FFFFTFTFFFFFFF2 79 255 15 26 SDL/TYSA_COLOUR83 255 3 27 1 0.5 0 17 28 0 12 28 2\n"
    "8 0 29 16 0 0 +17 29 0 10 29 29 0 28 16 0 0 -1 0 \n";

// Changes the first occurrence. The text has to contain it: otherwise find gives npos and replace
// throws, so a stale pattern shows up as a failed test.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// Skips that many nodes of the type, so 0 gives the first. The count goes down on a matching row
// alone, and running past the last row makes at() throw rather than loop on.
xt::Node nth(xt::NodeTable& nodes, Type type, int skip = 0) {
  for (std::size_t row = 0;; ++row)
    if (nodes.rows.at(row).layout->type == type && skip-- == 0) return nodes.at(row);
}

// Makes a transform even when no placement is given, so such an instance carries an explicit
// default one.
Tag place(Tag assembly, Tag part, const Morph& morph = {}) {
  int transform = 0, instance = 0;
  EXPECT_EQ(VORNMILCreateTransform(morph, transform), Result::Ok);
  EXPECT_EQ(VORNMILInstanceCreate({part, transform, assembly}, instance), Result::Ok);
  return instance;
}

Tag emptyAssembly() {
  int assembly = 0;
  EXPECT_EQ(VORNMILCreateEmptyAssembly(assembly), Result::Ok);
  return assembly;
}

Tag tolerantCylinder() {
  const Tag body = cylinder();
  for (Tag edge : edgesOf(body)) EXPECT_EQ(VORNMILEdgeSetTolerance(edge, 1e-6), Result::Ok);
  return body;
}

// Loaded parts stay in the session beside their originals, so tests that count bodies have to
// reckon with both.
class Files : public KernelTest {
 protected:
  // After a save that fails this returns whatever the path held before, so the expectation inside
  // is what reports the failure.
  std::string saved(const Tags& parts, Format format = Format::Text) {
    EXPECT_EQ(VORNMILSave(parts, path, {.format = format}), Result::Ok) << lastError();
    return contents();
  }
  std::string contents() const {
    // Opened as binary so that line ends and zero bytes come back as they were written.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // None for a file that is refused.
  Tags read(const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, which puts all bytes in the file
    // before it is read below.
    std::ofstream(path, std::ios::binary) << bytes;
    Tags parts;
    // The formats are tried in turn until one is accepted. A file that all four refuse leaves the
    // reason from the last attempt for lastError().
    for (Format format : {Format::Text, Format::MachineBinary, Format::Binary, Format::Application})
      if (ok(VORNMILRead(path, {format}, parts))) break;
    return parts;
  }
  Tag copyOf(Tag part, Format format = Format::Text) {
    const Tags parts = read(saved({part}, format));
    EXPECT_EQ(parts.size(), 1U) << lastError();
    // Throws when nothing came back, which ends the test before it works on a missing part.
    return parts.at(0);
  }
  static std::string lastError() {
    std::string reason;
    EXPECT_EQ(VORNMILFileGetLastError(reason), Result::Ok);
    return reason;
  }
  // Compared before and after a read, it shows whether a refused file left bodies behind.
  static std::size_t bodyCount() {
    int partition = 0;
    Tags bodies;
    EXPECT_EQ(VORNMILSessionGetCurrentPartition(partition), Result::Ok);
    EXPECT_EQ(VORNMILPartitionAskBodies(partition, bodies), Result::Ok);
    return bodies.size();
  }

  // Declared before the path, which is built from it.
  TemporaryFolder folder;
  // The space and the accented letter make every test here go through a file name that is not
  // plain ASCII.
  std::filesystem::path path = folder / "a model é.x_t";
};

TEST_F(Files, SolidsComeBackWholeAndSaveTheSameAgain) {
  for (const Solid& solid : solids())
    for (Format format : {Format::Text, Format::Binary}) {
      SCOPED_TRACE(solid.name);
      const Tag copy = copyOf(solid.make(), format);
      EXPECT_EQ(get<Body>(copy).type, BodyType::Solid);
      EXPECT_NEAR(volumeOf(copy), solid.volume, 1e-5 * solid.volume);
      EXPECT_TRUE(faultsOf(copy).empty());
      // Compares lengths rather than bytes: a copy of the copy has to take as much room as the
      // copy itself.
      EXPECT_EQ(saved({copyOf(copy, format)}, format).size(), saved({copy}, format).size());
    }
}

TEST_F(Files, EveryKindOfBodyKeepsItsTypeAndTopology) {
  const auto wireOf = [](const Tags& edges, const Tags& lone = {}) {
    // The three lists are faces, edges and lone vertices.
    return makeBody({{}, edges, lone}, Filling::Void);
  };
  const Tags corners = cornersAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const Tags spike = cornersAt({{0, 0, 1}, {0, 0, 2}});
  // Beside a sheet and a tolerant solid there are an open and a closed wire, one and two lone
  // vertices, a face together with a loose ring, a body with nothing in it, and a face without a
  // surface whose edge has neither curve nor vertices.
  const Tags bodies{openBox(),
                    tolerantCylinder(),
                    wireOf(polygon(corners)),
                    wireOf({ring({}, 1)}),
                    wireOf({}, {makeVertex({1, 2, 3})}),
                    wireOf({}, spike),
                    makeBody({{flatFace({ring({}, 1)})}, {ring({0, 0, 1}, 1)}}, Filling::Void),
                    makeBody(),
                    built([] { return Tags{bound(makeFace(), {makeEdge(0, 0)})}; }, Filling::Void)};
  const Tags copies = read(saved(bodies));
  ASSERT_EQ(copies.size(), bodies.size()) << lastError();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(get<Body>(copies[i]).type, get<Body>(bodies[i]).type);
    for (auto members : {shellsOf, facesOf, finsOf, edgesOf, verticesOf})
      EXPECT_EQ(members(copies[i]).size(), members(bodies[i]).size());
    // Some of these bodies need not be faultless, so the copy is asked for as many faults as its
    // original.
    EXPECT_EQ(faultsOf(copies[i]).size(), faultsOf(bodies[i]).size());
  }
  // Saves once more without the last body, the one whose face has no surface.
  saved(Tags(bodies.begin(), bodies.end() - 1));
}

TEST_F(Files, FaultsOfFitAreLeftToTheChecker) {
  // The reader has to accept such a body as it stands, neither refusing nor mending it, so that
  // checking the copy names the same fault first.
  for (FaultState state : {FaultState::VertexOffEdge, FaultState::EdgeOffFace, FaultState::InsideOut})
    EXPECT_EQ(faultsOf(copyOf(bodyWith(state))).at(0).state, state);
}

TEST_F(Files, EveryClassOfShapeKeepsItsPoints) {
  // An assembly can hold shapes as construction geometry without any topology around them.
  const Tag holder = emptyAssembly();
  for (const NamedCurve& sample : everyCurve()) addConstruction(holder, addLooseGeometry(sample.curve));
  for (const NamedSurface& sample : everySurface()) addConstruction(holder, addLooseGeometry(sample.surface));

  // What a shape is built on becomes construction geometry too, so each is looked for among them all.
  const Tags copies = part(copyOf(holder)).construction;
  const auto sample = [](Tag tag) {
    const auto* curve = dynamic_cast<const Curve*>(get<GeometryRecord>(tag).shape.get());
    // Just off the middle, where a copy that ran the other way would give a different point.
    return curve ? curve->at(curve->parameter().range.at(0.5001))
                 : surfaceAt(tag)->at(surfaceAt(tag)->span().at(0.5001, 0.5001));
  };
  // A copy may be laid out with other parameters and still be the same shape. It then counts if
  // the original's point, projected onto it and evaluated again, comes back.
  const auto passesThrough = [](Tag tag, const Vec3& p) {
    const auto* curve = dynamic_cast<const Curve*>(get<GeometryRecord>(tag).shape.get());
    return curve ? curve->at(curve->invert(p)) == p : surfaceAt(tag)->at(surfaceAt(tag)->invert(p)) == p;
  };
  for (Tag original : part(holder).construction)
    EXPECT_TRUE(std::ranges::any_of(copies, [&](Tag copy) {
      return classOf(copy) == classOf(original) &&
             (sample(copy) == sample(original) || passesThrough(copy, sample(original)));
    })) << static_cast<int>(classOf(original));
}

TEST_F(Files, CurvesThatFilesCannotSayAsTheStoreDoesKeepTheirCourse) {
  // The first radius is the smaller one, so the ellipse's longer axis is not its reference
  // direction.
  const auto upright = std::make_shared<Ellipse>(Frame{}, 0.01, 0.02);
  const auto wall = std::make_shared<SweptSurface>(upright, Vec3{0, 0, 1});
  const auto onWall = std::make_shared<SPCurve>(
      wall, std::make_shared<BCurve>(bezier(1), std::vector<Vec3>{{0.2, 0, 0}, {1.5, 0.01, 0}},
                                     std::vector<double>{}, 2));
  const Tag arc = addGeometry(std::make_shared<TrimmedCurve>(upright, Interval{0.5, 2}));
  // The order of the two parameters sets the edge's sense: from 2 to 0.5 the edge runs against its
  // curve.
  const auto edgeAlong = [](Tag curve, double from, double to) {
    const Tag edge = makeEdge(makeVertex(curveAt(curve)->at(from)), makeVertex(curveAt(curve)->at(to)));
    setEdgeCurve(edge, curve, from < to);
    return edge;
  };
  // One trimmed curve in both senses and with vertices short of its ends, and one on a turned ellipse's
  // surface.
  const Tags edges{edgeAlong(arc, 0.5, 2), edgeAlong(arc, 2, 0.5), edgeAlong(arc, 1.5, 1),
                   edgeAlong(addGeometry(onWall), 1, 0)};
  const Tags copies = edgesOf(copyOf(makeBody({{}, edges}, Filling::Void)));
  ASSERT_EQ(copies.size(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (double fraction : {0.0, 0.3, 1.0})
      EXPECT_EQ(edgePath(copies[i]).at(fraction), edgePath(edges[i]).at(fraction)) << i;
}

TEST_F(Files, FinCurvesAreTrimmedAndPutOnTheirFacesSurface) {
  const Tag body = block();
  for (Tag edge : edgesOf(body)) EXPECT_EQ(VORNMILEdgeSetTolerance(edge, 1e-6), Result::Ok);
  for (Tag fin : finsOf(body)) {
    const Path path = finPath(fin);
    const SPCurve& given = *untrimmed(*path.curve).as<SPCurve>();
    // An equal plane, but another object than the surface of the face, so the reader or writer
    // cannot match the two by identity.
    const auto surfaceCopy = std::make_shared<Plane>(given.surface->as<Plane>()->frame);
    // The trace is reversed and the sense flipped with it. The two cancel, so the fin keeps its
    // course while its curve is stored the other way round.
    setFinCurve(fin, addGeometry(std::make_shared<SPCurve>(surfaceCopy, reversed(*given.uvCurve))),
                !path.forward);
  }
  const Tag copy = copyOf(body);
  EXPECT_TRUE(faultsOf(copy).empty());
  EXPECT_NEAR(volumeOf(copy), 6e-6, 1e-12);
}

TEST_F(Files, AssembliesShareTheirPartsAndKeepTheirPlacements) {
  const Tag top = emptyAssembly(), sub = emptyAssembly(), shared = block();
  // A rotation with one entry off by 1e-8, which makes its determinant 1 + 6e-9. After reading it
  // has to be 1 to within 1e-14 and still place points where they were.
  const Morph turned{{{{0.6, -0.8, 0, 1}, {0.8, 0.6 + 1e-8, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}}};
  place(sub, shared, turned);
  place(top, sub);
  place(top, shared);
  // The top assembly is named twice, yet two parts come back: one copy of it and one of the block.
  const Tags copies = read(saved({top, shared, top}, Format::Binary));
  ASSERT_EQ(copies.size(), 2U);
  // The original block and a single copy, although the block is placed both in the sub-assembly
  // and directly in the top one.
  EXPECT_EQ(bodyCount(), 2U);
  ASSERT_EQ(part(copies[1]).placedBy.size(), 2U);
  // The sub-assembly was placed first, so it is the first instance.
  const Tag subCopy = get<Instance>(get<Assembly>(copies[0]).instances.at(0)).part;
  const Morph& read = get<Transform>(get<Instance>(get<Assembly>(subCopy).instances.at(0)).transform).morph;
  EXPECT_EQ(read.mapPoint({0.1, 0.1, 0.1}), turned.mapPoint({0.1, 0.1, 0.1}));
  EXPECT_NEAR(read.determinant(), 1, 1e-14);
}

// Of records that a file gives one identifier, the one read first keeps it, whether identifiers are dense or
// far apart. The faces' identifiers are above those of the rest.
// Among the nodes that are numbered at all.
void expectEachNumberedOnce(xt::NodeTable& nodes) {
  std::set<int> identifiers;
  std::size_t numbered = 0;
  // An identifier of 0 means that the node has none, and such nodes may repeat.
  for (std::size_t row = 0; row < nodes.rows.size(); ++row)
    if (const xt::Node node = nodes.at(row); node.has("node_id") && node.integer("node_id") != 0) {
      identifiers.insert(node.integer("node_id"));
      ++numbered;
    }
  // A repeated identifier enters the set once but is counted twice, which makes the two differ.
  EXPECT_EQ(identifiers.size(), numbered);
}

// Nodes that stand for no record, or for one that has a node already, are numbered after the rest, also
// where the identifiers lie far apart.
TEST_F(Files, EveryNodeIsNumberedOnce) {
  for (const int far : {0, 1 << 29}) {
    const Tag body = tolerantCylinder(), face = facesOf(body)[0];
    // Without this the identifiers lie close together. With it one face is numbered 2^29, far
    // above the others.
    if (far) setIdentifier(face, far);
    const auto nodes = xt::writeParts({body});
    expectEachNumberedOnce(*nodes);
    // The cylinder's face nodes come in the reverse order of facesOf, so the third of them is its
    // first face.
    EXPECT_EQ(nth(*nodes, Type::Face, 2).integer("node_id"), entity(face).identifier);
  }
}

TEST_F(Files, ARepeatedIdentifierStaysWithTheRecordReadFirst) {
  const Tag body = block();
  for (const int base : {1000, 1 << 29}) {
    SCOPED_TRACE(base);
    const auto nodes = xt::writeParts({body});
    // With base 1000 the six faces get 1000, 1001, 1002, 1001, 1004 and 1005: the fourth repeats
    // the second, and 1003 is not used.
    for (int k = 0; k < 6; ++k) nth(*nodes, Type::Face, k).set("node_id", base + (k == 3 ? 1 : k));
    const Tags copies = read(xt::encode(*nodes, true));
    ASSERT_EQ(copies.size(), 1U) << lastError();
    std::vector<int> identifiers;
    for (Tag face : facesOf(copies[0])) identifiers.push_back(entity(face).identifier);
    EXPECT_EQ(std::ranges::count(identifiers, base + 1), 1);
    // The record that loses the contest is left without an identifier instead of being given a new
    // one while reading. It also comes later among the faces than the one that kept it.
    ASSERT_EQ(std::ranges::count(identifiers, 0), 1);
    EXPECT_LT(std::ranges::find(identifiers, base + 1), std::ranges::find(identifiers, 0));
    // The highest identifier in the file, so that later numbering can start above it.
    EXPECT_EQ(part(copies[0]).highestIdentifier, base + 5);

    // Written again, each face keeps what it has or was given.
    const auto again = xt::writeParts({copies[0]});
    expectEachNumberedOnce(*again);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(nth(*again, Type::Face, k).integer("node_id"), entity(facesOf(copies[0])[5 - k]).identifier);
  }
}

TEST_F(Files, AttributesGroupsAndIdentifiersSurvive) {
  Definition all;
  all.name = "every field";
  all.owners = {Class::Face, Class::Group};
  all.fields = {FieldType::Integer, FieldType::Real,    FieldType::String, FieldType::Axis,
                FieldType::Unicode, FieldType::Pointer, FieldType::Vector};
  all.fieldNames = {"a", "b", "c", "d", "e", "f", "g"};
  const Tag definition = adoptDefinition(all), body = block(), face = facesOf(body)[2];
  // Values at the edges of what a file can say: the extreme integers, a sum that needs 17 digits
  // to come back exactly, text with a zero byte, line ends, a backslash and a long run of spaces,
  // a character that takes two UTF-16 units, and a list without entries. The suffix on the text
  // literals keeps what follows the zero byte.
  std::vector<Field> fields{std::vector{INT_MIN, 0, INT_MAX},
                            std::vector{0.1 + 0.2, -1e-300},
                            "?\\n\r\n\0\xe9"s + std::string(200, ' '),
                            std::vector<Vec3>{{1, 2, 3}, {0, 0, 1}},
                            u"\u90e8\U0001F600"s,
                            std::vector<void*>{&all},
                            std::vector<Vec3>{}};
  int group = 0, identifier = 0;
  // The members are given out of the order of the faces, and the copy's group has to keep the
  // order given.
  ASSERT_EQ(VORNMILGroupCreateFromEntities(body, Class::Face, {face, facesOf(body)[0]}, group), Result::Ok);
  for (Tag owner : {face, group}) addAttribute(owner, definition).fields = fields;
  addAttribute(body, findDefinition("ATTRIB_XNORVA_COLOUR")).fields = {std::vector{1.0, 0.5, 0.0}};
  EXPECT_EQ(VORNMILEntityGetIdentifier(face, identifier), Result::Ok);

  // An address means nothing in a file, so the pointer field is expected back empty while the
  // other six keep their values.
  fields[5] = std::vector<void*>();
  for (Format format : {Format::Text, Format::Binary}) {
    const Body& copy = get<Body>(copyOf(body, format));
    const Group& groupCopy = get<Group>(copy.groups.at(0));
    ASSERT_EQ(groupCopy.members, (Tags{facesOf(copy.tag)[2], facesOf(copy.tag)[0]}));
    EXPECT_EQ(entity(groupCopy.members[0]).identifier, identifier);
    for (Tag owner : {groupCopy.members[0], groupCopy.tag})
      EXPECT_TRUE(get<Attribute>(entity(owner).attributes.at(0)).fields == fields);
    // A colour set on a body comes back under the second colour definition. Colours on faces, in
    // the tests of older schemas, keep the first.
    EXPECT_EQ(get<Attribute>(copy.attributes.at(0)).definition, findDefinition("ATTRIB_XNORVA_COLOUR_2"));
  }
  EXPECT_NE(saved({body}, Format::Binary).find("SDL/TYSA_COLOUR_2"), std::string::npos);
}

// A text far longer than what is broken into lines at once, with runs of spaces and escapes throughout.
TEST_F(Files, LongTextIsBrokenIntoLinesThatNeverEndInASpace) {
  Definition note;
  note.name = "long note";
  note.owners = {Class::Face};
  note.fields = {FieldType::String};
  note.fieldNames = {"text"};
  std::string text;
  // Each piece is a number, up to 22 spaces, a backslash and a newline, so that line breaks fall
  // at many different places among spaces and escapes.
  for (int i = 0; text.size() < 100000; ++i) text += std::to_string(i) + std::string(i % 23, ' ') + "\\\n";
  const Tag body = block();
  addAttribute(facesOf(body)[0], adoptDefinition(note)).fields = {text};

  const std::string file = saved({body});
  // The last line ends as the last number does.
  ASSERT_TRUE(file.ends_with(" \n"));
  std::size_t lineStart = 0;
  // The assertion above is what keeps this loop in bounds: as the file ends in a newline, find
  // succeeds for any line start within it. The loop stops before the last line, which is allowed
  // to end in a space.
  for (std::size_t end = 0; (end = file.find('\n', lineStart)) + 1 < file.size(); lineStart = end + 1) {
    ASSERT_LE(end - lineStart, 80U) << "line at " << lineStart;
    ASSERT_NE(file[end - 1], ' ') << "line at " << lineStart;
  }
  // Eighty characters and the newline, which is counted here but not in the loop.
  EXPECT_LE(file.size() - lineStart, 81U);
  const Tags copies = read(file);
  ASSERT_EQ(copies.size(), 1U) << lastError();
  const Tag face = facesOf(copies[0])[0];
  EXPECT_TRUE(get<Attribute>(entity(face).attributes.at(0)).fields == std::vector<Field>{text});
}

TEST_F(Files, ReadsAnOlderSchemaWhateverItsLineEnds) {
  std::string dos = orangeCylinder;
  // Puts two spaces and a carriage return before every newline. The step of 4 passes the three
  // inserted characters and the newline itself; a smaller one would find the same newline again.
  for (std::size_t at = 0; (at = dos.find('\n', at)) != dos.npos; at += 4) dos.insert(at, "  \r");
  for (const std::string& text : {orangeCylinder, dos}) {
    const Tag body = read(text).at(0);
    EXPECT_NEAR(volumeOf(body), pi * 1e-4 * 0.03, 1e-12);
    EXPECT_EQ(get<Attribute>(entity(facesOf(body)[0]).attributes.at(0)).definition,
              findDefinition("ATTRIB_XNORVA_COLOUR"));
  }
  VORNMILNativeSystemVersion version;
  // The path still holds the last text read. As binary it is refused, while as text it gives its
  // version along with a result that remarks on the absent header.
  EXPECT_EQ(VORNMILPartReceiveVersion(path, Format::Binary, version), Result::BadFile);
  EXPECT_EQ(VORNMILPartReceiveVersion(path, Format::Text, version), Result::OddHeader);
  // Taken from the 2501239 in the schema's key: 25, then 01, then 239.
  EXPECT_EQ(std::tuple(version.major, version.minor, version.build), std::tuple(25, 1, 239));
}

// The nodes as a text file of a plain schema holds them, with `userFields` integers after each node. A field
// that the nodes lack is written as 0.
std::string inPlainSchema(xt::NodeTable& nodes, int version, int schema, int userFields) {
  // Shortest digits that read back to the same value, followed by the space that separates
  // numbers.
  const auto number = [](double value) {
    std::array<char, 32> digits;
    return std::string(digits.data(), std::to_chars(digits.begin(), digits.end(), value).ptr) + " ";
  };
  // The key names a version and one schema, whereas the key of the cylinder above has a further
  // number after it.
  const std::string key = "SCH_" + std::to_string(version) + "_" + std::to_string(schema);
  std::string text = "T15 : TRANSMIT FILE" + number(key.size()) + key + number(userFields);
  for (std::size_t row = 0; row < nodes.rows.size(); ++row) {
    const xt::Node node = nodes.at(row);
    // The layout is that of the schema asked for, not the node's own. Its fields are therefore
    // looked up by name below, and its order and widths decide what is written.
    const xt::Layout layout = xt::layoutOf(node.type(), schema).value();
    text +=
        number(int(node.type())) + (layout.isVariable() ? number(node.length()) : "") + number(node.index());
    for (const xt::FieldLayout& field : layout.fields) {
      const xt::Layout::Slot& given = node.layout().slots[xt::vocabulary.find(field.name)];
      const std::size_t size = given.variable ? given.size * node.length() : given.size;
      // Reals and integers lie in two separate arrays, and the row tells where the node's share of
      // either begins.
      const xt::NodeTable::Row& at = nodes.rows[row];
      const std::size_t first = (given.real ? at.firstReal : at.firstInteger) + given.offset;
      // A field that varies with the node takes the node's length as its count; the others take
      // their fixed count, or 1 when that is 0.
      const int wanted =
          field.width() * (field.count == field.variable ? node.length() : std::max(field.count, 1));
      for (std::size_t i = 0; i < std::size_t(wanted); ++i) {
        const double value = i >= size ? 0 : given.real ? nodes.reals[first + i] : nodes.integers[first + i];
        // Characters and logicals are written without a space after them, unlike numbers.
        text += field.code == 'c'   ? std::string(1, char(value))
                : field.code == 'l' ? value ? "T" : "F"
                                    : number(value);
      }
    }
    for (int n = 0; n < userFields; ++n) text += number(7);
  }
  // Ends the file: type 1 with index 0, which no real node has.
  return text + "1 0 ";
}

TEST_F(Files, ReadsEveryKnownPlainSchemaWithOrWithoutUserFields) {
  const Tag body = splineSolid();
  addAttribute(facesOf(body)[1], findDefinition("ATTRIB_XNORVA_COLOUR")).fields = {
      std::vector{1.0, 0.5, 0.0}};
  const double volume = volumeOf(body);
  for (const auto& [version, schema] :
       {std::pair{1200000, 12006}, {1900172, 19008}, {2600217, 25001}, {3300252, 32001}, {3600100, 36001}})
    for (int userFields : {0, 1, 16}) {
      SCOPED_TRACE(std::to_string(schema) + " with " + std::to_string(userFields));
      // The node table is written anew for each case, and the user fields have to be skipped after
      // every node for the next one to be found.
      const Tags copies = read(inPlainSchema(*xt::writeParts({body}), version, schema, userFields));
      ASSERT_EQ(copies.size(), 1U) << lastError();
      EXPECT_NEAR(volumeOf(copies[0]), volume, 1e-12);
      EXPECT_EQ(get<Attribute>(entity(facesOf(copies[0])[1]).attributes.at(0)).definition,
                findDefinition("ATTRIB_XNORVA_COLOUR"));
    }
  // A schema below those that are known is refused, and the message has to name it.
  EXPECT_TRUE(read(inPlainSchema(*xt::writeParts({body}), 1100000, 11006, 0)).empty());
  EXPECT_EQ(lastError(), "the file's schema 11006 is too old to be read");
}

// A chart is a hint of where its curve runs: one that disagrees with its count costs the hint at most.
TEST_F(Files, AChartIsReadToItsCount) {
  const Tag holder = emptyAssembly();
  // Chosen by its place in the list and expected to be an intersection curve, which the search
  // among the copies below relies on.
  const CurvePtr given = everyCurve().at(10).curve;  // with terminators
  addConstruction(holder, addLooseGeometry(given));
  const auto withChart = [&](int extraPoints, int extraCount) {
    const auto nodes = xt::writeParts({holder});
    const std::size_t row = nth(*nodes, Type::Chart).row();
    const int count = nodes->at(row).length();
    // The new chart goes to the end of the table, so the old one is followed by another row, whose
    // start marks where the old one's reals end.
    const xt::Node longer = nodes->add(Type::Chart, count + extraPoints);
    // Every number of the chart but its count is a real.
    const auto reals = nodes->reals.begin();
    std::copy(reals + nodes->rows[row].firstReal, reals + nodes->rows[row + 1].firstReal,
              reals + nodes->rows.back().firstReal);
    // The point beyond the count is the last true one negated, which lies off the curve and would
    // bend it if it were used.
    if (extraPoints) longer.set("hvec", -nodes->at(row).vector("hvec", count - 1), count);  // left unmirrored
    longer.set("chart_count", count + extraCount);
    // The new chart takes over the index of the old one, so references lead to it. The old row
    // then has to go, since two nodes may not share an index.
    nodes->rows.back().index = nodes->rows[row].index;
    nodes->rows.erase(nodes->rows.begin() + row);
    return xt::encode(*nodes, true);
  };
  // In turn: one point more than the count says, a count that claims three points too many, and a
  // count that is 100 too low.
  for (const auto& [extraPoints, extraCount] : {std::pair{1, 0}, {0, 3}, {0, -100}}) {
    const Tags copies = read(withChart(extraPoints, extraCount));
    ASSERT_EQ(copies.size(), 1U) << lastError();
    const Tags construction = part(copies[0]).construction;
    const Tag curve = *std::ranges::find(construction, Class::IntersectionCurve, classOf);
    const auto& copy = dynamic_cast<const Curve&>(*get<GeometryRecord>(curve).shape);
    for (double fraction : {0.0, 0.5, 1.0})
      EXPECT_EQ(copy.at(copy.parameter().range.at(fraction)),
                given->at(given->parameter().range.at(fraction)));
  }
}

// An empty body of a plain schema, with a user field after each node.
std::string emptyBodyInBinary(std::string bytes, bool littleEndian, int bannerLengthSize) {
  // Appends the lowest bytes of the value, as many as the size says, starting from either end: 1
  // in two bytes is 01 00 when little endian and 00 01 otherwise.
  const auto put = [&](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> 8 * (littleEndian ? i : size - 1 - i));
  };
  const std::string banner = ": TRANSMIT FILE", key = "SCH_2400000_24000";
  // The length before the banner has two or four bytes depending on the encoding, while the one
  // before the key has four. The 1 at the end announces one user field per node, written as 99
  // below.
  put(banner.size(), bannerLengthSize), bytes += banner, put(key.size(), 4), bytes += key, put(1, 4);
  // Fields that are not listed become 0. The body is node 1 and its region node 2, and they point
  // at each other.
  const std::map<std::string, int> values{{"body_type", 6}, {"region", 2}, {"body", 1}, {"type", 'V'}};
  for (const auto& [type, index] : {std::pair{Type::Body, 1}, {Type::Region, 2}}) {
    // Indices are stored one higher than they are, both here and in pointer fields, so a null
    // pointer is written as 1.
    put(static_cast<int>(type), 2), put(index + 1, 2);
    const auto layout = xt::layoutOf(type, 25001);  // the neighbour that has to be tried
    for (const xt::FieldLayout& field : layout->fields) {
      const int value = values.contains(field.name) ? values.at(field.name) : 0;
      put(value + (field.code == 'p'), field.code == 'p'   ? 2
                                       : field.code == 'd' ? 4
                                       : field.code == 'f' ? 8
                                                           : 1);
    }
    put(99, 4);
  }
  // The end of the file, type 1 and index 0, the latter stored as 1 like other indices.
  put(1, 2), put(1, 2);
  return bytes;
}

TEST_F(Files, ReadsEveryBinaryEncoding) {
  // The prefixes are combined with both byte orders and both widths of the banner's length, and
  // each has to yield the one empty body.
  for (const std::string& bytes :
       {emptyBodyInBinary("PS\0\0"s, false, 2), emptyBodyInBinary("B", true, 4),
        emptyBodyInBinary("B", false, 4), emptyBodyInBinary("PS\0\1\1\0\0"s, true, 2),
        emptyBodyInBinary("PS\0\1\0\0\0"s, false, 4)})
    EXPECT_EQ(read(bytes).size(), 1U) << lastError();
  // 2500 bores and the 6 sides of the plate.
  EXPECT_EQ(facesOf(copyOf(plateWithHoles(2500), Format::Binary)).size(), 2506U);  // indices of two shorts
}

TEST_F(Files, PartitionFilesAreReadOnlyAsSuch) {
  const auto nodes = xt::writeParts({block(), sphere()});
  const xt::Node world = nodes->add(Type::World);
  world.set("body", nth(*nodes, Type::Body));
  // A partition's bodies form a chain: the world points at the first and that one at the next.
  nth(*nodes, Type::Body).set("next", nth(*nodes, Type::Body, 1));
  // Brings the world, which was added last, to the front of the file.
  std::swap(nodes->rows.front(), nodes->rows.back());
  EXPECT_TRUE(read(xt::encode(*nodes, true)).empty());
  Tags parts;
  // The same bytes that read() has just left at the path and been refused.
  EXPECT_EQ(VORNMILReadPartition(path, {Format::Text}, parts), Result::Ok) << lastError();
  EXPECT_EQ(parts.size(), 2U);
  // The reverse case: an ordinary file of parts is refused as a partition.
  saved({block()});
  EXPECT_EQ(VORNMILReadPartition(path, {Format::Text}, parts), Result::BadFile);
}

TEST_F(Files, DamageIsRefusedWithWhatAndWhereAndLeavesNothing) {
  const Tag top = emptyAssembly();
  const NamedCurve spline = everyCurve().at(3);
  int wire = 0;
  ASSERT_EQ(VORNMILCreateWireBodyFromCurve(addLooseGeometry(spline.curve), spline.interval, wire),
            Result::Ok);
  // One assembly of varied parts, so that the node types altered below are all found in a single
  // file.
  for (Tag body : {block(), splineSolid(), offsetSolid(), Tag(wire)}) place(top, body);
  // Starts from a fresh table, so damage does not add up. Given a type as value, the field is
  // pointed at the first node of that type: the first face's next becomes that same face, which is
  // a cycle. Any other value is stored as it is.
  const auto setting = [&](Type type, xt::Name field, auto value, int skip = 0) {
    const auto nodes = xt::writeParts({top});
    if constexpr (std::is_same_v<decltype(value), Type>)
      nth(*nodes, type, skip).set(field, nth(*nodes, value));
    else
      nth(*nodes, type, skip).set(field, value);
    return xt::encode(*nodes, true);
  };
  const std::string sound = saved({top});
  const std::pair<std::string, std::string> cases[] = {
      {"ISO-10303-21; HEADER;", "not a Parasolid file"},
      {"", "not a Parasolid file"},
      {sound.substr(0, 200), "cut short"},
      {sound.substr(0, sound.size() / 2), "ends early (at byte"},
      {saved({top}, Format::Binary).substr(0, 2000), "ends early"},
      {replaced(orangeCylinder, "25001_1300", "25001_1400"), "schema 14006 is unknown"},
      {replaced(orangeCylinder, "83 255 3 27", "83 255 2000000000 27"), "REAL_VALUES node 27"},
      {replaced(orangeCylinder, " 15 10 9 0", " 15 9 9 0"), "has the index of an earlier node"},
      {setting(Type::Face, "surface", Type::Loop), "surface points at LOOP node"},
      {setting(Type::Face, "surface", 99999), "not in the file"},
      {setting(Type::Face, "next", Type::Face), "cycle"},
      {setting(Type::Fin, "forward", Type::Fin, 1), "does not start where"},
      {setting(Type::Face, "loop", 0), "has a fin that its loop lacks"},
      {setting(Type::Offset, "surface", Type::Offset), "cycle"},
      {setting(Type::Instance, "part", Type::Assembly), "contains itself"},
      {setting(Type::Assembly, "sub_instance", 0), "is not reached"},
      {setting(Type::NurbsSurface, "n_u_knots", 2'000'000'000), "fewer knots"},
      {setting(Type::NurbsSurface, "u_degree", 30'000), "B_SURFACE node"},
      {setting(Type::NurbsSurface, "v_periodic", 1), "is periodic, but its ends do not meet"},
      {setting(Type::NurbsCurve, "periodic", 1), "is periodic, but its ends do not meet"},
      {setting(Type::Plane, "normal", Vec3{}), "invalid geometric data"},
      {setting(Type::Point, "pvec", NAN), "pvec is not a number"},
      {setting(Type::Transform, "rotation_matrix", 3), "no rotation"},
      {setting(Type::Region, "type", 'V'), "is marked solid"},
  };
  // Taken after all the samples were made, so that just what a refused file leaves behind could
  // change it.
  const std::size_t bodies = bodyCount();
  for (const auto& [bytes, reason] : cases) {
    // Lengthens the name, so that each case is read from a file of its own.
    path += "x";
    EXPECT_TRUE(read(bytes).empty()) << reason;
    EXPECT_NE(lastError().find(reason), std::string::npos) << reason << " <> " << lastError();
    EXPECT_EQ(VORNMILSessionGetFailureReason(), lastError());
    // A file may fail after some of its bodies have been built, and these have to be gone again.
    EXPECT_EQ(bodyCount(), bodies);
  }
}

TEST_F(Files, FacetedAndForeignGeometryAreNamed) {
  // Points face 8 at node 40 instead of its plane 19, and adds that node, of type 201 and
  // described within the file, before the end mark.
  const std::string onMesh = replaced(replaced(orangeCylinder, "?0 7 12 5 19 +", "?0 7 12 5 40 +"), "-1 0 \n",
                                      "-201 0 4 MESH0 40 1 0\n");
  EXPECT_TRUE(read(onMesh).empty());
  EXPECT_EQ(lastError(), "FACE node 8 has faceted geometry, which is not supported");
  const auto nodes = xt::writeParts({sphere()});
  nth(*nodes, Type::Face).set("surface", nodes->add(Type::ForeignSurface));
  EXPECT_TRUE(read(xt::encode(*nodes, true)).empty());
  EXPECT_NE(lastError().find("foreign geometry"), std::string::npos);
}

TEST_F(Files, AnAssemblyThatDoublesAtEveryLevelIsRefused) {
  Tag top = sphere();
  // The file holds 41 parts, but as each level places the one below twice, the sphere would appear
  // 2^40 times, about 10^12.
  for (int level = 0; level < 40; ++level) {
    const Tag above = emptyAssembly();
    makeInstance(above, top, 0), makeInstance(above, top, 0);
    top = above;
  }
  EXPECT_TRUE(read(saved({top})).empty());
  EXPECT_NE(lastError().find("more parts than"), std::string::npos);
}

TEST_F(Files, WhatLoadsOfACorruptFileIsConsistent) {
  const std::string sound = saved({cone(), openBox(), tolerantCylinder()});
  // Where the text proper begins. Digits before it belong to the header and are left alone.
  const std::size_t data = sound.find("\nT");
  // Not seeded, so each run makes the same 400 mutants and a failure can be repeated from its
  // attempt number.
  std::minstd_rand random;
  // Given by position, so the values have to follow the order in which the options are declared.
  // One fault is enough, and geometry is not checked, as a changed digit may well move a point.
  const CheckOptions structureOnly{
      1, VORNMILGeometryLevelEnm::None, true, true, true, true, true, true, true, false, true};
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::string mutant = sound;
    // The margin of 4 keeps the starting point before the last digit of the file, so the search
    // finds one and the index stays valid.
    char& digit = mutant[mutant.find_first_of("0123456789", data + random() % (sound.size() - data - 4))];
    digit = static_cast<char>('0' + random() % 10);
    // A mutant that is refused gives no bodies and passes. What does load has to be sound in its
    // structure.
    for (Tag body : read(mutant)) {
      VORNMILCheckErrors faults;
      EXPECT_EQ(VORNMILCheckBody(body, structureOnly, faults), Result::Ok);
      EXPECT_TRUE(faults.empty()) << attempt;
    }
  }
}

TEST_F(Files, AFailedSaveLeavesTheOldFileAndNoOther) {
  const std::string old = saved({sphere()});
  const Tag large = plateWithHoles(20);
  // These three fail for reasons that have nothing to do with the disk: a version, a part that is
  // a face, and a folder that does not exist.
  EXPECT_EQ(VORNMILSave({large}, path, {.version = 270}), Result::BadVersion);
  EXPECT_EQ(VORNMILSave({facesOf(large)[0]}, path, {}), Result::BadArgument);
  EXPECT_EQ(VORNMILSave({large}, folder / "missing" / "a.x_b", {}), Result::BadFile);

  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  // Stands in for a full disk: the process may not write a file beyond 4096 bytes. The hard limit
  // is kept, since without it the usual one could not be restored.
  const rlimit fullDisk{4096, usual.rlim_max};
  // By default this signal ends the process. When it is ignored, the write fails with an error
  // that the save can report.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &fullDisk);
  const Result result = VORNMILSave({large}, path, {});
  // Restored before anything is checked, so that the limit cannot disturb what the expectations
  // write.
  setrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(result, Result::BadFile);
  EXPECT_EQ(lastError(), "cannot write the file: File too large");
  EXPECT_EQ(contents(), old);
  // A single entry in the folder: neither the failed save nor the earlier refusals left a partial
  // or temporary file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

}  // namespace
