/*
 * Routes questions to the user through one replaceable Prompter object held in current().
 * prompter() creates a QtPrompter when none is installed, and install() also points the datasets'
 * error reports at showDatabaseError(), which asks for the prompter at the time of each error.
 * QtPrompter opens blocking Qt dialogs over the active window, while RecordingPrompter opens none,
 * notes each call in m_asked and takes its answers from queues filled beforehand.
 */
#include "ui/prompter.h"

#include "ui/lookup_list.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpacerItem>

namespace ui {

namespace {

// A box with a short text is narrower than the program's name in its title bar, which the window
// manager then cuts ("Tessari…Tessaril"): the box is kept wide enough for the whole title beside
// the title bar's icon and buttons.
void keepTitleReadable(QMessageBox &box)
{
    // The window manager's title font is not known here: a bold, slightly larger one stands for it.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    // Six font heights leave room for the icon and buttons: a font 20 pixels high adds 120 pixels
    // to the title's own width.
    const int titleBarButtons = 6 * QFontMetrics(titleFont).height();
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarButtons;
    // The spacer has no height and goes in a new last row across all columns, so it only forces a
    // minimum width on the box.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

namespace {

std::unique_ptr<Prompter> &current()
{
    static std::unique_ptr<Prompter> p;
    return p;
}

// "Jpeg Files (*.Jpg)|*.Jpg" (the program's filter form) to Qt's "Jpeg Files (*.Jpg)".
QString qtFilter(const QString &filter)
{
    if (!filter.contains(u'|')) return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes title and patterns in pairs: "A|*.a;*.b|B (*.c)|*.c" becomes "A (*.a *.b);;B (*.c)". A
    // last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString title = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (!title.contains(u'(')) title += QStringLiteral(" (%1)").arg(patterns);
        out << title;
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace

void Prompter::install(std::unique_ptr<Prompter> prompter)
{
    // Destroys the prompter installed before, so a reference obtained earlier from prompter() must
    // not be used afterwards.
    current() = std::move(prompter);
    data::Dataset::setErrorReporter([](const data::DatabaseError &e) { showDatabaseError(e); });
}

Prompter &prompter()
{
    if (!current()) Prompter::install(std::make_unique<QtPrompter>());
    return *current();
}

void showDatabaseError(const data::DatabaseError &error)
{
    if (dynamic_cast<const data::ReportedError *>(&error)) return;
    prompter().error(error.message(), error.detail());
}

// --- QtPrompter ---

QWidget *QtPrompter::parentWindow() const
{
    // An open modal dialog comes first, so that a box raised from it lies over it; with no active
    // window the box gets no parent.
    QWidget *w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

void QtPrompter::beep()
{
    QApplication::beep();
}

void QtPrompter::message(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, parentWindow());
    keepTitleReadable(box);
    box.exec();
}

void QtPrompter::error(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parentWindow());
    if (!detail.isEmpty()) box.setDetailedText(detail);
    keepTitleReadable(box);
    box.exec();
}

bool QtPrompter::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    keepTitleReadable(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompter::lookup(data::Dataset &dataset, const LookupColumns &columns)
{
    LookupList list(dataset, columns, parentWindow());
    // The list moves the dataset while the user browses, so after a cancel the current row may
    // differ from the one before.
    return list.exec() == QDialog::Accepted;
}

QString QtPrompter::chooseFile(const FileRequest &request)
{
    return QFileDialog::getOpenFileName(parentWindow(), request.caption, request.directory, qtFilter(request.filter));
}

bool QtPrompter::printerSetup(QPrinter &printer)
{
    QPrintDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompter::preview(const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(parentWindow());
    // paint is captured by reference, which holds because exec() does not return until the dialog
    // is closed. The signal can come more than once, so paint must be able to draw the pages
    // again.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) { paint(p); });
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

int QtPrompter::showModal(QDialog &dialog)
{
    return dialog.exec();
}

// --- RecordingPrompter ---

QStringList RecordingPrompter::texts(Kind kind) const
{
    QStringList out;
    for (const Asked &a : m_asked)
        if (a.kind == kind) out << a.text;
    return out;
}

void RecordingPrompter::beep()
{
    m_asked.append({Kind::Beep, {}});
}

void RecordingPrompter::message(const QString &text)
{
    m_asked.append({Kind::Message, text});
}

void RecordingPrompter::error(const QString &text, const QString &detail)
{
    m_asked.append({Kind::Error, text, detail});
}

bool RecordingPrompter::confirm(const QString &text)
{
    m_asked.append({Kind::Confirm, text});
    // takeFirst() uses up the answer, so two scripted answers serve two calls and the third gets
    // yes.
    return m_confirms.isEmpty() ? true : m_confirms.takeFirst();
}

bool RecordingPrompter::lookup(data::Dataset &dataset, const LookupColumns &columns)
{
    QStringList titles;
    for (const LookupColumn &c : columns)
        titles << c.title;
    m_asked.append({Kind::Lookup, titles.join(u'|')});
    if (m_lookups.isEmpty()) return false;
    const auto [fields, key] = m_lookups.takeFirst();
    // An empty key stands for a cancel and leaves the dataset where it is; otherwise the result is
    // that of locate().
    return !key.isEmpty() && dataset.locate(fields, key);
}

QString RecordingPrompter::chooseFile(const FileRequest &request)
{
    m_asked.append({Kind::File, request.caption, request.filter});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool RecordingPrompter::printerSetup(QPrinter &)
{
    m_asked.append({Kind::PrinterSetup, {}});
    return m_printerSetups.isEmpty() ? false : m_printerSetups.takeFirst();
}

void RecordingPrompter::preview(const std::function<void(QPrinter *)> &)
{
    m_asked.append({Kind::Preview, {}});
}

int RecordingPrompter::showModal(QDialog &dialog)
{
    m_asked.append({Kind::Dialog, dialog.windowTitle()});
    // The scripted function works on the real dialog object, which is not shown here.
    return m_dialogs.isEmpty() ? int(QDialog::Rejected) : m_dialogs.takeFirst()(dialog);
}

} // namespace ui
