#pragma once

#include <cmath>
#include <variant>

#include "layout/recording_surface.h"

namespace pomeki::fuzz {

// True when every position, end point and radius recorded on the surface is a finite number.
inline bool everyCoordinateFinite(const layout::RecordingSurface& surface) {
  namespace recorded = layout::recorded;
  struct Finite {
    static bool point(layout::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
    bool operator()(const recorded::CurrentX& r) const { return std::isfinite(r.twips); }
    bool operator()(const recorded::CurrentY& r) const { return std::isfinite(r.twips); }
    bool operator()(const layout::LineRecord& r) const { return point(r.from) && point(r.to); }
    bool operator()(const layout::CircleRecord& r) const {
      return point(r.centre) && std::isfinite(r.radius);
    }
    // Font settings, texts and page ends carry no coordinate.
    bool operator()(const auto&) const { return true; }
  };
  for (const auto& op : surface.ops()) {
    if (!std::visit(Finite{}, op.data())) return false;
  }
  return true;
}

}  // namespace pomeki::fuzz
