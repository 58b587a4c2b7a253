// The `firelane` subcommands and their dispatcher.
#pragma once

namespace firelane {

using FrontEndCommand = int (*)(int argc, char** argv);
// Installed by the SDL front end when it is linked (play, shot) and by the level tools.
extern FrontEndCommand gPlay;
extern FrontEndCommand gShot;
extern FrontEndCommand gLevels;

int RunCommand(int argc, char** argv);

} // namespace firelane
