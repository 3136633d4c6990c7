#include "economy/building.h"
