#pragma once
#include "app/ui/CPageWindow.h"

class CDeviationsWindow : public CPageWindow {
    Q_OBJECT
public:
    explicit CDeviationsWindow(QWidget *parent);
    void TransferData(bool) override {}
};
