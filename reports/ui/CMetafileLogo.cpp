/*
 * Loads an Enhanced Metafile logo, converts it to SVG with emf2svg when the build has it, and
 * keeps a QSvgRenderer for drawing. Load checks the file size and the record structure before
 * converting. Size and Draw use that renderer and give an empty size or draw nothing until a Load
 * has succeeded.
 */
#include "reports/ui/CMetafileLogo.h"

#include <cstdlib>
#include <cstring>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#ifdef ZV_HAVE_EMF2SVG
#include <emf2svg.h>
#endif

namespace {
constexpr quint32 kHeaderRecord = 1;
constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
constexpr int kHeaderMinBytes = 88;

// Reads a little-endian 32-bit value; callers make sure that the offset plus four bytes lies
// inside the data.
quint32 U32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}
} // namespace

CMetafileLogo::CMetafileLogo() = default;
CMetafileLogo::~CMetafileLogo() = default;
CMetafileLogo::CMetafileLogo(CMetafileLogo &&) noexcept = default;
CMetafileLogo &CMetafileLogo::operator=(CMetafileLogo &&) noexcept = default;

bool CMetafileLogo::HasSoundHeader(const QByteArray &data)
{
    if (data.size() < kHeaderMinBytes)
        return false;
    // Header fields at their EMF offsets; kHeaderMinBytes covers the last of them, read at offset
    // 52.
    const quint32 type = U32(data, 0);
    const quint32 size = U32(data, 4);
    const quint32 signature = U32(data, 40);
    const quint32 totalBytes = U32(data, 48);
    const quint32 records = U32(data, 52);
    if (type != kHeaderRecord || signature != kEmfSignature)
        return false;
    if (size < static_cast<quint32>(kHeaderMinBytes) || size > static_cast<quint32>(data.size()) || size % 4 != 0)
        return false;
    // At least two records: the header and the end-of-file record.
    if (totalBytes > static_cast<quint32>(data.size()) || totalBytes < size || records < 2)
        return false;
    // Every record lies inside the data and the last one ends it (EMR_EOF, type 14).
    quint32 at = 0;
    quint32 lastType = 0;
    // Example: a 108-byte header and a 20-byte end record with totalBytes 128 move at from 0 to
    // 108 to 128, the last type is 14, so the data passes.
    for (quint32 n = 0; n < records; ++n) {
        // at never exceeds totalBytes, which is at most the data size, so at + 8 cannot wrap and
        // each read stays inside the data.
        if (at + 8 > totalBytes)
            return false;
        lastType = U32(data, static_cast<int>(at));
        const quint32 recordSize = U32(data, static_cast<int>(at) + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > totalBytes - at)
            return false;
        at += recordSize;
    }
    return lastType == 14 && at == totalBytes;
}

QByteArray CMetafileLogo::ConvertToSvg(const QByteArray &data)
{
#ifdef ZV_HAVE_EMF2SVG
    if (!HasSoundHeader(data))
        return {};
    // emf2svg takes a writable pointer, so it is given a copy rather than the caller's data.
    QByteArray copy(data);
    generatorOptions options{};
    options.nameSpace = const_cast<char *>("svg");
    options.svgDelimiter = true;
    options.emfplus = true;
    char *out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(copy.data(), static_cast<size_t>(copy.size()), &out, &length, &options);
    QByteArray svg;
    if (ok && out)
        svg = QByteArray(out, static_cast<qsizetype>(length));
    // The library's output is released with free whether or not the conversion succeeded.
    std::free(out);
    return svg;
#else
    Q_UNUSED(data);
    return {};
#endif
}

bool CMetafileLogo::Load(const QString &path, QString *error)
{
    // Dropped first, so any failed load leaves IsValid false.
    m_pRenderer.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Size checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("the file is too large for a logo");
        return false;
    }
    const QByteArray data = file.readAll();
#ifndef ZV_HAVE_EMF2SVG
    if (error)
        *error = QStringLiteral("this program was built without the metafile converter");
    return false;
#endif
    if (!HasSoundHeader(data)) {
        if (error)
            *error = QStringLiteral("it is not a readable Windows metafile");
        return false;
    }
    const QByteArray svg = ConvertToSvg(data);
    auto renderer = std::make_unique<QSvgRenderer>(svg);
    // An SVG that parses but has an empty view box is refused too, since Size would then be empty.
    if (svg.isEmpty() || !renderer->isValid() || renderer->viewBoxF().isEmpty()) {
        if (error)
            *error = QStringLiteral("the metafile could not be converted");
        return false;
    }
    m_pRenderer = std::move(renderer);
    return true;
}

bool CMetafileLogo::IsValid() const
{
    return m_pRenderer != nullptr;
}

QSizeF CMetafileLogo::Size() const
{
    return m_pRenderer ? m_pRenderer->viewBoxF().size() : QSizeF();
}

void CMetafileLogo::Draw(QPainter &painter, const QRectF &target) const
{
    if (m_pRenderer)
        m_pRenderer->render(&painter, target);
}
