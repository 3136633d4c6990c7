/*
 * Turns a captured ViewSnapshot into JSON text in two forms that share their builders: a whole
 * frame, and only what changed. The builders hold no state and only read the snapshot, so the
 * snapshot must have been captured first. Widgets go through UiNodeJson and world texts through
 * TextsJson in both forms, so a field added there reaches both. Both forms end in the same compact
 * dump.
 */
#include "engine/view/snapshot_json.h"

#include <nlohmann/json.hpp>

#include "engine/view/render_assets.h"

namespace Engine {
namespace {

using nlohmann::json;

json Array(Vector2 v) { return json::array({v.x, v.y}); }
json Array(Vector3 v) { return json::array({v.x, v.y, v.z}); }
json Array(Color c) { return json::array({c.r, c.g, c.b, c.a}); }
json Array(Quaternion q) { return json::array({q.x, q.y, q.z, q.w}); }

// Without a camera only `present` is written, so a reader has to test it before reading the rest.
json CameraJson(const ViewSnapshot::CameraView& camera) {
  if (!camera.present) return json{{"present", false}};
  return json{{"present", true},           {"position", Array(camera.position)},
              {"rotation", Array(camera.rotation)}, {"fieldOfView", camera.fieldOfView},
              {"nearClip", camera.nearClip},  {"farClip", camera.farClip},
              {"background", Array(camera.background)}};
}

json BatchesJson(const ViewSnapshot& snapshot) {
  json batches = json::array();
  // Mesh and material are dereferenced unchecked: the capture lists only draws that have both.
  // `first` and `count` select instances, so first 3 with count 2 covers the matrices of instances
  // 3 and 4.
  for (const ViewSnapshot::DrawBatch& batch : snapshot.Batches()) {
    batches.push_back({{"mesh", batch.mesh->Name()},
                       {"slot", batch.slot},
                       {"material", batch.material->Name()},
                       {"color", Array(batch.material->color)},
                       {"extents", Array(batch.mesh->extents)},
                       {"first", batch.first},
                       {"count", batch.count}});
  }
  return batches;
}

/// Writes `key` unless `value` is the default every reader assumes.
void Unless(json& item, const char* key, Vector2 value, Vector2 assumed) {
  // The comparison is exact, so a value even slightly off the default is still written and leaving
  // a key out loses nothing.
  if (value.x != assumed.x || value.y != assumed.y) item[key] = Array(value);
}

// `parent` is an index into the snapshot's widget list, not an `id`; a root has -1. A part the
// widget lacks, or has switched off, leaves its keys out altogether.
json UiNodeJson(const ViewSnapshot::UiNode& node) {
  constexpr Vector2 kMiddle{0.5f, 0.5f};
  json item{{"id", node.id},
            {"parent", node.parent},
            {"name", node.name},
            {"position", Array(node.position)},
            {"size", Array(node.size)}};
  Unless(item, "anchorMin", node.anchorMin, kMiddle);
  Unless(item, "anchorMax", node.anchorMax, kMiddle);
  Unless(item, "pivot", node.pivot, kMiddle);
  Unless(item, "scale", node.scale, {1.0f, 1.0f});
  if (node.hasText) {
    item["text"] = node.text;
    item["fontSize"] = node.fontSize;
    item["textColor"] = Array(node.textColor);
  }
  if (node.hasImage) {
    item["fill"] = node.fill;
    item["imageColor"] = Array(node.imageColor);
    // An image without a sprite still sends its fill and colour.
    if (!node.sprite.empty()) item["sprite"] = node.sprite;
  }
  if (node.hasButton) {
    item["button"] = true;
    item["pressable"] = node.pressable;
  }
  if (node.hasGroup) {
    item["alpha"] = node.groupAlpha;
    item["interactable"] = node.groupInteractable;
  }
  if (!node.flags.empty()) item["flags"] = node.flags;
  if (!node.triggers.empty()) item["triggers"] = node.triggers;
  // The capture reads canvas settings for roots alone; deeper nodes hold just the defaults.
  if (node.parent < 0) {
    item["referenceResolution"] = Array(node.referenceResolution);
    item["matchWidthOrHeight"] = node.matchWidthOrHeight;
  }
  return item;
}

json UiJson(const ViewSnapshot& snapshot) {
  json nodes = json::array();
  // The order must stay that of the list, as each `parent` counts places in it.
  for (const ViewSnapshot::UiNode& node : snapshot.Ui()) nodes.push_back(UiNodeJson(node));
  return nodes;
}

json OutlinesJson(const ViewSnapshot& snapshot) {
  json outlines = json::array();
  for (const ViewSnapshot::OutlineDraw& rim : snapshot.Outlines()) {
    // The matrix becomes 16 numbers, column by column, with the position at indices 12 to 14.
    outlines.push_back({{"mesh", rim.mesh->Name()},
                        {"slot", rim.slot},
                        {"extents", Array(rim.mesh->extents)},
                        {"color", Array(rim.color)},
                        {"width", rim.width},
                        {"matrix", rim.matrix}});
  }
  return outlines;
}

json TextsJson(const ViewSnapshot& snapshot) {
  json texts = json::array();
  for (const ViewSnapshot::WorldText& text : snapshot.WorldTexts()) {
    texts.push_back({{"id", text.id}, {"text", text.text}, {"position", Array(text.position)},
                     {"fontSize", text.fontSize}, {"color", Array(text.color)}});
  }
  return texts;
}

json ParticlesJson(const ViewSnapshot& snapshot) {
  json bursts = json::array();
  // `plays` counts the plays since the last capture: a play count gone from 3 to 5 sends 2.
  for (const ViewSnapshot::ParticleBurst& burst : snapshot.Particles()) {
    bursts.push_back({{"name", burst.name},   {"position", Array(burst.position)}, {"plays", burst.plays},
                      {"color", Array(burst.color)}, {"count", burst.count},           {"speed", burst.speed},
                      {"size", burst.size},           {"duration", burst.duration}});
  }
  return bursts;
}

json VibrationsJson(const ViewSnapshot& snapshot) {
  json pulses = json::array();
  for (const HapticPulse& pulse : snapshot.Vibrations()) {
    // A preset of None asks for no vibration at all.
    if (pulse.kind == HapticPulseKind::Preset && pulse.feedback == HapticFeedback::None) continue;
    pulses.push_back({{"kind", static_cast<int>(pulse.kind)}, {"intensity", pulse.intensity}});
  }
  return pulses;
}

json SoundsJson(const ViewSnapshot& snapshot) {
  json sounds = json::array();
  for (const OneShot& shot : snapshot.Sounds()) {
    sounds.push_back({{"key", shot.songKey}, {"clip", shot.clip}, {"file", shot.file},
                      {"source", shot.source}, {"volume", shot.volume}, {"pitch", shot.pitch}});
  }
  return sounds;
}

}  // namespace

std::string SnapshotChangesJson(const ViewSnapshot& snapshot, const std::vector<std::string>& newNames) {
  // Starting from an object makes a frame without changes give {} rather than null.
  json changes = json::object();
  if (!newNames.empty()) changes["names"] = newNames;
  if (snapshot.UiChanged()) {
    json nodes = json::array();
    // Each entry pairs a widget's index with its full node, not just the fields that differ. If a
    // tree of 5 loses its last 2 widgets and nothing else changes, `nodes` is empty and a `count`
    // of 3 tells the reader.
    for (const uint32_t index : snapshot.ChangedUi()) nodes.push_back(json::array({index, UiNodeJson(snapshot.Ui()[index])}));
    changes["ui"] = {{"count", snapshot.Ui().size()}, {"nodes", std::move(nodes)}};
  }
  // World texts carry no index, so one change resends the whole list; when the last text goes, an
  // empty array is sent.
  if (snapshot.WorldTextsChanged()) changes["worldTexts"] = TextsJson(snapshot);
  // An indent of -1 keeps the text on one line. Names and label texts may hold invalid UTF-8, on
  // which the default handler would throw; `replace` puts U+FFFD there instead.
  return changes.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string SnapshotJson(const ViewSnapshot& snapshot) {
  const json frame{{"instances", snapshot.InstanceCount()},
                   {"camera", CameraJson(snapshot.Camera())},
                   {"batches", BatchesJson(snapshot)},
                   {"outlines", OutlinesJson(snapshot)},
                   {"ui", UiJson(snapshot)},
                   {"worldTexts", TextsJson(snapshot)},
                   {"particles", ParticlesJson(snapshot)},
                   {"vibrations", VibrationsJson(snapshot)},
                   {"sounds", SoundsJson(snapshot)}};
  return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Engine
