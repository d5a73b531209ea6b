/*
 * Builds a strip of items along one axis and scrolls it by moving the whole layer behind a window
 * that stays still. A setup method records the items, their lengths and the resting position, and
 * scroll bounds, page numbers and hit tests are then measured from these. Drags arrive through the
 * base class's touch events, and the release goes to updateScrollPosition, which turns a page,
 * flings or settles the strip. That method and showPage share one action tag, so a new move
 * replaces the old one, and both handle lazy loading, button visibility and the stop report.
 */
#include "widgets/scroll/QXScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/nodes/LayerColor.h"
#include "framework/QXBase.h"
#include "framework/QXSprite.h"
#include "framework/QXTouchEvent.h"
#include "host/QXUtils.h"
#include "widgets/scroll/QXScrollItem.h"
#include "widgets/scroll/QXTrackBar.h"

using namespace eng;

namespace {

// The damping of a drag beyond an end, the overshoot of a fling and the
// page-turn threshold, in design points.
constexpr float kDampingLength = 50.0f;
constexpr float kOvershoot = 50.0f;
constexpr float kPageTurnDistance = 100.0f;
// A release counts as a fling only if the touch lasted at most this long and also travelled more
// than kFlingMinDistance.
constexpr int kFlingMaxDurationMs = 299;
constexpr float kFlingMinDistance = 30.0f;
// Marks the scroll move so that the next one can find and stop it without touching other actions
// on the layer.
constexpr int kScrollActionTag = 0x5C11;

// The plain bounce-ease base wraps the settling moves; it leaves the timing unchanged.
IntervalAction* settle(IntervalAction* move) { return EaseAction::create(move, EaseType::Linear); }

}  // namespace

QXScrollLayer::~QXScrollLayer() = default;

// Dragging is allowed on a single axis, chosen by isHScrollbox(). The empty array lets the item
// queries work before any setup method has run.
bool QXScrollLayer::init() {
    if (!QXLayer::init()) return false;
    setClickAble(false);
    setMoveEffect(false);
    setMoveAble(true);
    setMoveAbleX(isHScrollbox());
    setMoveAbleY(!isHScrollbox());
    _items = RefArray::create();
    return true;
}

// Replaces the coordinate on the scrolling axis and keeps the current one on the other, so a
// scroll move cannot shift the layer sideways.
Vec2 QXScrollLayer::withAxisPosition(float p) const {
    return isHScrollbox() ? Vec2{p, getPositionY()} : Vec2{getPositionX(), p};
}

// A horizontal strip moves left to reveal its end, so the start is its maximum. With a start of 0,
// a content length of 1000 and a window of 300, the minimum is -700. Content shorter than the
// window gives the start itself, which leaves no room to scroll.
float QXScrollLayer::getMinScrollPosition() const {
    const float s = getStartPosition();
    const float l = getContentLength();
    return isHScrollbox() ? std::min(s, s - (l - windowLength())) : s;
}

// A vertical strip hangs down from the window's top and moves up to reveal its end, so here the
// start is the minimum. A start of 0, a length of 1000 and a window of 400 give a maximum of 600.
// The maximum is never below the minimum, which the clamp in updateScrollPosition needs.
float QXScrollLayer::getMaxScrollPosition() const {
    const float s = getStartPosition();
    const float l = getContentLength();
    return isHScrollbox() ? s : std::max(s, s + (l - windowLength()));
}

// A leftover counts as a page of its own only when it exceeds 5% of the window, so rounding or
// trailing spacing adds no nearly empty page. With a window of 300, a length of 910 leaves 10,
// which is under 15, and gives 3 pages; a length of 1000 leaves 100 and gives 4.
void QXScrollLayer::computePageCount() {
    const float w = windowLength();
    const float l = getContentLength();
    // A window without length would make the division below meaningless; a count of zero makes
    // showPage return at once.
    if (w <= 0.0f) {
        _pageCount = 0.0f;
        return;
    }
    const float pages = std::floor(l / w);
    const float remainder = l - pages * w;
    _pageCount = pages + (remainder > 0.05f * w ? 1.0f : 0.0f);
}

// --- building ---

