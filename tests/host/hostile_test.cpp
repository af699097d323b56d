// Inputs that fuzzing found far too slow, each kept as the file it found. Every one must convert both ways
// within its bound, whether it comes out whole or as well as it can.
#include <sys/resource.h>

#include "host/vorn_test.h"

namespace {

using Hostile = VornTest;

// Seconds of processor time, which a loaded machine does not stretch as it does the time on the clock; the
// sanitizers make every step several times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr double bound = 20;
#else
constexpr double bound = 2;
#endif

double childrensSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](timeval time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A blend sheet with an edge of no length that stands off it by 7 mm, at a place where a whole line of the
// sheet is nearly as near: its fin was fitted again and again to feet that leapt between them. Rebuilt, the
// blend's spline grew so far that its seam opened, and the file written was refused when read.
constexpr const char* aFootNearAWholeLine =
    R"(**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************
**PARASOLID !"#$%&'()*+,-./:;<=>?@[\]^_`{|}~0123456789**************************
**PART1;
MC=unknown;
MC_MODEL=unknown;
MC_ID=unknown;
OS=unknown;
OS_RELEASE=unknown;
FRU=unknown;
APPL=Vorn;
SITE=unknown;
USER=unknown;
FORMAT=text;
GUISE=transmit;
KEY=unknown;
FILE=unknown;
DATE=29-dec-2026;
**PART2;
SCH=SCH_2900166_28101;
USFLD_SIZE=0;
**PART3;
**END_OF_HEADER*****************************************************************
T51 : TRANSMIT FILE created by modeller version 290016623 SCH_2900166_28101_1300
6203 0 12 33 CCCCCCI4 mesh1006 0 I8 polyline1008 0 CCCCCCCDI5 owner1040 0 CCCCCC
I13 boundary_mesh1006 0 I17 boundary_polyline1008 0 CCCA16 index_map_offset0 0 1
 dA9 index_map82 0 A17 node_id_index_map82 0 A20 schema_embedding_map82 0 A5 chi
ld12 0 A14 lowest_node_id0 0 1 dZ1 21 0 0 0 0 0 0 0 0 1000 1e-08 0 0 18 1 0 3 1
 3 14 37 7 43 0 2 35 6 0 0 0 0 0 0 19 8 CCCCCCCA5 owner12 0 Z2 7 0 1 0 0 3 V0 13
 255 3 1 0 1 0 8 0 0 2 8 18 255 4 15 0 22 6 0 5 ?1 29 255 5 16 0 4 0 7 0.0116000
00000000001 -2.7761284436727292e-18 0 18 6 9 0 36 0 4 7 ?1 29 7 10 0 6 5 0 0.01
 0 0.0008000000000000004 14 255 8 8 0 ?0 0 23 3 9 +0 0 0 0 3 56 255 9 6 0 8 0 10
 29 +E10 12 19 0.002 0.002 1 1 0 0 0 0 50 255 10 1 0 1 9 12 11 +0 0 0 0 0 1 1 0
 0 141 255 11 9 13 13 10 56 12 4 0 1 10 14 18 +R10 14 16 0 0 1 1 0 44 0 0 141 13
 39 11 11 10 51 255 14 2 0 1 12 0 15 +0 0 0 0 0 1 0.01 1 0 0 141 15 12 15 29 14
 31 255 16 3 0 1 0 19 17 +0 0 8e-04 0 0 1 1000 0 0 0.01 141 17 12 17 17 16 141 1
8 9 18 18 12 31 19 5 0 1 16 27 20 +0 0 0.002 0 499 1 1 0 0 0.011600000000000001
 141 20 9 20 20 19 15 255 21 17 0 22 8 0 17 255 22 0 21 22 22 4 26 25 0 26 -15 2
3 11 0 24 8 21 17 24 0 23 24 24 6 36 35 0 0 +16 255 25 18 0 1 26 35 0 27 0 10 1
 17 26 0 0 0 0 4 22 25 0 0 +137 255 27 20 0 25 19 37 0 +9 28 0 ?134 255 28 0 0 0
 0 0 0 +30 31 141 29 27 39 39 9 136 255 30 1 2 2 2 1 FFF1 34 32 33 135 255 31 1
 0 127 255 2 32 2 2 128 255 2 33 0 6.283185307179586 45 255 4 34 0 1 6.283185307
179586 1e+09 16 35 12 0 ?24 0 25 37 0 0 1 17 36 0 0 0 0 6 24 35 0 24 -137 37 14
 0 35 27 0 0 +9 38 0 ?134 38 0 0 0 0 0 0 +40 41 141 39 37 18 29 9 136 40 1 2 2 2
 1 FFF1 44 42 43 135 41 1 0 127 2 42 2 2 128 2 43 0 6.283185307179586 45 4 44 0
 -0 6.283185307179586 1 1 0 
)";

TEST_F(Hostile, InputsConvertBothWaysWithinTheBound) {
  write("in.x_t", aFootNearAWholeLine);
  for (const char* arguments : {"in.x_t out.x_t --rebuild", "in.x_t out.step"}) {
    const double start = childrensSeconds();
    const Run run = vorn(std::string("convert ") + arguments);
    EXPECT_LT(childrensSeconds() - start, bound) << arguments;
    // Done, failed with a message, or written with what is missing named; never a crash nor wrong usage.
    EXPECT_TRUE(run.exit == 0 || run.exit == 1 || run.exit == 3) << arguments << '\n' << run.err;
  }
  // What was written is read again.
  EXPECT_EQ(vorn("inspect out.x_t").exit, 0) << contents("err");
}

}  // namespace
