// B-spline algebra along one parameter, the same for a curve and for either direction of a surface.
#pragma once

#include "geometry/surfaces.h"

namespace mil {

// A control point times its weight.
struct Pole {
  Vec3 weighted;
  double weight = 1;

  Vec3 position() const { return weighted / weight; }
  friend Pole operator+(const Pole& a, const Pole& b) {
    return {a.weighted + b.weighted, a.weight + b.weight};
  }
  friend Pole operator-(const Pole& a, const Pole& b) {
    return {a.weighted - b.weighted, a.weight - b.weight};
  }
  friend Pole operator*(const Pole& a, double k) { return {a.weighted * k, a.weight * k}; }
};

// Rows of `width` poles each; a curve's rows hold one.
struct SplineNet {
  int degree = 1;
  std::vector<double> knots;  // each as often as its multiplicity
  int width = 1;
  std::vector<Pole> poles;
  bool rational = false;

  static SplineNet of(const BCurve& curve);
  static SplineNet of(const BSurface& surface, int direction);
  BCurvePtr curve(int dimension = 3) const;
  // `along` is what `distinctKnots` gives, or the same made periodic.
  std::shared_ptr<BSurface> surface(int direction, const Knots& along, const Knots& across) const;
  Knots distinctKnots(bool periodic = false) const;

  int rowCount() const { return static_cast<int>(poles.size()) / width; }
  Interval range() const { return {knots[degree], knots[rowCount()]}; }
  Pole& at(int row, int column = 0) { return poles[static_cast<std::size_t>(row) * width + column]; }
  const Pole& at(int row, int column = 0) const {
    return poles[static_cast<std::size_t>(row) * width + column];
  }
  // The poles of the line across the net at t.
  std::vector<Pole> rowAt(double t) const;

  // Clamped at the ends of the interval. Beyond the range an open net goes on along its
  // tangent and a closed one starts again.
  SplineNet cut(Interval interval, bool closed = false) const;
  SplineNet clamped() const { return cut(range()); }

  // The rest is for clamped nets.
  SplineNet refined(std::vector<double> moreKnots) const;  // given in full, the present ones among them
  SplineNet raised(int toDegree) const;
  void reverse();
  void reparametrise(Interval to);
  // Goes on with a net of the same degree that starts at this one's last row.
  void append(const SplineNet& next);
};

// Rows become columns.
std::vector<Pole> transposed(const std::vector<Pole>& poles, int width);

}  // namespace mil
