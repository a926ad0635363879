#pragma once

// Who drives a racer: the player or a bot. Registered as "eCharacterType"
// (in Tournament.cpp).
enum class eCharacterType : int {
    Player = 0,
    AI = 1,
};
