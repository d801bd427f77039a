#include "testinfo/ui/CBaselineDataEntryWindow.h"
