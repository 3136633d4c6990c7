#include "economy/currency_manager.h"
