/*
 * Hangs a swinging sign over the menu and changes the app icon on it in turn from a cached list.
 * init() builds the board and its icon button, picks a first icon and starts two action chains:
 * one on the board, which drops it in and then swings it, and one on the layer, which waits and
 * then pulls the board up. Once the board is up, callBackTheBoardUpFinished() changes the icon and
 * starts both chains again. The list comes from ZWHttpSingleton; while it is empty the sign keeps
 * its picture.
 */
#include "Classes/ZWMoreIconLayer.h"

#include <vector>

#include "Classes/JNItools.h"
#include "Classes/ZWHttpSingleton.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/TextureCache.h"

namespace {

using engine::Vec2;

constexpr float kBoardX = 100;
constexpr float kDropFactor = 0.5f;
// Vertical offsets above the top edge, before the drop factor: out of sight, and hanging in.
constexpr float kUpOffset = 400;
constexpr float kDownOffset = 60;

constexpr const char* kBoardImage = "moreapp/more_board.png";
constexpr Vec2 kBoardAnchor{0.52f, 0.67f};
constexpr float kBoardScale = 0.5f;
constexpr int kBoardZ = 1;
constexpr int kBoardTag = 1;

constexpr const char* kDefaultIcon = "moreapp/more_icon_default.png";
constexpr engine::Color3B kPressedTint{166, 166, 166};
constexpr int kIconTag = 1;
constexpr Vec2 kIconPosition{120, 130};
constexpr int kMenuZ = 1;
constexpr int kMenuTag = 1;

// The cycle: drop in, swing, and every 16 s up, new icon, down again.
constexpr float kDownPauseBefore = 0.3f;
constexpr float kDownSeconds = 0.6f;
constexpr float kDownPauseAfter = 0.3f;
constexpr float kSwingDegrees = 12;
constexpr float kSwingSeconds = 2;
constexpr float kHangSeconds = 16;
constexpr float kStraightenSeconds = 0.3f;
constexpr float kUpPause = 0.2f;
constexpr float kUpSeconds = 0.6f;

constexpr const char* kTapEffect = "moreapp/more.mp3";
constexpr const char* kMoreAppsRequest = "sendMSG_MoreAPPClick";

}  // namespace

ZWMoreIconLayer* ZWMoreIconLayer::createTheMoreIcon() {
    return engine::createAutoreleased<ZWMoreIconLayer>();
}

// The order matters: boardX, winSize and dropFactor must be set before upPosition() is first used,
// and the button must exist before changeTheIconImage(), which may repaint both of its images.
bool ZWMoreIconLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    tapEffect.emplace(kTapEffect);
    boardX = kBoardX;
    winSize = engine::Director::getInstance().getWinSize();
    dropFactor = kDropFactor;

    board = engine::Sprite::create(kBoardImage);
    board->setAnchorPoint(kBoardAnchor);
    board->setPosition(upPosition());
    board->setScale(kBoardScale);
    addChild(board, kBoardZ, kBoardTag);

    // Both button states start from the same picture; the pressed one is darkened by a tint of 166
    // out of 255 per channel, about 65 percent.
    engine::Sprite* pressed = engine::Sprite::create(kDefaultIcon);
    pressed->setColor(kPressedTint);
    iconItem = engine::MenuItemSprite::create(engine::Sprite::create(kDefaultIcon), pressed,
                                              [this](engine::Ref* item) { menuItemSelected(item); });
    iconItem->setTag(kIconTag);
    iconItem->setPosition(kIconPosition);
    // Measured while the default picture is still on the button. Later icons are scaled to this
    // box, so it must not be taken after setTheIconImage().
    defaultIconSize = iconItem->getContentSize();
    engine::Menu* menu = engine::Menu::create(iconItem);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    board->addChild(menu, kMenuZ, kMenuTag);

    changeTheIconImage();
    actionTheBoardDown();
    actionTheBoardUp();
    return true;
}

// With a drop factor of 0.5 the board's anchor sits 0.5 * 400 = 200 units above the top edge.
Vec2 ZWMoreIconLayer::upPosition() const {
    return {boardX, winSize.height + dropFactor * kUpOffset};
}

// Here the anchor sits 0.5 * 60 = 30 units above the top edge, and what lies below the anchor
// hangs into view.
Vec2 ZWMoreIconLayer::downPosition() const {
    return {boardX, winSize.height + dropFactor * kDownOffset};
}

// The swing starts at the end of this chain, 0.3 + 0.6 + 0.3 = 1.2 s after it begins, so the board
// does not turn while it drops.
void ZWMoreIconLayer::actionTheBoardDown() {
    board->runAction(engine::Sequence::create({
        engine::DelayTime::create(kDownPauseBefore),
        engine::EaseBackOut::create(engine::MoveTo::create(kDownSeconds, downPosition())),
        engine::DelayTime::create(kDownPauseAfter),
        engine::CallFunc::create([this] { actionTheBoardRepeat(); }),
    }));
}

