/*
 * Plays the animal race by reading the game's own state and answering with the place and moment of
 * the next tap. Before the race it aims at the button of its animal; during the race it walks the
 * symbol list in order and plans one tap for the first speed-up it can still take. The moment
 * comes from geometry: the stretch of the bar where the symbol is in reach, shortened by
 * slow-downs in front of it, divided by the symbol speed. Symbols already planned for stay in
 * _taken between calls, so a later call moves on to the next one.
 */
#include "game/minigames/racing/RaceBot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "game/config/ConfigManager.h"
#include "game/minigames/racing/P005.h"
#include "game/minigames/racing/Player.h"
#include "game/minigames/racing/RaceRules.h"
#include "game/playtest/Playtest.h"

namespace {

eng::Vec2 worldCentre(const eng::Node* node) {
    // The bounding box is in the parent's space, so the parent does the conversion; a node without
    // a parent has its box used as it is.
    const eng::Vec2 mid = node->getBoundingBox().center();
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}

// The x range (bar space) over which a symbol at height y is within reach of the zone.
bool reachSpan(float y, eng::Vec2 zone, float& left, float& right) {
    const float dy = std::fabs(y - zone.y);
    // The left reach is the smaller of the two, so passing this test keeps both roots below real.
    // At a height difference of 42 the left edge is 56 points from the centre and the right edge
    // about 74.
    if (dy >= race::kReachLeft) return false;
    left = zone.x - std::sqrt(race::kReachLeft * race::kReachLeft - dy * dy);
    right = zone.x + std::sqrt(race::kReachRight * race::kReachRight - dy * dy);
    return true;
}

}  // namespace

RaceBot::RaceBot(int animal) : _animal(animal) {}

RaceBot::~RaceBot() = default;

std::optional<tp::playtest::BotTouch> RaceBot::nextTouch(PBase& base, double now) {
    auto* game = dynamic_cast<P005*>(&base);
    if (!game) return std::nullopt;
    if (!game->isRaceStarted()) {
        // Again after a tap beside the button.
        if (!game->getChoiceLayer() || !game->getChoiceLayer()->isVisible()) return std::nullopt;
        eng::Node* button = game->getChoiceLayer()->getChildByTag(_animal);
        if (!button) return std::nullopt;
        return tp::playtest::BotTouch{worldCentre(button), now};
    }
    if (!game->isPlaying() || !game->getZoneButton() || game->isRaceOver()) return std::nullopt;

    const auto& symbols = game->getMovingSymbols();
    // Lets go of symbols that have left the game's list, so _taken does not grow over the race.
    std::erase_if(_taken, [&](const eng::RefPtr<QXSprite>& t) {
        return std::none_of(symbols.begin(), symbols.end(), [&](const eng::RefPtr<QXSprite>& s) { return s == t; });
    });
    const eng::Vec2 zone = game->getActionZone().center();
    // The floor of 1 keeps the division for the wait below defined when the symbol speed is 0.
    const float v = std::max(1.0f, game->getSymbolSpeed());
    for (size_t i = 0; i < symbols.size(); ++i) {
        QXSprite* target = symbols[i].get();
        if (target->getUserTag() <= 0.0f || target->getTag() == race::kTappedTag) continue;
        if (std::any_of(_taken.begin(), _taken.end(), [&](const eng::RefPtr<QXSprite>& t) { return t.get() == target; }))
            continue;
        float left = 0.0f, right = 0.0f;
        const eng::Vec2 at = target->getPosition();
        if (!reachSpan(at.y, zone, left, right) || at.x < left) continue;  // out of reach for good
        // Untaken symbols ahead of it that are still within reach take the
        // tap first: a slow-down must have left the window.
        float start = right;
        // Finds the x at which the target may be tapped, given that both symbols move left at the
        // same speed. When the target stands at aheadLeft + gap, the slow-down is just at its left
        // edge; one point more puts it outside. With both at the zone's height and a gap of 65,
        // start becomes 6 points left of the centre, still inside the target's own limit of 70.
        for (size_t j = 0; j < i; ++j) {
            const QXSprite* ahead = symbols[j].get();
            if (ahead->getTag() == race::kTappedTag || ahead->getUserTag() > 0.0f) continue;
            float aheadLeft = 0.0f, aheadRight = 0.0f;
            if (!reachSpan(ahead->getPosition().y, zone, aheadLeft, aheadRight)) continue;
            const float gap = at.x - ahead->getPosition().x;
            if (ahead->getPosition().x >= aheadLeft) start = std::min(start, aheadLeft + gap - 1.0f);
        }
        if (start <= left) continue;  // no moment without a slow-down in reach: let it go
        _taken.emplace_back(target);
        const double wait = at.x > start ? (at.x - start) / v : 0.0;
        tp::playtest::BotTouch touch{worldCentre(game->getZoneButton()), now + wait};
        const eng::Node* bar = game->getButtonBar();
        // Subtracting two converted points cancels the bar's position and leaves its horizontal
        // scale, which turns the symbol speed into world points per second.
        const float scale = bar ? (bar->convertToWorldSpace({1.0f, 0.0f}) - bar->convertToWorldSpace({0.0f, 0.0f})).x : 1.0f;
        touch.pointsPerSecond = v * scale;
        return touch;
    }
    return std::nullopt;
}

int RaceBot::score(PBase& base) {
    auto* game = dynamic_cast<P005*>(&base);
    Player* player = game ? game->getPlayerRacer() : nullptr;
    return player ? static_cast<int>(player->distance) : 0;
}

void RaceBot::registerGame() {
    // The counter is shared so that copies of the maker function go on from the same count: 0 to 4
    // give animals 1 to 5, and the sixth run gets 1 again.
    auto runs = std::make_shared<int>(0);
    tp::playtest::registerGame({"racing", GAME_RACING,
                                [] {
                                    // Every run chooses its racer.
                                    ConfigManager::sharedConfigManager()->selectedParticipant = -1;
                                    return P005::scene();
                                },
                                [runs] { return std::make_unique<RaceBot>(1 + (*runs)++ % race::kAnimalCount); }});
}
