// The page "Qualidade" of the technical-sheet window: printing requirements, the washing test with
// its approvals and rejection, what is asked of the customer, quality observations and the washing
// instructions the customer recommends, all columns of the header row being edited. Its last box
// saves the header row and leads on to the machines page.
#pragma once

#include "data/dataset.h"
#include "ui/focus_controller.h"

#include <QWidget>

class QLineEdit;

namespace ui {
class DbEdit;
}

namespace techsheets {

class TTESSF025;

class QualityPage : public QWidget {
    Q_OBJECT
public:
    QualityPage(TTESSF025 &window, QWidget *parent = nullptr);

    // The users list of the commercial database, for the responsible checks.
    void openUsers();
    void closeUsers();
    void EnableQualidadeEvents() { m_events = true; }
    void DisableQualidadeEvents() { m_events = false; }
    bool eventsEnabled() const { return m_events; }
    // The three date boxes from the current header row: dd/mm/yyyy, or the blank mask.
    void fillDates();
    void clearDates();

    // "SELECT NRO, NOM FROM UTILIZADORES ORDER BY NRO" on the commercial database.
    data::Dataset UTIL;

    ui::DbEdit *Edit_AltaFreq, *Edit_Prensas, *Edit_Pedras, *Edit_Spray, *Edit_Executado;
    ui::DbEdit *Edit_Aprovado, *Edit_AprovResp;
    QLineEdit *Edit_AprovData;
    ui::DbEdit *Edit_Rejeitado, *Edit_RejeitBncNro;
    QLineEdit *Edit_RejeitData;
    ui::DbEdit *Edit_Aprovado1, *Edit_AprovResp1;
    QLineEdit *Edit_AprovData1;
    ui::DbEdit *Edit_PedidoPaineis, *Edit_AprovAmostra, *Edit_Lavag_Corrosao;
    ui::DbEdit *Edit_ObservQualid[6];
    ui::DbEdit *Edit_Lavagem[6];

private:
    // One line of the washing test: its yes/no box, the two fields it governs and the first box
    // of the next line.
    struct Line {
        ui::DbEdit *flag;
        QWidget *second, *third;
        QWidget *next;
    };

    void check(QWidget *field, std::function<void(ui::FocusMove &)> handler);
    void yesNoCheck(ui::DbEdit *box, ui::FocusMove &move);
    void lineCheck(const Line &line, ui::FocusMove &move);
    void responsibleCheck(ui::DbEdit *edit, ui::FocusMove &move);
    void dateCheck(QLineEdit *box, const QString &column, ui::FocusMove &move);
    void Edit_Lavagem06Exit(ui::FocusMove &move);
    void ProcurarRespClick(ui::DbEdit *edit);
    void refuse(ui::FocusMove &move, const QString &message = {});

    TTESSF025 &m_window;
    bool m_events = false;
};

} // namespace techsheets
