#pragma once
#include <QDialog>

class CBusinessInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit CBusinessInfoWindow(QWidget *parent = nullptr) : QDialog(parent) {}
};
