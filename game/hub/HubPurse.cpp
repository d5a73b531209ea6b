/*
 * Keeps the coin count directly in the user defaults, with no cached copy; payments and rewards
 * both go through addGold, which stores, flushes and then notifies.
 */
#include "game/hub/HubPurse.h"

#include <algorithm>

#include "engine/core/NotificationCenter.h"
#include "engine/io/UserDefaults.h"
#include "game/config/ConfigManager.h"

int HubPurse::getTotalGold() { return eng::UserDefaults::instance().getInt(kGoldKey, kDefaultGold); }

void HubPurse::subGold(int amount) { addGold(-amount); }

void HubPurse::addGold(int amount) {
    eng::UserDefaults& defaults = eng::UserDefaults::instance();
    // The count stops at zero: taking 15 from 10 stores 0 and reports no shortfall.
    defaults.setInt(kGoldKey, std::max(0, getTotalGold() + amount));
    defaults.flush();
    eng::NotificationCenter::instance().postNotification("goldChanged");
}

void HubPurse::payPendingReward() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    const int reward = config->getGameRewardOnce();
    if (reward <= 0) return;
    addGold(reward);
    config->setGameRewardOnce(0);
}
