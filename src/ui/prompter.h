// Everything that talks to the person goes through one Prompter: the beep, modal messages with
// an OK button, Yes/No confirmations, the "Localizar" lookup lists, file choice, printer set-up,
// report preview and any other modal dialog. The program installs the real one at start; tests
// install a RecordingPrompter, which records what was asked and answers from a script.
//
// How a window uses it:
//   ui::prompter().beep();
//   ui::prompter().message("Codigo Inválido ... <ENTER>");
//   if (!ui::prompter().confirm("ELIMINAÇÃO !!! Confirma ?")) return;
//   if (ui::prompter().lookup(dt.TIPOCUSTO, {{"CODIGO", "Código"}, {"DESIGNACAO", "Designação"}})) ...
// A refused database statement is shown with ui::showDatabaseError(error), the standard error
// dialog; installing a prompter also makes the datasets report through it.
#pragma once

#include "data/dataset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

// A column of a lookup list: the dataset field and its title.
struct LookupColumn {
    QString field;
    QString title;
};
using LookupColumns = QList<LookupColumn>;

struct FileRequest {
    QString caption;
    QString directory;
    QString filter; // "Jpeg Files (*.Jpg)|*.Jpg" style or Qt's "Images (*.jpg)"
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual void beep() = 0;
    // A modal box with the text and an OK button.
    virtual void message(const QString &text) = 0;
    // The standard error dialog: the program's error text, OK button; the database driver's own
    // text, where there is one, behind the dialog's details.
    virtual void error(const QString &text, const QString &detail = {}) = 0;
    // A Yes/No box; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The modal list "Localizar" over `dataset` with the columns given; the row on which it is
    // closed is the dataset's current row. True when the user chose a row.
    virtual bool lookup(data::Dataset &dataset, const LookupColumns &columns) = 0;
    // An existing file chosen by the user, or "" when cancelled.
    virtual QString chooseFile(const FileRequest &request) = 0;
    // The printer set-up dialog; false when cancelled.
    virtual bool printerSetup(QPrinter &printer) = 0;
    // A maximised print preview whose pages `paint` draws onto the printer it is given.
    virtual void preview(const std::function<void(QPrinter *)> &paint) = 0;
    // Any other modal dialog (the update-error dialog): shows it and returns its result code.
    virtual int showModal(QDialog &dialog) = 0;

    // Installs the program's prompter (taking ownership) and routes the datasets' error reports
    // to it. Without one installed, a QtPrompter is made on first use.
    static void install(std::unique_ptr<Prompter> prompter);
};

Prompter &prompter();

// The standard error dialog for a database error. A ReportedError has been shown where it arose
// and is not shown again, so a catcher can pass on whatever DatabaseError it caught.
void showDatabaseError(const data::DatabaseError &error);

// The real prompter over Qt's dialogs.
class QtPrompter : public Prompter {
public:
    void beep() override;
    void message(const QString &text) override;
    void error(const QString &text, const QString &detail = {}) override;
    bool confirm(const QString &text) override;
    bool lookup(data::Dataset &dataset, const LookupColumns &columns) override;
    QString chooseFile(const FileRequest &request) override;
    bool printerSetup(QPrinter &printer) override;
    void preview(const std::function<void(QPrinter *)> &paint) override;
    int showModal(QDialog &dialog) override;

private:
    QWidget *parentWindow() const;
};

// The test double: records every question and answers from a script. Unscripted questions get
// the answer a user pressing Enter would give: Yes, no row chosen, no file, set-up cancelled,
// and the dialog's own result (rejected).
class RecordingPrompter : public Prompter {
public:
    enum class Kind { Beep, Message, Error, Confirm, Lookup, File, PrinterSetup, Preview, Dialog };
    struct Asked {
        Kind kind;
        QString text;        // the message, the dialog's caption, the lookup's column titles joined by "|"
        QString detail = {}; // an error's detail
    };

    // Script, consumed in order per kind of question.
    void answerConfirm(bool yes) { m_confirms << yes; }
    // The lookup moves the dataset to the row with these key values and reports it chosen;
    // an empty key answers "cancelled".
    void answerLookup(const QString &fields, const QVariantList &key) { m_lookups << std::pair{fields, key}; }
    void answerFile(const QString &path) { m_files << path; }
    void answerPrinterSetup(bool ok) { m_printerSetups << ok; }
    // Called with the dialog while it would be shown; returns the dialog's result code.
    void answerDialog(std::function<int(QDialog &)> answer) { m_dialogs << std::move(answer); }

    const QList<Asked> &asked() const { return m_asked; }
    QStringList texts(Kind kind) const;
    QStringList messages() const { return texts(Kind::Message); }
    int beeps() const { return int(texts(Kind::Beep).size()); }
    void clear() { m_asked.clear(); }

    void beep() override;
    void message(const QString &text) override;
    void error(const QString &text, const QString &detail = {}) override;
    bool confirm(const QString &text) override;
    bool lookup(data::Dataset &dataset, const LookupColumns &columns) override;
    QString chooseFile(const FileRequest &request) override;
    bool printerSetup(QPrinter &printer) override;
    void preview(const std::function<void(QPrinter *)> &paint) override;
    int showModal(QDialog &dialog) override;

private:
    QList<Asked> m_asked;
    QList<bool> m_confirms;
    QList<std::pair<QString, QVariantList>> m_lookups;
    QStringList m_files;
    QList<bool> m_printerSetups;
    QList<std::function<int(QDialog &)>> m_dialogs;
};

} // namespace ui
