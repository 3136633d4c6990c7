// Registers the onboarding's component (the tutorial manager) with the content loader.
#pragma once

namespace Lodestride {

void RegisterAnalyticsComponents();

}  // namespace Lodestride
