#include "engine/content/engine_components.h"

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "engine/content/text_asset.h"
#include "engine/view/render_assets.h"
#include "engine/view/renderers.h"

namespace Engine {
namespace {

void DescribeMeshFilter(Describer<MeshFilter>& d) { d.Field("mesh", &MeshFilter::mesh); }

template <class R>
void DescribeRenderer(Describer<R>& d) {
  d.Field("enabled", &Renderer::enabled);
  d.Field("materials", &Renderer::materials);
}

void DescribeSpriteRenderer(Describer<SpriteRenderer>& d) {
  DescribeRenderer(d);
  d.Field("sprite", &SpriteRenderer::sprite);
}

void DescribeMaterial(Describer<Material>& d) {
  d.Field("color", &Material::color);
  d.Field("emission", &Material::emission);
  d.Field("texture", &Material::texture);
}

void DescribeMesh(Describer<Mesh>& d) { d.Field("extents", &Mesh::extents); }

void DescribeSprite(Describer<Sprite>& d) {
  d.Field("texture", &Sprite::texture);
  d.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
  d.Field("pivotX", &Sprite::pivotX);
  d.Field("pivotY", &Sprite::pivotY);
}

}  // namespace

void RegisterEngineComponents() {
  ComponentRegistry::Register<MeshFilter>("MeshFilter", &DescribeMeshFilter);
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer", &DescribeRenderer<MeshRenderer>);
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", &DescribeSpriteRenderer);
  AssetRegistry::Register<Material>("Material", &DescribeMaterial);
  AssetRegistry::Register<Mesh>("Mesh", &DescribeMesh);
  AssetRegistry::Register<Sprite>("Sprite", &DescribeSprite);
  AssetRegistry::RegisterFileOnly<Texture>("Texture");
  AssetRegistry::RegisterFileOnly<TextAsset>("TextAsset");
}

}  // namespace Engine
