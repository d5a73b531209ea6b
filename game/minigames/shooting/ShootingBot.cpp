#include "game/minigames/shooting/ShootingBot.h"

#include <algorithm>
#include <cmath>

#include "framework/QXSprite.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "game/minigames/shooting/ShootingGallery.h"
#include "layouts/QXLayerJson.h"

ShootingBot::ShootingBot(const ShootingBotSettings& settings) : _settings(settings), _random(settings.seed) {}

eng::Vec2 ShootingBot::visibleMiddle(eng::Node* target) {
    auto* popup = dynamic_cast<EnemySprite*>(target);
    if (!popup) return target->getPosition();
    // The shown strip is the top `rise` points of the picture: its middle is
    // (height - rise) / 2 above the picture's centre along the up axis.
    const float rise = std::max(0.0f, popup->getRise());
    const float along = (popup->getContentSize().height - rise) * 0.5f;
    const float a = popup->getRotation() * 0.017453292f;
    return popup->getPosition() + eng::Vec2(along * std::sin(a), along * std::cos(a));
}

std::vector<eng::Vec2> ShootingBot::step(const ShootingGallery& gallery, double now) {
    std::vector<eng::Vec2> taps;
    QXLayerJson* layout = gallery.getLayout();
    if (!layout || gallery.isGameOver()) return taps;
    _seen.erase(std::remove_if(_seen.begin(), _seen.end(), [](const Seen& s) { return !s.target.get(); }),
                _seen.end());
    std::uniform_real_distribution<float> spread(0.8f, 1.2f);
    for (eng::Node* child : layout->getChildren()) {
        auto* sprite = dynamic_cast<QXSprite*>(child);
        if (!sprite || child->getTag() < ShootingGallery::kTargetTagOffset || !sprite->isMoveAble()) continue;
        auto known = std::find_if(_seen.begin(), _seen.end(), [&](const Seen& s) { return s.target.get() == child; });
        if (known == _seen.end()) {
            Seen s;
            s.target = child;
            s.appeared = now;
            s.due = now + _settings.reactionSeconds * spread(_random);
            _seen.push_back(std::move(s));
            known = _seen.end() - 1;
        }
        known->aims.emplace_back(now, visibleMiddle(child));
        while (known->aims.size() > 2 && known->aims[1].first <= now - kPerceptionLagSeconds) known->aims.pop_front();
    }
    std::normal_distribution<float> error(0.0f, _settings.aimError);
    for (Seen& s : _seen) {
        if (s.tried || s.due > now || now - _lastTap < kTapGapSeconds || s.aims.empty()) continue;
        auto* sprite = dynamic_cast<QXSprite*>(s.target.get());
        if (!sprite || !sprite->isMoveAble()) {
            s.tried = true;
            continue;
        }
        const eng::Vec2 aim = s.aims.front().second;
        const float dx = error(_random);
        const float dy = error(_random);
        taps.push_back(layout->convertToWorldSpace(aim + eng::Vec2(dx, dy)));
        s.tried = true;
        _lastTap = now;
        break;
    }
    return taps;
}
