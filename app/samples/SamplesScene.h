// The samples catalogue: one page of SamplePages at a time under a heading
// bar with "previous" and "next" buttons (the catalogue wraps around at both
// ends). A click turns the page at the next frame; the old page is removed
// and cleaned up, the new one is made afresh.
//
// The bar sits along the top of the screen, 56 points high; the buttons are
// centred at (56, 740) and (968, 740). Scripts reach them by tap or through
// SamplesNodeLookup's keys.
#pragma once

#include <string>

#include "engine/core/Scene.h"

namespace eng {
class Label;
}
class QXButton;

namespace tpsamples {

class SamplesScene : public eng::Scene {
public:
    static SamplesScene* create(int firstPage, unsigned seed);
    using eng::Scene::init;
    bool init(int firstPage, unsigned seed);

    int pageIndex() const { return _pageIndex; }
    eng::Node* page() const { return _page; }
    std::string heading() const;
    QXButton* previousButton() const { return _previous; }
    QXButton* nextButton() const { return _next; }

    // Shows page `index` (modulo the number of pages) at once.
    void showPage(int index);

private:
    void addBar();
    void onPrevious(eng::Node* node, void* data);
    void onNext(eng::Node* node, void* data);
    void turnTo(int index);

    unsigned _seed = 1;
    int _pageIndex = -1;
    eng::Node* _page = nullptr;  // children, owned by the tree
    eng::Label* _title = nullptr;
    QXButton* _previous = nullptr;
    QXButton* _next = nullptr;
};

}  // namespace tpsamples
