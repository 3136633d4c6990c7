// A frame snapshot as numbers, for a front-end across a language boundary (the browser page):
// one float array it reads through a typed-array view, and a small JSON text only on the
// frames that change the canvas tree or the world texts or name something new. Names (meshes,
// materials, effects, clips, files, sound lists) go over as numbers, each named in the text once,
// the first time it is sent. The batch table goes over only when it changed; the matrices are
// the snapshot's own, of which only the changed ranges need reading. Integers are exact as
// floats up to 2^24. Layout, every count a float:
//   header (kHeaderFloats): instances, batch table sent (0/1), batches, ranges, outlines,
//     particles, vibrations, sounds, camera present (0/1), its position (3), rotation (4),
//     field of view, near and far clips, background (4)
//   batches (kBatchFloats each): mesh name, slot, material name, colour (4), mesh extents (3),
//     first, count
//   ranges (2 each): first instance, count
//   outlines (kOutlineFloats each): mesh name, slot, extents (3), colour (4), width, matrix (16)
//   particles (kParticleFloats each): name, position (3), plays, colour (4), count, speed, size,
//     duration
//   vibrations (2 each): kind, intensity (a preset of None left out: it asks for nothing)
//   sounds (6 each): sound list name, clip name, file name, source, volume, pitch
// The text: {"names": [...], "ui": {"count": n, "nodes": [[index, node], ...]}, "worldTexts":
// [...]}, each part only when there is something in it; "names" lists the new names in number
// order, following the ones sent before.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/view/view_snapshot.h"

namespace Engine {

class SnapshotFrame {
 public:
  static constexpr int kHeaderFloats = 23;
  static constexpr int kBatchFloats = 12;
  static constexpr int kOutlineFloats = 26;
  static constexpr int kParticleFloats = 13;

  /// Encodes `snapshot`, captured after the one encoded last.
  void Encode(const ViewSnapshot& snapshot);
  const std::vector<float>& Numbers() const { return numbers_; }
  /// Empty on a frame that changed none of it.
  const std::string& Text() const { return text_; }

 private:
  void PutCamera(const ViewSnapshot::CameraView& camera);
  void PutBatches(const ViewSnapshot& snapshot);
  void PutOutlines(const ViewSnapshot& snapshot);
  void PutParticles(const ViewSnapshot& snapshot);
  int PutVibrations(const ViewSnapshot& snapshot);
  void PutSounds(const ViewSnapshot& snapshot);
  void Put(Vector3 v);
  void Put(Color c);
  /// The number of `name`, noted as new the first time.
  float NameNumber(const std::string& name);
  void WriteText(const ViewSnapshot& snapshot);

  std::vector<float> numbers_;
  std::string text_;
  std::unordered_map<std::string, uint32_t> names_;
  std::vector<std::string> newNames_;
};

}  // namespace Engine
