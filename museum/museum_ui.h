// `MuseumUI`: the museum's screen, opened from the HUD's museum button; its close tells the HUD
// to show the button again. For now it lists the collections found so far, one row each with
// the pieces found ("Ancient Shells 2 / 3"), until the museum's own pages come.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "ui/screens/screen_ui.h"

namespace Engine {
class Button;
class SceneObject;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MuseumUI : public ScreenUI {
 public:
  /// Raised when the museum closes.
  static inline Engine::StaticEvent<> OnHide;

  /// Holds the rows.
  Engine::Ref<Engine::Transform> rowsRoot;
  /// A row (a label, kept inactive) copied for each collection found.
  Engine::Ref<Engine::SceneObject> rowTemplate;
  /// Canvas units from one row down to the next.
  float rowSpacing = 110.0f;
  /// Shown while no collection is found.
  Engine::Ref<Engine::SceneObject> emptyNote;
  Engine::Ref<Engine::Button> backButton;

  /// Opens the museum with a row for every collection found.
  void Show() override;
  /// The back button's click.
  void CloseMuseum();
  /// The rows shown, top first.
  const std::vector<Engine::Ref<Engine::SceneObject>>& Rows() const { return rows_; }

  /// Starts closed and listens to its back button.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<MuseumUI>& d);

 private:
  void RemoveRows();
  void AddRow(const std::string& text);

  std::vector<Engine::Ref<Engine::SceneObject>> rows_;
};

}  // namespace Lodestride
