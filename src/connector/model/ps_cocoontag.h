// The set of bodies under construction or repair. It owns no kernel entity.
#pragma once

#include "model/ps_bodytag.h"

class Ps_CocoonTag {
 public:
  explicit Ps_CocoonTag(Ps_Bodies bodies = {}) : bodies_(std::move(bodies)) {}

  void appendSolids(const Ps_Bodies& bodies) { appendAll(bodies_, bodies); }
  void insertSolids(Ps_BodyTag body) {
    VORNAssert(body != 0);
    bodies_.push_back(body);
  }
  Ps_Bodies extractSolids() const { return bodies_; }
  void setBodyVector(Ps_Bodies bodies) { bodies_ = std::move(bodies); }
  // Its first entry only.
  void removeBody(Ps_BodyTag body) {
    if (const auto found = std::ranges::find(bodies_, body); found != bodies_.end()) bodies_.erase(found);
  }

  // Heals every body as the options say, and holds the results instead.
  void doRepair();

 private:
  Ps_Bodies bodies_;
};
using Ps_CocoonTagHandle = std::shared_ptr<Ps_CocoonTag>;

class Ps_CallbackSupport {
 public:
  virtual ~Ps_CallbackSupport() = default;
  virtual void receive(Gk_RegionHandle region) = 0;
};

inline bool holdsSheet(const Ps_Bodies& bodies) { return std::ranges::any_of(bodies, isSheet); }
