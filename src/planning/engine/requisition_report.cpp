/*
 * Prints an internal requisition through a queue table: each copy name of the stock parameters
 * becomes a row of FRNENCIMPR, and the report repeats the whole document for each of these rows.
 * print() fixes the order: read names and price decimals, clear the user's queue, fill it, lay out
 * and show, clear it again. report() reads its copies back from that table, so queueCopies() must
 * have committed them before. The helpers at the top turn database values into texts, colours and
 * styles.
 */
#include "planning/engine/requisition_report.h"

#include "data/dataset_format.h"
#include "data/sql.h"
#include "reports/layout.h"

#include <QHash>
#include <utility>

namespace planning {

namespace {

constexpr int kRequisitionDocument = 1; // TIPDOC of an internal requisition
constexpr int kHeaderLines = 8;

// Serves both tellMissingArticles() and the report's detail band. The outer join keeps a line
// whose article is gone, with ART_CODIGO null. tellMissingArticles() reads columns 0 and 2 by
// position, so the head of the SELECT list must keep its order.
const QString kLinesSql = QStringLiteral(
    "SELECT D.ARTIGO, D.DESIGNACAO, A.CODIGO AS ART_CODIGO, A.CORDES AS ART_CORDES, A.TAMDES AS ART_TAMDES,"
    " D.UNVEND, D.QUANTID, D.PRECOVENDA, D.MOEDA, D.PRCDESCRI, D.VALLIQUIDO, D.DATAENTRG, D.SEMANA"
    " FROM FRNREQDET D LEFT OUTER JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO COLLATE SQL_Latin1_General_CP1_CI_AS"
    " WHERE D.UTILIZADOR = :WUtil AND D.REQNRO = :WNro ORDER BY D.DETAIL");

QString text(const QVariant &v)
{
    return data::trimmedValue(v).toString();
}

// A number with thousands separators and `decimals` places; empty for no value.
QString decimalText(const QVariant &v, int decimals)
{
    // Without this test a null would convert to 0 and print as a figure.
    if (v.isNull() || !v.isValid()) return {};
    // Three decimals give "#,##0.000"; zero decimals leave the point out.
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0) pattern += u'.' + QString(decimals, u'0');
    return data::formatNumber(v.toDouble(), pattern);
}

reports::TextStyle small(qreal size = 7)
{
    reports::TextStyle s;
    s.pointSize = size;
    return s;
}

} // namespace

QColor headerColour(const QString &name, const QColor &designed)
{
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("Amarelo"), QColor(255, 255, 0)},
        {QStringLiteral("Vermelho"), QColor(255, 0, 0)},
        {QStringLiteral("Azul"), QColor(0, 0, 255)},
        {QStringLiteral("Bordeaux"), QColor(128, 0, 0)},
        {QStringLiteral("Azul Escuro"), QColor(0, 0, 128)},
        {QStringLiteral("Verde Limão"), QColor(0, 255, 0)},
        {QStringLiteral("Verde"), QColor(0, 128, 0)},
        {QStringLiteral("Teal"), QColor(0, 128, 128)},
        {QStringLiteral("Cinza Escuro"), QColor(128, 128, 128)},
        {QStringLiteral("Cinza Claro"), QColor(192, 192, 192)},
        {QStringLiteral("Laranja"), QColor(255, 128, 0)},
        {QStringLiteral("Verde Azeitona"), QColor(128, 128, 0)},
        {QStringLiteral("Castanho"), QColor(128, 64, 0)},
        {QStringLiteral("Fuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("Preto"), QColor(0, 0, 0)},
        {QStringLiteral("Branco"), QColor(255, 255, 255)},
    };
    return colours.value(name, designed);
}

reports::TextStyle headerStyle(const QString &bold, const QString &italic, const reports::TextStyle &designed)
{
    const auto flag = [](const QString &f) -> std::optional<bool> {
        if (f == u"S") return true;
        if (f == u"N") return false;
        return std::nullopt;
    };
    const std::optional<bool> b = flag(bold), i = flag(italic);
    // One flag that is neither S nor N discards both: bold "S" with an empty italic leaves the
    // designed style unchanged, bold included.
    if (!b || !i) return designed;
    reports::TextStyle s = designed;
    s.bold = *b;
    s.italic = *i;
    return s;
}

RequisitionDocument::RequisitionDocument(PlanSession session, QSqlDatabase commercial)
    : m_db(std::move(commercial)), m_session(std::move(session))
{
}

