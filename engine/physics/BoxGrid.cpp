// The folded grid of still boxes.
#include "engine/physics/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kFar = 1e8f; // coordinates beyond this fold as if they were this far

// Cell k spans [k - 0.5, k + 0.5]; whole coordinates are cell centres.
float Shifted(float v) {
    return std::isnan(v) ? 0.5f : std::clamp(v, -kFar, kFar) + 0.5f;
}

// Floor and ceiling of a shifted coordinate; within +-kFar the int conversion is exact, and this
// spares the library calls std::floor and std::ceil make on the baseline instruction set.
int FloorOf(float s) {
    const int i = static_cast<int>(s);
    return static_cast<float>(i) > s ? i - 1 : i;
}
int CeilOf(float s) {
    const int i = static_cast<int>(s);
    return static_cast<float>(i) < s ? i + 1 : i;
}

int Floor(float v) {
    return FloorOf(Shifted(v));
}

} // namespace

BoxGrid::BoxGrid() : buckets_(static_cast<size_t>(kSide) * kSide) {}

BoxGrid::Cells BoxGrid::StoredRange(const Bounds& b) {
    // A box ending on a cell edge stops in the cell before it: a unit tile at a whole position takes
    // one cell, not four. Queries include edges, so nothing that touches it is missed.
    Cells r{Floor(b.minX), Floor(b.minY), CeilOf(Shifted(b.maxX)) - 1, CeilOf(Shifted(b.maxY)) - 1};
    r.x1 = std::clamp(r.x1, r.x0, r.x0 + kSide - 1);
    r.y1 = std::clamp(r.y1, r.y0, r.y0 + kSide - 1);
    return r;
}

BoxGrid::Cells BoxGrid::QueryRange(const Bounds& b) {
    Cells r{Floor(b.minX), Floor(b.minY), Floor(b.maxX), Floor(b.maxY)};
    r.x1 = std::clamp(r.x1, r.x0, r.x0 + kSide - 1);
    r.y1 = std::clamp(r.y1, r.y0, r.y0 + kSide - 1);
    return r;
}

BoxGrid::Cells BoxGrid::Insert(uint32_t id, const Bounds& bounds) {
    Cells r = StoredRange(bounds);
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            buckets_[Bucket(x, y)].push_back(id);
        }
    }
    return r;
}

void BoxGrid::Remove(uint32_t id, const Cells& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            std::vector<uint32_t>& bucket = buckets_[Bucket(x, y)];
            auto it = std::find(bucket.begin(), bucket.end(), id);
            if (it != bucket.end()) {
                *it = bucket.back();
                bucket.pop_back();
            }
        }
    }
}

} // namespace engine
