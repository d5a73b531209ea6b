// The two scale globals of the running screen: visible width / 1024 and
// visible height / 768. The application writes them once at launch, after it
// has set the design resolution; scenes read them to scale full-screen
// layouts, pop-ups and buttons. Both are 1.0 until then.
#pragma once

extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;

// The director's visible height over the design height, read now (1 while the
// view has no size): what TO_SCALE_HEIGHT holds once the launch has set it.
float visibleHeightScale();

// Sets both from a visible size in design points (launch; tests).
void setScreenScaleFromVisibleSize(float width, float height);
