#include "game/screens/ScreenFindingPlayers.h"
