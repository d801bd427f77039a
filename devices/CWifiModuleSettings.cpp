/*
 * Reads and writes a WiFi module's channel, mode, network name and password over a CWifiLink that
 * is opened for each call and closed again. ReadModuleSettings takes one comma-separated text from
 * the link and hands it to ParseSettingsText, which fills each value and its confirmation field.
 * WriteModuleSettings sends nothing until Validate accepts the members. It then sends the
 * CommandLines one at a time and checks each two-letter reply. Both go through Open, which clears
 * m_strError first, so after a call the error text belongs to that call alone.
 */
#include "devices/CWifiModuleSettings.h"

#include "devices/CWifiLink.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A value that goes on a command line: printable 8-bit characters only, so that it can
// neither end the line nor be changed on the way.
bool FitsOnLine(const QString &value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        // Control characters, DEL, the C1 range and anything above Latin-1 are refused. For
        // example, a tab (0x09) or 0x85 fails, while 0xE9 passes because it still fits in one byte
        // of the command line.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u > 0xFF)
            return false;
    }
    return true;
}

} // namespace

bool CWifiModuleSettings::Open(CWifiLink &link, const WifiDeviceInfo &device)
{
    m_strError.clear();
    if (!link.Open(device.m_strHost, device.m_nPort, CWifiLink::kConnectTimeoutMs, m_nSettleMs)) {
        // The link's own error text is kept so that the caller learns why the connect failed.
        m_strError = link.m_strLastError;
        return false;
    }
    return true;
}

bool CWifiModuleSettings::ReadModuleSettings(const WifiDeviceInfo &device)
{
    CWifiLink link;
    if (!Open(link, device))
        return false;
    // Latin-1 keeps each byte as one character, so the comma positions found later match the bytes
    // the module sent.
    const QString text = QString::fromLatin1(link.ReadSettings());
    // The link's error is taken before the close, which could change it.
    if (text.isEmpty())
        m_strError = link.m_strLastError;
    // The link is closed even when nothing came back. For every model but kWifiModelKM6200, the
    // dash display is switched off first.
    if (link.IsOpen()) {
        // Leave as a disconnect does: a KM-410 gets its display back from the dashes.
        if (device.m_nModel != kWifiModelKM6200)
            link.SetDashDisplay(false);
        link.Close();
    }
    if (text.isEmpty())
        return false;
    if (!ParseSettingsText(text)) {
        m_strError = QStringLiteral("The Wifi Link settings have an unknown form.");
        return false;
    }
    return true;
}

// Worked example: "6,0,Lab,pa,ss" gives channel "6", access-point mode, SSID "Lab" and password
// "pa,ss", because only the first three commas split the text.
bool CWifiModuleSettings::ParseSettingsText(const QString &text)
{
    const int first = text.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    m_strChannel = text.left(first);
    const int second = text.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return false;
    // Any mode field other than exactly "0" counts as router mode, including an empty one.
    m_nMode = text.mid(first + 1, second - first - 1) == QStringLiteral("0") ? kAccessPoint : kRouter;
    const int third = text.indexOf(QLatin1Char(','), second + 1);
    if (third < 0)
        return false;
    // The confirmation fields start equal to what was read, so Validate accepts unchanged
    // settings.
    m_strSsid = m_strConfirmSsid = text.mid(second + 1, third - second - 1);
    m_strPassword = m_strConfirmPassword = text.mid(third + 1);
    return true;
}

CWifiModuleSettings::Refusal CWifiModuleSettings::Validate() const
{
    // The SSID and confirmation checks apply only in router mode. The length and character checks
    // below apply in both modes, because CommandLines sends the SSID and password either way.
    if (m_nMode == kRouter) {
        if (m_strSsid.isEmpty())
            return {QStringLiteral("The SSID must be entered."), kSsid};
        if (m_strSsid != m_strConfirmSsid)
            return {QStringLiteral("The SSID must be confirmed."), kConfirmSsid};
        if (m_strPassword != m_strConfirmPassword)
            return {QStringLiteral("The Password must be confirmed."), kConfirmPassword};
    }
    // What the module is sent must fit its command lines in either mode.
    if (m_strSsid.size() > kMaxValueChars)
        return {QStringLiteral("The SSID can have at most %1 characters.").arg(kMaxValueChars), kSsid};
    if (m_strPassword.size() > kMaxValueChars)
        return {QStringLiteral("The Password can have at most %1 characters.").arg(kMaxValueChars), kPassword};
    if (!FitsOnLine(m_strSsid))
        return {QStringLiteral("The SSID can hold only letters, digits, blanks and punctuation."), kSsid};
    if (!FitsOnLine(m_strPassword))
        return {QStringLiteral("The Password can hold only letters, digits, blanks and punctuation."), kPassword};
    // The channel check allows only printable single-byte text of limited length; it does not
    // check for digits.
    if (m_strChannel.size() > kMaxValueChars || !FitsOnLine(m_strChannel))
        return {QStringLiteral("The AP Channel must be a number."), kChannel};
    return {};
}

QStringList CWifiModuleSettings::CommandLines() const
{
    // Example: channel "6", router mode and SSID "Lab" with no password give "CC", "CH 6", "RT 1",
    // "SS Lab", "RS". The PW line is left out when the password is empty.
    QStringList lines{QStringLiteral("CC"), QStringLiteral("CH ") + m_strChannel,
                      QStringLiteral("RT %1").arg(m_nMode == kAccessPoint ? 0 : 1), QStringLiteral("SS ") + m_strSsid};
    if (!m_strPassword.isEmpty())
        lines << QStringLiteral("PW ") + m_strPassword;
    lines << QStringLiteral("RS");
    return lines;
}

bool CWifiModuleSettings::WriteModuleSettings(const WifiDeviceInfo &device)
{
    // Only the first refusal's text is tested; the field it names matters to the dialog alone.
    if (!Validate().text.isEmpty()) {
        m_strError = QStringLiteral("The Wifi Link settings were not accepted.");
        return false;
    }
    CWifiLink link;
    if (!Open(link, device))
        return false;
    const QStringList lines = CommandLines();
    bool written = true;
    // Commands go strictly in order, and a failure stops the loop, so the module never gets RS
    // after a rejected line.
    for (const QString &line : lines) {
        const QString command = line.left(2);
        // A failed send sets written to false; the error is set just below, in the shared failure
        // branch.
        if (!link.SendCommand(CWifiLink::ToWire(line + kCrLf))) {
            written = false;
        } else if (command == QStringLiteral("RS")) {
            break; // the module restarts without a reply
        } else {
            // The reply expected is the command's two letters followed by OK, for example "SSOK"
            // after an SS line.
            const QByteArray expected = command.toLatin1() + "OK";
            bool ok = link.ExpectReply(expected);
            // The module may answer its first command with something else once.
            if (!ok && command == QStringLiteral("CC"))
                ok = link.SendCommand(CWifiLink::ToWire(line + kCrLf)) && link.ExpectReply(expected);
            written = ok;
        }
        if (!written) {
            // The value of a line is never part of the text: it may be the password.
            m_strError = QStringLiteral("The Wifi Link did not accept the %1 command.").arg(command);
            break;
        }
    }
    // The link is closed on success and on failure alike.
    if (link.IsOpen())
        link.Close();
    return written;
}
