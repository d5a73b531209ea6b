// Which thread owns the GL context, whether one is alive, and the texture
// binding the GL state currently has.
//
// The renderer registers itself here when it is created (on the thread that
// made its context current) and unregisters when destroyed. Textures consult
// it so that a texture made on a worker thread defers its upload to the GL
// thread, and a texture released after the context is gone does not call GL.
// Internal to the render module; game code never needs it.
#pragma once

namespace eng::RenderDevice {

void attach();   // the calling thread becomes the GL thread; a context is current
void detach();   // the context is going away
bool isAlive();
bool isGLThread();

// Binds a texture to unit 0 unless it already is; true when a bind happened.
bool bindTexture(unsigned name);
// Forgets the cached binding (after code that binds textures directly).
void invalidateTextureBinding();
// Called when a texture name is deleted so the cache never reports a stale bind.
void forgetTexture(unsigned name);

}  // namespace eng::RenderDevice
