#include "testinfo/ui/CBusinessInfoWindow.h"
