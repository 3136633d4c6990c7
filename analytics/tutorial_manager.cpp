#include "analytics/tutorial_manager.h"