bool QXScrollLayer::initWithItems(RefArray* items, const Rect& scrollRect, const Rect* touchRect, bool lazyLoad,
                                  Ref* target, SEL_ScrollItemClick clickMethod, uint8_t clickOpacity,
                                  const Color3B& clickColor, bool itemsClickable, bool layerItemsUseSlotAsTouchRect,
                                  bool clip, float spacing, bool) {
    _scrollRect = scrollRect;
    _touchRect = touchRect ? *touchRect : scrollRect;
    setCustomizeTouchRect(_touchRect, true);
    _lazyLoad = lazyLoad;
    if (target) _target = target;
    _itemClick = clickMethod;
    _spacing = std::max(0.0f, spacing);
    // The two start values differ, and getItem() answers null for both, so the first selection has
    // nothing to deselect.
    _selectedItem = -1;
    _preSelectedItem = -2;
    // Selection is driven by onItemClick, which is only attached to clickable items.
    if (_selectOnClick) itemsClickable = true;

    // The caller may hand back getItems(), which the next line lets go of.
    const RefPtr<RefArray> keepItems(items);
    _items = RefArray::create();
    removeAllChildren(true);
    // The background gradient and node were children too: they are gone now,
    // and the next setBackgroundColor / setBackground makes or places new ones.
    _background = nullptr;
    _backgroundNode = nullptr;
    if (clip) setClipArea(scrollRect, false);

    // Wherever the layer stands now becomes its resting position, from which the scroll range and
    // the touch window are measured.
    _startPosition = getPosition();
    _contentLengthX = 0.0f;
    _contentLengthY = 0.0f;
    const bool horizontal = isHScrollbox();
    float cursor = horizontal ? scrollRect.getMinX() : scrollRect.getMaxY();
    const std::size_t count = items ? items->count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto* item = items->atAs<QXScrollItem>(i);
        // Skipped entries take up no room in the strip and get no index.
        if (!item || !item->getQXBase()) continue;
        QXBase* base = item->getQXBase();
        Node* node = base->nodeInstance();
        const float w = item->getWidth();
        const float h = item->getHeight();
        // The tag is the index within _items, not within the caller's array, so it stays right
        // after a skipped entry. onItemClick uses it to find the item to select.
        node->setTag(static_cast<int>(_items->count()));
        Rect slot;
        if (horizontal) {
            float offset = 0.0f;
            // With spacing, the node is anchored at its left edge and sits right at the cursor.
            // Without spacing its anchor is kept and made up for: a width of 100 and an anchor of
            // 0.5 place the node 50 past the cursor.
            if (_spacing > 0.0f) {
                node->setAnchorPoint({0.0f, node->getAnchorPoint().y});
            } else {
                offset = w * node->getAnchorPoint().x;
            }
            node->setPosition(cursor + offset, node->getPositionY());
            // The slot is expressed relative to the node's position and spans the whole window
            // across the scrolling axis.
            slot = Rect(-offset, scrollRect.getMinY() - node->getPositionY(), w, scrollRect.size.height);
            // Spacing is also added after the last item, so three items of 100 with a spacing of
            // 10 make a length of 330. refreshScrollContent adds up lengths the same way.
            cursor += w + _spacing;
            _contentLengthX += w + _spacing;
        } else {
            if (_spacing > 0.0f) node->setAnchorPoint({node->getAnchorPoint().x, 1.0f});
            // The cursor is the slot's top edge and moves down. With a cursor at 400, a height of
            // 80 and an anchor of 0.5, the node goes to 360 and covers 320 to 400.
            const float y = cursor - h * (1.0f - node->getAnchorPoint().y);
            node->setPosition(node->getPositionX(), y);
            slot = Rect(scrollRect.getMinX() - node->getPositionX(), -h * node->getAnchorPoint().y,
                        scrollRect.size.width, h);
            cursor -= h + _spacing;
            _contentLengthY += h + _spacing;
        }

        base->setClickAble(itemsClickable);
        // An item does not swallow its touch, which leaves the same touch available to the layer
        // for a drag.
        base->setTouchDelegateSwallows(false);
        base->setTouchDelegatePriority(getTouchDelegatePriority() - 1);
        // Full opacity together with white would change nothing on a press, so the pair stands for
        // no press effect.
        if (clickOpacity == 255 && clickColor == Color3B::white()) {
            base->noClickMoveEffect();
        } else {
            base->setEffectOpacity(clickOpacity);
            base->setEffectColor(clickColor);
        }
        base->setSelectedSpriteSuffix(_itemSelectedSuffix, _itemDisabledSuffix, false);
        if (layerItemsUseSlotAsTouchRect && QXBase::nodeQXInstanceType(node) == 2) base->setCustomizeTouchRect(slot, true);
        if (itemsClickable) base->setOnClick(this, static_cast<SEL_QXEventHandler>(&QXScrollLayer::onItemClick));
        _items->add(item);
        addChild2(base);
    }
    // Across the axis nothing scrolls, so the content is exactly as large as the window there.
    if (horizontal) {
        _contentLengthY = scrollRect.size.height;
    } else {
        _contentLengthX = scrollRect.size.width;
    }
    computePageCount();
    _currentPage = 0.0f;
    _prevPage = 0.0f;
    // Setup leaves the strip where it is; clearing the flag makes the next loadFirstPageOnce()
    // show page 0.
    _firstPageLoaded = false;
    return true;
}

