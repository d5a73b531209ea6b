// The samples' page of the coin purse: the coin display in the top-right
// corner (lowered under the catalogue's bar), a stand whose host hands out
// rewards, and two buttons. "Win 20" flies 20 coins from the stand's coin
// marker into the counter, paid in seven steps; "Spend 15" takes 15 coins
// (only when there are as many). Below 150 coins the refill countdown runs.
//
// Script keys: "coins-reward", "coins-spend" (the buttons), "coins-marker"
// (where the coins start); the display's own layout keys ("number", "time",
// ...) answer through the layouts' lookup. events() names what happened
// ("reward 20", "spent 15", "not enough coins").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/samples/SamplePages.h"
#include "framework/QXLayer.h"

namespace eng {
class Label;
}
class Gold;
class QXButton;
class QXSprite;

namespace tpsamples {

class CoinsPage final : public QXLayer, public SamplePageKeys {
public:
    static constexpr int kReward = 20;
    static constexpr int kPrice = 15;
    static constexpr const char* kRewardKey = "coins-reward";
    static constexpr const char* kSpendKey = "coins-spend";
    static constexpr const char* kMarkerKey = "coins-marker";
    // The display sits this much lower than in a scene, under the catalogue's bar.
    static constexpr float kDisplayDrop = 64.0f;

    static CoinsPage* create();
    using QXLayer::init;

    Gold* display() const { return _gold; }
    QXSprite* marker() const { return _marker; }
    const std::vector<std::string>& events() const { return _events; }

    eng::Node* nodeForKey(std::string_view key) const override;

private:
    CoinsPage() = default;
    bool build();
    QXButton* addButton(const char* file, const char* caption, float x, SEL_QXEventHandler handler);
    void onReward(eng::Node* node, void* data);
    void onSpend(eng::Node* node, void* data);
    void note(const std::string& event);

    Gold* _gold = nullptr;  // children, owned by the tree
    QXSprite* _marker = nullptr;
    QXButton* _reward = nullptr;
    QXButton* _spend = nullptr;
    eng::Label* _status = nullptr;
    std::vector<std::string> _events;
};

}  // namespace tpsamples
