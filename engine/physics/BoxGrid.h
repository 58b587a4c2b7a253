// Buckets of boxes by the unit cells of the X-Y plane they cover, for finding the still boxes near a
// moving one without a tree.
//
// Contract. Cells are one unit wide and centred on whole coordinates (a unit tile at a whole position
// fills one cell). The cells fold onto a fixed table of kSide x kSide buckets, cell (x, y) sharing its
// bucket with (x + kSide, y) and (x, y + kSide): the grid has no bounds to grow, and a query may name
// boxes that are far away, which its caller filters by their own bounds. An id may be named more than
// once by one query (a box over several cells). Remove takes the cells Insert returned for the id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class BoxGrid {
public:
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    static constexpr int kSide = 64;
    // The cells a stored box covers (kept by the caller, so that its removal need not work them out).
    struct Cells {
        int x0, y0, x1, y1;
    };

    BoxGrid();
    Cells Insert(uint32_t id, const Bounds& bounds);
    void Remove(uint32_t id, const Cells& cells);
    // Calls fn(id) for the ids of every bucket the bounds touch (their edges included).
    template <class Fn> void Query(const Bounds& bounds, Fn&& fn) const;

private:
    static Cells StoredRange(const Bounds& b);
    static Cells QueryRange(const Bounds& b);
    static size_t Bucket(int x, int y) {
        return static_cast<size_t>(x & (kSide - 1)) + static_cast<size_t>(y & (kSide - 1)) * kSide;
    }

    std::vector<std::vector<uint32_t>> buckets_;
};

template <class Fn> void BoxGrid::Query(const Bounds& bounds, Fn&& fn) const {
    Cells r = QueryRange(bounds);
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            for (uint32_t id : buckets_[Bucket(x, y)]) {
                fn(id);
            }
        }
    }
}

} // namespace engine
