// The samples of framework nodes, by hand and by script.
//
// Its parts: three framework buttons along the bottom (each shows its
// "_pressed" look while held, bounces and plays the "button" sound when
// clicked); two draggable animals that dim while held, show the selection
// frame once dragged (an exclusive toggle group) and stay on screen; a
// horizontal strip of cards turning page by page with its page dots below
// ("page N", "picked card N") and a vertical strip of game pictures gliding
// freely ("picked host N"). Over a sky-and-grass backdrop, a status line names
// the last event; events() keeps them all ("click ok", "moved hats", ...), so
// a scripted run can be checked.
//
// Layout, in design points: buttons centred at (250, 110), (512, 110),
// (774, 110); animals centred at (300, 430) and (724, 430); the paged strip in
// (620, 575, 380, 100), the free strip in (20, 240, 160, 320).
#pragma once

#include <string>
#include <vector>

#include "framework/QXLayer.h"

namespace eng {
class Label;
}
class QXButton;
class QXScrollLayer;
class QXSprite;

namespace tpsamples {

class FrameworkSampleLayer : public QXLayer {
public:
    enum Part : unsigned { kButtonsPart = 1, kAnimalsPart = 2, kStripsPart = 4, kAllParts = 7 };

    // The given parts; a title line at the top when `title` is not empty.
    static FrameworkSampleLayer* create(unsigned parts, const std::string& title);
    bool initWithParts(unsigned parts, const std::string& title);

    const std::vector<std::string>& events() const { return _events; }
    int clickCount(const std::string& button) const;
    QXButton* button(int index) const { return index >= 0 && index < 3 ? _buttons[index] : nullptr; }
    QXSprite* animal(int index) const { return index >= 0 && index < 2 ? _animals[index] : nullptr; }
    QXScrollLayer* pagedStrip() const { return _pagedStrip; }
    QXScrollLayer* freeStrip() const { return _freeStrip; }

protected:
    FrameworkSampleLayer() = default;

    // The create idiom of the layer and of the pages made of its parts:
    // initWithParts(parts, title), auto-released; null when that fails.
    template <class Page>
    static Page* createWithParts(unsigned parts, const std::string& title) {
        auto* page = new Page();
        if (!page->initWithParts(parts, title)) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }

private:
    void addButtons();
    void addAnimals();
    void addScrollStrips();
    void onButtonClick(eng::Node* node, void* data);
    void onAnimalMoveEnded(eng::Node* node, void* data);
    void onStripItemClick(eng::Node* node, void* data);
    void onStripPageChanged(eng::Node* node, int page, int previous);
    void note(const std::string& event);

    std::vector<std::string> _events;
    QXButton* _buttons[3] = {};   // children, owned by the tree
    QXSprite* _animals[2] = {};
    eng::Label* _status = nullptr;
    QXScrollLayer* _pagedStrip = nullptr;
    QXScrollLayer* _freeStrip = nullptr;
};

}  // namespace tpsamples
