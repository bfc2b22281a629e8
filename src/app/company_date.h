// TGERF002 "Empresa e Data": the company, working date and user of the session, read-only.
#pragma once

#include "ui/window_life_cycle.h"

class QLineEdit;

namespace data {
class Dataset;
}
namespace ui {
class DbEdit;
}

class TGERF002 : public ui::Dialog {
    Q_OBJECT
public:
    // `paramTmp` is the session rows' dataset, positioned on this session's row.
    explicit TGERF002(data::Dataset *paramTmp, QWidget *parent = nullptr);

private:
    ui::DbEdit *m_Edit_EmpNom = nullptr;
    ui::DbEdit *m_Edit_Data = nullptr;
    QLineEdit *m_Edit_Utilizador = nullptr;
};
