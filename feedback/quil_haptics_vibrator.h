// `QuilHapticsVibrator`: the one entry point through which the game vibrates the phone. Callers
// name a preset ("Mine", "GoldStreamed", ...); the vibrator looks it up in its database and plays
// it as a tap, a continuous buzz or a series of taps, on the caller's routines. The haptics
// button mutes it for the rest of the run.
//
// Unlike the other scene services, the newest vibrator wins: one created while another is
// registered destroys the older one's component and takes its place. With no vibrator in the
// scene every call is silently skipped (test scenes and tools run without one).
#pragma once

#include <string>

#include "engine/content/describe.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/platform/haptics.h"
#include "feedback/vibration_data.h"
#include "feedback/vibration_data_db.h"

namespace QuilHaptics {

class QuilHapticsVibrator : public Engine::Behaviour {
 public:
  Engine::Ref<QuilHaptics::VibrationDataDB> vibrationDataDB;
  /// Also rumble game controllers; passed to every library call.
  bool rumble = false;
  /// Log the name of each preset played.
  bool logStringVibrates = true;
  /// The mute switch: false plays nothing.
  bool mustVibrate = true;

  /// The registered vibrator, or nullptr.
  static QuilHapticsVibrator* Instance();
  /// The live vibrator's database, or nullptr.
  static QuilHaptics::VibrationDataDB* VibrationDataDB();

  /// Plays the preset named `vibrationDataAssetName`; `owner` runs its routines (the caller).
  static void VibrateWithDB(const std::string& vibrationDataAssetName, Engine::Behaviour* owner,
                            bool iOSDefaultOnIncompatible);
  static void Vibrate(const VibrationData& data, Engine::Behaviour* owner,
                      bool iOSDefaultOnIncompatible);
  static void SetMustVibrate(bool value);

  /// The phone's plain vibration.
  static void SimpleVibration();
  /// A preset feedback of the library, on every controller.
  static void HapticVibration(Engine::HapticFeedback haptic, bool rumble, Engine::Behaviour* owner,
                              bool iOSDefaultOnIncompatible);
  /// A transient pulse, intensity and sharpness clamped to 0.01..1, on every controller.
  static void TransientVibration(float intensity, float sharpness, bool rumble,
                                 Engine::Behaviour* owner);

  void OnCreate() override;

  static void Describe(Engine::Describer<QuilHapticsVibrator>& d);

 private:
  /// Newest wins: an older registered vibrator loses its component.
  void ClaimSingleton();

  static inline Engine::StaticValue<Engine::Ref<QuilHapticsVibrator>> instance_{
      Engine::Ref<QuilHapticsVibrator>()};
};

}  // namespace QuilHaptics
