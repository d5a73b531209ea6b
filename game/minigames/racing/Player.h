// Player: one racer of the animal race, the player's animal or an opponent.
//
// It holds the animal's standing figure in the layout, its icon on the
// progress line and its running animation (each retained while held), and
// its run: distance, speed and the current pulse. A pulse changes the speed
// by about `change` over 0.1 s: setPulse() writes the acceleration
// change / 0.1 and a pulse length of 0.1 s; the time already spent in a
// pulse is not reset by a new one. updateRunState() keeps the speed within
// 0 and the top speed, so a slow-down at low speed stops the animal rather
// than making it run backwards.
//
//   eng::RefPtr<Player> p = Player::create(figure, 450.0f, icon);
//   p->setPulse(20.0f);
//   p->updateRunState(1.0f / 60.0f);
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

class QXSprite;
class QXSkeletonAnimation;

class Player : public eng::Ref {
public:
    // An auto-released racer with this figure, top speed and icon.
    static Player* create(QXSprite* sprite, float maxSpeed, QXSprite* iconSprite);
    ~Player() override;

    virtual const std::string& getName() const { return name; }
    virtual void setName(const std::string& value) { name = value; }
    virtual QXSprite* getSprite() const;
    virtual void setSprite(QXSprite* value);
    virtual QXSprite* getIconSprite() const;
    virtual void setIconSprite(QXSprite* value);
    virtual QXSkeletonAnimation* getSkeletonRunAni() const;
    virtual void setSkeletonRunAni(QXSkeletonAnimation* value);

    // One step of the run (speed, pulse, distance).
    void updateRunState(float dt);
    // Starts a pulse that changes the speed by about `change`.
    void setPulse(float change);

    eng::Vec2 runOffset;
    float boostDuration = 0.0f;
    float maxSpeed = 0.0f;
    float distance = 0.0f;
    float acceleration = 0.0f;
    float speed = 0.0f;
    bool leadCheered = false;
    bool behindCheered = false;
    float boostElapsed = 0.0f;

protected:
    Player() = default;

private:
    std::string name;
    eng::RefPtr<QXSprite> sprite;
    eng::RefPtr<QXSprite> iconSprite;
    eng::RefPtr<QXSkeletonAnimation> skeletonRunAni;
};
