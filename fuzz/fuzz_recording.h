#pragma once

#include <cmath>
#include <variant>

#include "layout/recording_surface.h"

namespace pomeki::fuzz {

namespace detail {

// Whether the numbers of one recorded operation are finite.
struct Finite {
  static bool point(layout::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
  bool operator()(const layout::recorded::CurrentX& r) const { return std::isfinite(r.twips); }
  bool operator()(const layout::recorded::CurrentY& r) const { return std::isfinite(r.twips); }
  bool operator()(const layout::LineRecord& r) const { return point(r.from) && point(r.to); }
  bool operator()(const layout::CircleRecord& r) const {
    return point(r.centre) && std::isfinite(r.radius);
  }
  // Font settings, texts and page ends carry no coordinate.
  bool operator()(const auto&) const { return true; }
};

}  // namespace detail

// True when every position, end point and radius recorded on the surface is a finite number.
inline bool everyCoordinateFinite(const layout::RecordingSurface& surface) {
  for (const auto& op : surface.ops()) {
    if (!std::visit(detail::Finite{}, op.data())) return false;
  }
  return true;
}

}  // namespace pomeki::fuzz
