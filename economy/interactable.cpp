#include "economy/interactable.h"