// Makes items out of the children that are already in the layer and convert to QXBase. The nodes
// keep their positions; only tags, item lengths and the content length are worked out from their
// boxes.
bool QXScrollLayer::initWithSubNodes(bool clip) {
    // The window is the layer's box: in its own space for laying out and
    // clipping, and (through the start position) in the parent's for touches.
    const Size size = getContentSize();
    _scrollRect = Rect(0, 0, size.width, size.height);
    // Kept relative to the layer's position, because windowTouchRect() adds the start position
    // back.
    _touchRect = Rect(getBoundingBox().origin - getPosition(), getBoundingBox().size);
    setCustomizeTouchRect(_touchRect, true);
    if (clip) setClipArea(_scrollRect, false);
    _selectedItem = -1;
    _preSelectedItem = -2;

    std::vector<Node*> nodes;
    for (Node* child : getChildren()) {
        if (QXBase::convertToQXBase(child)) nodes.push_back(child);
    }
    const bool horizontal = isHScrollbox();
    if (horizontal) {
        // Items must follow the scroll order, left to right here and top to bottom below, since
        // the page search adds up their lengths in sequence. Being stable, the sort keeps child
        // order for equal edges.
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](Node* a, Node* b) { return a->getBoundingBox().getMinX() < b->getBoundingBox().getMinX(); });
    } else {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](Node* a, Node* b) { return a->getBoundingBox().getMaxY() > b->getBoundingBox().getMaxY(); });
    }

    _items = RefArray::create();
    const float scaleX = getScaleX();
    const float scaleY = getScaleY();
    float farEdge = 0.0f;    // largest right edge (horizontal)
    float lowestBottom = 0.0f;  // lowest bottom below 0 (vertical)
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node* node = nodes[i];
        const Rect r = node->getBoundingBox();
        float start, end;
        if (horizontal) {
            // Neighbours share the gap between them by meeting at its middle, so the item lengths
            // add up without holes. Boxes at 0 to 100 and 120 to 200 meet at 110 and give lengths
            // of 110 and 90.
            start = i == 0 ? 0.0f : (nodes[i - 1]->getBoundingBox().getMaxX() + r.getMinX()) / 2.0f;
            end = i + 1 == nodes.size() ? r.getMaxX()
                                        : (r.getMaxX() + nodes[i + 1]->getBoundingBox().getMinX()) / 2.0f;
            farEdge = std::max(farEdge, r.getMaxX());
        } else {
            start = i == 0 ? size.height : (nodes[i - 1]->getBoundingBox().getMinY() + r.getMaxY()) / 2.0f;
            end = i + 1 == nodes.size() ? r.getMinY()
                                        : (r.getMinY() + nodes[i + 1]->getBoundingBox().getMaxY()) / 2.0f;
            lowestBottom = std::min(lowestBottom, r.getMinY());
        }
        const float length = std::fabs(end - start);
        // Boxes are measured in the layer's own space, while scroll positions are in the parent's,
        // hence the scale on each length.
        QXScrollItem* item = horizontal ? QXScrollItem::itemWithQXBase(QXBase::convertToQXBase(node), length * scaleX,
                                                                         size.height * scaleY)
                                        : QXScrollItem::itemWithQXBase(QXBase::convertToQXBase(node),
                                                                         size.width * scaleX, length * scaleY);
        node->setTag(static_cast<int>(i));
        _items->add(item);
    }
    if (horizontal) {
        _contentLengthX = farEdge * scaleX;
        _contentLengthY = size.height * scaleY;
    } else {
        // Only what hangs below the layer's bottom edge adds to the length. A height of 400 with a
        // lowest bottom at -250 gives 650 before scaling; if nothing hangs below 0, the content
        // equals the window and does not scroll.
        _contentLengthY = size.height * scaleY + (-lowestBottom) * scaleY;
        _contentLengthX = size.width * scaleX;
    }
    // The window along the axis is the layer's scaled size.
    _scrollRect.size = Size(size.width * scaleX, size.height * scaleY);
    _startPosition = getPosition();
    computePageCount();
    _currentPage = 0.0f;
    _prevPage = 0.0f;
    _firstPageLoaded = false;
    return true;
}

// Moves the strip and its resting position together, so the scroll range and the touch window
// shift by the same amount.
void QXScrollLayer::moveStartTo(const Vec2& position) {
    setPosition(position);
    _startPosition = position;
}

// --- dragging ---

void QXScrollLayer::doEventTouchAble(Node* node, void* data) {
    // A new touch catches a strip that is still moving. A sequence cut off here does not reach its
    // closing callback, so no stop is reported for the interrupted move.
    stopActionByTag(kScrollActionTag);
    stopAllActions();
    QXLayer::doEventTouchAble(node, data);
}

bool QXScrollLayer::doEventBeforeMoving(Node* node, void* data) { return QXLayer::doEventBeforeMoving(node, data); }

bool QXScrollLayer::doEventWillMoveTo(Node* node, void* data) {
    auto* event = static_cast<QXTouchEvent*>(data);
    // Makes a drag beyond an end feel heavier by shortening the proposed step before the base
    // class sees it. At 50 points beyond the end the factor is 50 / (50 + 50), so a step of 20
    // moves the strip by 10.
    if (event && !_limitScroll) {
        const float p = axisPosition();
        const float minimum = getMinScrollPosition();
        const float maximum = getMaxScrollPosition();
        // The excess is taken from the current position, not the proposed one, so the step that
        // first crosses an end is still at full length.
        float bound = p;
        if (p < minimum) {
            bound = minimum;
        } else if (p > maximum) {
            bound = maximum;
        }
        if (bound != p) {
            // A reference into the event, so that writing to it changes the position the base
            // class goes on with.
            float& proposed = isHScrollbox() ? event->x : event->y;
            const float d = proposed - p;
            proposed = p + d * kDampingLength / (std::fabs(p - bound) + kDampingLength);
        }
    }
    return QXLayer::doEventWillMoveTo(node, data);
}

void QXScrollLayer::doEventMoving(Node* node, void* data) { QXLayer::doEventMoving(node, data); }

void QXScrollLayer::doEventMoveEnded(Node* node, void* data) {
    auto* event = static_cast<QXTouchEvent*>(data);
    // While disabled or paused the strip is left where it was released, but the base class still
    // hears that the move ended.
    if (event && isEnabled() && !_paused) {
        updateScrollPosition(isHScrollbox() ? event->deltaX : event->deltaY, event->duration);
    }
    QXLayer::doEventMoveEnded(node, data);
}

bool QXScrollLayer::containsTouchLocation(Touch* touch) {
    // The window stays where the strip started while the layer itself moves,
    // so the hit test is made in the parent's space, not the layer's.
    return touch && windowTouchRect().containsPoint(touchInParent(touch));
}

Rect QXScrollLayer::windowTouchRect() const { return Rect(_touchRect.origin + _startPosition, _touchRect.size); }

