/*
 * Keeps a log of blits and passes each one to an installed handler, which does any drawing. Log,
 * handler and screen size share one state per runtime, so switching the current runtime switches
 * all three.
 */
#include "platform/render/Graphics.h"

#include "platform/engine/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace Engine::Graphics {
namespace {

struct State {
    std::vector<BlitRecord> blits;
    BlitHandler handler;
    int screenWidth = 0;
    int screenHeight = 0;
};

// With no current runtime, callers share one process-wide state.
State& TheState() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        static State fallback;
        return fallback;
    }
    return runtime->Service<State>([] { return std::make_shared<State>(); });
}

}  // namespace

void Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    State& s = TheState();
    BlitRecord r;
    r.sourceWidth = source ? source->width() : 0;
    r.sourceHeight = source ? source->height() : 0;
    r.toScreen = destination == nullptr;
    r.destinationWidth = destination ? destination->width() : s.screenWidth;
    r.destinationHeight = destination ? destination->height() : s.screenHeight;
    r.material = material;
    // Copied, so the name stays readable even if the material is gone by the time the record is
    // read.
    r.materialName = material ? material->name() : "";
    r.pass = pass;
    s.blits.push_back(std::move(r));
    // Recorded first, so a blit is logged even without a handler.
    if (s.handler) s.handler(source, destination, material, pass);
}

// The reference is live: later blits and ClearBlits change it.
const std::vector<BlitRecord>& Blits() {
    return TheState().blits;
}

void ClearBlits() {
    TheState().blits.clear();
}

void SetBlitHandler(BlitHandler handler, int screenWidth, int screenHeight) {
    State& s = TheState();
    s.handler = std::move(handler);
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
}

}  // namespace Engine::Graphics
