#include "testinfo/ui/CCustomPressuresWindow.h"
