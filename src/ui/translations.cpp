#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

// The European Portuguese catalogue that Qt ships keeps the standard button texts ("&Sim",
// "Gravar", "Cancelar") under the button box's name, where Qt 6 asks for them under the
// platform theme's name; this translator answers the theme's question from the button box's
// entries, and everything else from the catalogue as it stands.
class EuropeanPortuguese : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool load(const QString &folder) { return m_catalogue.load(QStringLiteral("qt_pt_PT"), folder); }

    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        QString text = m_catalogue.translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = m_catalogue.translate("QDialogButtonBox", source, disambiguation, n);
        return text;
    }
    bool isEmpty() const override { return m_catalogue.isEmpty(); }

private:
    QTranslator m_catalogue;
};

// Qt's catalogue of its current texts, European Portuguese where Qt ships one.
bool loadCurrentCatalogue(QTranslator &translator, const QString &folder)
{
    for (const char *name : {"qtbase_pt_PT", "qtbase_pt", "qtbase_pt_BR"})
        if (translator.load(QLatin1String(name), folder)) return true;
    return false;
}

} // namespace

bool installPortugueseTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool installed = false;
    // Translators installed later are asked first: the European wording wins wherever the
    // European catalogue has the text, the current catalogue answers the rest.
    auto *current = new QTranslator(app);
    if (loadCurrentCatalogue(*current, folder) && QCoreApplication::installTranslator(current))
        installed = true;
    else
        delete current;
    auto *european = new EuropeanPortuguese(app);
    if (european->load(folder) && QCoreApplication::installTranslator(european))
        installed = true;
    else
        delete european;
    return installed;
}

} // namespace ui