// A layer without a parent has no outer space to convert into, so the touch's own location is
// used.
Vec2 QXScrollLayer::touchInParent(Touch* touch) const {
    return getParent() ? getParent()->convertTouchToNodeSpace(touch) : touch->getLocation();
}

// Decides where the strip comes to rest after a release. Other methods call it with zero distance
// and duration, which is never a fling, to pull the strip back into range and refresh lazy loading
// and buttons.
void QXScrollLayer::updateScrollPosition(float distance, int64_t durationMs) {
    if (!_scrollEnabled) return;
    const bool horizontal = isHScrollbox();
    const float p = axisPosition();
    const float minimum = getMinScrollPosition();
    const float maximum = getMaxScrollPosition();
    float finalPosition = p;

    if (_pageMode) {
        const int current = static_cast<int>(_currentPage);
        // Positive means towards the next page: a drag to the left in a horizontal strip, upwards
        // in a vertical one. A horizontal distance of -120 gives 120 and turns the page, while
        // exactly 100 in either direction returns to the current page.
        const float forward = horizontal ? -distance : distance;
        if (forward > kPageTurnDistance) {
            showPage(current + 1, true, true);
        } else if (forward < -kPageTurnDistance) {
            showPage(current - 1, true, true);
        } else {
            showCurrPage(true);
        }
        return;
    }

    stopActionByTag(kScrollActionTag);
    const bool fling = durationMs <= kFlingMaxDurationMs && std::fabs(distance) > kFlingMinDistance;
    Action* action = nullptr;
    if (fling) {
        // This is a whole-number division, so the carry falls in steps: 100 ms gives 2, and a
        // distance of 80 then carries the strip 160 further. Above 200 ms the factor is 0 and the
        // target is the present position. The lower limit of 1 prevents division by zero.
        const int64_t k = 200 / std::max<int64_t>(1, durationMs);
        const Size win = Director::instance().getWinSize();
        const float screen = horizontal ? win.width : win.height;
        float target = p + static_cast<float>(k) * distance;
        target = std::clamp(target, minimum - screen, maximum + screen);
        // Placed last in each sequence, so the stop is reported only when the move has run to its
        // end.
        auto stopped = CallFunc::create([this] { reportScrollStopped(); });
        // A fling past an end shoots 50 points beyond it and then eases back. With limited
        // scrolling a delay of zero takes the place of the overshoot, and the strip goes straight
        // to the end.
        if (target < minimum || target > maximum) {
            const float bound = target < minimum ? minimum : maximum;
            const float over = target < minimum ? bound - kOvershoot : bound + kOvershoot;
            IntervalAction* first = _limitScroll
                                        ? static_cast<IntervalAction*>(DelayTime::create(0.0f))
                                        : EaseAction::create(MoveTo::create(0.1f, withAxisPosition(over)), EaseType::SineIn);
            action = Sequence::create(
                {first, EaseAction::create(MoveTo::create(0.3f, withAxisPosition(bound)), EaseType::SineOut), stopped});
            // Lazy loading and buttons below work with the place of rest, not the overshoot, so
            // both are ready before the move is over.
            finalPosition = bound;
        } else {
            action = Sequence::create(
                {EaseAction::create(MoveTo::create(0.3f, withAxisPosition(target)), EaseType::SineOut), stopped});
            finalPosition = target;
        }
    } else if (p < minimum || p > maximum) {
        // A slow release beyond an end only needs the way back to that end.
        const float bound = p < minimum ? minimum : maximum;
        action = Sequence::create({settle(MoveTo::create(0.2f, withAxisPosition(bound))),
                                   CallFunc::create([this] { reportScrollStopped(); })});
        finalPosition = bound;
    } else {
        // Nothing has to move, so the stop is reported at once, within this call.
        reportScrollStopped();
    }
    if (action) {
        action->setTag(kScrollActionTag);
        runAction(action);
    }
    // The resting place is turned into a page by its distance from the start: a start of 0, a rest
    // at -650 and a window of 300 give page 2. loadPage also takes in both neighbours, which
    // covers a strip resting between two pages.
    if (_lazyLoad) {
        const float w = windowLength();
        int page = 0;
        if (w > 0.0f) {
            const float s = getStartPosition();
            // Positions come from layouts and may be far beyond a page count; clamped below.
            page = eng::checkedCast<int>((horizontal ? s - finalPosition : finalPosition - s) / w, nullptr);
        }
        loadPage(std::clamp(page, 0, std::max(0, getPageCount() - 1)), true);
    }
    updateButtons(finalPosition);
}

void QXScrollLayer::reportScrollStopped() { doEventScrollStoped(this); }

void QXScrollLayer::doEventScrollStoped(Node* node) {
    // The target is held only for the length of the call; if it is gone, or no method was set,
    // nothing is sent.
    if (auto target = _target.lock(); target && _scrollStoped) (target.get()->*_scrollStoped)(node);
}

// --- pages ---

void QXScrollLayer::getPageItems(int page, int* first, int* last, float* offset) {
    findPageItems(page, first, last, offset);
}