void RequisitionDocument::print(int number, const PrintMessage &tell,
                                const std::function<void(const reports::Document &)> &show,
                                const std::function<void(const QString &)> &status)
{
    // Stays at 2 when copyNames() finds no row for the session's year and returns before setting
    // it.
    int priceDecimals = 2;
    const QStringList names = copyNames(tell, priceDecimals);
    // Rows left from an earlier run would be joined again in report() and add copies. The delete
    // covers the user's whole queue, not just this number.
    data::execute(m_db, QStringLiteral("DELETE FROM FRNENCIMPR WHERE UTIL = :U"), {{"U", m_session.user}});
    // Stays outside the try block: if it throws, its transaction is rolled back, so there are no
    // queue rows to remove and no status to clear.
    queueCopies(number, names);
    // The queue is the user's own: emptied again whatever happens while the document is shown.
    const auto emptyQueue = [&] {
        data::execute(m_db, QStringLiteral("DELETE FROM FRNENCIMPR WHERE UTIL = :U"), {{"U", m_session.user}});
        if (status) status(QString());
    };
    try {
        if (status) status(kRequisitionStatus + QString::number(number));
        tellMissingArticles(number, tell);
        show(reports::layout(report(number, names, priceDecimals)));
    } catch (...) {
        // Emptied here after a failure and below at the normal end; the exception then goes on to
        // the caller.
        emptyQueue();
        throw;
    }
    emptyQueue();
}

QStringList RequisitionDocument::copyNames(const PrintMessage &tell, int &priceDecimals) const
{
    data::Query q(m_db, QStringLiteral("SELECT PRC_DECIMAIS, REQVIA1, REQVIA2, REQVIA3, REQVIA4, REQVIA5, REQVIA6,"
                                       " REQVIA7, REQVIA8 FROM STKPARGER WHERE ANO = :WAno"));
    q.bind(QStringLiteral("WAno"), m_session.year).exec();
    if (!q.next()) {
        tell(kNoStockParameters, true);
        return {};
    }
    // A null column reads as 0 decimals, and the bound limits the number pattern: 12 becomes 8.
    priceDecimals = qBound(0, q.value(0).toInt(), 8);
    QStringList names;
    // Columns 1 to 8 of the SELECT are REQVIA1 to REQVIA8. Empty names queue no copy and a
    // repeated one counts once, because report() sorts and groups the copies by name: "A", "",
    // "A", "B" gives "A", "B".
    for (int i = 1; i <= 8; ++i)
        if (const QString name = q.value(i).toString(); !name.isEmpty() && !names.contains(name)) names << name;
    return names;
}

void RequisitionDocument::queueCopies(int number, const QStringList &names)
{
    // One transaction for the copies and the printed flag, so that a failed insert leaves neither.
    // Both are committed before the document is laid out.
    data::Transaction tx(m_db);
    for (const QString &name : names)
        data::execute(m_db,
                      QStringLiteral("INSERT INTO FRNENCIMPR (TIPDOC, DOCNRO, UTIL, VIA) VALUES (:T, :N, :U, :V)"),
                      {{"T", kRequisitionDocument}, {"N", number}, {"U", m_session.user}, {"V", name}});
    data::execute(m_db, QStringLiteral("UPDATE FRNREQMAS SET PRINTE = 'S' WHERE UTILIZADOR = :U AND REQNRO = :N"),
                  {{"U", m_session.user}, {"N", number}});
    tx.commit();
}

void RequisitionDocument::tellMissingArticles(int number, const PrintMessage &tell) const
{
    data::Query q(m_db, kLinesSql);
    q.bind(QStringLiteral("WUtil"), m_session.user).bind(QStringLiteral("WNro"), number).exec();
    // ART_CODIGO is null just where the join found no article. An article missing on two lines is
    // told twice.
    while (q.next())
        if (q.value(2).isNull()) tell(kArticleMissing + q.value(0).toString(), true);
}

