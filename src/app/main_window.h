// TFACFMENU: the main window of TESSARIL.
#pragma once

#include <QMainWindow>

class QLabel;

class TFACFMENU : public QMainWindow {
    Q_OBJECT
public:
    explicit TFACFMENU(QWidget *parent = nullptr);

private:
    QLabel *m_company = nullptr;
};
