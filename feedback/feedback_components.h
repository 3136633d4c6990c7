// The haptics types content can name: the vibrator and the haptics button as components, the
// presets and their database as data assets. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterFeedbackComponents();

}  // namespace Lodestride
