/*
 * Carries out the chores a screen declares as it moves through its life: init() sets up input,
 * opens the analytics page and preloads effects, onEnter() and onExit() start and stop sounds, and
 * the destructor withdraws the sheets. Ending the page can be reached from both onExit() and the
 * destructor, and m_pageOpen keeps that to a single end record.
 */
#include "Classes/ScreenLayer.h"

#include <algorithm>

#include "Classes/PersonalApi.h"
#include "Classes/UMengAnalytics.h"
#include "engine/core/Values.h"
#include "engine/services/AudioEngine.h"

bool ScreenLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    if (m_chores.takesTouches) {
        setTouchMode(m_chores.touch.multiTouch ? TouchMode::AllAtOnce : TouchMode::OneByOne);
        setTouchPriority(static_cast<int>(m_chores.touch.priority));
        setSwallowsTouches(m_chores.touch.swallows);
        setTouchEnabled(true);
    }
    setKeypadEnabled(m_chores.backKey);
    if (m_chores.pageName) {
        sendUmengMsg(m_chores.pageName, UMENG_PAGE_START);
        // Set only where there is a page name, so endPage() never builds a string from a null
        // pointer.
        m_pageOpen = true;
    }
    for (const char* effect : m_chores.effects) {
        holdEffect(effect);
    }
    return true;
}

ScreenLayer::~ScreenLayer() {
    // A started page always ends: also for a screen replaced before it ever reached the stage.
    endPage();
    // The children hold the sheets' frames and textures until they go; only then are those free.
    removeAllChildren();
    PersonalApi::removeSheets(m_sheets);
}

void ScreenLayer::onEnter() {
    engine::Layer::onEnter();
    if (m_chores.music) {
        engine::AudioEngine::getInstance().playBackgroundMusic(m_chores.music, true);
    }
}

void ScreenLayer::onExit() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (m_chores.music) {
        audio.stopBackgroundMusic();
    }
    if (m_chores.stopsEffectsOnLeaving) {
        audio.stopAllEffects();
    }
    if (m_chores.pageEnd == PageEnd::OnLeavingStage) {
        endPage();
    }
    engine::Layer::onExit();
}

engine::SpriteBatchNode* ScreenLayer::addSheet(const char* base) {
    // Noted even if PersonalApi refuses the name as too long: removeSheets() refuses the same
    // name, so registrations and withdrawals stay matched.
    m_sheets.emplace_back(base);
    return PersonalApi::addBatchNode(engine::String::create(base), this);
}

engine::SpriteBatchNode* ScreenLayer::addCompressedSheet(const char* base) {
    m_sheets.emplace_back(base);
    return PersonalApi::addBatch(engine::String::create(base), this);
}

void ScreenLayer::addFrameList(const char* base) {
    m_sheets.emplace_back(base);
    PersonalApi::addPlist(engine::String::create(base));
}

void ScreenLayer::holdEffect(const std::string& file) {
    // init() passes the chores' effects through here as well, so a file listed twice there is also
    // held once.
    const bool held =
        std::any_of(m_effects.begin(), m_effects.end(),
                    [&file](const engine::HeldEffect& effect) { return effect.file() == file; });
    if (!held) {
        m_effects.emplace_back(file);
    }
}

void ScreenLayer::endPage() {
    if (m_pageOpen) {
        m_pageOpen = false;
        sendUmengMsg(m_chores.pageName, UMENG_PAGE_END);
    }
}
