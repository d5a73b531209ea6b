#include "game/minigames/shooting/ShootingBot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Director.h"
#include "framework/QXSprite.h"
#include "game/frame/PBase.h"
#include "game/config/ConfigManager.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "game/minigames/shooting/P001.h"
#include "game/minigames/shooting/ShootingGallery.h"
#include "game/playtest/Playtest.h"
#include "layouts/QXLayerJson.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace {

constexpr float kRadians = 0.017453292f;
// How much of each new delay the learnt lead takes in.
constexpr double kLearnRate = 0.3;
// The harness's frame: a tap lands in the frame before the bot sees its bullet.
constexpr double kFrame = 1.0 / 60.0;
// Aim points this close to the window's edge are not tried: the booth's posts
// (46 points wide) hide what is there.
constexpr float kEdgeMargin = 60.0f;

eng::Vec2 upAxis(const eng::Node* node) {
    const float a = node->getRotation() * kRadians;
    return {std::sin(a), std::cos(a)};
}

// The frame's menu and help button lie over the stage; a tap on them pauses
// the game. Aim points this close to them are not tried. Boxes larger than a
// button are containers (the menu's own layer): only their children count.
constexpr float kControlMargin = 60.0f;
constexpr float kLargestButton = 300.0f;

bool nearVisible(eng::Node* node, eng::Vec2 world) {
    if (!node || !node->isVisible()) return false;
    if (node->getParent()) {
        const eng::Rect box = node->getBoundingBox();
        const eng::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const eng::Vec2 high = node->getParent()->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, box.size.height));
        if (box.size.width > 0 && box.size.height > 0 && box.size.width < kLargestButton &&
            box.size.height < kLargestButton && world.x > std::min(low.x, high.x) - kControlMargin &&
            world.x < std::max(low.x, high.x) + kControlMargin && world.y > std::min(low.y, high.y) - kControlMargin &&
            world.y < std::max(low.y, high.y) + kControlMargin)
            return true;
    }
    for (eng::Node* child : node->getChildren())
        if (nearVisible(child, world)) return true;
    return false;
}

bool nearFrameControl(PBase& game, eng::Vec2 world) {
    if (VNPopupMenu* menu = game.getPopupMenu(); menu && menu->isVisible()) {
        for (eng::Node* item : menu->getChildren())
            if (nearVisible(item, world)) return true;
    }
    return nearVisible(game.getHelpButton(), world);
}

bool targetOnStage(eng::Node* child) {
    auto* sprite = dynamic_cast<QXSprite*>(child);
    return sprite && child->getTag() >= ShootingGallery::kTargetTagOffset && sprite->isMoveAble();
}

}  // namespace

ShootingBot::ShootingBot(const ShootingBotSettings& settings) : _settings(settings), _random(settings.seed) {}

eng::Vec2 ShootingBot::aimPoint(eng::Node* target, const Sample& sample) {
    if (!dynamic_cast<EnemySprite*>(target)) return sample.position;
    // The shown strip is the top `rise` points of the picture: its middle is
    // (height - rise) / 2 above the picture's centre along the up axis.
    const float rise = std::max(0.0f, sample.rise);
    const float along = (target->getContentSize().height - rise) * 0.5f;
    return sample.position + upAxis(target) * along;
}

void ShootingBot::observe(const ShootingGallery& gallery, double now) {
    _seen.erase(std::remove_if(_seen.begin(), _seen.end(), [](const Seen& s) { return !s.target.get(); }),
                _seen.end());
    std::uniform_real_distribution<float> spread(0.8f, 1.2f);
    for (eng::Node* child : gallery.getLayout()->getChildren()) {
        if (!targetOnStage(child)) continue;
        auto known = std::find_if(_seen.begin(), _seen.end(), [&](const Seen& s) { return s.target.get() == child; });
        if (known == _seen.end()) {
            Seen s;
            s.target = child;
            s.appeared = now;
            s.due = now + _settings.reactionSeconds * spread(_random);
            _seen.push_back(std::move(s));
            known = _seen.end() - 1;
        }
        auto* popup = dynamic_cast<EnemySprite*>(child);
        known->samples.push_back(Sample{now, child->getPosition(), popup ? popup->getRise() : 0.0f});
        // Keep the newest look at least a perception lag old, and what came after it.
        while (known->samples.size() > 2 && known->samples[1].at <= now - kPerceptionLagSeconds)
            known->samples.pop_front();
    }
}