// Walks the items once, adding up lengths, to find those that belong to a page and where its first
// item starts. With a window of 300 and items of 100 without spacing, page 1 covers items 3 to 5
// at an offset of 300 from the start. With no items both indices come out as 0, so a caller must
// check the count before using them.
void QXScrollLayer::findPageItems(int page, int* first, int* last, float* offset) {
    const bool horizontal = isHScrollbox();
    const float w = windowLength();
    // Horizontal offsets are measured back from S, vertical ones forward.
    const float s = horizontal ? -getStartPosition() : getStartPosition();
    float sumA = 0.0f;  // lengths with spacing
    float sumB = 0.0f;  // lengths without
    int firstItem = -1, lastItem = -1;
    float firstOffset = 0.0f;
    const int count = getItemCount();
    auto lengthOf = [&](int i) { return horizontal ? getItem(i)->getWidth() : getItem(i)->getHeight(); };
    for (int i = 0; i < count; ++i) {
        const float length = lengthOf(i);
        sumA += length + _spacing;
        sumB += length;
        // An item opens the page if more than half of it lies past the page's start, so pages
        // begin at an item's edge. With items of 200 and a window of 300, item 1 has exactly half
        // past 300 and is passed over; page 1 begins with item 2 at 400.
        if (firstItem < 0 && sumB - page * w > length / 2.0f) {
            firstItem = i;
            firstOffset = (sumA - length - _spacing) + s;
        }
        // One point of tolerance keeps rounding in the sums from drawing in an extra item.
        if (lastItem < 0 && sumA >= page * w + w - 1.0f) {
            lastItem = i;
            // The last item can be found before the first when items are long, so the loop ends
            // here only once both are known.
            if (firstItem >= 0) break;
        }
    }
    // The page reaches beyond the content, so it ends with the last item.
    if (lastItem < 0) lastItem = count - 1;
    // No item qualified as the first, so the page falls back to the last item and its starting
    // edge.
    if (firstItem < 0) {
        firstItem = std::max(0, count - 1);
        firstOffset = (count > 0 ? sumA - lengthOf(count - 1) - _spacing : 0.0f) + s;
    }
    if (first) *first = firstItem;
    if (last) *last = std::max(lastItem, firstItem);
    if (offset) *offset = firstOffset;
}

// Makes the given page and its direct neighbours visible and hides the other items. With three
// equal items to a page, page 2 of ten shows items 3 to 11. The load flag is passed on only for
// items in that range; those outside are just hidden.
void QXScrollLayer::loadPage(int page, bool load) {
    const int count = getItemCount();
    if (count == 0) return;
    int from = 0, to = 0, ignoredLast = 0, ignoredFirst = 0;
    float ignoredOffset = 0.0f;
    const int pages = getPageCount();
    // The first page has no predecessor and the last no successor; there the page itself marks the
    // edge of the range.
    if (page > 0) {
        getPageItems(page - 1, &from, &ignoredLast, &ignoredOffset);
    } else {
        getPageItems(page, &from, &ignoredLast, &ignoredOffset);
    }
    if (page < pages - 1) {
        getPageItems(page + 1, &ignoredFirst, &to, &ignoredOffset);
    } else {
        getPageItems(page, &ignoredFirst, &to, &ignoredOffset);
    }
    for (int i = 0; i < count; ++i) {
        QXBase* base = getItem(i)->getQXBase();
        Node* node = base->nodeInstance();
        if (i >= from && i <= to) {
            base->loadSpriteTexture(load);
            node->setVisible(true);
        } else {
            node->setVisible(false);
        }
    }
}

// The central step for page changes: it brings the number into range, then updates the lazy items,
// position, buttons, track bar and page callback in that order.
void QXScrollLayer::showPage(int page, bool load, bool animated) {
    const int count = getPageCount();
    if (count <= 0) return;
    // With wrapping, page 4 of 4 becomes 0 and page -1 becomes 3; otherwise they stop at 3 and 0.
    // Turning scrolling off switches wrapping on as well.
    const bool wraps = !_scrollEnabled || _circlePage;
    if (page < 0) {
        page = wraps ? count - 1 : 0;
    } else if (page >= count) {
        page = wraps ? 0 : count - 1;
    }
    _currentPage = static_cast<float>(page);
    int first = 0, last = 0;
    float offset = 0.0f;
    getPageItems(page, &first, &last, &offset);
    // Undoes the reversed sign of horizontal offsets: with a start of 0, an offset of 300 means
    // the layer goes to -300.
    const float target = isHScrollbox() ? -offset : offset;
    // Done before the move starts, so the items sliding into view are already visible.
    if (_lazyLoad) loadPage(page, load);

    stopActionByTag(kScrollActionTag);
    if (_scrollEnabled && animated) {
        Action* action = Sequence::create({settle(MoveTo::create(0.3f, withAxisPosition(target))),
                                           CallFunc::create([this] { reportScrollStopped(); })});
        action->setTag(kScrollActionTag);
        runAction(action);
    } else {
        setPosition(withAxisPosition(target));
        reportScrollStopped();
    }
    // The buttons of a hidden layer stay hidden; setVisible(true) works out their state later.
    if (isVisible()) updateButtons(target);
    // Showing the same page again moves the strip back but tells nobody. For an animated turn the
    // callback comes as the move begins, not when it ends.
    if (page != static_cast<int>(_prevPage)) {
        if (_trackBar) _trackBar->setSelectIndex(page);
        const int previous = static_cast<int>(_prevPage);
        // Stored before the callback, so a handler that calls showPage itself compares against the
        // new page.
        _prevPage = static_cast<float>(page);
        if (auto target = _target.lock(); target && _pageChanged) (target.get()->*_pageChanged)(this, page, previous);
    }
    // Set whether or not the page changed, so entering the scene again does
    // not jump back to the first page.
    _firstPageLoaded = true;
}

