#include "economy/currency_manager.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/store/prefs.h"
#include "foundation/giant_number_converter.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace Lodestride {

namespace {

constexpr const char* kLogPrefix = "CurrencyManager: ";
constexpr std::string_view kUnreadableSuffix = "Unreadable";
constexpr size_t kShownTextLength = 40;

/// What the key holds, as text, whatever its type.
std::string StoredText(std::string_view key) {
  const Engine::PrefsValue* stored = Engine::Prefs::Find(SaveSystem::StoreKey(key));
  if (stored == nullptr) return {};
  if (const std::string* text = std::get_if<std::string>(stored)) return *text;
  if (const int* whole = std::get_if<int>(stored)) return std::to_string(*whole);
  // Text and int are ruled out above, so float is what remains; std::get throws if the value holds
  // another type.
  return Engine::NumberText::FormatPersisted(std::get<float>(*stored));
}

/// A stored text for a log line: a number in the game's short form, anything else cut to a
/// readable length.
std::string Shortened(const std::string& text) {
  if (const std::optional<double> number = Engine::NumberText::TryParseDouble(text)) {
    if (std::isfinite(*number)) return GiantNumberConverter::ConvertGiantNumber(*number);
  }
  return text.size() > kShownTextLength ? text.substr(0, kShownTextLength) + "..." : text;
}

/// The first of key + "Unreadable", key + "Unreadable2", ... that holds nothing yet, so an
/// older kept text is never written over.
std::string FreeSideKey(std::string_view key) {
  const std::string base = std::string(key) + std::string(kUnreadableSuffix);
  std::string side = base;
  // Each try appends to base and not to the previous side key, so the names run Unreadable2,
  // Unreadable3 and so on.
  for (int n = 2; SaveSystem::HasKey(side); ++n) side = base + std::to_string(n);
  return side;
}

}  // namespace

double CurrencyManager::Currency() {
  const CurrencyManager* manager = Instance();
  return manager != nullptr ? manager->currency : 0.0;
}

void CurrencyManager::SetCurrency(double value) {
  CurrencyManager* manager = Instance();
  if (manager == nullptr) {
    Engine::Log::Error(std::string(kLogPrefix) + "no coin balance in the scene; the balance " +
                       GiantNumberConverter::ConvertGiantNumber(value) + " is not kept");
    return;
  }
  OnCurrencyUpdate.Invoke(manager->currency, value);
  manager->currency = value;
}

void CurrencyManager::AddCurrency() { SetCurrency(Currency() + kDeveloperCoins); }

void CurrencyManager::SaveCoins() {
  if (!loaded_ || !IsTheInstance()) return;
  // This comes before the write because listeners may still change the balance, and the write
  // below reads the field afterwards.
  OnBeforeCoinsSaved.Invoke();
  KeepUnreadableSave();
  SaveSystem::SaveDoubleReplacingLegacy(SaveKeys::CurrencyDouble, SaveKeys::Currency, currency);
}

void CurrencyManager::KeepUnreadableSave() {
  // Clearing the key after the copy makes this a one-time step; later saves return here.
  if (unreadableKey_.empty()) return;
  SaveSystem::SetString(unreadableKey_, unreadableSave_);
  unreadableKey_.clear();
  unreadableSave_.clear();
}

void CurrencyManager::LoadCoins() {
  const DoubleRead read =
      SaveSystem::LoadDoubleWithLegacyInt(SaveKeys::CurrencyDouble, SaveKeys::Currency, startingCurrency);
  loaded_ = true;
  if (read.status == DoubleRead::Status::Absent) {
    currency = startingCurrency;
    return;
  }
  if (read.status == DoubleRead::Status::Value && std::isfinite(read.value) && read.value >= 0) {
    currency = read.value;
    return;
  }
  // A player with a save is not a new player: no starting coins, and the text is kept.
  const std::string_view key =
      SaveSystem::HasKey(SaveKeys::CurrencyDouble) ? SaveKeys::CurrencyDouble : SaveKeys::Currency;
  unreadableSave_ = StoredText(key);
  unreadableKey_ = FreeSideKey(key);
  currency = 0;
  Engine::Log::Error(std::string(kLogPrefix) + "saved \"" + SaveSystem::StoreKey(key) + "\" holds \"" +
                     Shortened(unreadableSave_) + "\", which is not a coin balance; the balance starts at 0 "
                     "and the text is kept under \"" + SaveSystem::StoreKey(unreadableKey_) + "\"");
}

void CurrencyManager::OnCreate() {
  if (IsTheInstance()) LoadCoins();
}

// The counter shows the balance from the first frame on.
void CurrencyManager::OnStart() {
  // Old and new are equal here, for example 50 and 50, so a listener gets the balance but sees no
  // gain.
  if (loaded_ && IsTheInstance()) SetCurrency(currency);
}

void CurrencyManager::OnApplicationPause(bool paused) {
  if (paused) SaveCoins();
}

void CurrencyManager::OnDestroy() { SaveCoins(); }

void CurrencyManager::Describe(Engine::Describer<CurrencyManager>& d) {
  d.Field("startingCurrency", &CurrencyManager::startingCurrency);
}

}  // namespace Lodestride
