/*
 * Keeps a single running total of ores and ignores their names. OnCreate subscribes to the miner's
 * events and sums the saved stack; after that each event adjusts the total and Show passes it to
 * the view.
 */
#include "ui/simple_ore_collected_on_ui.h"

#include <algorithm>

#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "miner/ores_mined_text.h"
#include "ui/ore_collected_view.h"

namespace Lodestride {

namespace {

constexpr Engine::OwnerLog kLog{"SimpleOreCollectedOnUI"};

} // namespace

void SimpleOreCollectedOnUI::OnCreate() {
  // A second pass would replace the live total with the saved one.
  if (initialized)
    return;
  initialized = true;
  Miner::OnOreCollected.Subscribe(this, &SimpleOreCollectedOnUI::OreCollected);
  Miner::OnOreRemoved.Subscribe(this, &SimpleOreCollectedOnUI::OreRemoved);
  Miner::OnLoadedOresDropped.Subscribe(
      this, &SimpleOreCollectedOnUI::LoadedOresDropped);
  oreQuantity = 0;
  const std::string saved = SaveSystem::GetString(SaveKeys::OresMined);
  // Adds up the kinds: 3 of one and 4 of another start the counter at 7.
  for (const OreCount &kind : OresMinedText::Read(saved, oreTable.Get(), kLog))
    oreQuantity += kind.count;
  Show();
}

void SimpleOreCollectedOnUI::OnDestroy() {
  Miner::OnOreCollected.Unsubscribe(this,
                                    &SimpleOreCollectedOnUI::OreCollected);
  Miner::OnOreRemoved.Unsubscribe(this, &SimpleOreCollectedOnUI::OreRemoved);
  Miner::OnLoadedOresDropped.Unsubscribe(
      this, &SimpleOreCollectedOnUI::LoadedOresDropped);
}

void SimpleOreCollectedOnUI::OreCollected(const std::string &) {
  ++oreQuantity;
  Show();
}

void SimpleOreCollectedOnUI::OreRemoved(const std::string &) {
  oreQuantity = std::max(0, oreQuantity - 1);
  Show();
}

void SimpleOreCollectedOnUI::LoadedOresDropped(const std::string &, int count) {
  // Clamped like a single removal: dropping 5 from a total of 2 gives 0, not -3.
  oreQuantity = std::max(0, oreQuantity - count);
  Show();
}

void SimpleOreCollectedOnUI::Show() {
  // Without a view the total is still kept, just not displayed.
  if (oreView)
    oreView->ShowQuantity(oreQuantity);
}

void SimpleOreCollectedOnUI::Describe(
    Engine::Describer<SimpleOreCollectedOnUI> &d) {
  d.Field("oreView", &SimpleOreCollectedOnUI::oreView);
  d.Field("oreTable", &SimpleOreCollectedOnUI::oreTable);
}

} // namespace Lodestride
