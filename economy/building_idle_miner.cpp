#include "economy/building_idle_miner.h"
