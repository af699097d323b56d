// Polynomials that stand in for a function that is dear to evaluate. Intersections and blends are built on
// each other; solving each afresh for every point would cost exponentially in their depth.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "core.h"

namespace mil {

class Interpolant {
 public:
  // Gives `width` vectors for each of the ascending parameters, which lie in one segment.
  using Sampler =
      std::function<void(std::size_t segment, std::span<const double> ts, std::span<Vec3> values)>;

  // The function is smooth between the ascending breaks, or nearly so.
  Interpolant(std::vector<double> breaks, std::size_t width, Sampler sampler);

  // Derivative r, up to the second, of vector k goes to out[r * width + k]. Beyond the breaks the function
  // goes on along its tangent. Parts are fitted when first asked for, and the same whatever came before.
  void evaluate(double t, std::span<Vec3> out) const;

 private:
  struct Part {
    std::vector<Vec3> coefficients;  // of Chebyshev's polynomials; none where the halves take over
    double error = 0;
    std::array<std::unique_ptr<Part>, 2> halves;
  };
  std::unique_ptr<Part> fit(std::size_t segment, Interval interval, int depth, double errorBefore) const;

  std::vector<double> breaks_;
  std::size_t width_;
  Sampler sampler_;
  mutable std::vector<std::unique_ptr<Part>> segments_;
  mutable std::size_t spareSplits_;           // bounds the work on a function that is smooth nowhere
  mutable std::vector<int> spareJumpSplits_;  // by segment
};

}  // namespace mil
