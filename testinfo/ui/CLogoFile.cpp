/*
 * Stores a chosen logo in the user data folder. StoreLogo sends an ".emf" to a size-limited byte
 * copy and any other picture to StoreBitmap, which reads only the header to check the size before
 * it decodes anything. Copied turns the outcome of a copy into a StoreResult.
 */
#include "testinfo/ui/CLogoFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "platform/AtomicFile.h"
#include "platform/SafeFile.h"

namespace CLogoFile {

namespace {

StoreResult Copied(const zv::FileCopy &copy)
{
    // A failed read gives the default StoreResult, which is Refused; a good read with a failed
    // write becomes NotWritten and carries the write's reason.
    if (copy.read != zv::FileReadStatus::Ok)
        return {};
    if (!copy.write)
        return {Result::NotWritten, copy.write};
    return {Result::Stored, copy.write};
}

StoreResult StoreBitmap(const QString &chosen, const QString &extension, const QString &target)
{
    QFile file;
    if (zv::OpenRegularFile(chosen, file) != zv::FileReadStatus::Ok)
        return {};
    QImageReader reader(&file);
    const QSize size = reader.size(); // from the header alone
    // The product is taken in 64 bits so that a header claiming 50000 x 50000 (2.5 thousand
    // million pixels) cannot overflow int and slip past the limit.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxDecodedPixels)
        return {};
    const bool tooLarge = size.width() > kMaxLogoSide || size.height() > kMaxLogoSide;
    if (!tooLarge && extension == QLatin1String(".bmp")) {
        // A bitmap of a printable size is kept byte for byte, once it is known to be one.
        file.close();
        // The open handle is released first because the copy opens the chosen file again by its
        // path.
        return Copied(zv::CopyRegularFile(chosen, target));
    }
    if (tooLarge)
        reader.setScaledSize(size.scaled(kMaxLogoSide, kMaxLogoSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP"))
        return {};
    buffer.close();
    const zv::FileWrite write = zv::WriteFile(target, bytes);
    if (!write)
        return {Result::NotWritten, write};
    // Scaled tells the caller that the stored logo is smaller than the chosen picture.
    return {tooLarge ? Result::Scaled : Result::Stored, write};
}

} // namespace

StoreResult StoreLogo(const QString &chosen, const QString &extension, const QString &targetBase)
{
    if (extension == QLatin1String(".emf"))
        return Copied(zv::CopyRegularFile(chosen, targetBase + extension, kMaxEmfBytes));
    return StoreBitmap(chosen, extension, targetBase + QStringLiteral(".bmp"));
}

} // namespace CLogoFile
