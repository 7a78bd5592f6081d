/*
 * Clips a segment to a square by the parametric method. The ends are ordered so the first is
 * nearer the square's middle, and each axis along which the segment moves narrows the entry and
 * exit parameters. The ends are then rebuilt from those parameters and clamped to the segment's
 * box cut to the square.
 */
#include "segment_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kubrel {

bool ClipSegment(Segment& s, double lo, double hi) {
    const double middle = (lo + hi) / 2;
    const auto farness = [middle](double x, double y) {
        return std::max(std::abs(x - middle), std::abs(y - middle));
    };
    // farness is the larger axis distance from the middle: with lo 0 and hi 256, end (1000, 10)
    // scores 872 and (100, 100) scores 28, so the ends swap.
    if (farness(s.x2, s.y2) < farness(s.x1, s.y1)) {
        s = {s.x2, s.y2, s.x1, s.y1};
    }
    const double box_lo[2] = {std::max(lo, std::min(s.x1, s.x2)),
                              std::max(lo, std::min(s.y1, s.y2))};
    const double box_hi[2] = {std::min(hi, std::max(s.x1, s.x2)),
                              std::min(hi, std::max(s.y1, s.y2))};
    if (box_lo[0] > box_hi[0] || box_lo[1] > box_hi[1]) {
        return false;
    }
    struct Cut {
        double t;
        int axis = -1; // 0 x, 1 y, -1 no cut
        double at = 0;
    };
    const double d[2] = {s.x2 - s.x1, s.y2 - s.y1};
    const double start[2] = {s.x1, s.y1};
    Cut enter{0};
    Cut leave{1};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            continue; // inside the square on this axis: the box test above said so
        }
        const double near = d[axis] > 0 ? lo : hi;
        const double far = d[axis] > 0 ? hi : lo;
        const double t_near = (near - start[axis]) / d[axis];
        const double t_far = (far - start[axis]) / d[axis];
        // enter keeps the latest entry and leave the earliest exit; starting them at 0 and 1 keeps
        // both cuts on the segment itself.
        if (t_near > enter.t) {
            enter = {t_near, axis, near};
        }
        if (t_far < leave.t) {
            leave = {t_far, axis, far};
        }
    }
    // Entering after leaving means the line passes outside the square, for instance beside a
    // corner.
    if (enter.t > leave.t) {
        return false;
    }
    const auto point = [&](const Cut& cut, double x, double y) {
        // Axis -1 leaves the end as it was: it already lay inside on every axis along which the
        // segment moves.
        if (cut.axis >= 0) {
            x = cut.axis == 0 ? cut.at : s.x1 + cut.t * d[0];
            y = cut.axis == 1 ? cut.at : s.y1 + cut.t * d[1];
        }
        return std::pair{std::clamp(x, box_lo[0], box_hi[0]), std::clamp(y, box_lo[1], box_hi[1])};
    };
    const auto [x1, y1] = point(enter, s.x1, s.y1);
    const auto [x2, y2] = point(leave, s.x2, s.y2);
    s = {x1, y1, x2, y2};
    return true;
}

} // namespace kubrel
