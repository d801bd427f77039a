#pragma once
// Where the background picture goes when no test is open: inside margins of a quarter of
// the client size in total, keeping the picture's proportions, centred and moved up a
// little.
#include <QRect>

QRect BackgroundPictureRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
