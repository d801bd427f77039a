#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
