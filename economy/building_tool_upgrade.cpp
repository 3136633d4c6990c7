#include "economy/building_tool_upgrade.h"
