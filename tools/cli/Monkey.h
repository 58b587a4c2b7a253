// `firelane sim --monkey EVENTS`: random pointer events across every scene, with the play invariants
// checked after each one.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace firelane {

class SimRunner;

struct MonkeyOptions {
    int64_t events = 1000;
    uint32_t seed = 1;
    // Upper bound on live scene objects; more means something leaks objects frame after frame.
    size_t maxObjects = 20000;
    // Upper bound on events in one scene without a switch; every scene has a way out, and the longest
    // stays seen are a few hundred events (the roulette waits for its stop button and its spin).
    int64_t maxStay = 5000;
};

// One random player on a booted runner: each Step() sends one random event (and runs the frames it
// takes) and returns what it did; CheckInvariants() is empty while the play invariants hold.
class MonkeyPlayer {
public:
    MonkeyPlayer(SimRunner& runner, const MonkeyOptions& options);
    ~MonkeyPlayer();
    MonkeyPlayer(const MonkeyPlayer&) = delete;
    MonkeyPlayer& operator=(const MonkeyPlayer&) = delete;
    std::string Step();
    std::string CheckInvariants() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Boots the game in `runner` and sends `events` random events: taps, long presses, swipes, drags,
// presses of random shown buttons, idle stretches, and pauses with resumes. Prints one JSON summary
// line to `out`; on a broken invariant prints the event number, the invariant and the recent events to
// `err` and returns 1. Returns 0 when every event kept every invariant.
int RunMonkey(SimRunner& runner, const MonkeyOptions& options, std::ostream& out, std::ostream& err);

} // namespace firelane
