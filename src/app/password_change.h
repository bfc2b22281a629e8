// TALTERFPASS: the signed-in user types a new password twice.
#pragma once

#include "ui/window_life_cycle.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class FocusController;
class FocusMove;
} // namespace ui

class TALTERFPASS : public ui::Dialog {
    Q_OBJECT
public:
    explicit TALTERFPASS(QWidget *parent = nullptr);
    ~TALTERFPASS() override;

    // The new password (upper case) once the dialog is confirmed.
    QString newPassword() const { return m_newPassword; }

    void BitTerminarClick();
    void BotCancelarClick();

private:
    bool checkPass1();
    QLineEdit *checkPass2();
    void refuse(const QString &message);

    QLabel *m_Label101 = nullptr;
    QLabel *m_Label102 = nullptr;
    QLineEdit *m_Edit_Pass1 = nullptr;
    QLineEdit *m_Edit_Pass2 = nullptr;
    QToolButton *m_BitTerminar = nullptr;
    QToolButton *m_BotCancelar = nullptr;
    ui::FocusController *m_focus = nullptr;
    QString m_newPassword;
    bool m_cancelling = false;
};

namespace app {
// BotPassordClick: the dialog, then the new password stored hashed in the user's row.
void changePassword(QWidget *owner);
} // namespace app
