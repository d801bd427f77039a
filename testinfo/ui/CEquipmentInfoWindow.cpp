#include "testinfo/ui/CEquipmentInfoWindow.h"
