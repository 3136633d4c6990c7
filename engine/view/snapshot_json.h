// A frame snapshot as compact JSON, for a front-end across a language boundary (the browser
// page). Everything but the instance matrices goes here; those stay a float array the page
// copies straight out of memory. Each batch carries its material's colour and its mesh's
// extents, so the page needs no asset list of its own. A canvas widget's anchors, pivot and scale
// are left out where they are the defaults (0.5, 0.5 and 1, 1); a root carries its canvas's
// reference size and fit. Outlines carry their world matrices, being few.
#pragma once

#include <string>
#include <vector>

#include "engine/view/view_snapshot.h"

namespace Engine {

std::string SnapshotJson(const ViewSnapshot& snapshot);

/// The text of a frame sent as numbers (see snapshot_frame.h): the names first sent with it,
/// the canvas widgets that changed with the tree's size when the tree changed, and every world
/// text when they changed.
std::string SnapshotChangesJson(const ViewSnapshot& snapshot, const std::vector<std::string>& newNames);

}  // namespace Engine
