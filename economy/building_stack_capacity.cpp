#include "economy/building_stack_capacity.h"
