#pragma once
#include <QDialog>

class CEquipmentInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit CEquipmentInfoWindow(QWidget *parent = nullptr) : QDialog(parent) {}
};
