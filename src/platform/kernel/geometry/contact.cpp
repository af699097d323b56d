/*
 * Finds the foot of a point on a surface together with the unit normal there. A probe strips the
 * offsets once, touches the bare base, and then moves the contact along the normal by their sum.
 * Simple surfaces are solved in closed form; blends and the rest descend from the foot of the
 * previous call, so one probe should follow one moving point.
 */
#include "geometry/contact.h"

#include "geometry/nearest.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

Vec3 outwardFromAxis(const Frame& frame, const Vec3& p) {
  const Vec3 local = p - frame.location, arm = local - dot(local, frame.axis) * frame.axis;
  constexpr double onAxis = 1e-14;  // an arm this short has no direction
  return length(arm) > onAxis ? unit(arm) : frame.reference;
}

Contact touchBall(const Vec3& centre, double radius, const Vec3& p) {
  const Vec3 normal = unit(p - centre);
  return {centre + radius * normal, normal};
}

std::optional<Contact> touchAnalytic(const Surface& surface, const Vec3& p) {
  const auto onPlane = [&](const Vec3& point, const Vec3& normal) {
    return Contact{p - dot(p - point, normal) * normal, normal};
  };
  // Measured level with the point: an axis's own location may be far away.
  const auto onCone = [&](const Frame& frame, double radius, double sine, double cosine) {
    // The ruling level with p gives a tangent plane, and dropping p onto it gives the true foot.
    // With radius 2, a half angle of 45 degrees and p at height 1, 5 from the axis, the ruling
    // passes at radius 3 and the foot comes out at radius 4, height 2.
    const Vec3 out = outwardFromAxis(frame, p);
    const double height = dot(p - frame.location, frame.axis);
    return onPlane(frame.location + height * frame.axis + (radius + height * sine / cosine) * out,
                   cosine * out - sine * frame.axis);
  };
  if (const auto* plane = surface.as<Plane>()) return onPlane(plane->frame.location, plane->frame.axis);
  if (const auto* sphere = surface.as<Sphere>()) return touchBall(sphere->frame.location, sphere->radius, p);
  if (const auto* cylinder = surface.as<Cylinder>()) return onCone(cylinder->frame, cylinder->radius, 0, 1);
  if (const auto* cone = surface.as<Cone>())
    return onCone(cone->frame, cone->radius, cone->sinHalfAngle, cone->cosHalfAngle);
  // The tube is touched as a ball about the point of its centre circle that lies in p's direction
  // from the axis.
  if (const auto* torus = surface.as<Torus>())
    return touchBall(torus->frame.location + torus->majorRadius * outwardFromAxis(torus->frame, p),
                     torus->minorRadius, p);
  return {};
}

}  // namespace

Probe::Probe(const SurfacePtr& surface, double height) : base_(surface) {
  while (const auto* offset = base_->as<OffsetSurface>()) {
    offset_ += offset->distance;
    base_ = SurfacePtr(offset->base);
  }
  // Serves just to find the first foot: its parameters are used as the base's own, to start the
  // descent there.
  start_ = height == 0 ? surface : std::make_shared<OffsetSurface>(base_, offset_ + height);
}

Contact Probe::touch(const Vec3& p) {
  Contact contact = touchBase(p);
  // A blend of no radius is a curve, whose offset to either side is the same tube.
  const auto* blend = base_->as<BlendSurface>();
  contact.point += (blend && blend->radius() == 0 ? std::abs(offset_) : offset_) * contact.normal;
  return contact;
}

Contact Probe::touchBase(const Vec3& p) {
  if (const auto contact = touchAnalytic(*base_, p)) return *contact;
  if (const auto* blend = base_->as<BlendSurface>()) return touchBlend(*blend, p);
  // The full inversion runs once; later calls start from the last foot and so stay on the same
  // stretch of the surface.
  foot_ = descend(*base_, p, foot_ ? *foot_ : start_->invert(p), {everywhere, everywhere});
  const SurfacePoint at = base_->evaluate(*foot_, 1);
  const std::optional<Vec3> normal = regularNormal(at);
  return {at.p, normal ? *normal : base_->normal(*foot_)};
}

Contact Probe::touchBlend(const BlendSurface& blend, const Vec3& p) {
  const Curve& spine = untrimmed(*blend.data.spine);
  const double start = foot_                                ? foot_->u
                       : blend.radius() > 0 && offset_ == 0 ? blend.invert(p).u
                                                            : spine.invert(p);
  // For a blend foot_ holds the spine parameter alone. The ball takes no account of where the arc
  // ends, so the contact may lie beyond the blend's edges.
  foot_ = UV{descend(spine, p, start, everywhere), 0};
  return touchBall(spine.at(foot_->u), blend.radius(), p);
}

}  // namespace mil
