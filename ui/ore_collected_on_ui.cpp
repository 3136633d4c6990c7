/*
 * Keeps an ordered list of ore kinds with their counts and mirrors it in row objects. A collected
 * ore raises its entry or appends a new one; both removal events go through Remove, which drops
 * the entry and its row once the count reaches zero. PlaceRows follows each change of membership,
 * so a row's place comes from its index alone.
 */
#include "ui/ore_collected_on_ui.h"

#include <algorithm>

#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "miner/ores_mined_text.h"
#include "ui/ore_collected_view.h"
#include "world/ore_sprites.h"

namespace Lodestride {

namespace {

constexpr Engine::OwnerLog kLog{"OreCollectedOnUI"};

} // namespace

void OreCollectedOnUI::OnCreate() {
  // A second pass would overwrite the live counts with the saved ones.
  if (initialized)
    return;
  initialized = true;
  Miner::OnOreCollected.Subscribe(this, &OreCollectedOnUI::OreCollected);
  Miner::OnOreRemoved.Subscribe(this, &OreCollectedOnUI::OreRemoved);
  Miner::OnLoadedOresDropped.Subscribe(this,
                                       &OreCollectedOnUI::LoadedOresDropped);
  const std::string saved = SaveSystem::GetString(SaveKeys::OresMined);
  for (const OreCount &kind :
       OresMinedText::Read(saved, oreTable.Get(), kLog)) {
    // Reuses the event handler to make the entry and its row, which leaves a count of 1 for a new
    // kind. The saved count then replaces it: a saved 5 goes from 1 to 5. Find cannot return null
    // here, as the entry now exists.
    OreCollected(kind.name);
    TrackedOre *ore = Find(kind.name);
    ore->count = kind.count;
    ShowCount(*ore);
  }
}

void OreCollectedOnUI::OnDestroy() {
  Miner::OnOreCollected.Unsubscribe(this, &OreCollectedOnUI::OreCollected);
  Miner::OnOreRemoved.Unsubscribe(this, &OreCollectedOnUI::OreRemoved);
  Miner::OnLoadedOresDropped.Unsubscribe(this,
                                         &OreCollectedOnUI::LoadedOresDropped);
}

void OreCollectedOnUI::OreCollected(const std::string &oreName) {
  if (TrackedOre *ore = Find(oreName)) {
    ++ore->count;
    ShowCount(*ore);
    return;
  }
  // The entry is kept even when no row could be made, so counting goes on without one. Growing the
  // list may move its storage, so a pointer from an earlier Find must not be used after this.
  tracked_.push_back({oreName, 1, MakeRow(oreName)});
  PlaceRows();
  ShowCount(tracked_.back());
}

void OreCollectedOnUI::OreRemoved(const std::string &oreName) {
  Remove(oreName, 1);
}

void OreCollectedOnUI::LoadedOresDropped(const std::string &oreName,
                                         int count) {
  Remove(oreName, count);
}

void OreCollectedOnUI::Remove(const std::string &oreName, int count) {
  TrackedOre *ore = Find(oreName);
  if (ore == nullptr)
    return;
  // Stops at 0: taking 5 from 3 leaves 0, not -2, and the entry is then removed.
  ore->count = std::max(0, ore->count - count);
  ShowCount(*ore);
  if (ore->count > 0)
    return;
  // The row is destroyed while the entry still holds the reference to it.
  if (Engine::SceneObject *row = ore->row.Get())
    Engine::Destroy(*row);
  // The pointer's distance from the start of the storage is the index, 2 for the third entry.
  // After the erase, `ore` no longer points at the removed kind.
  tracked_.erase(tracked_.begin() + (ore - tracked_.data()));
  PlaceRows();
}

OreCollectedOnUI::TrackedOre *
OreCollectedOnUI::Find(const std::string &oreName) {
  const auto found =
      std::find_if(tracked_.begin(), tracked_.end(),
                   [&](const TrackedOre &ore) { return ore.name == oreName; });
  return found != tracked_.end() ? &*found : nullptr;
}

Engine::SceneObject *OreCollectedOnUI::MakeRow(const std::string &oreName) {
  if (!oreCountHudTemplate || !startPosition)
    return nullptr;
  Engine::Transform &start = startPosition->GetTransform();
  Engine::SceneObject &row =
      Owner().GetScene().Instantiate(*oreCountHudTemplate, start.Position(),
                                     Engine::Quaternion::Identity(), &start);
  OreCollectedView *view = row.GetComponent<OreCollectedView>();
  // The icon is optional: without a view, a table or a definition for the name, the row is still
  // returned with the template's picture.
  if (view != nullptr && oreTable) {
    const auto definition = oreTable->definitionsDictionary.find(oreName);
    if (definition != oreTable->definitionsDictionary.end()) {
      view->ShowIcon(OreSprites::Find(definition->second.hudSprite));
    }
  }
  return &row;
}

// Placed by their order in the list, not by when they came: a removed row
// leaves no gap.
void OreCollectedOnUI::PlaceRows() {
  const Engine::RectTransform *model =
      oreCountHudTemplate
          ? oreCountHudTemplate->GetComponent<Engine::RectTransform>()
          : nullptr;
  const Engine::Vector2 first =
      model != nullptr ? model->anchoredPosition : Engine::Vector2{};
  // With a first y of -10 and a distance of 40, rows sit at -10, -50 and -90; when the second
  // goes, the third moves up to -50. An entry without a row still takes up its step.
  for (size_t i = 0; i < tracked_.size(); ++i) {
    Engine::SceneObject *row = tracked_[i].row.Get();
    Engine::RectTransform *rect =
        row != nullptr ? row->GetComponent<Engine::RectTransform>() : nullptr;
    if (rect != nullptr)
      rect->anchoredPosition = {first.x,
                                first.y - distance * static_cast<float>(i)};
  }
}

void OreCollectedOnUI::ShowCount(const TrackedOre &ore) {
  const Engine::SceneObject *row = ore.row.Get();
  if (OreCollectedView *view =
          row != nullptr ? row->GetComponent<OreCollectedView>() : nullptr) {
    view->ShowQuantity(ore.count);
  }
}

void OreCollectedOnUI::Describe(Engine::Describer<OreCollectedOnUI> &d) {
  d.Field("oreTable", &OreCollectedOnUI::oreTable);
  d.Field("oreCountHudTemplate", &OreCollectedOnUI::oreCountHudTemplate);
  d.Field("distance", &OreCollectedOnUI::distance);
  d.Field("startPosition", &OreCollectedOnUI::startPosition);
}

} // namespace Lodestride
