#include "game/screens/ScreenEmpty.h"
