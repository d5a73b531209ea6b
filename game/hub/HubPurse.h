// HubPurse: the few coin-purse operations the hub needs, until the coin purse
// (Gold, game/gold) is in the build: a seam of the hub's own, replaced by
// Gold's statics and display when they land. It keeps the coin count where
// Gold keeps it (user defaults "gold", 150 on a fresh installation) and posts
// "goldChanged" after every change. A pending reward is paid at once, without
// the flying coins.
#pragma once

namespace eng {
class Node;
}

class HubPurse {
public:
    static constexpr const char* kGoldKey = "gold";
    static constexpr int kDefaultGold = 150;

    static int getTotalGold();
    static void subGold(int amount);
    static void addGold(int amount);
    // The progress manager's pending reward, paid and cleared.
    static void payPendingReward();
};