std::optional<eng::Vec2> ShootingBot::predict(eng::Node* target, const Seen& seen, double lead, bool& gone) {
    gone = false;
    const Sample& first = seen.samples.front();
    const Sample& last = seen.samples.back();
    const double span = last.at - first.at;
    if (span < kPerceptionLagSeconds * 0.99) return std::nullopt;  // not watched long enough
    const float ahead = static_cast<float>(lead);
    if (dynamic_cast<EnemySprite*>(target)) {
        const float speed = static_cast<float>((last.rise - first.rise) / span);
        const float rise = std::clamp(last.rise + speed * ahead, 0.0f, ShootingGallery::kRiseDistance);
        if (rise < kLeastStrip) {
            gone = speed < 0.0f;  // sinking: it will not come up again
            return std::nullopt;
        }
        Sample then = last;
        then.position = last.position + upAxis(target) * (rise - last.rise);
        then.rise = rise;
        return aimPoint(target, then);
    }
    const eng::Vec2 velocity = (last.position - first.position) * static_cast<float>(1.0 / span);
    return last.position + velocity * ahead;
}

std::optional<tp::playtest::BotTouch> ShootingBot::nextTouch(PBase& base, double now) {
    auto* game = dynamic_cast<P001*>(&base);
    ShootingGallery* gallery = game ? game->getGallery() : nullptr;
    if (!gallery || gallery->isGameOver()) return std::nullopt;

    // A bullet not seen before: the last decided tap has landed.
    eng::Node* bullet = gallery->getLastBullet();
    if (bullet && bullet != _lastBullet.get()) {
        _lastBullet = bullet;
        if (_decidedAt >= 0.0) {
            const double delay = std::max(0.0, now - kFrame - _decidedAt);
            _lead += kLearnRate * (delay - _lead);
            _decidedAt = -1.0;
        }
    }

    observe(*gallery, now);
    const eng::Size window = eng::Director::instance().getWinSize();
    QXLayerJson* layout = gallery->getLayout();
    for (Seen& s : _seen) {
        eng::Node* target = s.target.get();
        if (s.tried || !target) continue;
        bool gone = false;
        const std::optional<eng::Vec2> aim = predict(target, s, _lead, gone);
        if (gone) s.tried = true;
        if (!aim) continue;
        const eng::Vec2 world = layout->convertToWorldSpace(*aim);
        if (world.x < kEdgeMargin || world.y < kEdgeMargin || world.x > window.width - kEdgeMargin ||
            world.y > window.height - kEdgeMargin)
            continue;  // going off the stage or not on it yet
        if (nearFrameControl(base, world)) continue;
        s.tried = true;
        _decidedAt = now;
        return tp::playtest::BotTouch{world, now};
    }
    return std::nullopt;
}

int ShootingBot::score(PBase& base) {
    auto* game = dynamic_cast<P001*>(&base);
    return game && game->getGallery() ? game->getGallery()->getHitCount() : 0;
}

void ShootingBot::registerGame() {
    tp::playtest::registerGame({"shooting", GAME_SHOOTING, [] { return P001::scene(); },
                                [] { return std::make_unique<ShootingBot>(); }});
}

std::vector<eng::Vec2> ShootingBot::step(const ShootingGallery& gallery, double now) {
    std::vector<eng::Vec2> taps;
    QXLayerJson* layout = gallery.getLayout();
    if (!layout || gallery.isGameOver()) return taps;
    observe(gallery, now);
    std::normal_distribution<float> error(0.0f, _settings.aimError);
    for (Seen& s : _seen) {
        if (s.tried || s.due > now || now - _lastTap < kTapGapSeconds || s.samples.empty()) continue;
        eng::Node* target = s.target.get();
        if (!target || !targetOnStage(target)) {
            s.tried = true;
            continue;
        }
        const eng::Vec2 aim = aimPoint(target, s.samples.front());
        const float dx = error(_random);
        const float dy = error(_random);
        taps.push_back(layout->convertToWorldSpace(aim + eng::Vec2(dx, dy)));
        s.tried = true;
        _lastTap = now;
        break;
    }
    return taps;
}
