/*
 * Links the equipment record to the deviations record held beside it.
 */
#include "testinfo/CTestInfoPages.h"

CTestInfoPages::CTestInfoPages()
{
    m_EquipmentInfo.m_pDeviations = &m_Deviations;
}
