// `ViewSnapshot`: what a front-end needs to draw one frame, taken from a scene after the frame
// ran. Renderers are grouped by (mesh, material slot, material), with the world matrices of a
// group side by side in one float array, so thousands of blocks cost one copy and one instanced
// draw. Also: the live camera, particle bursts and vibrations started since the last capture,
// world-space labels (prices over buildings), the canvas tree (layout, texts, pictures, fills,
// buttons, canvas groups, animator states) and the meshes to draw with a rim (outlines), and the
// sounds started since the last capture.
// A capture does only what the frame changed: the scene is walked again only when its tree
// changed (Scene::StructureStamp), and then, when only some objects were switched on or off,
// only down the branches they are in (SceneObject::TreeStamp), what the last walk found in the
// others kept; a matrix is composed again only when its transform's world stamp moved on, and
// batches are sorted again only when a renderer's draws changed; it says
// which instance ranges, canvas widgets and world texts differ from the last capture, so a
// front-end can pass on just those. The result is always what a fresh snapshot would capture.
// Matrices are column-major 4x4 in the engine's world (y up, left-handed, z north); the
// front-end converts to its own handedness. Nothing here knows a game type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/vector2.h"
#include "engine/platform/audio_source.h"
#include "engine/platform/haptics.h"

namespace Engine {

class Animator;
class Button;
class Camera;
class Canvas;
class CanvasGroup;
class Label;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Material;
class OutlineEffect;
class ParticleEffect;
class RectTransform;
class Scene;
class SceneObject;
class Transform;
class UIImage;

class ViewSnapshot {
 public:
  static constexpr int kMatrixFloats = 16;

  struct CameraView {
    bool present = false;
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 50.0f;
    float nearClip = 0.3f;
    float farClip = 200.0f;
    Color background;

    bool operator==(const CameraView&) const = default;
  };

  /// Instances [first, first + count) of `matrices` drawn with `mesh`'s part `slot` in
  /// `material`. Pointers stay valid while the content that owns the assets is loaded.
  struct DrawBatch {
    const Mesh* mesh = nullptr;
    int slot = 0;
    const Material* material = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;

    bool operator==(const DrawBatch&) const = default;
  };

  /// Instances [first, first + count) of `Matrices()`.
  struct Range {
    uint32_t first = 0;
    uint32_t count = 0;

    bool operator==(const Range&) const = default;
  };

  /// New plays of one effect, with how the effect asks to be drawn.
  struct ParticleBurst {
    std::string name;
    Vector3 position;
    int plays = 0;
    Color color;
    int count = 0;
    float speed = 0.0f;
    float size = 0.0f;
    float duration = 0.0f;
  };

  /// A text shown in the 3D world at its object's place.
  struct WorldText {
    uint64_t id = 0;
    std::string text;
    Vector3 position;
    float fontSize = 0.0f;
    Color color;

    bool operator==(const WorldText&) const = default;
  };

  /// One canvas widget; parent is an index into `ui` (-1 for a canvas root). Only active
  /// widgets are listed, parents before children, children in their order.
  struct UiNode {
    uint64_t id = 0;
    int parent = -1;
    std::string name;
    /// The RectTransform: anchors and pivot as fractions, position and size in canvas units.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size;
    /// The object's own scale across and up.
    Vector2 scale{1.0f, 1.0f};
    bool hasText = false;
    std::string text;
    float fontSize = 0.0f;
    Color textColor;
    bool hasImage = false;
    std::string sprite;
    Color imageColor;
    float fill = 1.0f;
    bool hasButton = false;
    bool pressable = false;
    /// A CanvasGroup on the widget itself: its alpha, and whether it lets its branch take input
    /// (interactable and blocking raycasts).
    bool hasGroup = false;
    float groupAlpha = 1.0f;
    bool groupInteractable = true;
    /// The enabled Animator's bool parameters that are true, and its triggers set since the
    /// last capture (each fire reported by one capture only).
    std::vector<std::string> flags;
    std::vector<std::string> triggers;
    /// For a root: its Canvas's reference size and fit (a root without a Canvas: 1080 x 1920,
    /// halfway between fitting the width and the height).
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    bool operator==(const UiNode&) const = default;
  };

