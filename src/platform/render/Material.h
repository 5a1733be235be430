// Surface description of a renderer, as a data asset (assets/Materials/*.json):
//   {"$type": "Material", "color": [1, 0.4, 0.3, 1], "lit": true, "renderMode": "Opaque"}
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

namespace aegis {

// Transparent blends by alpha, Additive adds (glows, sparks); both draw after the opaque
// objects, back to front, without writing depth.
enum class RenderMode { Opaque, Transparent, Additive };
BOOST_DESCRIBE_ENUM(RenderMode, Opaque, Transparent, Additive)

class Material : public DataAsset {
 public:
  Color color = Color::white;
  std::string texture;  // resource path of an image ("Textures/Wood.png"); empty: none
  bool lit = true;      // sun, ambient and shadows; unlit shows `color` as is (fog still applies)
  RenderMode renderMode = RenderMode::Opaque;
  bool doubleSided = false;

  // Opaque materials whose colour alpha drops below 1 draw as Transparent, so fading an
  // object's colour works without switching its mode.
  bool IsTransparent() const { return renderMode != RenderMode::Opaque || color.a < 0.999f; }
  // The texture named by `texture`, loaded on first use (nullptr when none or unreadable).
  Texture2D* mainTexture() const;
  // A texture set in code wins over `texture`.
  void SetMainTexture(Texture2D* t) { _mainTexture = t; }

  // Materials made in code, owned by the render module until the engine resets.
  static Material* Create(std::string name = "Material", const Color& color = Color::white,
                          bool lit = true);
  static Material* CreateCopy(const Material* source);
  // A copy owned by the caller (renderers keep their own instance this way).
  static std::unique_ptr<Material> NewCopy(const Material* source);
  // Built-in, never destroyed: white lit opaque (renderers without a material), white unlit
  // transparent (lines, trails) and the soft particle material.
  static Material* Default();
  static Material* DefaultLine();
  static Material* DefaultParticle();

  BOOST_DESCRIBE_CLASS(Material, (DataAsset), (color, texture, lit, renderMode, doubleSided), (),
                       ())

  // ---- engine ----
  // Moves on whenever what a draw reads (colour, texture, flags) has changed, looked at once
  // per `stamp`: plans kept between frames notice edits of the public fields this way.
  std::uint32_t _DrawVersion(std::uint32_t stamp) const {
    return _drawStamp == stamp && _drawVersion != 0 ? _drawVersion : CheckDrawn(stamp);
  }

 private:
  struct DrawnState {
    Color color;
    const Texture2D* texture;
    std::int32_t lit, renderMode, doubleSided, unused;  // no padding: compared bytewise
  };
  std::uint32_t CheckDrawn(std::uint32_t stamp) const;
  mutable DrawnState _drawn{};
  mutable std::uint32_t _drawVersion = 0, _drawStamp = 0;
  Ref<Texture2D> _mainTexture;
  mutable std::string _loadedPath;
  mutable Ref<Texture2D> _loaded;
};

}  // namespace aegis
