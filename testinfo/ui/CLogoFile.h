#pragma once
// A report logo chosen by the user, stored in the user data folder. The chosen file is
// never read whole into memory: an ".emf" is copied in pieces, a picture is first measured
// from its header, and one larger than a report can print is stored scaled down.
#include <QString>

#include "platform/AtomicFile.h"

namespace CLogoFile {

// The largest side a stored bitmap logo keeps: the width of an A4 page at 300 dots per
// inch. A larger picture is stored scaled to fit, keeping its proportions.
constexpr int kMaxLogoSide = 2480;
// A picture that would decode to more pixels than this (a quarter of a gigabyte at four
// bytes a pixel) is refused.
constexpr qint64 kMaxDecodedPixels = 64LL * 1024 * 1024;
// An ".emf" logo larger than this is refused.
constexpr qint64 kMaxEmfBytes = 64LL * 1024 * 1024;

// Refused: the chosen file cannot be read or is no logo. NotWritten: it was read, but the
// user data folder would not take it (a full disk, a read-only folder).
enum class Result { Stored, Scaled, Refused, NotWritten };

struct StoreResult {
    Result result = Result::Refused;
    zv::FileWrite write; // why it was not written (NotWritten)
};

// Stores chosen as targetBase + ".bmp" (a ".bmp", ".jpg" or ".tif" picture) or
// targetBase + ".emf", replacing that file whole or not at all. extension is the chosen
// file's, in lower case with its dot.
StoreResult StoreLogo(const QString &chosen, const QString &extension, const QString &targetBase);

} // namespace CLogoFile
