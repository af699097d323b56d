// A body's faces as the framework's trimmed regions.
#pragma once

#include "model/ps_facetag.h"

// Owned by a coedge, or by nothing.
class Ps_NatvJordon : public Gk_Jordon {
 public:
  using Gk_Jordon::Gk_Jordon;
};
using Ps_Jordons = VORNDynamicArray<Gk_JordonHandle>;

class Ps_NatvContour : public Gk_Contour {
 public:
  Ps_NatvContour(Ps_Jordons jordons, bool outer) : jordons_(std::move(jordons)), outer_(outer) {}
  Ps_Jordons getJordons() const override { return jordons_; }
  bool isOuter() const override { return outer_; }

 private:
  Ps_Jordons jordons_;
  bool outer_;
};

class Ps_NatvRegion : public Gk_Region {
 public:
  // The outer contour comes first.
  Ps_NatvRegion(Ps_FaceTag face, Gk_Surface3Handle surface, std::vector<Ps_Jordons> contours,
                const Gk_Span& span)
      : face_(face), surface_(std::move(surface)), contours_(std::move(contours)), span_(span) {}
  // None when the kernel cannot trim the face. The geometry made for them stays in the partition.
  static VORNDynamicArray<Gk_RegionHandle> of(Ps_FaceTag face);

  Ps_FaceTag getFace() const { return face_; }
  VORNDynamicArray<Gk_ContourHandle> getContours() const override;
  Gk_Span getSpan() const override { return span_; }
  Gk_Surface3Handle getSurface() const override { return surface_; }

 private:
  Ps_FaceTag face_;
  Gk_Surface3Handle surface_;
  std::vector<Ps_Jordons> contours_;
  Gk_Span span_;
};
