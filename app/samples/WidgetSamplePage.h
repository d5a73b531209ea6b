// What the pages of the shared widgets (toolbar and popup menu, modal
// dialog, snapshot layer) have in common: a fairground to play on, a title
// line, a status board at the bottom that names the last event, the list of
// every event (events(), "menu opened", "music off", ...) for scripted runs,
// and the page's script keys (SamplePageKeys).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/samples/SamplePages.h"
#include "engine/base/Ref.h"
#include "framework/QXLayer.h"

namespace eng {
class Label;
}

namespace tpsamples {

class WidgetSamplePage : public QXLayer, public SamplePageKeys {
public:
    const std::vector<std::string>& events() const { return _events; }
    eng::Node* nodeForKey(std::string_view key) const override;

protected:
    WidgetSamplePage() = default;
    // The fairground, the title lines (design y 590) and the status board.
    bool initPage(const std::string& title, const std::string& hint);
    void note(const std::string& event);
    void addKey(const std::string& key, eng::Node* node);
    // Shows or hides the title lines and the status board (not in pictures of the page).
    void setChromeVisible(bool visible);
    // TO_SCALE_HEIGHT: the visible height over 768, as the game scales its controls.
    static float controlScale();

private:
    std::vector<std::string> _events;
    std::map<std::string, eng::WeakRef<eng::Node>, std::less<>> _keys;
    eng::Label* _status = nullptr;  // children, owned by the tree
    std::vector<eng::Node*> _chrome;
};

}  // namespace tpsamples
