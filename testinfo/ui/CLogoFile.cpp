#include "testinfo/ui/CLogoFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "platform/AtomicFile.h"
#include "platform/SafeFile.h"

namespace CLogoFile {

namespace {

Result StoreBitmap(const QString &chosen, const QString &extension, const QString &target)
{
    QFile file;
    if (zv::OpenRegularFile(chosen, file) != zv::FileReadStatus::Ok)
        return Result::Refused;
    QImageReader reader(&file);
    const QSize size = reader.size(); // from the header alone
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxDecodedPixels)
        return Result::Refused;
    const bool tooLarge = size.width() > kMaxLogoSide || size.height() > kMaxLogoSide;
    if (!tooLarge && extension == QLatin1String(".bmp")) {
        // A bitmap of a printable size is kept byte for byte, once it is known to be one.
        file.close();
        return zv::CopyRegularFile(chosen, target) == zv::FileReadStatus::Ok ? Result::Stored : Result::Refused;
    }
    if (tooLarge)
        reader.setScaledSize(size.scaled(kMaxLogoSide, kMaxLogoSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return Result::Refused;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP"))
        return Result::Refused;
    buffer.close();
    if (!zv::WriteFileAtomically(target, bytes))
        return Result::Refused;
    return tooLarge ? Result::Scaled : Result::Stored;
}

} // namespace

Result StoreLogo(const QString &chosen, const QString &extension, const QString &targetBase)
{
    if (extension == QLatin1String(".emf"))
        return zv::CopyRegularFile(chosen, targetBase + extension, kMaxEmfBytes) == zv::FileReadStatus::Ok ? Result::Stored
                                                                                                       : Result::Refused;
    return StoreBitmap(chosen, extension, targetBase + QStringLiteral(".bmp"));
}

} // namespace CLogoFile
