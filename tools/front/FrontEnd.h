// The `play` and `shot` subcommands of the SDL front end.
#pragma once

namespace firelane::front {

// `firelane play`: the game in a window.
int RunPlay(int argc, char** argv);
// `firelane shot`: a picture of a scene or a stage, rendered offscreen.
int RunShot(int argc, char** argv);

} // namespace firelane::front
