/*
 * Shows a laid-out document in a dialog and sends the same pages on to a printer or a file. The
 * constructor builds everything: the view asks for pages through paintRequested, paintDocument
 * draws them on a printer object kept for the preview, and the buttons move the view or call
 * printDocument() and saveAs(). Those two work from m_document, not from what the view shows, so
 * zoom and current page don't affect their result. Failures end in showError, and the page label
 * is refreshed from the view's signals and after button clicks.
 */
#include "reports/preview.h"

#include "reports/paint.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace reports {

// The document is moved in and owned here, while `printer` is held by reference and must outlive
// the dialog. The preview has its own QPrinter, so setting up its pages leaves the form's printer
// alone.
PreviewDialog::PreviewDialog(Document document, ReportPrinter &printer, QWidget *parent)
    : QDialog(parent), m_document(std::move(document)), m_printer(printer), m_previewPrinter(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(m_document.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Without a window manager the maximised state has no effect: the screen's size stands in.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    // Both callbacks get their defaults here, so a replacement has to be assigned after
    // construction. The file dialog returns an empty string on cancel, which saveAs() takes as "do
    // nothing".
    chooseSaveFile = [](QWidget *p, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(p, caption, QString(), filter);
    };
    showError = [](QWidget *p, const QString &message) { QMessageBox::warning(p, QString(), message); };

    m_previewPrinter.setPageSize(QPageSize(m_document.paper, QPageSize::Millimeter));
    m_previewPrinter.setPageOrientation(QPageLayout::Portrait);
    // Full page puts the painter's origin at the paper's corner, where paintPage() expects it.
    // Without it the pages would be shifted by the printer's margins.
    m_previewPrinter.setFullPage(true);
    m_view = new QPrintPreviewWidget(&m_previewPrinter, this);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The view emits this when it builds its pages, and its page count comes from what is painted
    // here.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *target) { paintDocument(m_document, *target); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);

    // Qt runs slots in the order they were connected, so the action comes first and the label then
    // reads the page it led to.
    const auto add = [&](const char *name, const QString &text, const QString &hint, auto slot) {
        QToolButton *b = addButton(QString::fromLatin1(name), text, hint);
        connect(b, &QToolButton::clicked, this, slot);
        connect(b, &QToolButton::clicked, this, [this] { showPageNumber(); });
        buttons->addWidget(b);
    };
    add("BotPrimeira", QStringLiteral("|<"), QStringLiteral("Primeira Página"), [this] { m_view->setCurrentPage(1); });
    // Pages count from 1, and the view ignores a number outside its range: on page 1 this asks for
    // page 0 and nothing moves.
    add("BotAnterior", QStringLiteral("<"), QStringLiteral("Página Anterior"),
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add("BotSeguinte", QStringLiteral(">"), QStringLiteral("Página Seguinte"),
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    add("BotUltima", QStringLiteral(">|"), QStringLiteral("Última Página"),
        [this] { m_view->setCurrentPage(m_view->pageCount()); });
    add("BotLargura", QStringLiteral("Largura"), QStringLiteral("Ajustar à Largura da Página"),
        [this] { m_view->fitToWidth(); });
    add("BotPagina", QStringLiteral("Página"), QStringLiteral("Página Inteira"), [this] { m_view->fitInView(); });
    add("BotAumentar", QStringLiteral("+"), QStringLiteral("Aumentar"), [this] { m_view->zoomIn(); });
    add("BotDiminuir", QStringLiteral("-"), QStringLiteral("Diminuir"), [this] { m_view->zoomOut(); });
    buttons->addSpacing(16);
    add("BotImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), [this] { printDocument(); });
    add("BotGravarPdf", QStringLiteral("PDF"), QStringLiteral("Gravar em PDF"), [this] { saveAs(ExportFormat::Pdf); });
    add("BotGravarTexto", QStringLiteral("Texto"), QStringLiteral("Gravar em Texto"),
        [this] { saveAs(ExportFormat::Text); });
    add("BotGravarFolha", QStringLiteral("Folha de Cálculo"), QStringLiteral("Gravar em Folha de Cálculo (XLSX)"),
        [this] { saveAs(ExportFormat::Xlsx); });
    add("BotGravarCsv", QStringLiteral("CSV"), QStringLiteral("Gravar em CSV"), [this] { saveAs(ExportFormat::Csv); });
    add("BotGravarHtml", QStringLiteral("HTML"), QStringLiteral("Gravar em HTML"),
        [this] { saveAs(ExportFormat::Html); });
    add("BotGravarOdt", QStringLiteral("ODT"), QStringLiteral("Gravar em Texto OpenDocument"),
        [this] { saveAs(ExportFormat::Odt); });
    // The stretch takes the spare width and pushes the page number and the close button to the
    // right edge.
    buttons->addStretch(1);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("LabelPagina"));
    buttons->addWidget(m_page);
    buttons->addSpacing(16);
    // The number follows the pages laid out, the buttons and the scrolling of the view.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::showPageNumber);
    // The view has no public signal for scrolling, so its inner QGraphicsView is looked up. If
    // none is found, the label still follows previewChanged and the buttons.
    if (auto *pages = m_view->findChild<QGraphicsView *>())
        connect(pages->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewDialog::showPageNumber);
    add("BotFechar", QStringLiteral("&Fechar"), QStringLiteral("Fechar"), [this] { reject(); });
}

QToolButton *PreviewDialog::addButton(const QString &objectName, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(hint);
    // A click leaves the keyboard focus where it was, so the keys that scroll the pages go on
    // working.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString PreviewDialog::pageText() const
{
    const int count = m_view->pageCount();
    // Besides leaving the label blank, this protects the clamp below, whose upper bound must not
    // be less than 1.
    if (count == 0) return {};
    // The clamp keeps the number within the pages there are: with 5 pages, a current page of 0
    // reads "Página 1 de 5".
    return QStringLiteral("Página %1 de %2").arg(std::clamp(m_view->currentPage(), 1, count)).arg(count);
}

void PreviewDialog::showPageNumber()
{
    // m_page stays null until late in the constructor; a call before that changes nothing.
    if (m_page) m_page->setText(pageText());
}

void PreviewDialog::printDocument()
{
    if (!m_printer.print(m_document, m_askPrinterSetup, this))
        showError(this, QStringLiteral("Não foi possível imprimir : %1").arg(m_document.title));
}

void PreviewDialog::saveAs(ExportFormat format)
{
    QString path = chooseSaveFile(this, windowTitle(), fileFilter(format));
    if (path.isEmpty()) return;
    // The suffix is what follows the last dot of the file name. "lista" has none and gets the
    // format's extension; "lista.v2" counts "v2" as its suffix and is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += u'.' + fileExtension(format);
    try {
        // The format comes from the button pressed, not from the name. Only a ReportError becomes
        // a message; other exceptions pass through to the caller.
        exportDocument(m_document, format, path);
    } catch (const ReportError &e) {
        // fromStdString reads UTF-8, so the error's text must be in UTF-8 for its accents to show
        // properly.
        showError(this, QString::fromStdString(e.what()));
    }
}

} // namespace reports
