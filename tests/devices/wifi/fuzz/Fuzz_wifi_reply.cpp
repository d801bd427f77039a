// Any byte stream through the reply framer, cut into chunks as a socket might deliver it.
// The first byte picks the command and the mode, the second the chunk length.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/CWifiLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Eight entries, so data[0] % 8 chooses the command from the low three bits. Bit 0x80 chooses
    // raw mode independently of that choice. The list also covers an empty command and an unknown
    // one.
    static const std::array<const char *, 8> commands = {"G0", "GB", "GF", "GE", "CG", "GW", "", "X"};
    const QByteArray command(commands[data[0] % commands.size()]);
    const bool raw = (data[0] & 0x80) != 0;
    // Each chunk holds from 1 to 64 bytes.
    const size_t chunkLength = 1 + data[1] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    QByteArray text;
    for (qsizetype at = 0; at < stream.size(); at += static_cast<qsizetype>(chunkLength)) {
        const QByteArray chunk = stream.mid(at, static_cast<qsizetype>(chunkLength));
        text += chunk;
        // CheckFrame sees the whole text received so far together with the newest chunk, as it
        // would during a live receive.
        const CWifiLink::Frame frame = CWifiLink::CheckFrame(command, text, chunk, raw);
        if (frame == CWifiLink::Frame::Complete && !raw) {
            QByteArray value;
            QString error;
            const int length = CWifiLink::ExtractValue(command, text, &value, &error);
            // Unless extraction failed, the returned length must match the value's size, and the
            // value must hold no CR/LF.
            if (length != CWifiLink::kFailed && (length != value.size() || value.contains("\r\n")))
                __builtin_trap();
            if (command == "G0") {
                double a = 0, b = 0;
                CWifiLink::DecodeReadingValue(value, &a, &b);
            }
            if (command == "GB")
                CWifiLink::LeadingDouble(value);
        }
        // Checking stops at the first result that is not Incomplete.
        if (frame != CWifiLink::Frame::Incomplete)
            break;
    }
    return 0;
}