void QXScrollLayer::showCurrPage(bool animated) { showPage(static_cast<int>(_currentPage), true, animated); }
void QXScrollLayer::showNextPage() { showPage(static_cast<int>(_currentPage) + 1, true, true); }
void QXScrollLayer::showPrevPage() { showPage(static_cast<int>(_currentPage) - 1, true, true); }

// A page shown before the layer enters the scene also sets the flag, so that page is kept. If
// there were no pages yet, showPage returned early and the next call tries again.
void QXScrollLayer::loadFirstPageOnce(bool load, bool animated) {
    if (_firstPageLoaded) return;
    showPage(0, load, animated);
}

void QXScrollLayer::showLast(bool load, bool animated) {
    if (_pageMode) {
        showPage(getPageCount() - 1, load, animated);
        return;
    }
    // Outside page mode the strip jumps to its far end and load and animated play no part. The
    // call that follows takes care of lazy loading, buttons and the stop report.
    const float farEnd = isHScrollbox() ? getMinScrollPosition() : getMaxScrollPosition();
    setPosition(withAxisPosition(farEnd));
    updateScrollPosition(0.0f, 0);
}

void QXScrollLayer::showPageAndHideOther(int page) {
    showPage(page, true, false);
    int first = 0, last = 0;
    float offset = 0.0f;
    // _currentPage is used instead of the argument, because showPage may have wrapped or limited
    // the number. The loop then hides the neighbours that lazy loading had made visible.
    getPageItems(static_cast<int>(_currentPage), &first, &last, &offset);
    for (int i = 0; i < getItemCount(); ++i) {
        getItem(i)->getQXBase()->nodeInstance()->setVisible(i >= first && i <= last);
    }
}

// --- selection and callbacks ---

void QXScrollLayer::setSelectedItem(int index) {
    // The old item is deselected before the new one is selected, so picking the same item twice
    // leaves it selected. An index of -1 just clears the selection.
    if (QXScrollItem* previous = getItem(_selectedItem)) previous->getQXBase()->setIsSelected(false);
    _preSelectedItem = _selectedItem;
    _selectedItem = index;
    if (QXScrollItem* item = getItem(index)) item->getQXBase()->setIsSelected(true);
}

void QXScrollLayer::onItemClick(Node* node, void* data) {
    auto* touch = static_cast<Touch*>(data);
    // Items scrolled out of the window are still children of the layer and may be pressed there;
    // such clicks are dropped.
    if (touch && !windowTouchRect().containsPoint(touchInParent(touch))) return;
    // The selection changes before the handler runs, so the handler already finds the new item
    // selected.
    if (_selectOnClick && node) setSelectedItem(node->getTag());
    if (auto target = _target.lock(); target && _itemClick) (target.get()->*_itemClick)(node, data);
}

// The callback setters share a single target. A null target keeps the present one, while a
// different target also takes over the methods set earlier.
void QXScrollLayer::setOnItemClick(Ref* target, SEL_ScrollItemClick method) {
    if (target) _target = target;
    _itemClick = method;
}

void QXScrollLayer::setOnScrollButtonClick(Ref* target, SEL_ScrollItemClick method) {
    if (target) _target = target;
    _buttonClick = method;
}

void QXScrollLayer::setOnPageChanged(Ref* target, SEL_ScrollPageChanged method) {
    if (target) _target = target;
    _pageChanged = method;
}

void QXScrollLayer::setOnScrollStoped(Ref* target, SEL_ScrollStoped method) {
    if (target) _target = target;
    _scrollStoped = method;
}

// --- buttons ---

void QXScrollLayer::showScrollButton(const std::string& prevFile, const std::string& nextFile, float scale,
                                     const std::string& soundKey, Node* parent, float prevX, float prevY, float nextX,
                                     float nextY, Ref* target, SEL_ScrollItemClick method) {
    // The buttons become children of the parent, not of this layer, so that they stay in place
    // while the strip moves.
    if (!parent) parent = getParent();
    if (!parent) {
        ENG_LOGW("QXUtils", "%s: %s", "showScrollButton", "the scroll layer has no parent for its buttons");
        return;
    }
    _buttonSound = soundKey;
    if (target) _target = target;
    if (method) _buttonClick = method;
    // In page mode a button has work to do even without a method, since onButtonClick turns the
    // page itself.
    const bool clickable = _pageMode || method != nullptr;
    // The layer's own origin in its parent: its position, less the anchor
    // offset when the layer is placed by its anchor point.
    Vec2 origin = getPosition();
    if (!isIgnoreAnchorPointForPosition()) {
        const Vec2 anchor = getAnchorPointInPoints();
        origin -= Vec2{anchor.x * getScaleX(), anchor.y * getScaleY()};
    }
    auto make = [&](const std::string& file, int tag, RefPtr<QXSprite>& slot) {
        // A repeated call replaces the earlier button. If the new image cannot be made, the slot
        // stays empty, which the rest of the class allows for.
        if (slot) {
            slot->removeFromParent(true);
            slot.reset();
        }
        QXSprite* button = QXSprite::create(file.c_str());
        if (!button) {
            ENG_LOGW("QXUtils", "%s: %s", "showScrollButton", file.c_str());
            return;
        }
        button->setScale(scale);
        button->setTag(tag);
        button->setTouchDelegatePriority(getTouchDelegatePriority() - 2);
        button->setTouchDelegateSwallows(true);
        // Hidden at first; updateButtons at the end shows it only if the layer is visible and
        // there is something to scroll to on that side.
        button->setVisible(false);
        if (clickable) button->setOnClick(this, static_cast<SEL_QXEventHandler>(&QXScrollLayer::onButtonClick));
        parent->addChild(button, 9999);
        slot = button;
    };
    make(prevFile, kPrevButtonTag, _prevButton);
    make(nextFile, kNextButtonTag, _nextButton);

    const Rect r = _scrollRect;
    auto place = [&](QXSprite* button, float x, float y, bool isPrev) {
        if (!button) return;
        // A position of 0, 0 asks for automatic placement; other values are taken as they are, in
        // the parent's space.
        if (x != 0.0f || y != 0.0f) {
            button->setPosition(x, y);
            return;
        }
        // The content size is without scale, so it is multiplied here to keep the whole button
        // inside the window. A width of 60 at scale 0.5 puts the centre 15 points in from the
        // edge.
        const Size s = button->getContentSize() * scale;
        Vec2 p;
        if (isHScrollbox()) {
            p = isPrev ? Vec2{r.getMinX() + s.width / 2.0f, r.getMidY()} : Vec2{r.getMaxX() - s.width / 2.0f, r.getMidY()};
        } else {
            p = isPrev ? Vec2{r.getMidX(), r.getMaxY() - s.height / 2.0f}
                       : Vec2{r.getMidX(), r.getMinY() + s.height / 2.0f};
        }
        button->setPosition(origin + p);
    };
    place(_prevButton.get(), prevX, prevY, true);
    place(_nextButton.get(), nextX, nextY, false);
    if (isVisible()) updateButtons(axisPosition());
}

