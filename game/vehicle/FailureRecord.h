// Why the last run ended in failure, and where: the failure panel names the cause and marks the place.
//
// The engine records the first cause of a run; the record is cleared when a new engine starts.
// Main thread only.
#pragma once

#include "engine/core/Math.h"

namespace Travane {

enum class FailureCause {
    None,
    CrashedIntoHouse, // drove into a house that was not burning
    LeftRoad,         // drove off the road
    LoopedTile,       // crossed one piece tile a third time
};

struct FailureRecord {
    FailureCause cause = FailureCause::None;
    engine::Vec3 where{}; // world position of the house, the exit point or the tile
    int run = 0;          // counts the records, so a reader can tell a new failure from one it showed
};

class FailureReport {
public:
    static const FailureRecord& Last() { return Stored(); }
    // Keeps the first cause of a run; later ones (the crash's delayed failure, say) do not replace it.
    static void Record(FailureCause cause, engine::Vec3 where) {
        FailureRecord& r = Stored();
        if (r.cause != FailureCause::None) {
            return;
        }
        r.cause = cause;
        r.where = where;
        ++r.run;
    }
    static void Clear() {
        FailureRecord& r = Stored();
        r.cause = FailureCause::None;
        r.where = {};
    }

private:
    static FailureRecord& Stored() {
        static FailureRecord record;
        return record;
    }
};

} // namespace Travane
