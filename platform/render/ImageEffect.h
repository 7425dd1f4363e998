#pragma once
// The hook through which a camera's picture passes before it reaches the screen.
//
// A component on a camera's object that also derives from ImageEffect gets, while it is
// enabled, the camera's finished picture (every renderer drawn, before the UI) as
// `source`, and draws the picture the camera shows into `destination` with
// Graphics::Blit. Several effects on one camera run in component order, each one's
// destination the next one's source. `destination` is none when the picture goes to the
// camera's target directly (the screen); Blit takes none as that target.
//
//   class Blur : public Component, public ImageEffect {
//       void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
//           RenderTexture* half = RenderTexture::GetTemporary(source.width() / 2, ...);
//           Graphics::Blit(&source, half, material.get(), 0);
//           Graphics::Blit(half, destination, material.get(), 1);
//           RenderTexture::ReleaseTemporary(half);
//       }
//   };
namespace Engine {

class RenderTexture;

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;
};

}  // namespace Engine
