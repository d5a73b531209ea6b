// A particle description (property list): a system made from it in a running
// scene, stepped and drawn long enough to emit, then reset and stepped again.
// A texture it names resolves next to the file (the scratch folder holds
// none, so embedded texture data is what gets decoded).
#include "engine/core/Scene.h"
#include "engine/render/particles/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string path = tpfuzz::writeScratch("in.plist", data, size);
    tpfuzz::Stage stage(true);
    eng::ParticleSystem* system = eng::ParticleSystem::create(path);
    if (!system) return 0;
    system->setPosition({32, 24});
    stage.scene()->addChild(system);
    stage.frames(4);
    stage.frames(2, 0.5f);
    system->resetSystem();
    stage.frames(3);
    return 0;
}
