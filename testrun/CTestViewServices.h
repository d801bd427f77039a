#pragma once
// The view's small services of a test: captions, the ring label, the adjusted-pressure
// warning, the version label, the calibration texts of the lodgement and the building
// volume of the live air change figure. Plain functions of what they are given, so that
// the view, the test screen and the exports share one form of each.
#include <QChar>
#include <QString>

class CFanCoefficients;
class CTestDataModel;
class ITestPages;

namespace TestViewServices {

// "Pressurization Test: 2" for direction 0, test index 1.
QString FormatTestCaption(int direction, int test);
// "Ring B" for ring 2 of a blower fan; empty for a negative ring code.
QString FormatRingLabel(int ring, QChar fanCode);
// Warns (and returns true) when the adjusted building pressure is above the fan's limit.
bool CheckAdjustedPressureLimit(double pressure, QChar fanCode);
// "ZVE " and the program version.
QString GetVersionLabel();
// The selected fan's calibration texts for the ring of the first data point of the test
// of direction t; empty when the test has no data point.
QString GetCalibrationExponentText(const CFanCoefficients &fans, QChar fanCode, const CTestDataModel &data,
                                   int t);
QString GetCalibrationCoefficientText(const CFanCoefficients &fans, QChar fanCode, const CTestDataModel &data,
                                      int t);

// The building volume of the direction, for the live air change figure.
double GetDirectionVolume(const ITestPages &pages, int direction);

} // namespace TestViewServices
