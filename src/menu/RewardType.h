// What a rewarded video pays once watched: free coins through the reward panel, or one view
// counted towards unlocking the car on show in the garage.
#pragma once

enum class RewardType {
    freeCoins = 0,
    playerPurchase = 1,
};
