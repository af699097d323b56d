// The kernel's numbers. Entities are named by tags: integers above 0 that are never reused; 0 is none.
// Every call answers a VORNMILResult; one that fails changes neither the model nor its outputs.
#pragma once

#include <vector>

#include "vornmil/export.h"
#include "vornmil/vectors.h"

using VORNMILTags = std::vector<int>;

enum class VORNMILResult {
  Ok = 0,
  Failed = 1,  // never answered by this kernel
  DefinitionExists = 5,
  NotMade = 7,  // the connector's own
  AttributeExists = 9,
  NotPeriodic = 13,
  BadSpan = 14,
  NotSmooth = 21,  // never answered
  CannotSweep = 24,
  EdgeTooShort = 25,
  NotStarted = 40,
  EvaluationFailed = 42,
  BadInterval = 44,
  TooLarge = 48,
  InUse = 60,
  NotRigid = 62,
  NotAnEntity = 64,
  IntervalOffCurve = 65,
  CheckIncomplete = 72,  // never answered
  BadColour = 77,
  UnsuitableSurface = 78,
  PointOffEdge = 79,
  ToleranceNotMet = 83,
  Discontinuous = 85,  // never answered
  SelfIntersecting = 87,
  WouldLeaveRing = 92,
  VertexOffEdge = 93,
  PointOnVertex = 96,
  ConversionFailed = 112,
  Singular = 116,
  BadVersion = 131,
  OddHeader = 132,
  ReadAgain = 136,  // never answered
  NoSPCurve = 145,
  AccuracyMissed = 147,
  RepairFailed = 157,  // the connector's own
  NotDone = 158,       // the connector's own
  OutsideSizeBox = 163,
  CannotDo = 1000,
  BadArgument = 1001,
  BadFile = 1002,
};

constexpr bool ok(VORNMILResult result) { return result == VORNMILResult::Ok; }

struct VORNMILNativeSystemVersion {
  int major = 0, minor = 0, build = 0;
  int year = 0, month = 0, day = 0;
};

enum class VORNMILEntityClassEnm {
  None = 300,
  Group = 301,
  Attribute = 302,
  Assembly = 303,
  Instance = 304,
  Region = 305,
  Shell = 306,
  Face = 307,
  Loop = 308,
  Edge = 309,
  Coedge = 310,
  Vertex = 311,
  AttributeDefinition = 312,
  Surface = 313,  // any surface, as an owner class
  Plane = 314,
  Cylinder = 315,
  Cone = 316,
  Sphere = 317,
  Torus = 318,
  BSurface = 319,
  Offset = 320,
  Swept = 321,
  Spun = 322,
  Blend = 323,
  Curve = 324,  // any curve, as an owner class
  Line = 325,
  Circle = 326,
  Ellipse = 327,
  BCurve = 328,
  SPCurve = 329,
  TrimmedCurve = 330,
  Point = 331,
  Transform = 332,
  Body = 333,
  BlendBoundary = 334,  // supports an intersection curve; never a face's surface
  IntersectionCurve = 336,
  Any = 338,
};

enum class VORNMILBodyTypeEnm {
  Empty = 0,
  Minimum = 1,
  Acorn = 2,
  Wire = 3,
  Sheet = 4,
  Solid = 5,
  General = 6,
  Unspecified = 8,
};

enum class VORNMILLoopTypeEnm {
  Vertex = 0,
  Inner = 1,
  Outer = 2,
  Winding = 3,        // round a period
  InnerOnClosed = 4,  // a hole in a sphere or torus that has no other boundary
  LikelyOuter = 5,    // never answered
  WindingAway = 6,
  Unclear = 7,
  Untraceable = 8,
  Wire = 9,
};

enum class VORNMILParamLimitEnm { Unlimited = 0, Pole = 1, Bounded = 2 };
enum class VORNMILParamFormEnm { Periodic = 0, Open = 1, Closed = 2 };
enum class VORNMILParameterSplitDirnEnm { ConstantU = 0, ConstantV = 1 };

// How one parameter of a curve or surface runs.
struct VORNMIL_EXPORT VORNMILParamDef {
  VORNMILDomain range;
  VORNMILParamLimitEnm lowLimit = VORNMILParamLimitEnm::Bounded;
  VORNMILParamLimitEnm highLimit = VORNMILParamLimitEnm::Bounded;
  VORNMILParamFormEnm form = VORNMILParamFormEnm::Open;

  bool periodic() const { return form == VORNMILParamFormEnm::Periodic; }
  // Periodic, or merely meeting itself at the ends.
  bool closed() const { return form != VORNMILParamFormEnm::Open; }
};

enum class VORNMILFieldTypeEnm {
  Integer = 0,
  Real = 1,
  String = 2,
  Vector = 3,
  Position = 4,
  Direction = 5,
  Axis = 6,
  Tag = 7,  // only files bring these
  Pointer = 8,
  Unicode = 9,
};

// Faults, and the outcomes of making a trimmed sheet, which share their numbering.
enum class VORNMILCheckResultEnm {
  None = 0,
  Corrupt = 1,
  InsideOut = 3,
  ShellDisconnected = 4,
  CurveCannotSpan = 5,
  VertexOffEdge = 6,
  EdgeReversed = 7,
  SPCurvesApart = 8,
  VerticesTouch = 9,
  BadWire = 11,
  InvalidGeometry = 16,
  VertexOffFace = 17,
  EdgeOffFace = 18,
  BadEdgeOrder = 19,
  MissingVertex = 20,
  BadLoops = 21,
  BoundaryCrosses = 22,
  FacesCross = 25,
  SelfIntersecting = 26,
  Degenerate = 27,
  BadRegions = 28,
  TangentBreak = 31,
  CheckFailed = 32,  // never reported
  MissingGeometry = 34,
  SheetGood = 35,
  SheetCurveSwallowed = 36,
  SheetBad = 37,
  SheetBadEdge = 38,
  SheetLoopsReversed = 39,
  BadAttribute = 53,
  FaceWithinTolerance = 54,  // no point of the face lies clear of its boundary's tolerance
};

struct VORNMILCheckError {
  int entity = 0, entity2 = 0;
  VORNMILVector point;
  VORNMILCheckResultEnm state = VORNMILCheckResultEnm::None;
};

enum class VORNMILGeometryLevelEnm { None = 0, Validity = 1, SelfIntersection = 2, ShortEdges = 3 };

// Each kind of check heeds the fields that concern it.
struct VORNMILBodyCheckOpt {
  int maxFaults = 1000;
  VORNMILGeometryLevelEnm geometryLevel = VORNMILGeometryLevelEnm::SelfIntersection;
  bool skipContinuity = false;
  bool skipFit = false;
  bool skipSizeBox = false;
  bool skipBoundary = false;
  bool skipLoops = false;
  bool skipFacePairs = false;
  bool skipShells = false;
  bool skipStructure = false;
  bool skipAttributes = false;
};
using VORNMILFaceCheckOpt = VORNMILBodyCheckOpt;
using VORNMILEdgeCheckOpt = VORNMILBodyCheckOpt;
using VORNMILGeomCheckOpt = VORNMILBodyCheckOpt;
