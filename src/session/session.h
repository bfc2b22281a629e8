// Session values of the running program. Set by sign-in, the main window and its calendar;
// read by every window. This header includes no window.
#pragma once

#include "data/connections.h"

#include <QDateTime>
#include <QString>

namespace session {

struct Session {
    QString WUtil;   // user code, at most 15 characters
    int WEmpNro = 0; // company number
    QString WEmpNom; // company name
    QString WAno;    // working year, 4 digits
    QDateTime WData; // working date
    QString WAplicacao = QStringLiteral("GESTAO TESSARIL");
    QString WModulo = QStringLiteral("MODULO BASE");
    QString WCapitulo;    // chapter of the rights lookup in progress
    QString WPrograma;    // program of the rights lookup in progress
    QString WCompName;    // computer name, at most 30 characters
    QString WCompTipo;    // computer type, 1 character
    QString WExtFoto;     // photograph file extension, with the dot
    QString WPathFoto;    // photograph folder
    QString WVersao;      // program version
    QString WBdVersao;    // version recorded in the program database
    data::Login WDbLogin; // the user's database login for the company
    QString programAlias, commercialAlias, accountingAlias;
    bool dataModules = false; // sign-in has created the data modules
    QString footerMark;       // panel 1 of every window's status bar
    QString reportMark;       // printed in report headers
};

// The one session of this program run.
Session &current();

} // namespace session
