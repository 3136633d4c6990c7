/*
 * Plays vibration presets through one registered vibrator, held in instance_, which the static
 * methods look up. VibrateWithDB turns a name into data and hands it to Vibrate, which chooses by
 * mode: a tap goes out at once, while a series or a buzz becomes a routine on the owner that later
 * calls HapticVibration or TransientVibration. Mute and rumble are read when Vibrate is called, so
 * muting does not end a routine already under way.
 */
#include "feedback/quil_haptics_vibrator.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "feedback/continuous_vibration.h"
#include "feedback/multiple_vibration.h"
#include "feedback/pulse_levels.h"

namespace QuilHaptics {
namespace {

// Raw preset values can be passed on as they are, because the constructors clamp them: an interval
// left at 0 becomes 1 frame and an intensity of 0 becomes 0.01. The amount is not clamped, so 0
// plays nothing.
MultipleVibration MakeMultiple(const VibrationData& data, Engine::Behaviour* owner, bool rumble) {
  if (data.type == VibrationType::Transient) {
    return MultipleVibration(data.intensity, data.sharpness, owner, rumble, data.multipleAmount,
                             data.multipleInterval);
  }
  return MultipleVibration(data.haptic, owner, rumble, data.multipleAmount, data.multipleInterval);
}

ContinuousVibration MakeContinuous(const VibrationData& data, Engine::Behaviour* owner, bool rumble) {
  if (data.type == VibrationType::Transient) {
    return ContinuousVibration(data.intensity, data.sharpness, owner, rumble,
                               data.continuousDuration, data.continuousInterval);
  }
  return ContinuousVibration(data.haptic, owner, rumble, data.continuousDuration,
                             data.continuousInterval);
}

}  // namespace

// The first Get reads the static value, the second resolves the Ref it holds to a pointer.
QuilHapticsVibrator* QuilHapticsVibrator::Instance() { return instance_.Get().Get(); }

QuilHaptics::VibrationDataDB* QuilHapticsVibrator::VibrationDataDB() {
  QuilHapticsVibrator* vibrator = Instance();
  return vibrator != nullptr ? vibrator->vibrationDataDB.Get() : nullptr;
}

void QuilHapticsVibrator::VibrateWithDB(const std::string& vibrationDataAssetName,
                                        Engine::Behaviour* owner, bool iOSDefaultOnIncompatible) {
  QuilHapticsVibrator* vibrator = Instance();
  // Checked before the log and the lookup, so while muted no name is logged and no missing preset
  // is reported. Vibrate checks again because it can also be called directly.
  if (vibrator == nullptr || !vibrator->mustVibrate) return;
  if (vibrator->logStringVibrates) Engine::Log::Info("Haptics: " + vibrationDataAssetName);
  const QuilHaptics::VibrationDataDB* db = vibrator->vibrationDataDB.Get();
  const VibrationData* data = db != nullptr ? db->GetVibrationData(vibrationDataAssetName) : nullptr;
  // A vibrator without a database and a name the database lacks both end here, with the same
  // error.
  if (data == nullptr) {
    Engine::Log::Error("Haptics: No" + vibrationDataAssetName + " in VibrationDataDB!");
    return;
  }
  Vibrate(*data, owner, iOSDefaultOnIncompatible);
}

void QuilHapticsVibrator::Vibrate(const VibrationData& data, Engine::Behaviour* owner,
                                  bool iOSDefaultOnIncompatible) {
  QuilHapticsVibrator* vibrator = Instance();
  if (vibrator == nullptr || !vibrator->mustVibrate) return;
  const bool rumble = vibrator->rumble;
  switch (data.mode) {
    case VibrationMode::Multiple:
      // The temporary is gone after this statement, but the series plays on from the routine's own
      // copy of the settings. iOSDefaultOnIncompatible has no effect here: the pulses of a series
      // pass true, those of a buzz false.
      MakeMultiple(data, owner, rumble).Start();
      return;
    case VibrationMode::Continuous:
      // Here the routine shares ownership of the buzz's state, which keeps it alive once this
      // temporary is gone.
      MakeContinuous(data, owner, rumble).Start();
      return;
    case VibrationMode::Tap:
      break;
  }
  if (data.type == VibrationType::Transient) {
    TransientVibration(data.intensity, data.sharpness, rumble, owner);
  } else {
    HapticVibration(data.haptic, rumble, owner, iOSDefaultOnIncompatible);
  }
}

void QuilHapticsVibrator::SetMustVibrate(bool value) {
  if (QuilHapticsVibrator* vibrator = Instance()) vibrator->mustVibrate = value;
}

// Like the two methods below, this goes straight to the engine without reading mustVibrate. The
// mute is applied in VibrateWithDB and Vibrate only.
void QuilHapticsVibrator::SimpleVibration() { Engine::Haptics::PlainVibration(); }

void QuilHapticsVibrator::HapticVibration(Engine::HapticFeedback haptic, bool rumble,
                                          Engine::Behaviour* owner, bool iOSDefaultOnIncompatible) {
  Engine::Haptics::Preset(haptic, iOSDefaultOnIncompatible, rumble, owner,
                          Engine::Haptics::kAllControllers);
}

void QuilHapticsVibrator::TransientVibration(float intensity, float sharpness, bool rumble,
                                             Engine::Behaviour* owner) {
  // Clamped here for taps, whose levels come straight from the preset. Levels from a series or a
  // buzz are already in range and pass through unchanged.
  Engine::Haptics::Transient(Lodestride::ClampPulseLevel(intensity),
                             Lodestride::ClampPulseLevel(sharpness), rumble, owner,
                             Engine::Haptics::kAllControllers);
}

void QuilHapticsVibrator::OnCreate() { ClaimSingleton(); }

void QuilHapticsVibrator::ClaimSingleton() {
  QuilHapticsVibrator* older = Instance();
  // The comparison with `this` keeps a vibrator that is already registered from destroying itself
  // when it claims the place again.
  if (older != nullptr && older != this) Engine::Destroy(*older);
  instance_ = Engine::Ref<QuilHapticsVibrator>(this);
}

void QuilHapticsVibrator::Describe(Engine::Describer<QuilHapticsVibrator>& d) {
  d.Field("vibrationDataDB", &QuilHapticsVibrator::vibrationDataDB);
  d.Field("rumble", &QuilHapticsVibrator::rumble);
  d.Field("logStringVibrates", &QuilHapticsVibrator::logStringVibrates);
  d.Field("mustVibrate", &QuilHapticsVibrator::mustVibrate);
}

}  // namespace QuilHaptics
