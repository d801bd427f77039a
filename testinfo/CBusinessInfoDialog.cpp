/*
 * Reads, writes and clears the business address fields of CBusinessInfoDialog through a table of
 * file keys and member pointers. Writing walks the table in order, reading looks each key up in
 * the file index, and clearing empties the same members.
 */
#include "testinfo/CBusinessInfoDialog.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"

namespace {
// Keys in the order of the file, with their fields.
struct BusinessKey {
    const char16_t *key;
    QString CBusinessInfoDialog::*field;
};
// A new field needs only one row here; the order of the rows is the order in which the lines are
// written.
const BusinessKey kKeys[] = {
    {u"Business:", &CBusinessInfoDialog::m_strBusinessName},
    {u"Business_Name_Line2:", &CBusinessInfoDialog::m_strBusinessNameLine2},
    {u"B_Address:", &CBusinessInfoDialog::m_strBusinessAddress},
    {u"B_Address_Line2:", &CBusinessInfoDialog::m_strBusinessAddressLine2},
    {u"B_City:", &CBusinessInfoDialog::m_strBusinessCity},
    {u"B_State:", &CBusinessInfoDialog::m_strBusinessState},
    {u"B_Zip:", &CBusinessInfoDialog::m_strBusinessZip},
    {u"B_Phone:", &CBusinessInfoDialog::m_strBusinessPhone},
    {u"B_Fax:", &CBusinessInfoDialog::m_strBusinessFax},
    {u"Business_Email:", &CBusinessInfoDialog::m_strBusinessEmail},
    {u"Business_Website:", &CBusinessInfoDialog::m_strBusinessWebsite},
};
} // namespace

QString CBusinessInfoDialog::WriteBusinessSection() const
{
    QString lines;
    for (const auto &k : kKeys)
        lines += CFileText::MakeFileLine({}, QString::fromUtf16(k.key), this->*k.field);
    return lines;
}

void CBusinessInfoDialog::ReadBusinessSection(const CFileTextIndex &file)
{
    // Each member is replaced by its key's value, so reading overwrites all eleven fields.
    for (const auto &k : kKeys)
        this->*k.field = file.GetValue(QStringView(k.key));
}

void CBusinessInfoDialog::ClearBusinessInfo()
{
    for (const auto &k : kKeys)
        (this->*k.field).clear();
}