void QXScrollLayer::onButtonClick(Node* node, void* touch) {
    if (!_buttonSound.empty()) QXUtils::playEffect(_buttonSound);
    // Outside page mode a button moves nothing by itself; that is left to the callback below,
    // which in page mode runs after the turn has begun.
    if (_pageMode && node) {
        if (node->getTag() == kPrevButtonTag) {
            showPrevPage();
        } else {
            showNextPage();
        }
    }
    if (auto target = _target.lock(); target && _buttonClick) (target.get()->*_buttonClick)(node, touch);
}

// Takes the position where the strip will rest, not where it is now, so a button can change as
// soon as a move starts.
void QXScrollLayer::updateButtons(float position) {
    if (!_prevButton && !_nextButton) return;
    bool showPrev = true, showNext = true;
    // When pages wrap there is always somewhere to go, so both buttons stay. Otherwise each
    // disappears at its own end, and both do when the content fits the window.
    if (_scrollEnabled && !_circlePage) {
        const float minimum = getMinScrollPosition();
        const float maximum = getMaxScrollPosition();
        if (isHScrollbox()) {
            showPrev = position < maximum;
            showNext = position > minimum;
        } else {
            showPrev = position > minimum;
            showNext = position < maximum;
        }
    }
    if (_prevButton) _prevButton->setVisible(showPrev);
    if (_nextButton) _nextButton->setVisible(showNext);
}

void QXScrollLayer::setScrollButtonVisible(bool visible) {
    if (visible) {
        // Showing does not force both buttons on; the one at a reached end stays hidden.
        updateButtons(axisPosition());
        return;
    }
    if (_prevButton) _prevButton->setVisible(false);
    if (_nextButton) _nextButton->setVisible(false);
}

// The buttons belong to the parent and do not follow the layer's visibility, so it is passed on by
// hand.
void QXScrollLayer::setVisible(bool visible) {
    QXLayer::setVisible(visible);
    setScrollButtonVisible(visible);
}

void QXScrollLayer::runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) {
    QXLayer::runActionFadeIn(duration, delay, force, depth, cleanupFirst);
    // Being outside the layer, the buttons need a fade of their own. A missing button or one
    // hidden at an end is left out.
    for (QXSprite* button : {_prevButton.get(), _nextButton.get()}) {
        if (button && button->isVisible()) button->runActionFadeIn(duration, delay, force, depth, cleanupFirst);
    }
}

void QXScrollLayer::runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) {
    QXLayer::runActionFadeOut(duration, delay, hideAtEnd, depth, cleanupFirst);
    for (QXSprite* button : {_prevButton.get(), _nextButton.get()}) {
        if (button && button->isVisible()) button->runActionFadeOut(duration, delay, hideAtEnd, depth, cleanupFirst);
    }
}

// The bar gets its page count only here, and showPage later updates just the selected index. After
// a change in the number of pages this must be called again. Null detaches the bar.
void QXScrollLayer::setPageChangedTrackbar(QXTrackBar* bar) {
    _trackBar = bar;
    if (!bar) return;
    bar->setCount(getPageCount());
    bar->setSelectIndex(static_cast<int>(_currentPage));
    bar->setVisible(getPageCount() > 1);
}

void QXScrollLayer::setBackgroundColor(const Color4B& color) { setBackgroundGradientColor(color, color, {0, -1}); }

void QXScrollLayer::setBackgroundGradientColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // The first call fixes size and place from the current content length, so it belongs after
    // setup. Later calls change only colours, opacities and direction.
    if (!_background) {
        _background = LayerGradient::create(start, end, vector);
        if (!_background) return;
        // One screen is added at each end so that a strip pulled past its end still shows
        // background. A horizontal length of 1000 on a screen of 640 gives a width of 2280,
        // starting 640 left of the window.
        const Size win = Director::instance().getWinSize();
        if (isHScrollbox()) {
            _background->setContentSize({_contentLengthX + 2.0f * win.width, _scrollRect.size.height});
            _background->setPosition(_scrollRect.getMinX() - win.width, _scrollRect.getMinY());
        } else {
            _background->setContentSize({_scrollRect.size.width, _contentLengthY + 2.0f * win.height});
            _background->setPosition(_scrollRect.getMinX(), _scrollRect.getMaxY() - _contentLengthY - win.height);
        }
        addChild(_background, -999999);
        return;
    }
    _background->setStartColor({start.r, start.g, start.b});
    _background->setEndColor({end.r, end.g, end.b});
    _background->setStartOpacity(start.a);
    _background->setEndOpacity(end.a);
    _background->setVector(vector);
}

