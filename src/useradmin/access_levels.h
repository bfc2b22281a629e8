// TZEPHTESSFUTIL003 "Niveis de Acesso por Utilizador": what each user may do in each program of
// the main program, in the chosen company. Choosing a user creates the rights rows the user lacks
// (one per program of the catalogue, with the defaults of an ordinary user or of a supervisor);
// the flags are then ticked or cleared chapter by chapter and saved when the focus leaves the
// rights grid.
#pragma once

#include "data/dataset.h"
#include "ui/window_life_cycle.h"

namespace ui {
class DbEdit;
class DbGrid;
class FocusController;
class FocusMove;
class StatusBar;
} // namespace ui

namespace useradmin {

class TZEPHTESSFUTIL003 : public ui::Dialog {
    Q_OBJECT
public:
    explicit TZEPHTESSFUTIL003(int companyNumber, QWidget *parent = nullptr);
    ~TZEPHTESSFUTIL003() override;

    data::Dataset &users() { return m_UTILIZADORES; }
    data::Dataset &chapters() { return m_APLICACAOCAP; }
    data::Dataset &chapterRights() { return m_WORKDET; }
    QString currentUser() const { return m_user; }
    QString currentChapter() const { return m_chapter; }

    // At the first show.
    void FormActivate();

private:
    // Every way of closing the window comes through here, once.
    void FormClose();
    void buildWindow();
    // The current row of the users grid changed.
    void Edit_UtilChange();
    // The current row of the chapters grid changed.
    void Edit_CapituloChange();
    void CreateAplicacaoDet();
    void DBGridWorkDetEnter();
    void DBGridWorkDetExit(ui::FocusMove &move);

    int m_company;
    QString m_user;
    QString m_chapter;
    data::Dataset m_UTILIZADORES;
    data::Dataset m_APLICACAOCAP;
    data::Dataset m_APLICACAOMST;
    data::Dataset m_APLICACAODET;
    data::Dataset m_WORKDET;
    ui::FocusController *m_focus = nullptr;
    ui::DbGrid *m_DBGrid1 = nullptr;
    ui::DbGrid *m_DBGrid4 = nullptr;
    ui::DbGrid *m_DBGridWorkDet = nullptr;
    ui::DbEdit *m_Edit_Util = nullptr;
    ui::DbEdit *m_Edit_Capitulo = nullptr;
    ui::StatusBar *m_StatusBar = nullptr;
    bool m_userHandler = false;    // the user-change handler is attached
    bool m_chapterHandler = false; // the chapter-change handler is attached
};

} // namespace useradmin
