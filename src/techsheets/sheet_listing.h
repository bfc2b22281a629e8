// TTESSF026 "Listagem de Ficha Técnicas": selects technical-sheet rows by customer, sheet number,
// service article, opening date and two name patterns, lists them in one of three orders, and
// prints or previews the full sheet of every row selected through its report form TTESSFPR026,
// which the opener creates first.
#pragma once

#include "data/dataset.h"
#include "session/rights.h"
#include "techsheets/sheet_report.h"
#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {
class DbGrid;
class Navigator;
class StatusBar;
} // namespace ui

namespace techsheets {

class TTESSF026 : public ui::Dialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Listagem de Ficha Técnicas");

    explicit TTESSF026(QWidget *parent = nullptr);
    ~TTESSF026() override;

    // The limits in force: what the listing and the printing select.
    const SheetLimits &limits() const { return m_limits; }
    const session::RightsFlags &rights() const { return m_rights; }

    void FormActivate();
    void ReadAcessosUtil();
    void DisableAcessosBotoes();
    // Rebuilds and runs the listing from the limits, the patterns and the order checked.
    void OpenFictecMas();
    // The lookup statement in sheet-number, article or article-designation order.
    void OpenFictecCod();
    void OpenServNum();
    void OpenServAlfa();
    // Customer lookups of the from and to limits: by number, then by name.
    void ProcurarClienteClick();
    void ProcuraAlfaClick();
    void MenuItem1Click();
    void MenuItem2Click();
    // Sheet lookups of the two sheet limits.
    void ProcurarFictec1Click();
    void ProcurarFictec2Click();
    // Service-article lookups of the from and to limits: by article, then by its designation.
    void BuscaNumcica1Click();
    void BuscaAlfabtica1Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void BitPreviewClick();
    void BitPrintClick();
    void PrintRout();
    void BitTerminarClick();
    void FormClose();

    QLineEdit *Edit_CliNro1, *Edit_CliNro2, *Edit_FicTec1, *Edit_FicTec2, *Edit_ArtNro1, *Edit_ArtNro2;
    QLineEdit *Edit_Data1, *Edit_Data2, *Edit_NomeCli, *Edit_Design;
    QRadioButton *RadData, *RadArtigo, *RadCliente;
    QCheckBox *ChkPrinterSetup;
    ui::DbGrid *DBGrid1;
    ui::Navigator *BotNavig;
    QToolButton *BitPreview, *BitPrint, *BitTerminar;
    ui::StatusBar *StatusBar;

    // The customers by name ("Select Codigo, Nome From Clientes Order by Nome"), the listing and
    // the lookup statement, all on the commercial connection.
    data::Dataset CLIENTES;
    data::Dataset FICTECMAS;
    data::Dataset FICTEC;

private:
    QWidget *buildLimits();
    void buildLookups();
    // The limit checks; each refuses the move it is given or lets it go.
    void Edit_CliNro1Exit(ui::FocusMove &move);
    void Edit_CliNro2Exit(ui::FocusMove &move);
    void Edit_FicTec1Exit(ui::FocusMove &move);
    void Edit_FicTec2Exit(ui::FocusMove &move);
    void Edit_ArtNro1Exit(ui::FocusMove &move);
    void Edit_ArtNro2Exit(ui::FocusMove &move);
    void Edit_Data1Exit(ui::FocusMove &move);
    void Edit_Data2Exit(ui::FocusMove &move);
    void datesExit(QLineEdit *left, ui::FocusMove &move);
    // The typed number of a limit edit; refuses the move with the conversion error otherwise.
    bool readNumber(QLineEdit *edit, qlonglong &value, ui::FocusMove &move);
    // A limit still being typed counts as left before printing; false when its check refused it.
    bool takeTypedLimit();
    void writeLimits();
    void fitGrid();
    SheetOrder order() const;
    // "%" for an emptied pattern, in the edit too.
    QString pattern(QLineEdit *edit);
    void chooseCustomer(QLineEdit *edit, data::Dataset &list, bool from, bool byName);
    void chooseSheet(QLineEdit *edit);
    void chooseArticle(QLineEdit *edit, void (TTESSF026::*reopen)());
    void openLookup(const QString &orderBy);
    void openShared(data::Dataset &dataset);

    TTESSFPR026 &m_report;
    ui::FocusController m_focus{this};
    SheetLimits m_limits;
    session::RightsFlags m_rights;
    int m_printFlag = 0;
    QList<data::Dataset *> m_openedShared;
};

} // namespace techsheets