  /// A mesh part to draw with a rim: an object drawn under an enabled OutlineEffect (on the
  /// object or the nearest one above it) in the effect's colour and width.
  struct OutlineDraw {
    const Mesh* mesh = nullptr;
    int slot = 0;
    Color color;
    float width = 0.0f;
    float matrix[kMatrixFloats] = {};
  };

  /// Replaces the snapshot with the state of `scene` (only active objects, enabled renderers).
  void Capture(const Scene& scene);

  const CameraView& Camera() const { return camera_; }
  const std::vector<DrawBatch>& Batches() const { return batches_; }
  const std::vector<float>& Matrices() const { return matrices_; }
  const std::vector<ParticleBurst>& Particles() const { return particles_; }
  const std::vector<HapticPulse>& Vibrations() const { return vibrations_; }
  const std::vector<OneShot>& Sounds() const { return sounds_; }
  const std::vector<WorldText>& WorldTexts() const { return worldTexts_; }
  std::span<const UiNode> Ui() const { return {ui_.data(), uiCount_}; }
  const std::vector<OutlineDraw>& Outlines() const { return outlines_; }
  /// Instances in every batch.
  size_t InstanceCount() const { return matrices_.size() / kMatrixFloats; }

  /// Whether the batch table differs from the last capture's.
  bool BatchesChanged() const { return batchesChanged_; }
  /// The instances whose matrices differ from the last capture's, in order, none overlapping.
  const std::vector<Range>& ChangedRanges() const { return changedRanges_; }
  /// Whether the canvas tree differs from the last capture's: its size or a widget.
  bool UiChanged() const { return uiChanged_; }
  /// Indices into Ui() of the widgets that differ from the last capture's (new ones included).
  const std::vector<uint32_t>& ChangedUi() const { return changedUi_; }
  bool WorldTextsChanged() const { return worldTextsChanged_; }
  /// Walks of the scene's tree so far (whole, or down the switched branches), one per capture
  /// after the tree changed.
  uint64_t Walks() const { return walks_; }

  /// The column-major matrix of `transform` in the world.
  static void WorldMatrix(const Transform& transform, float out[kMatrixFloats]);

 private:
  /// What the last walk found: the active objects' components a capture reads, in walk order.
  struct RendererRecord {
    const MeshRenderer* renderer;
    const MeshFilter* filter;
    const Transform* transform;
    /// Index into the walk's outline links of the innermost outline effect over it, or -1.
    int outline;
  };
  struct OutlineLink {
    const OutlineEffect* effect;
    int outer;
  };
  struct CameraRecord {
    const Engine::Camera* camera;
    const Transform* transform;
  };
  struct EffectRecord {
    const ParticleEffect* effect;
    const SceneObject* object;
    /// Plays seen at the last capture, to report only new bursts.
    int64_t seenPlays;
  };
  struct LabelRecord {
    const Label* label;
    const SceneObject* object;
  };
  struct UiRecord {
    const SceneObject* object;
    int parent;
    const RectTransform* rect;
    const Label* label;
    const UIImage* image;
    const Button* button;
    const CanvasGroup* group;
    const Engine::Canvas* canvas;
    const Animator* animator;
  };
  struct Draw {
    const Mesh* mesh;
    int slot;
    const Material* material;
    const Transform* transform;
    int outline;

    bool operator==(const Draw&) const = default;
  };

  /// How far each list of a walk had come: where an object's records begin or end.
  struct Marks {
    uint32_t nodes = 0, renderers = 0, outlineLinks = 0, cameras = 0, effects = 0, labels = 0, ui = 0;
  };
  /// An active object of a walk: its branch's records are [begin, finish) of each list, its
  /// branch's nodes [its own, end).
  struct WalkNode {
    const SceneObject* object;
    uint64_t treeStamp;
    Marks begin;
    Marks finish;
  };
  /// Everything a walk finds, in walk order.
  struct WalkRecords {
    std::vector<WalkNode> nodes;
    std::vector<RendererRecord> renderers;
    std::vector<OutlineLink> outlineLinks;
    std::vector<CameraRecord> cameras;
    std::vector<EffectRecord> effects;
    std::vector<LabelRecord> labels;
    std::vector<UiRecord> ui;

