/*
 * Rebuilds the list of found collections each time the museum is shown. Show drops the old rows,
 * lets AddRow copy the template for each collection already found, and turns the note on only if
 * no row came of it. CloseMuseum hides the screen and raises OnHide; the rows stay in place until
 * the next Show.
 */
#include "museum/museum_ui.h"

#include "engine/content/describe.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "museum/fossil_progress.h"

namespace Lodestride {

void MuseumUI::Describe(Engine::Describer<MuseumUI>& d) {
  d.Base<ScreenUI>();
  d.Field("rowsRoot", &MuseumUI::rowsRoot);
  d.Field("rowTemplate", &MuseumUI::rowTemplate);
  d.Field("rowSpacing", &MuseumUI::rowSpacing);
  d.Field("emptyNote", &MuseumUI::emptyNote);
  d.Field("backButton", &MuseumUI::backButton);
}

void MuseumUI::OnCreate() {
  Hide();
  if (backButton) backButton->onClick.Subscribe(this, &MuseumUI::CloseMuseum);
}

void MuseumUI::OnDestroy() {
  if (backButton) backButton->onClick.Unsubscribe(this, &MuseumUI::CloseMuseum);
}

void MuseumUI::Show() {
  ScreenUI::Show();
  RemoveRows();
  for (const CollectionProgress& collection : CollectionsOf(Owner().GetScene())) {
    if (!CollectionFound(collection.collection)) continue;
    AddRow(collection.collection + " " + std::to_string(collection.found) + " / " + std::to_string(collection.total));
  }
  if (emptyNote) emptyNote->SetActive(rows_.empty());
}

void MuseumUI::CloseMuseum() {
  Hide();
  OnHide.Invoke();
}

void MuseumUI::RemoveRows() {
  for (const Engine::Ref<Engine::SceneObject>& row : rows_) {
    if (row) Engine::Destroy(*row);
  }
  rows_.clear();
}

void MuseumUI::AddRow(const std::string& text) {
  if (!rowTemplate || !rowsRoot) return;
  // The new row joins rows_ only at the end, so the size used below is its index: with a spacing
  // of 110 the first row stays at the template's place and the third lies 220 below it.
  Engine::SceneObject& row = Owner().GetScene().Instantiate(*rowTemplate, rowsRoot.Get());
  if (auto* place = row.GetComponent<Engine::RectTransform>()) {
    place->anchoredPosition.y -= rowSpacing * static_cast<float>(rows_.size());
  }
  if (auto* label = row.GetComponent<Engine::Label>()) label->text = text;
  row.SetActive(true);
  rows_.emplace_back(&row);
}

}  // namespace Lodestride
