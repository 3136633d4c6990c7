// `CurrencyManager`: the level's coin balance. Every change goes through the static Currency
// setter, which announces it (old and new balance) before it takes effect; the balance is
// restored at creation and saved on pause and when the manager is destroyed. Only the instance
// the accessor answers loads and saves, so a stray second manager never overwrites the coins.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "foundation/singleton.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CurrencyManager : public BaseInstance<CurrencyManager> {
 public:
  static constexpr double kDeveloperCoins = 1e9;

  /// Balance of a new player.
  double startingCurrency = 0;
  double currency = 0;

  /// (old balance, new balance), raised before the new balance is stored.
  static inline Engine::StaticEvent<double, double> OnCurrencyUpdate;
  /// Raised at the start of every coin save, so coins still on their way (a sale in flight)
  /// are credited before the balance is written.
  static inline Engine::StaticEvent<> OnBeforeCoinsSaved;

  /// The balance of the instance; 0 when there is none.
  static double Currency();
  /// Announces and stores `value` unchanged (no lower bound); logs and does nothing without an
  /// instance.
  static void SetCurrency(double value);
  /// Developer operation: adds kDeveloperCoins.
  static void AddCurrency();

  /// Writes "CurrencyDouble" and deletes the older "Currency".
  void SaveCoins();

  void OnCreate() override;
  void OnStart() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<CurrencyManager>& d);

 private:
  void LoadCoins();

  /// Keeps what an unreadable (or negative) stored balance held under a free side key
  /// ("CurrencyDoubleUnreadable", then ...Unreadable2, ...), once, before the first save writes
  /// over it.
  void KeepUnreadableSave();

  /// The side key the unreadable stored coins go to, and their text; empty when none.
  std::string unreadableKey_;
  std::string unreadableSave_;
  bool loaded_ = false;
};

}  // namespace Lodestride
