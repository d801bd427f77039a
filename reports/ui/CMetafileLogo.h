#pragma once
// A Windows enhanced metafile (".emf") logo: checked, turned into SVG by libemf2svg and
// drawn by QtSvg. Qt cannot draw a metafile itself.
#include <memory>

#include <QByteArray>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;
class QSvgRenderer;

class CMetafileLogo {
public:
    CMetafileLogo();
    ~CMetafileLogo();
    CMetafileLogo(CMetafileLogo &&) noexcept;
    CMetafileLogo &operator=(CMetafileLogo &&) noexcept;

    // Reads the file; false with the reason when it is no metafile this program can show.
    bool Load(const QString &path, QString *error);
    bool IsValid() const;
    // The picture's own proportions (its bounds).
    QSizeF Size() const;
    void Draw(QPainter &painter, const QRectF &target) const;

    // The header of a metafile, checked before the converter reads it: the first record is
    // a header whose size and record counts lie inside the data, with the " EMF" mark.
    static bool HasSoundHeader(const QByteArray &data);
    // SVG of a checked metafile; empty when the converter refused it.
    static QByteArray ConvertToSvg(const QByteArray &data);

    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

private:
    std::unique_ptr<QSvgRenderer> m_pRenderer;
};
