#pragma once
#include <QDialog>

class CCustomPressuresWindow : public QDialog {
    Q_OBJECT
public:
    explicit CCustomPressuresWindow(QWidget *parent = nullptr) : QDialog(parent) {}
};
