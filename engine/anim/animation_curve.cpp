#include "engine/anim/animation_curve.h"
