#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

// The back button of an activity: a menu of one sprite item with its pressed picture, above
// everything the activity draws.
struct BackButton {
    const char* normalImage;
    const char* selectedImage;
    engine::Vec2 position;

    void addTo(engine::Node* parent, engine::MenuItem::Callback onClick) const;
};
