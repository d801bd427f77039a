#pragma once
#include <QDialog>

class CBaselineDataEntryWindow : public QDialog {
    Q_OBJECT
public:
    explicit CBaselineDataEntryWindow(QWidget *parent = nullptr) : QDialog(parent) {}
};
