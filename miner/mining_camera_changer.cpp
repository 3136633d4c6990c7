/*
 * Turns world events into camera switches and lets a developer menu edit the follow offsets of the
 * far and close cameras. Terrain events swap those two and record which is current, while focus
 * shots and the unconstrained camera are switched on and off beside them without touching that
 * record. Menu edits make a round trip: a widget's listener reads its whole group of widgets into
 * the cameras, then the offsets are written back to fields and sliders alike. The menu has to be
 * filled once before edits count, which happens when it is first toggled.
 */
#include "miner/mining_camera_changer.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/platform/virtual_camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "foundation/generic_coroutines.h"
#include "miner/camera_focus_events.h"
#include "world/confiner_triggers.h"
#include "world/mining_terrain_trigger.h"

namespace Lodestride {
namespace {

using QuilResources::QuilUtils::GenericCoroutines;

// Returns a reference, so the same helper reads an offset and writes it. Any index above 1 gives
// z, so callers keep their loops below 3.
float& Axis(Engine::Vector3& v, size_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

/// The typed number, or nothing for a text that is not a finite decimal.
std::optional<float> Decimal(const std::string& text) {
  const std::optional<float> value = Engine::NumberText::TryParseFloat(text);
  // Infinity and NaN can parse as floats but would put the camera nowhere usable, so they count as
  // no number.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void ShowOffset(Engine::VirtualCamera* camera, const std::vector<Engine::Ref<Engine::InputField>>& fields,
                const std::vector<Engine::Ref<Engine::Slider>>& sliders) {
  if (camera == nullptr) return;
  for (size_t axis = 0; axis < 3; ++axis) {
    const float value = Axis(camera->followOffset, axis);
    // Lists shorter than three and unset entries are allowed; that axis simply has no widget.
    if (axis < fields.size() && fields[axis]) fields[axis]->text = Engine::NumberText::FormatGeneral(value);
    // Setting the value silently matters: a notification would run PassCameraValuesSliders, which
    // calls UpdateCameraValues and comes straight back here.
    if (axis < sliders.size() && sliders[axis]) sliders[axis]->SetValueWithoutNotify(value);
  }
}

void ReadFields(Engine::VirtualCamera* camera, const std::vector<Engine::Ref<Engine::InputField>>& fields) {
  if (camera == nullptr) return;
  for (size_t axis = 0; axis < 3 && axis < fields.size(); ++axis) {
    if (!fields[axis]) continue;
    // Each axis is judged alone: with "4", "abc" and "-6", x and z change while y keeps its
    // offset.
    if (const std::optional<float> value = Decimal(fields[axis]->text)) {
      Axis(camera->followOffset, axis) = *value;
    } else {
      Engine::Log::Warning("camera menu: '" + fields[axis]->text + "' is not a number; the offset stays");
    }
  }
}

void ReadSliders(Engine::VirtualCamera* camera, const std::vector<Engine::Ref<Engine::Slider>>& sliders) {
  if (camera == nullptr) return;
  for (size_t axis = 0; axis < 3 && axis < sliders.size(); ++axis) {
    if (sliders[axis]) Axis(camera->followOffset, axis) = sliders[axis]->Value();
  }
}

void Switch(Engine::VirtualCamera* camera, bool on) {
  if (camera != nullptr) camera->SetEnabled(on);
}

}  // namespace

void MiningCameraChanger::Describe(Engine::Describer<MiningCameraChanger>& d) {
  d.Field("farCamera", &MiningCameraChanger::farCamera);
  d.Field("closeCamera", &MiningCameraChanger::closeCamera);
  d.Field("unconstrainedCamera", &MiningCameraChanger::unconstrainedCamera);
  d.Field("farCameraInputFields", &MiningCameraChanger::farCameraInputFields);
  d.Field("closeCameraInputFields", &MiningCameraChanger::closeCameraInputFields);
  d.Field("farCameraSliders", &MiningCameraChanger::farCameraSliders);
  d.Field("closeCameraSliders", &MiningCameraChanger::closeCameraSliders);
  d.Field("cameraSettingsMenu", &MiningCameraChanger::cameraSettingsMenu);
}

// ---- Lifetime --------------------------------------------------------------------------------

void MiningCameraChanger::OnCreate() {
  // A changer that fails the claim stops here, so it neither reacts to events nor wires the menu,
  // and each switch is done once.
  if (!ClaimSingleton()) return;
  MiningTerrainTrigger::OnPlayerEnter.Subscribe(this, &MiningCameraChanger::TerrainEntered);
  MiningTerrainTrigger::OnPlayerExit.Subscribe(this, &MiningCameraChanger::TerrainLeft);
  CameraFocusEvents::OnCameraChangeToOreBuyer.Subscribe(this, &MiningCameraChanger::ChangeToFocusCamera);
  CameraFocusEvents::OnCameraChangeToToolUpgrader.Subscribe(this, &MiningCameraChanger::ChangeToFocusCamera);
  ConfinerBoundingChanger::OnPlayerEnter.Subscribe(this, &MiningCameraChanger::ConfinerEntered);
  ConfinerDisabler::OnPlayerEnter.Subscribe(this, &MiningCameraChanger::UnconstrainedEntered);
  ConfinerDisabler::OnPlayerExit.Subscribe(this, &MiningCameraChanger::UnconstrainedLeft);
  if (cameraSettingsMenu) cameraSettingsMenu->SetActive(false);
  WireMenu();
}

void MiningCameraChanger::OnDestroy() {
  MiningTerrainTrigger::OnPlayerEnter.Unsubscribe(this, &MiningCameraChanger::TerrainEntered);
  MiningTerrainTrigger::OnPlayerExit.Unsubscribe(this, &MiningCameraChanger::TerrainLeft);
  CameraFocusEvents::OnCameraChangeToOreBuyer.Unsubscribe(this, &MiningCameraChanger::ChangeToFocusCamera);
  CameraFocusEvents::OnCameraChangeToToolUpgrader.Unsubscribe(this, &MiningCameraChanger::ChangeToFocusCamera);
  ConfinerBoundingChanger::OnPlayerEnter.Unsubscribe(this, &MiningCameraChanger::ConfinerEntered);
  ConfinerDisabler::OnPlayerEnter.Unsubscribe(this, &MiningCameraChanger::UnconstrainedEntered);
  ConfinerDisabler::OnPlayerExit.Unsubscribe(this, &MiningCameraChanger::UnconstrainedLeft);
}

// The widgets' listeners belong to this changer and end with it.
void MiningCameraChanger::WireMenu() {
  for (const auto* fields : {&farCameraInputFields, &closeCameraInputFields}) {
    for (const Engine::Ref<Engine::InputField>& field : *fields) {
      // The new text is ignored because the handler rereads both cameras' fields. The second
      // argument ties the listener to this changer.
      if (field) field->onEndEdit.Subscribe([this](const std::string&) { PassCameraValuesFields(); }, this);
    }
  }
  for (const auto* sliders : {&farCameraSliders, &closeCameraSliders}) {
    for (const Engine::Ref<Engine::Slider>& slider : *sliders) {
      if (slider) slider->onValueChanged.Subscribe([this](float) { PassCameraValuesSliders(); }, this);
    }
  }
}

// ---- Switching -------------------------------------------------------------------------------

// The terrain volumes count the player across touching volumes: leaving one for its neighbour
// raises no exit, so the close camera stays.
void MiningCameraChanger::TerrainEntered() { ShowOnly(closeCamera.Get(), farCamera.Get()); }

void MiningCameraChanger::TerrainLeft() { ShowOnly(farCamera.Get(), closeCamera.Get()); }

// Switches the old camera off before the new one on, so the two follow cameras are not enabled
// together. Either may be null; a null `on` also leaves CurrentCamera() null.
void MiningCameraChanger::ShowOnly(Engine::VirtualCamera* on, Engine::VirtualCamera* off) {
  Switch(off, false);
  Switch(on, true);
  currentCamera_ = Engine::Ref<Engine::VirtualCamera>(on);
}

// Lays a timed shot over the current view: the far or close camera stays enabled underneath, so
// nothing has to be restored when the shot ends.
void MiningCameraChanger::ChangeToFocusCamera(Engine::VirtualCamera* camera, float seconds) {
  // Without a running changer nothing would switch the camera off again.
  if (camera == nullptr || !IsActiveAndEnabled()) {
    Engine::Log::Warning("MiningCameraChanger: a focus shot without a camera or a running changer is skipped");
    return;
  }
  camera->SetEnabled(true);
  // The delayed call keeps a Ref instead of the raw pointer and resolves it only when the time is
  // up; Switch ignores a null result.
  const Engine::Ref<Engine::VirtualCamera> shown(camera);
  GenericCoroutines::DoAfterTime(seconds, [shown] { Switch(shown.Get(), false); }, this);
}

void MiningCameraChanger::ConfinerEntered(Engine::Collider* bounds) {
  // Both cameras get the bounds, including the one switched off, so a later terrain switch already
  // stays within the current zone.
  for (Engine::VirtualCamera* camera : {farCamera.Get(), closeCamera.Get()}) {
    if (camera != nullptr) camera->confiner = Engine::Ref<Engine::Collider>(bounds);
  }
}

// Enabled on top of the far or close camera, which keeps following terrain events meanwhile;
// leaving the volume then reveals whichever of them is current.
void MiningCameraChanger::UnconstrainedEntered() { Switch(unconstrainedCamera.Get(), true); }

void MiningCameraChanger::UnconstrainedLeft() { Switch(unconstrainedCamera.Get(), false); }

// ---- Developer menu --------------------------------------------------------------------------

void MiningCameraChanger::OpenCameraSettings() {
  MiningCameraChanger* changer = Instance();
  if (changer == nullptr || !changer->cameraSettingsMenu) return;
  Engine::SceneObject& menu = *changer->cameraSettingsMenu;
  // Toggles by the menu's own active flag, so the same call opens and closes it.
  menu.SetActive(!menu.ActiveSelf());
  // Refilled on each toggle, so the widgets show offsets changed elsewhere since the last time.
  changer->UpdateCameraValues();
}

void MiningCameraChanger::UpdateCameraValues() {
  ShowOffset(farCamera.Get(), farCameraInputFields, farCameraSliders);
  ShowOffset(closeCamera.Get(), closeCameraInputFields, closeCameraSliders);
  // Set only after the widgets hold real offsets; from here on edits may be read back.
  firstUpdateDone = true;
}

void MiningCameraChanger::PassCameraValuesFields() {
  // Until the first fill the fields hold no camera values, and reading them would overwrite the
  // offsets with unrelated numbers.
  if (!firstUpdateDone) return;
  ReadFields(farCamera.Get(), farCameraInputFields);
  ReadFields(closeCamera.Get(), closeCameraInputFields);
  // Writing back brings the sliders in line with the typed numbers and replaces a rejected text
  // with the offset still in use: "abc" over an offset of 5 turns back into 5.
  UpdateCameraValues();
}

// Moving one slider reads the sliders of both cameras, then refreshes the text fields. The refresh
// sets sliders silently, so one move causes one pass.
void MiningCameraChanger::PassCameraValuesSliders() {
  if (!firstUpdateDone) return;
  ReadSliders(farCamera.Get(), farCameraSliders);
  ReadSliders(closeCamera.Get(), closeCameraSliders);
  UpdateCameraValues();
}

}  // namespace Lodestride
