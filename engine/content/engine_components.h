// The engine's own content types: the renderer components (MeshFilter, MeshRenderer,
// SpriteRenderer) and the asset kinds every content folder may use (Material, Mesh, Sprite, and
// the file-made Texture and TextAsset). The content loader registers them itself; the app may
// call this first too.
#pragma once

namespace Engine {

void RegisterEngineComponents();

}  // namespace Engine
