/*
 * Keeps the coin count in the user defaults and the refill countdown in two statics. Each addGold
 * reads the stored count, writes the sum back at once and then tells listeners.
 */
#include "app/application/PurseSeam.h"

#include "engine/base/Runtime.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/UserDefaults.h"
#include "game/config/ConfigManager.h"
#include "host/QXUtils.h"

int PurseSeam::s_minuteTime = 0;
int PurseSeam::s_secondTime = 0;

namespace {

// Registers a reset to 0:00 for the countdown, which is process-wide state.
eng::RuntimeStatics g_countdown("PurseSeam countdown", eng::RuntimeRank::kApp + 10, [] { PurseSeam::resetTimeLable(0, 0); });

}  // namespace

int PurseSeam::getTotalGold() { return eng::UserDefaults::instance().getInt("gold", 150); }

void PurseSeam::addGold(int amount, bool isRefill) {
    const bool playing = ConfigManager::sharedConfigManager()->getPlayGameStatus() == PLAY_GAME_PLAYING;
    if (!(isRefill && playing)) QXUtils::playEffect("coin");
    int total = getTotalGold() + amount;
    // Only refills are capped; other additions may pass 150.
    if (isRefill && total > kRefillCap) total = kRefillCap;
    auto& defaults = eng::UserDefaults::instance();
    defaults.setInt("gold", total);
    defaults.flush();
    eng::NotificationCenter::instance().postNotification("goldChanged");
}