// The first swing goes from upright to 12 degrees, the later ones from side to side, 2 s each. It
// does not end by itself; callBackTheBoardUp() has to stop it.
void ZWMoreIconLayer::actionTheBoardRepeat() {
    board->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseSineInOut::create(engine::RotateTo::create(kSwingSeconds, kSwingDegrees)),
        engine::EaseSineInOut::create(engine::RotateTo::create(kSwingSeconds, -kSwingDegrees)),
    })));
}

// A single wait, not a repeating timer: both paths out of callBackTheBoardUp() must arm it again.
// It starts together with the drop, so the 16 s include the 1.2 s of coming down.
void ZWMoreIconLayer::actionTheBoardUp() {
    runAction(engine::Sequence::create({
        engine::DelayTime::create(kHangSeconds),
        engine::CallFunc::create([this] { callBackTheBoardUp(); }),
    }));
}

void ZWMoreIconLayer::callBackTheBoardUp() {
    if (ZWHttpSingleton::getInstance()->getIconsArray().empty()) {
        // Nothing to show instead: the sign keeps hanging and swinging.
        actionTheBoardUp();
        return;
    }
    // Ends the endless swing, which would otherwise keep turning the board against the rotation
    // back to 0.
    board->stopAllActions();
    board->runAction(engine::Sequence::create({
        engine::RotateTo::create(kStraightenSeconds, 0),
        engine::DelayTime::create(kUpPause),
        engine::EaseBackIn::create(engine::MoveTo::create(kUpSeconds, upPosition())),
        engine::CallFunc::create([this] { callBackTheBoardUpFinished(); }),
    }));
}

void ZWMoreIconLayer::callBackTheBoardUpFinished() {
    changeTheIconImage();
    actionTheBoardUp();
    actionTheBoardDown();
}

void ZWMoreIconLayer::changeTheIconImage() {
    ZWHttpSingleton* catalogue = ZWHttpSingleton::getInstance();
    std::vector<std::string> icons = catalogue->getIconsArray();
    engine::log("icons count:%d", static_cast<int>(icons.size()));
    // The download is not waited for. The list is looked at again when the next 16 s have passed.
    if (icons.empty()) {
        catalogue->downloadTheIcons();
        return;
    }
    std::size_t index = static_cast<std::size_t>(catalogue->getNextIconIndex());
    // Once round the list from the rotating position; icons whose file is gone are passed over,
    // refused ones leave the list, and the next icon moves into their place.
    for (std::size_t left = icons.size(); left > 0 && !icons.empty(); --left) {
        // Wraps a stored position beyond a list that has shrunk as well as the step past the last
        // icon: with 3 icons, 3 becomes 0. The loop condition keeps the size from being zero here.
        index %= icons.size();
        const std::string name = icons[index];
        engine::log("changeIcon:%s", name.c_str());
        if (!catalogue->isFileExist(name.c_str())) {
            ++index;
        } else if (!catalogue->acceptIcon(name)) {
            icons = catalogue->getIconsArray();
        } else {
            // Stored before the picture is loaded, so an icon whose texture fails does not hold up
            // the rotation; the next turn starts after it.
            catalogue->setNextIconIndex(static_cast<int>((index + 1) % icons.size()));
            setTheIconImage(catalogue->getImageIconFullPath(name));
            return;
        }
    }
}

void ZWMoreIconLayer::setTheIconImage(const std::string& path) {
    engine::log("setTheIconImage:%s", path.c_str());
    engine::Texture* texture = engine::TextureCache::getInstance().addImage(path);
    if (!texture) {
        return;  // the texture cache has logged why; the sign keeps its picture
    }
    const engine::Size size = texture->getContentSize();
    for (engine::Node* image : {iconItem->getNormalImage(), iconItem->getSelectedImage()}) {
        auto* sprite = static_cast<engine::Sprite*>(image);
        sprite->setTexture(texture);
        // The whole icon, fitted into the default icon's box whatever size the server sent.
        sprite->setTextureRect({0, 0, size.width, size.height});
        // Width and height are scaled separately: in a 100 by 100 box a 200 by 100 icon gets the
        // factors 0.5 and 1 and is shown square. The test avoids dividing by zero and scaling to
        // nothing.
        if (size.width > 0 && size.height > 0 && defaultIconSize.width > 0 && defaultIconSize.height > 0) {
            sprite->setScaleX(defaultIconSize.width / size.width);
            sprite->setScaleY(defaultIconSize.height / size.height);
        }
    }
}

void ZWMoreIconLayer::menuItemSelected(engine::Ref* item) {
    engine::AudioEngine::getInstance().playEffect(kTapEffect);
    if (static_cast<engine::Node*>(item)->getTag() == kIconTag) {
        JNItools::callJavaStaticVoidMathod(kMoreAppsRequest);
    }
}
