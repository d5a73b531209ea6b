#include "game/common/ScreenScale.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

void setScreenScaleFromVisibleSize(float width, float height) {
    TO_SCALE_WIDTH = width * 0.0009765625f;
    TO_SCALE_HEIGHT = height / 768.0f;
}
