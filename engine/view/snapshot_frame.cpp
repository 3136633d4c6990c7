/*
 * Flattens one view snapshot into a run of floats plus an optional text. A fixed header carries
 * counts, flags and the camera; the sections follow it with no markers between them, so a reader
 * finds its way by the header's counts and the fixed order in which Encode appends. Names travel
 * in the floats as numbers from a table that outlives the frame, and a name's spelling goes into
 * the text in the frame that first uses it. The text is therefore written last, once every section
 * has registered its names.
 */
#include "engine/view/snapshot_frame.h"

#include <algorithm>
#include <iterator>

#include "engine/view/render_assets.h"
#include "engine/view/snapshot_json.h"

namespace Engine {
namespace {

// A float holds whole numbers exactly up to 16,777,216; larger counts would be rounded.
float Number(size_t value) { return static_cast<float>(value); }

}  // namespace

void SnapshotFrame::Encode(const ViewSnapshot& snapshot) {
  // Reserves the header first, so its slots can be set by index while the sections grow behind it.
  numbers_.assign(kHeaderFloats, 0.0f);
  newNames_.clear();
  const bool sendBatches = snapshot.BatchesChanged();
  numbers_[0] = Number(snapshot.InstanceCount());
  numbers_[1] = sendBatches ? 1.0f : 0.0f;
  numbers_[2] = sendBatches ? Number(snapshot.Batches().size()) : 0.0f;
  numbers_[3] = Number(snapshot.ChangedRanges().size());
  numbers_[4] = Number(snapshot.Outlines().size());
  numbers_[5] = Number(snapshot.Particles().size());
  numbers_[7] = Number(snapshot.Sounds().size());
  PutCamera(snapshot.Camera());
  // Unchanged batches leave slots 1 and 2 at 0 and add no floats, so the ranges then follow the
  // header directly.
  if (sendBatches) PutBatches(snapshot);
  for (const ViewSnapshot::Range& range : snapshot.ChangedRanges()) {
    numbers_.push_back(Number(range.first));
    numbers_.push_back(Number(range.count));
  }
  PutOutlines(snapshot);
  PutParticles(snapshot);
  // Set after the fact because skipped pulses make the count smaller than the snapshot's list.
  numbers_[6] = Number(static_cast<size_t>(PutVibrations(snapshot)));
  PutSounds(snapshot);
  WriteText(snapshot);
}

void SnapshotFrame::PutCamera(const ViewSnapshot::CameraView& camera) {
  // Fills 15 slots, 8 to 22, so kHeaderFloats must be at least 23. The pointer holds only while
  // numbers_ does not grow.
  float* at = &numbers_[8];
  const float values[] = {camera.present ? 1.0f : 0.0f,
                          camera.position.x, camera.position.y, camera.position.z,
                          camera.rotation.x, camera.rotation.y, camera.rotation.z, camera.rotation.w,
                          camera.fieldOfView, camera.nearClip, camera.farClip,
                          camera.background.r, camera.background.g, camera.background.b, camera.background.a};
  std::copy(std::begin(values), std::end(values), at);
}

void SnapshotFrame::PutBatches(const ViewSnapshot& snapshot) {
  // Each batch takes 12 floats; a change here shifts everything after it for the reader.
  for (const ViewSnapshot::DrawBatch& batch : snapshot.Batches()) {
    numbers_.push_back(NameNumber(batch.mesh->Name()));
    numbers_.push_back(static_cast<float>(batch.slot));
    numbers_.push_back(NameNumber(batch.material->Name()));
    Put(batch.material->color);
    Put(batch.mesh->extents);
    numbers_.push_back(static_cast<float>(batch.first));
    numbers_.push_back(static_cast<float>(batch.count));
  }
}

void SnapshotFrame::PutOutlines(const ViewSnapshot& snapshot) {
  for (const ViewSnapshot::OutlineDraw& rim : snapshot.Outlines()) {
    numbers_.push_back(NameNumber(rim.mesh->Name()));
    numbers_.push_back(static_cast<float>(rim.slot));
    Put(rim.mesh->extents);
    Put(rim.color);
    numbers_.push_back(rim.width);
    numbers_.insert(numbers_.end(), std::begin(rim.matrix), std::end(rim.matrix));
  }
}

void SnapshotFrame::PutParticles(const ViewSnapshot& snapshot) {
  for (const ViewSnapshot::ParticleBurst& burst : snapshot.Particles()) {
    numbers_.push_back(NameNumber(burst.name));
    Put(burst.position);
    numbers_.push_back(static_cast<float>(burst.plays));
    Put(burst.color);
    numbers_.push_back(static_cast<float>(burst.count));
    numbers_.push_back(burst.speed);
    numbers_.push_back(burst.size);
    numbers_.push_back(burst.duration);
  }
}

/// Answers how many it put: a preset of None asks for no vibration at all.
int SnapshotFrame::PutVibrations(const ViewSnapshot& snapshot) {
  int put = 0;
  for (const HapticPulse& pulse : snapshot.Vibrations()) {
    // With three pulses, one of them a None preset, four floats are added and 2 is returned.
    if (pulse.kind == HapticPulseKind::Preset && pulse.feedback == HapticFeedback::None) continue;
    numbers_.push_back(static_cast<float>(pulse.kind));
    numbers_.push_back(pulse.intensity);
    ++put;
  }
  return put;
}

void SnapshotFrame::PutSounds(const ViewSnapshot& snapshot) {
  for (const OneShot& shot : snapshot.Sounds()) {
    numbers_.push_back(NameNumber(shot.songKey));
    numbers_.push_back(NameNumber(shot.clip));
    numbers_.push_back(NameNumber(shot.file));
    numbers_.push_back(static_cast<float>(shot.source));
    numbers_.push_back(shot.volume);
    numbers_.push_back(shot.pitch);
  }
}

void SnapshotFrame::Put(Vector3 v) { numbers_.insert(numbers_.end(), {v.x, v.y, v.z}); }
void SnapshotFrame::Put(Color c) { numbers_.insert(numbers_.end(), {c.r, c.g, c.b, c.a}); }

float SnapshotFrame::NameNumber(const std::string& name) {
  // The size is taken before the insert, so the first name gets 0 and the next 1; a known name
  // keeps its number.
  const auto [at, added] = names_.try_emplace(name, static_cast<uint32_t>(names_.size()));
  if (added) newNames_.push_back(name);
  return static_cast<float>(at->second);
}

void SnapshotFrame::WriteText(const ViewSnapshot& snapshot) {
  text_.clear();
  // The text stays empty when there is no news, and last frame's text is already cleared.
  if (newNames_.empty() && !snapshot.UiChanged() && !snapshot.WorldTextsChanged()) return;
  text_ = SnapshotChangesJson(snapshot, newNames_);
}

}  // namespace Engine