// Reads the copies and the header texts here, but hands over the requisition lines as a child
// query that runs for a copy row. Without the rows of queueCopies() there is nothing to print.
reports::Report RequisitionDocument::report(int number, const QStringList &names, int priceDecimals) const
{
    using reports::Format;
    using reports::TextStyle;
    reports::Report r(kRequisitionDocumentCaption);

    // The copies in the order of their names, each with the requisition's header.
    data::Query copies(m_db, QStringLiteral("SELECT I.VIA, I.DOCNRO, I.UTIL, M.REQNRO, M.DATEMI, M.UTILIZADOR,"
                                            " M.DEPARTAMENTO FROM FRNENCIMPR I INNER JOIN FRNREQMAS M"
                                            " ON M.UTILIZADOR = I.UTIL AND M.REQNRO = I.DOCNRO"
                                            " WHERE I.TIPDOC = :T AND I.DOCNRO = :N AND I.UTIL = :U"));
    copies.bind(QStringLiteral("T"), kRequisitionDocument)
        .bind(QStringLiteral("N"), number)
        .bind(QStringLiteral("U"), m_session.user)
        .exec();
    // Copied into memory because the SELECT has no ORDER BY and the copies are sorted below by a
    // list the database does not know.
    QList<QVariantList> rows;
    while (copies.next()) {
        QVariantList row;
        // The bound of 7, the SELECT list and the names given to TableRows must stay in step,
        // since values are matched to names by position.
        for (int i = 0; i < 7; ++i)
            row << copies.value(i);
        rows << row;
    }
    // The order is the position in `names`, thus that of REQVIA1 to REQVIA8 and not the alphabet.
    std::sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return names.indexOf(a[0].toString()) < names.indexOf(b[0].toString());
    });
    r.setRows(std::make_shared<reports::TableRows>(
        QStringList{"VIA", "DOCNRO", "UTIL", "REQNRO", "DATEMI", "UTILIZADOR", "DEPARTAMENTO"}, rows));

    // The header lines of the document texts, each in its own font, size, colour and style.
    data::Query texts(m_db, QStringLiteral("SELECT * FROM FACTURAOBS"));
    texts.exec();
    // Just the first row is used. Without one, column() returns null values and the header lines
    // are empty and take no space.
    const bool hasTexts = texts.next();
    // Appends the line number to the name: "LOGODES" and 3 give LOGODES3, "LOGOB0" and 3 give
    // LOGOB03.
    auto column = [&](const char *name, int n) {
        return hasTexts ? texts.value(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(n)) : QVariant();
    };
    qreal top = 0;
    for (int n = 1; n <= kHeaderLines; ++n) {
        const QString line = text(column("LOGODES", n));
        TextStyle style;
        style.pointSize = 10;
        if (const QString family = text(column("LOGOFONT", n)); !family.isEmpty()) style.family = family;
        if (const int size = column("LOGOTAM", n).toInt(); size > 0) style.pointSize = size;
        style.colour = headerColour(text(column("LOGOCOR", n)), style.colour);
        style = headerStyle(text(column("LOGOB0", n)), text(column("LOGOS0", n)), style);
        // Half a unit of height per point, at least 4: 10 points give 5, while 7 points would give
        // 3.5 and get 4.
        const qreal height = std::max<qreal>(4, style.pointSize * 0.5);
        if (!line.isEmpty())
            r.pageHeader.label(QRectF(0, top, 130, height), line, style, QStringLiteral("LOGODES%1").arg(n));
        // An empty line takes no height, so the lines after it move up.
        top += line.isEmpty() ? 0 : height;
    }
    const TextStyle heading = TextStyle::heading(10);
    r.pageHeader.field(QRectF(135, 0, 55, 6), QStringLiteral("VIA"), Format(), heading.aligned(Qt::AlignRight));
    // Starts the requisition's own data below both the header lines and the copy name, which is 6
    // high: no lines give 10, three lines of 10 points give 17.
    top = std::max<qreal>(top, 8) + 2;
    r.pageHeader
        .computed(
            QRectF(0, top, 60, 5),
            [](const reports::BandPrint &p) { return QStringLiteral("Requisição Nº ") + p.value("REQNRO").toString(); },
            heading)
        .computed(
            QRectF(70, top, 60, 5),
            [](const reports::BandPrint &p) {
                return QStringLiteral("Data Emissão ") + Format::date().apply(p.value("DATEMI"));
            },
            TextStyle())
        .computed(
            QRectF(150, top, 40, 5),
            [](const reports::BandPrint &p) { return QStringLiteral("Pág %1").arg(p.pageNumber()); },
            TextStyle().aligned(Qt::AlignRight));
    top += 5;
    r.pageHeader
        .computed(
            QRectF(0, top, 70, 5),
            [](const reports::BandPrint &p) { return QStringLiteral("Utilizador : ") + text(p.value("UTILIZADOR")); })
        .computed(QRectF(70, top, 90, 5), [](const reports::BandPrint &p) {
            return QStringLiteral("Departamento : ") + text(p.value("DEPARTAMENTO"));
        });
    top += 7;
    const TextStyle title = TextStyle::heading(7);
    // The x positions repeat those of the detail cells further down, so a column has to be moved
    // in both places. The colour and size label spans three cells, the unit included.
    r.pageHeader.label(QRectF(0, top, 24, 4), QStringLiteral("N/Referência"), title)
        .label(QRectF(24, top, 38, 4), QStringLiteral("Designação"), title)
        .label(QRectF(62, top, 32, 4), QStringLiteral("Côr              Tamanho"), title)
        .label(QRectF(94, top, 18, 4), QStringLiteral("Quantidade"), title.aligned(Qt::AlignRight))
        .label(QRectF(112, top, 25, 4), QStringLiteral("Preço     Moe"), title.aligned(Qt::AlignRight))
        .label(QRectF(137, top, 12, 4), QStringLiteral("Descto."), title.aligned(Qt::AlignRight))
        .label(QRectF(149, top, 21, 4), QStringLiteral("Valor Líquido"), title.aligned(Qt::AlignRight))
        .label(QRectF(172, top, 18, 4), QStringLiteral("Entrega"), title)
        .line(QPointF(0, top + 4.5), QPointF(190, top + 4.5));
    // Set last, as `top` depends on how many header lines had text; 6 leaves 1.5 below the rule at
    // 4.5.
    r.pageHeader.setHeight(top + 6);

    // One group per copy when there are several, otherwise per requisition; each on new pages
    // numbered from 1.
    reports::Group group =
        reports::Group::onField(names.size() >= 2 ? QStringLiteral("VIA") : QStringLiteral("DOCNRO"), reports::Band());
    group.startsNewPage = true;
    group.restartsPageNumbers = true;
    r.groups.push_back(std::move(group));

    // Price and net value: two decimals with a currency, otherwise the stock parameters' decimals.
    // Numbers are rounded on their decimal value, halves away from zero, as the grid shows them.
    auto amount = [priceDecimals](const char *field) {
        return [field, priceDecimals](const reports::BandPrint &p) {
            const int decimals = text(p.value("MOEDA")).isEmpty() ? priceDecimals : 2;
            return decimalText(p.value(QLatin1String(field)), decimals);
        };
    };
    const TextStyle cell = small();
    const TextStyle right = cell.aligned(Qt::AlignRight);
    reports::SubDetail lines;
    // :WUtil and :WNro take their values from UTIL and DOCNRO of the copy row, so these two names
    // must remain in the rows set above.
    lines.rows = reports::childQuery(m_db, kLinesSql, {{"WUtil", "UTIL"}, {"WNro", "DOCNRO"}});
    lines.detail.setHeight(4.5)
        .field(QRectF(0, 0, 24, 4), QStringLiteral("ARTIGO"), Format(), cell)
        .field(QRectF(24, 0, 38, 4), QStringLiteral("DESIGNACAO"), Format(), cell)
        .field(QRectF(62, 0, 17, 4), QStringLiteral("ART_CORDES"), Format(), cell)
        .field(QRectF(79, 0, 9, 4), QStringLiteral("ART_TAMDES"), Format(), cell)
        .field(QRectF(88, 0, 6, 4), QStringLiteral("UNVEND"), Format(), cell)
        .computed(
            QRectF(94, 0, 18, 4), [](const reports::BandPrint &p) { return decimalText(p.value("QUANTID"), 3); }, right,
            QStringLiteral("QUANTID"))
        .computed(QRectF(112, 0, 18, 4), amount("PRECOVENDA"), right, QStringLiteral("PRECOVENDA"))
        .field(QRectF(131, 0, 6, 4), QStringLiteral("MOEDA"), Format(), cell)
        .field(QRectF(137, 0, 12, 4), QStringLiteral("PRCDESCRI"), Format(), right)
        .computed(QRectF(149, 0, 21, 4), amount("VALLIQUIDO"), right, QStringLiteral("VALLIQUIDO"))
        .field(QRectF(172, 0, 14, 4), QStringLiteral("DATAENTRG"), Format::date(), cell)
        .field(QRectF(186.5, 0, 3.5, 4), QStringLiteral("SEMANA"), Format(), right);
    r.subDetails.push_back(std::move(lines));
    return r;
}

} // namespace planning
