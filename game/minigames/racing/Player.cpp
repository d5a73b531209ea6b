/*
 * Integrates one racer's run: setPulse turns a wanted speed change into an acceleration, and a
 * step of updateRunState applies it, clamps the speed, ages the pulse and then adds to the
 * distance.
 */
#include "game/minigames/racing/Player.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/minigames/racing/RaceRules.h"

Player* Player::create(QXSprite* sprite, float maxSpeed, QXSprite* iconSprite) {
    auto* player = new Player();
    player->setSprite(sprite);
    player->setIconSprite(iconSprite);
    player->maxSpeed = maxSpeed;
    player->autorelease();
    return player;
}

Player::~Player() {
    setSprite(nullptr);
    setIconSprite(nullptr);
    setSkeletonRunAni(nullptr);
}

QXSprite* Player::getSprite() const { return sprite.get(); }
void Player::setSprite(QXSprite* value) { sprite = value; }
QXSprite* Player::getIconSprite() const { return iconSprite.get(); }
void Player::setIconSprite(QXSprite* value) { iconSprite = value; }
QXSkeletonAnimation* Player::getSkeletonRunAni() const { return skeletonRunAni.get(); }
void Player::setSkeletonRunAni(QXSkeletonAnimation* value) { skeletonRunAni = value; }

void Player::setPulse(float change) {
    acceleration = change / race::kPulseSeconds;
    boostDuration = race::kPulseSeconds;
}

void Player::updateRunState(float dt) {
    // The step is accelerated in full before the pulse's age is checked, so a pulse lasts whole
    // steps: a change of 20 gives 200 per second, and steps of 0.04 s add 8 three times, 24 in
    // total.
    speed += acceleration * dt;
    if (acceleration > 1.0f) ENG_LOGD("Player", "speed:%f", speed);
    speed = std::min(speed, maxSpeed);
    if (speed <= 0.0f) speed = 0.0f;
    boostElapsed += dt;
    // With no pulse the duration is 0, so idle steps come here too and keep the elapsed time at 0
    // for the next pulse.
    if (boostElapsed >= boostDuration) {
        acceleration = 0.0f;
        boostElapsed = 0.0f;
        boostDuration = 0.0f;
    }
    distance += dt * speed;
}
