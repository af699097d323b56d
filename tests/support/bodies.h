// Small sound bodies in the current partition, and the measures that tests assert of them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vornmil/types.h"

namespace samples {

// A kernel session for the life of a test.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A fresh folder that goes with the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // Parts as a text file in the folder, and back.
  void save(const VORNMILTags& parts, const std::string& name) const;
  VORNMILTags read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

int block(VORNMILVector low = {}, VORNMILVector high = {0.01, 0.02, 0.03});
int cylinder(double radius = 0.01, double height = 0.03);  // ring edges; on the z axis, from z = 0
// A pipe without end faces, its ends edges as wide as its wall, as files may hold one.
int thinPipe(double radius = 0.01, double wall = 1e-4, double height = 0.02);
int cone(double radius = 0.01, double height = 0.03);  // with its apex
int sphere(double radius = 0.01);
// The cap of a sphere above z = height. The sphere's poles lie on the x axis, so that its rim crosses the
// parallels, and its seam.
int dome(double radius = 0.01, double height = 0.005);
int torus(double majorRadius = 0.02, double minorRadius = 0.005);  // an apple or lemon too
int hollowBlock();
int twoLumps();
int plateWithHoles(int holes);
int spunSolid();
int sweptSolid();
int offsetSolid();
int splineSolid();
int openBox();  // a sheet: a block without its lid
// A sheet of one face about the z axis between two rings, the second `width` higher (on the torus, `width`
// round its tube from the outer equator), and its area.
enum class Band { Cylinder, Cone, Torus };
int band(Band surface, double width);
double bandArea(Band surface, double width);

struct Solid {
  std::string name;
  int (*make)();
  double volume, area;  // worked out without the kernel
};
// One of each solid above, with an apple and a lemon.
const std::vector<Solid>& solids();

double volumeOf(int body);
double areaOf(int body);
std::vector<VORNMILCheckError> faultsOf(int body);

}  // namespace samples
