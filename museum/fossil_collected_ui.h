// `FossilCollectedUI`: the screen that shows a ground fossil the player just uncovered; closing
// it puts the fossil away and leaves one museum reward for the HUD to count.
//
// Each reveal gives exactly one OnFossilCollected: a reveal that comes while the screen still
// shows another fossil first closes the screen on that one (putting it away), then opens it on
// the new one.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "ui/screens/screen_ui.h"

namespace Engine {
class Button;
class Label;
class Sprite;
class Transform;
class UIImage;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class FossilCollectedUI : public ScreenUI {
 public:
  /// Raised when an open fossil screen is closed.
  static inline Engine::StaticEvent<> OnFossilCollected;

  Engine::Ref<Engine::UIImage> fossilIcon;
  /// Shows the fossil's collection; optional.
  Engine::Ref<Engine::Label> collectionText;
  Engine::Ref<Engine::Button> closeButton;
  /// The ground fossil being shown; empty when none.
  Engine::Ref<Engine::Transform> collectedFossil;

  /// Handler of GroundFossil::OnFossilRevealed: shows the fossil.
  void GroundFossilCollected(const std::string& collectionName, Engine::Sprite* icon, Engine::Transform& fossil);
  /// The close button's click, and the answer to another screen opening.
  void CloseScreen();

  /// Starts closed and listens to reveals, to other screens and to its button.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<FossilCollectedUI>& d);
};

}  // namespace Lodestride