void QXScrollLayer::setBackground(Node* node, float x, float y) {
    if (_backgroundNode) {
        _backgroundNode->removeFromParent(true);
        _backgroundNode = nullptr;
    }
    if (!node) return;
    node->setPosition(x, y);
    // As a child of the layer the node scrolls with the strip, and its order places it in front of
    // the gradient.
    addChild(node, -1000);
    _backgroundNode = node;
}

// --- options ---

void QXScrollLayer::setIsPageScrollAni(bool enabled) {
    // Turning this off stops dragging and settling, makes showPage jump instead of glide, and lets
    // pages wrap at both ends.
    _scrollEnabled = enabled;
    setMoveAble(enabled);
}

void QXScrollLayer::setLimitScroll(bool on, float extraBefore, float extraAfter) {
    _limitScroll = on;
    if (!on) {
        setCustomizeMoveAbleRect(Rect());
        return;
    }
    // The limits are computed once from the present range, so a change of start, window or content
    // calls for a new call. A range of -700 to 0 with 20 extra on both sides gives a rect from
    // -720 with a width of 740. The cross axis gets a very wide span.
    const float minimum = getMinScrollPosition();
    const float maximum = getMaxScrollPosition();
    if (isHScrollbox()) {
        setCustomizeMoveAbleRect(
            Rect(minimum - extraBefore, -10000, maximum - minimum + extraBefore + extraAfter, 20000));
    } else {
        setCustomizeMoveAbleRect(
            Rect(-10000, minimum - extraBefore, 20000, maximum - minimum + extraBefore + extraAfter));
    }
}

// Blocks new drags and the settling after a release; a scroll move that is already running goes
// on.
void QXScrollLayer::pauseScroll() {
    _paused = true;
    setMoveAbleX(false);
    setMoveAbleY(false);
}

void QXScrollLayer::resumeScroll() {
    // The pause lasts another tenth of a second, so a release arriving in that time does not set
    // the strip moving.
    scheduleOnce(
        [this](float) {
            _paused = false;
            setMoveAbleX(isHScrollbox());
            setMoveAbleY(!isHScrollbox());
        },
        "resumeScroll", 0.1f);
}

void QXScrollLayer::setScrollRect(const Rect& rect) {
    // The new window is also the clipping area, whether or not the layer clipped before.
    _scrollRect = rect;
    setClipArea(rect, false);
    // The page count depends on the window and must be renewed first, because the next call limits
    // the lazily loaded page by it.
    computePageCount();
    updateScrollPosition(0.0f, 0);
}

void QXScrollLayer::setTouchRect(const Rect& rect) {
    _touchRect = rect;
    setCustomizeTouchRect(rect, true);
}

// Adds up the current item lengths after they have changed and brings the strip back into range.
// The nodes themselves are not placed anew.
void QXScrollLayer::refreshScrollContent() {
    float length = 0.0f;
    for (int i = 0; i < getItemCount(); ++i) {
        QXScrollItem* item = getItem(i);
        length += (isHScrollbox() ? item->getWidth() : item->getHeight()) + _spacing;
    }
    setScrollContentLength(length);
    updateScrollPosition(0.0f, 0);
}

// Changes only the length and the page count; unlike refreshScrollContent it does not move a strip
// that is now out of range.
void QXScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox()) {
        _contentLengthX = length;
    } else {
        _contentLengthY = length;
    }
    computePageCount();
}

// --- queries ---

int QXScrollLayer::getCurrentPage() const {
    // Page mode keeps its own page number. Otherwise the page follows from the live position and
    // can change during a drag.
    if (_pageMode) return static_cast<int>(_currentPage);
    const float w = windowLength();
    if (w <= 0.0f) return 0;
    const float s = getStartPosition();
    const float p = axisPosition();
    const int page = eng::checkedCast<int>((isHScrollbox() ? s - p : p - s) / w, nullptr);
    // A strip pulled before its start gives a negative page, which becomes 0. Without pages the
    // upper limit is 0 too, so the clamp stays valid.
    return std::clamp(page, 0, std::max(0, getPageCount() - 1));
}

int QXScrollLayer::getCurrentPageFirstItem() {
    int first = 0, last = 0;
    float offset = 0.0f;
    getPageItems(getCurrentPage(), &first, &last, &offset);
    return first;
}

// Negative indices mean no item, which lets the selection methods pass their start values straight
// in.
QXScrollItem* QXScrollLayer::getItem(int index) const {
    if (!_items || index < 0) return nullptr;
    return _items->atAs<QXScrollItem>(static_cast<std::size_t>(index));
}

int QXScrollLayer::getItemCount() const { return _items ? static_cast<int>(_items->count()) : 0; }

// Shows the first page at once, without animation. On later entries the flag keeps the page that
// was open.
void QXScrollLayer::onEnter() {
    QXLayer::onEnter();
    loadFirstPageOnce(true, false);
}
