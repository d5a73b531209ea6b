/*
 * Plays mole attack for the play-test harness by reading the garden's holes directly. Each
 * nextTouch call compares the tag and height of the moles with their saved positions, keeps one
 * record per hole for the current appearance, and answers at most one touch, for the untapped
 * plain mole noticed earliest. A record is dropped once its mole is down again, so the next
 * appearance counts as new.
 */
#include "game/minigames/moleattack/MoleBot.h"

#include <memory>
#include <string>

#include "framework/QXSprite.h"
#include "game/config/ConfigManager.h"
#include "game/minigames/moleattack/MoleGarden.h"
#include "game/minigames/moleattack/P004.h"
#include "game/playtest/Playtest.h"

std::optional<tp::playtest::BotTouch> MoleBot::nextTouch(PBase& base, double now) {
    auto* game = dynamic_cast<P004*>(&base);
    if (!game || !game->getGarden()) return std::nullopt;
    std::optional<tp::playtest::BotTouch> best;
    int bestHole = -1;
    for (const MoleGarden::Hole& hole : game->getGarden()->holes()) {
        QXSprite* mole = hole.mole.get();
        // The tag already says out during the random wait before the rise, so the height test is
        // what shows that the mole is moving.
        const bool rising = mole->getTag() == MoleGarden::kTagOut && mole->getPositionY() > mole->getSavedPosition().y + 1.0f;
        if (!rising) {
            _seen.erase(hole.index);
            continue;
        }
        auto [it, fresh] = _seen.try_emplace(hole.index, Seen{now, false});
        if (it->second.tapped || !mole->isClickAble() || mole->getSpriteFileName() == MoleGarden::kHatImage) continue;
        // The head of the mole at the top of its rise, in window points.
        const eng::Vec2 head = mole->getSavedPosition() + eng::Vec2{0.0f, MoleRules::kRise - 20.0f + mole->getContentSize().height / 2 - 70.0f};
        const eng::Vec2 point = mole->getParent() ? mole->getParent()->convertToWorldSpace(head) : head;
        if (!best || it->second.since < best->at) {
            best = tp::playtest::BotTouch{point, it->second.since};
            bestHole = hole.index;
        }
    }
    // Only the chosen mole is marked; the others stay candidates for the next call.
    if (best) _seen[bestHole].tapped = true;
    return best;
}

int MoleBot::score(PBase& base) {
    auto* game = dynamic_cast<P004*>(&base);
    return game ? game->getHitCount() : 0;
}

void MoleBot::registerGame() {
    tp::playtest::registerGame({"moleAttack", GAME_MOLE_ATTACK, [] { return P004::scene(); },
                                [] { return std::make_unique<MoleBot>(); }});
}
