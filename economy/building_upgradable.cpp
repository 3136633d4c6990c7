#include "economy/building_upgradable.h"
