/*
 * Converts design-space distances to inches from the Director's frame and design sizes and a
 * stored dpi.
 */
#include "engine/scene/DisplayMetrics.h"

#include "engine/director/Director.h"

namespace engine {
namespace {

// A zero or negative size gives a scale of 1, which also avoids dividing by zero.
float ratio(float pixels, float design) {
    return design > 0.0f && pixels > 0.0f ? pixels / design : 1.0f;
}

}  // namespace

DisplayMetrics& DisplayMetrics::getInstance() {
    static DisplayMetrics metrics;
    return metrics;
}

void DisplayMetrics::setDpi(float dotsPerInch) {
    m_dpi = dotsPerInch > 0.0f ? dotsPerInch : kDefaultDpi;
}

float DisplayMetrics::getScaleX() {
    const Director& director = Director::getInstance();
    return ratio(director.getFrameSize().width, director.getWinSize().width);
}

float DisplayMetrics::getScaleY() {
    const Director& director = Director::getInstance();
    return ratio(director.getFrameSize().height, director.getWinSize().height);
}

// With scales 2 and 1 at 160 dpi, 320 units are 320 * 3 / 2 / 160 = 3 inches.
float DisplayMetrics::designToInches(float distance) const {
    return distance * (getScaleX() + getScaleY()) / 2.0f / m_dpi;
}

}  // namespace engine
