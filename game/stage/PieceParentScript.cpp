// Holder of the four piece buttons; everything it has lives in its header.
#include "game/stage/PieceParentScript.h"
