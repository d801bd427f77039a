#include "testinfo/ui/CDeviationsWindow.h"

#include "app/ui/CommandIds.h"

CDeviationsWindow::CDeviationsWindow(QWidget *parent) : CPageWindow(PageCode::Deviations, QSize(590, 380), parent) {}
