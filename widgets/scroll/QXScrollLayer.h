// A strip of items dragged along one axis inside a clipped window, page by
// page with a snap to the nearest page, or freely with momentum, an overshoot
// and a bounce at the ends.
//
// The layer moves itself: its own framework-layer drag behaviour supplies the
// finger movement along the axis, and its items are its children, laid out
// one after another. Positions along the axis are measured from the start
// position S (the layer's position when the items were laid out); with L the
// content length and W the window length along the axis the range is
//   horizontal: [min(S, S - (L - W)), S]     vertical: [S, max(S, S + (L - W))].
// Beyond the range a drag is damped (p + d * 50 / (|p - bound| + 50)); a
// release snaps to a page (paging mode) or glides and settles (free mode) and
// reports "scroll stopped" when it comes to rest.
//
// QXHScrollLayer and QXVScrollLayer give the axis; the layout loader builds
// them from a scroll-view node's children (initWithSubNodes).
#pragma once

#include <string>

#include "engine/base/Boxed.h"
#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "widgets/scroll/QXTrackBar.h"

namespace eng {
class LayerGradient;
class Touch;
}  // namespace eng

class QXScrollItem;

// (item node, engine touch)
using SEL_ScrollItemClick = void (eng::Ref::*)(eng::Node*, void*);
// (layer, new page, old page)
using SEL_ScrollPageChanged = void (eng::Ref::*)(eng::Node*, int, int);
// (layer)
using SEL_ScrollStoped = void (eng::Ref::*)(eng::Node*);

class QXScrollLayer : public QXLayer {
public:
    static constexpr int kPrevButtonTag = -10001;
    static constexpr int kNextButtonTag = -10002;

    ~QXScrollLayer() override;
    bool init() override;

    // --- building ---
    bool initWithItems(eng::RefArray* items, const eng::Rect& scrollRect, const eng::Rect* touchRect, bool lazyLoad,
                       eng::Ref* target, SEL_ScrollItemClick clickMethod, uint8_t clickOpacity,
                       const eng::Color3B& clickColor, bool itemsClickable, bool layerItemsUseSlotAsTouchRect,
                       bool clip, float spacing, bool unused = false);
    bool initWithSubNodes(bool clip);
    // Puts the layer at `position` and measures the scroll range from there,
    // for a layer placed after its items were laid out (before it is shown).
    void moveStartTo(const eng::Vec2& position);

    // --- pages ---
    void showPage(int page, bool load, bool animated);
    void showCurrPage(bool animated);
    void showNextPage();
    void showPrevPage();
    void loadFirstPageOnce(bool load, bool animated);
    void showLast(bool load, bool animated);
    void showPageAndHideOther(int page);
    // Horizontal form; the vertical layer has its own.
    virtual void getPageItems(int page, int* first, int* last, float* offset);
    virtual void doEventScrollStoped(eng::Node* node);
    virtual bool isHScrollbox() const = 0;
    virtual float getItemScrollPosition(int index) = 0;

    // Releases after a drag: distance along the axis and duration in ms.
    void updateScrollPosition(float distance, int64_t durationMs);

    // --- selection and callbacks ---
    void setSelectedItem(int index);
    int getSelectedItem() const { return _selectedItem; }
    int getPreSelectedItem() const { return _preSelectedItem; }
    void setCallbackTarget(eng::Ref* target) { _target = target; }
    void setOnItemClick(eng::Ref* target, SEL_ScrollItemClick method);
    void setOnScrollButtonClick(eng::Ref* target, SEL_ScrollItemClick method);
    void setOnPageChanged(eng::Ref* target, SEL_ScrollPageChanged method);
    void setOnScrollStoped(eng::Ref* target, SEL_ScrollStoped method);

    // --- buttons, indicator, background ---
    void showScrollButton(const std::string& prevFile, const std::string& nextFile, float scale,
                          const std::string& soundKey, eng::Node* parent, float prevX, float prevY, float nextX,
                          float nextY, eng::Ref* target, SEL_ScrollItemClick method);
    void setScrollButtonVisible(bool visible);
    QXSprite* getPrevButton() const { return _prevButton.get(); }
    QXSprite* getNextButton() const { return _nextButton.get(); }
    void setPageChangedTrackbar(QXTrackBar* bar);
    void setBackgroundColor(const eng::Color4B& color);
    void setBackgroundGradientColor(const eng::Color4B& start, const eng::Color4B& end, const eng::Vec2& vector);
    void setBackground(eng::Node* node, float x, float y);

