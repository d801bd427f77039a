/*
 * Reads, writes and clears the business address block through one table that pairs each file key
 * with a member pointer, so the three methods always cover the same fields in the same order.
 */
#include "testinfo/CBusinessInfo.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"

namespace {
// Keys in the order of the file, with their fields.
struct BusinessKey {
    const char16_t *key;
    QString CBusinessInfo::*field;
};
// Lines are written in the order of this table; m_strLogoFolder has no row, so it is never
// written, read or cleared here.
const BusinessKey kKeys[] = {
    {u"Business:", &CBusinessInfo::m_strBusinessName},
    {u"Business_Name_Line2:", &CBusinessInfo::m_strBusinessNameLine2},
    {u"B_Address:", &CBusinessInfo::m_strBusinessAddress},
    {u"B_Address_Line2:", &CBusinessInfo::m_strBusinessAddressLine2},
    {u"B_City:", &CBusinessInfo::m_strBusinessCity},
    {u"B_State:", &CBusinessInfo::m_strBusinessState},
    {u"B_Zip:", &CBusinessInfo::m_strBusinessZip},
    {u"B_Phone:", &CBusinessInfo::m_strBusinessPhone},
    {u"B_Fax:", &CBusinessInfo::m_strBusinessFax},
    {u"Business_Email:", &CBusinessInfo::m_strBusinessEmail},
    {u"Business_Website:", &CBusinessInfo::m_strBusinessWebsite},
};
} // namespace

QString CBusinessInfo::WriteBusinessSection() const
{
    QString lines;
    for (const auto &k : kKeys)
        lines += CFileText::MakeFileLine({}, QString::fromUtf16(k.key), this->*k.field);
    return lines;
}

void CBusinessInfo::ReadBusinessSection(const CFileTextIndex &file)
{
    // Each key's value replaces its member, so reading overwrites every field in the table.
    for (const auto &k : kKeys)
        this->*k.field = file.GetValue(QStringView(k.key));
}

void CBusinessInfo::ClearBusinessInfo()
{
    for (const auto &k : kKeys)
        (this->*k.field).clear();
}
