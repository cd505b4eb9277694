/*
 * Answers ray and overlap questions about world shapes by geometry alone, keeping no state between
 * calls. A ray query is dispatched on the shape's kind to one solver, which yields the entry
 * distance and outward normal in double, and these are narrowed to float only once the hit is
 * accepted. Overlap tests reduce spheres and capsules to a point or a segment with a radius, then
 * compare squared distances, while two boxes go through separating axes. The bounds tests are
 * separate functions, and the exact ones do not call them.
 */
#include "platform/engine/physics/shape_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/physics/ray_slab.h"

namespace engine::shapes {

namespace {

using glm::dvec3;
using Kind = WorldShape::Kind;

constexpr double kInf = std::numeric_limits<double>::infinity();

dvec3 d3(glm::vec3 v) {
  return dvec3(v);
}

// Entry of the ray o + t d (unit d) into a sphere; false when it starts inside or misses.
bool raySphere(dvec3 o, dvec3 d, dvec3 c, double r, double& t, dvec3& n) {
  dvec3 m = o - c;
  if (glm::dot(m, m) < r * r) return false;
  double b = glm::dot(m, d);
  if (b > 0) return false;  // outside and heading away
  // Distance of the line from the centre, from the perpendicular vector rather than b*b - c, which
  // cancels badly when the sphere is far away and small.
  dvec3 perp = m - b * d;
  // Squared half-length of the chord the line cuts through the sphere. With r = 1 and the centre 5
  // ahead, b = -5 and h = 1, so the entry is at 5 - 1 = 4.
  double h = r * r - glm::dot(perp, perp);
  if (h < 0) return false;
  t = std::max(0.0, -b - std::sqrt(h));
  dvec3 p = o + t * d - c;
  double len = glm::length(p);
  // With radius 0 the hit point is the centre itself and has no outward direction, so the normal
  // faces back along the ray.
  n = len > 0 ? p / len : -d;
  return true;
}

dvec3 closestOnSegment(dvec3 p, dvec3 a, dvec3 b) {
  dvec3 ab = b - a;
  double len2 = glm::dot(ab, ab);
  // A segment of zero length acts as a point; this also avoids dividing by zero.
  if (len2 <= 0) return a;
  double t = std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
  return a + t * ab;
}

// Squared distance between two segments, found by solving for the nearest points of the two lines
// and then pulling the parameters s and t back into 0..1. Segments shorter than about 1e-6 are
// treated as points.
double segmentSegmentDistance2(dvec3 p1, dvec3 q1, dvec3 p2, dvec3 q2) {
  dvec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  double s = 0, t = 0;
  constexpr double eps = 1e-12;
  if (a <= eps && e <= eps) {
    return glm::dot(r, r);
  }
  if (a <= eps) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    double c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      double b = glm::dot(d1, d2);
      double denom = a * e - b * b;
      // For parallel lines denom is near 0 and many pairs are equally near, so s starts at 0 and t
      // follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      // Clamping t moves the point on the second segment, so s has to be solved again for that
      // end. From (0,0,0)-(1,0,0) to (3,1,0)-(3,2,0), t comes out as -1, becomes 0, s is 1 and the
      // result is 5.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  dvec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return glm::dot(c1 - c2, c1 - c2);
}

double pointBoxDistance2(dvec3 p, const WorldShape& box) {
  dvec3 rel = p - d3(box.center);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    double e = glm::dot(rel, d3(box.axes[i]));
    double h = box.halfExtents[i];
    double excess = std::abs(e) - h;
    // Only the part beyond a face counts, so a point inside gives 0. Half extents of 1 and offsets
    // of 3 and 2 on two axes give 4 + 1 = 5.
    if (excess > 0) sum += excess * excess;
  }
  return sum;
}

// The distance from a point of the segment to the box is convex along the segment, so a ternary search
// finds its least value.
double segmentBoxDistance2(dvec3 a, dvec3 b, const WorldShape& box) {
  double lo = 0, hi = 1;
  for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (pointBoxDistance2(a + (b - a) * m1, box) <= pointBoxDistance2(a + (b - a) * m2, box)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  double best = pointBoxDistance2(a + (b - a) * ((lo + hi) / 2), box);
  // The search only approaches the ends of the segment, so both are measured exactly; otherwise a
  // capsule just touching with its tip could be missed.
  return std::min({best, pointBoxDistance2(a, box), pointBoxDistance2(b, box)});
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge cross products.
bool boxBox(const WorldShape& a, const WorldShape& b) {
  double R[3][3], AbsR[3][3];
  constexpr double eps = 1e-9;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(d3(a.axes[i]), d3(b.axes[j]));
      // Parallel edges have a cross product near zero, leaving both sides of the edge tests near
      // 0. The small addition keeps rounding from reporting a gap there.
      AbsR[i][j] = std::abs(R[i][j]) + eps;
    }
  }
  dvec3 tw = d3(b.center) - d3(a.center);
  double t[3] = {glm::dot(tw, d3(a.axes[0])), glm::dot(tw, d3(a.axes[1])), glm::dot(tw, d3(a.axes[2]))};
  const dvec3 ea = d3(a.halfExtents), eb = d3(b.halfExtents);
  for (int i = 0; i < 3; ++i) {
    double ra = ea[i], rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    double ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j], rb = eb[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is perpendicular to edge i of a and edge j of b, so those two extents add nothing
      // to the projected radii.
      double ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      double rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool rayBox(dvec3 o, dvec3 d, const WorldShape& box, double& t, dvec3& n) {
  dvec3 p = o - d3(box.center);
  double tmin = -kInf, tmax = kInf;
  dvec3 normal(0);
  for (int i = 0; i < 3; ++i) {
    dvec3 axis = d3(box.axes[i]);
    double e = glm::dot(axis, p), f = glm::dot(axis, d), h = box.halfExtents[i];
    if (std::abs(f) > 1e-15) {
      double t1 = (-h - e) / f, t2 = (h - e) / f;
      dvec3 entering = f > 0 ? -axis : axis;
      if (t1 > t2) std::swap(t1, t2);
      // The ray is inside the box only once it has entered all three slabs, so the latest entry
      // wins and its face gives the normal. From x = -5 along +x into a half extent of 1, the slab
      // spans 4 to 6 and the normal is -x.
      if (t1 > tmin) {
        tmin = t1;
        normal = entering;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    } else if (std::abs(e) > h) {
      return false;  // parallel to this pair of faces and outside them
    }
  }
  if (tmin < 0) return false;  // starts inside, or the box lies behind
  t = tmin;
  n = normal;
  return true;
}

bool rayCapsule(dvec3 o, dvec3 d, const WorldShape& cap, double& t, dvec3& n) {
  const dvec3 p0 = d3(cap.p0), p1 = d3(cap.p1);
  const double r = cap.radius;
  dvec3 onAxis = closestOnSegment(o, p0, p1);
  // The cap spheres alone cannot tell this: a start in the middle of a long capsule is outside
  // both, and the ray would then hit a cap from within.
  if (glm::dot(o - onAxis, o - onAxis) < r * r) return false;
  double best = kInf;
  dvec3 bestNormal(0);
  dvec3 axis = p1 - p0;
  double len = glm::length(axis);
  if (len > 1e-12) {
    dvec3 u = axis / len;
    dvec3 m = o - p0;
    double md = glm::dot(m, u), dd = glm::dot(d, u);
    dvec3 mPerp = m - md * u, dPerp = d - dd * u;
    double a = glm::dot(dPerp, dPerp);
    // A ray parallel to the axis can enter only through a cap, which the loop below handles.
    if (a > 1e-18) {
      double t0 = -glm::dot(mPerp, dPerp) / a;
      dvec3 q = mPerp + t0 * dPerp;
      double h = r * r - glm::dot(q, q);
      if (h >= 0) {
        // dPerp is shorter than a unit vector when the ray slants along the axis, so the half
        // chord is divided by its length to give distance along the ray.
        double tc = t0 - std::sqrt(h / a);
        double s = md + tc * dd;
        // The wall is solved as an endless cylinder; a hit beyond either end is not on the
        // capsule.
        if (tc >= 0 && s >= 0 && s <= len) {
          best = tc;
          dvec3 side = mPerp + tc * dPerp;
          bestNormal = side / std::max(glm::length(side), 1e-300);
        }
      }
    }
  }
  // Whole spheres are tested, yet their inner halves do no harm: they lie within the capsule, so
  // its true entry comes no later and the smallest distance wins.
  for (dvec3 c : {p0, p1}) {
    double ts;
    dvec3 ns;
    if (raySphere(o, d, c, r, ts, ns) && ts < best) {
      best = ts;
      bestNormal = ns;
    }
  }
  if (best == kInf) return false;
  t = best;
  n = bestNormal;
  return true;
}

}  // namespace

// On a miss, distance and normal keep the values the caller gave them.
bool raycast(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance,
             float& distance, glm::vec3& normal) {
  dvec3 o = d3(origin), d = d3(direction);
  double t = 0;
  dvec3 n(0);
  bool hit = false;
  switch (shape.kind) {
    case Kind::Box:
      hit = rayBox(o, d, shape, t, n);
      break;
    case Kind::Sphere:
      hit = raySphere(o, d, d3(shape.center), shape.radius, t, n);
      break;
    case Kind::Capsule:
      hit = rayCapsule(o, d, shape, t, n);
      break;
  }
  if (!hit || t > static_cast<double>(maxDistance)) return false;
  distance = static_cast<float>(t);
  normal = glm::vec3(n);
  return true;
}

// A start inside the bounds gives entry 0 and passes, even though raycast may then report no hit.
bool rayMeetsBounds(const WorldShape& shape, glm::vec3 origin, glm::vec3 inverseDirection,
                    float maxDistance) {
  // Colliders keep their bounds a little wide, so this never drops a hit the exact test would find.
  return slabEntry(shape.boundsMin, shape.boundsMax, origin, inverseDirection, rayReach(maxDistance)) >= 0.f;
}

bool boundsOverlap(const WorldShape& a, const WorldShape& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.boundsMax[i] < b.boundsMin[i] || b.boundsMax[i] < a.boundsMin[i]) return false;
  }
  return true;
}

bool overlap(const WorldShape& a, const WorldShape& b) {
  // Swapping leaves six pairings to handle, and the swapped call cannot swap again.
  if (a.kind > b.kind) return overlap(b, a);  // Box < Sphere < Capsule from here on
  const double rr = static_cast<double>(a.radius) + b.radius;
  switch (a.kind) {
    case Kind::Box:
      switch (b.kind) {
        case Kind::Box:
          return boxBox(a, b);
        case Kind::Sphere:
          // A box has no rounding radius, so only b's radius counts here, not the sum rr.
          return pointBoxDistance2(d3(b.center), a) <= double(b.radius) * b.radius;
        case Kind::Capsule:
          return segmentBoxDistance2(d3(b.p0), d3(b.p1), a) <= double(b.radius) * b.radius;
      }
      break;
    case Kind::Sphere: {
      dvec3 c = d3(a.center);
      if (b.kind == Kind::Sphere) return glm::dot(c - d3(b.center), c - d3(b.center)) <= rr * rr;
      dvec3 q = closestOnSegment(c, d3(b.p0), d3(b.p1));
      return glm::dot(c - q, c - q) <= rr * rr;
    }
    case Kind::Capsule:
      return segmentSegmentDistance2(d3(a.p0), d3(a.p1), d3(b.p0), d3(b.p1)) <= rr * rr;
  }
  return false;
}

// Fills the fields that the sphere branches and the bounds tests read. The bounds fit the sphere
// with no margin added.
WorldShape makeSphere(glm::vec3 center, float radius) {
  WorldShape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = radius;
  s.boundsMin = center - glm::vec3(radius);
  s.boundsMax = center + glm::vec3(radius);
  return s;
}

}  // namespace engine::shapes