    // --- options ---
    void setIsPageScrollAni(bool enabled);
    bool getIsPageScrollAni() const { return _scrollEnabled; }
    void setPageMode(bool paging) { _pageMode = paging; }
    bool isPageMode() const { return _pageMode; }
    void setCirclePage(bool circular) { _circlePage = circular; }
    bool isCirclePage() const { return _circlePage; }
    void setSelectOnClick(bool on) { _selectOnClick = on; }
    bool isSelectOnClick() const { return _selectOnClick; }
    void setItemSpriteSuffix(const char* selected, const char* disabled) {
        _itemSelectedSuffix = selected;
        _itemDisabledSuffix = disabled;
    }
    void setLimitScroll(bool on, float extraBefore = 0.0f, float extraAfter = 0.0f);
    bool isLimitScroll() const { return _limitScroll; }
    void pauseScroll();
    void resumeScroll();
    bool isScrollPaused() const { return _paused; }
    void setScrollRect(const eng::Rect& rect);
    const eng::Rect& getScrollRect() const { return _scrollRect; }
    void setTouchRect(const eng::Rect& rect);
    const eng::Rect& getTouchRect() const { return _touchRect; }
    void refreshScrollContent();
    void setScrollContentLength(float length);
    float getContentLength() const { return isHScrollbox() ? _contentLengthX : _contentLengthY; }

    // --- queries ---
    int getCurrentPage() const;
    int getCurrentPageFirstItem();
    QXScrollItem* getItem(int index) const;
    int getItemCount() const;
    eng::RefArray* getItems() const { return _items.get(); }
    int getPageCount() const { return static_cast<int>(_pageCount); }
    float getMinScrollPosition() const;
    float getMaxScrollPosition() const;
    float getStartPosition() const { return isHScrollbox() ? _startPosition.x : _startPosition.y; }

    // --- framework overrides ---
    void doEventTouchAble(eng::Node* node, void* data) override;
    bool doEventBeforeMoving(eng::Node* node, void* data) override;
    bool doEventWillMoveTo(eng::Node* node, void* data) override;
    void doEventMoving(eng::Node* node, void* data) override;
    void doEventMoveEnded(eng::Node* node, void* data) override;
    bool containsTouchLocation(eng::Touch* touch) override;
    void runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) override;
    void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) override;
    void setVisible(bool visible) override;
    void onEnter() override;

protected:
    QXScrollLayer() = default;

    float axisPosition() const { return isHScrollbox() ? getPositionX() : getPositionY(); }
    eng::Vec2 withAxisPosition(float p) const;
    float windowLength() const { return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height; }
    void computePageCount();
    // The page walk shared by both axes (lengths along the axis, S subtracted
    // horizontally and added vertically).
    void findPageItems(int page, int* first, int* last, float* offset);
    void loadPage(int page, bool load);
    void updateButtons(float position);
    void reportScrollStopped();
    // The touch rectangle where the window is, in the parent's space.
    eng::Rect windowTouchRect() const;
    eng::Vec2 touchInParent(eng::Touch* touch) const;
    void onItemClick(eng::Node* node, void* touch);
    void onButtonClick(eng::Node* node, void* touch);

    eng::RefPtr<eng::RefArray> _items;
    float _contentLengthX = 0.0f;
    float _contentLengthY = 0.0f;
    float _pageCount = 0.0f;
    float _currentPage = 0.0f;
    float _prevPage = 0.0f;
    eng::Rect _scrollRect;
    eng::Rect _touchRect;  // in the layer's space at its start position
    int _selectedItem = -1;
    int _preSelectedItem = -2;
    float _spacing = 0.0f;
    eng::Vec2 _startPosition;
    bool _lazyLoad = false;
    bool _scrollEnabled = true;
    bool _pageMode = true;
    bool _circlePage = false;
    bool _selectOnClick = false;
    bool _limitScroll = false;
    bool _paused = false;
    bool _firstPageLoaded = false;
    // The buttons live in another parent and may outlive the layer; their
    // clicks reach it through their weak listener, so they stop with it.
    eng::RefPtr<QXSprite> _prevButton;
    eng::RefPtr<QXSprite> _nextButton;
    std::string _buttonSound;
    eng::RefPtr<QXTrackBar> _trackBar;
    eng::LayerGradient* _background = nullptr;
    eng::Node* _backgroundNode = nullptr;
    const char* _itemSelectedSuffix = nullptr;
    const char* _itemDisabledSuffix = nullptr;

    eng::WeakRef<eng::Ref> _target;  // not retained, like the framework's listener
    SEL_ScrollItemClick _itemClick = nullptr;
    SEL_ScrollItemClick _buttonClick = nullptr;
    SEL_ScrollPageChanged _pageChanged = nullptr;
    SEL_ScrollStoped _scrollStoped = nullptr;
};