    Marks Sizes() const;
    void Clear();
  };
  /// Where a visit stands: the canvas widget and outline link its records hang under.
  struct Above {
    int uiParent;
    int outline;
  };

  void Walk(const Scene& scene);
  void WalkSwitchedBranches(const Scene& scene);
  void Visit(const SceneObject& object, Above above);
  void Revisit(const SceneObject& object, const SceneObject* parent, Above above, size_t& cursor, size_t end);
  size_t OpenNode(const SceneObject& object);
  void CloseNode(size_t node);
  Above RecordOwn(const SceneObject& object, Above above);
  void CopyBranch(size_t from, Above above);
  static Marks Shifted(Marks mark, Marks was, Marks now);
  void CarryOverPlays(std::vector<EffectRecord>& before);
  void ReadCamera();
  void ReadParticles();
  void ReadWorldTexts();
  void ReadUi();
  void ReadNode(const UiRecord& record, UiNode& node) const;
  void ReadAnimatorState(const Animator& animator, UiNode& node) const;
  void ReadDraws();
  void SortDraws();
  void CountIntoBatches();
  void OrderBatches();
  static constexpr size_t kNowhere = SIZE_MAX;
  void UpdateMatrices(bool resorted);
  static bool ComposeChanged(const Transform& transform, float* kept);
  size_t FindUnmoved(const Transform& transform, uint64_t stamp, size_t& from) const;
  void MarkChanged(uint32_t instance);
  void ReadOutlines();
  const OutlineEffect* EnabledOutline(int link) const;

  CameraView camera_;
  std::vector<DrawBatch> batches_;
  std::vector<float> matrices_;
  std::vector<ParticleBurst> particles_;
  std::vector<HapticPulse> vibrations_;
  std::vector<OneShot> sounds_;
  std::vector<WorldText> worldTexts_;
  /// The first uiCount_ are this capture's.
  std::vector<UiNode> ui_;
  size_t uiCount_ = 0;
  std::vector<OutlineDraw> outlines_;
  /// Animator::TriggerFires() at the last capture: triggers set after it are new.
  uint64_t triggerMark_ = 0;

  bool batchesChanged_ = false;
  std::vector<Range> changedRanges_;
  bool uiChanged_ = false;
  std::vector<uint32_t> changedUi_;
  bool worldTextsChanged_ = false;
  uint64_t walks_ = 0;

  const Scene* scene_ = nullptr;
  uint64_t structureStamp_ = 0;
  uint64_t shapeStamp_ = 0;
  WalkRecords walk_;
  /// The walk before, while a walk of the switched branches copies from it.
  WalkRecords before_;
  /// This capture's draws in walk order, the last sorted set of them, and the same sorted.
  std::vector<Draw> draws_;
  std::vector<Draw> sortedFrom_;
  std::vector<Draw> sorted_;
  /// Scratch of SortDraws: the batches before, the batches as first met, their counts, their
  /// order, and each draw's batch.
  std::vector<DrawBatch> batchesBefore_;
  std::vector<DrawBatch> orderedBatches_;
  std::vector<uint32_t> batchCounts_;
  std::vector<uint32_t> batchOrder_;
  std::vector<uint32_t> batchIndexOfDraw_;
  std::vector<DrawBatch*> batchOfDraw_;
  /// Per instance: the transform its matrix was composed from, and that transform's stamp then;
  /// and the same of the capture before, with its matrices, to move unmoved ones over from.
  std::vector<const Transform*> placed_;
  std::vector<uint64_t> stamps_;
  std::vector<const Transform*> placedBefore_;
  std::vector<uint64_t> stampsBefore_;
  std::vector<float> matricesBefore_;
  UiNode scratchNode_;
};

}  // namespace Engine
