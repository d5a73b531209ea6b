/*
 * Creates a captioned particle system for each table row and restarts the finite ones on a timer.
 * init() collects the systems in _systems and the scheduled callback walks that list, so its raw
 * pointers require the systems to stay children of the page.
 */
#include "app/samples/ParticlesPage.h"

#include "app/samples/SampleArt.h"
#include "engine/render/particles/ParticleSystem.h"

namespace tpsamples {

namespace {

struct Emitter {
    const char* file;
    const char* caption;
    float x;
};
constexpr Emitter kEmitters[] = {
    {"particles/star.plist", "stars", 200.0f},
    {"particles/fireworks.plist", "fireworks", 512.0f},
    {"particles/yanhua.plist", "sparkler", 824.0f},
};
constexpr float kEmitterY = 380.0f;
constexpr float kRefireSeconds = 0.9f;

}  // namespace

ParticlesPage* ParticlesPage::create(unsigned seed) { return eng::createAutoreleased<ParticlesPage>(seed); }

bool ParticlesPage::init(unsigned seed) {
    if (!Layer::init()) return false;
    addBackdrop(this, {20, 24, 70}, {70, 40, 110});
    unsigned index = 0;
    for (const Emitter& e : kEmitters) {
        // Added before the system is tried, so the caption shows even when its emitter cannot be
        // read.
        addCaption(this, e.caption, e.x, 170.0f, 24.0f, {255, 255, 255});
        eng::ParticleSystem* system = eng::ParticleSystem::create(e.file);
        if (!system) continue;  // the reader logged why
        // The index advances only for systems that exist, so seeds stay consecutive: with seed 7
        // and the second file missing, the first and third get 7 and 8.
        system->setSeed(seed + index++);
        system->setPosition(e.x, kEmitterY);
        addChild(system);
        _systems.push_back(system);
    }
    // The bursts (systems of a finite duration) fire again and again.
    schedule(
        [this](float) {
            for (eng::ParticleSystem* system : _systems) {
                // An endless system has a negative duration and is left running.
                if (system->getDuration() >= 0.0f) system->resetSystem();
            }
        },
        "refire", kRefireSeconds);
    return true;
}

}  // namespace tpsamples
