#pragma once
#include <QDialog>

class CEnvironmentalConditionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CEnvironmentalConditionsWindow(QWidget *parent = nullptr) : QDialog(parent) {}
};
