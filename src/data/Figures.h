// How the game writes a figure for the player: whole numbers with a comma between thousands
// ("1,500", "-12,000"), so long balances and prices read at a glance.
#pragma once

#include <string>

std::string Figure(long long value);
