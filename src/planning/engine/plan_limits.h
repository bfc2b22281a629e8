// The limits of a requirements calculation: which open customer orders enter the pre-selection
// and which pre-selection rows are exploded.
#pragma once

#include <QDate>
#include <QString>

namespace planning {

// Texts the calculation reports to the person, exactly as the window shows them.
inline const QString kNoCommercialParameters = QStringLiteral("Parâmetros Gestão Comercial Inexistentes !!");
inline const QString kNoGeneralParameters = QStringLiteral("Parâmentos Gerais Inexistentes ... !");
inline const QString kNoPurchasingDepartment = QStringLiteral("Departamento de Compras não está parametrizado ... !");
inline const QString kNoOrdersWithinLimits =
    QStringLiteral("NÃO EXISTEM ENCOMENDAS DENTRO DOS LIMITES SELECCIONADOS !!!");
inline const QString kInvalidOrderLimits = QStringLiteral("LIMITE DE ENCOMENDAS INVÁLIDO!!!");
inline const QString kInvalidDate = QStringLiteral("Data Inválida ...");
inline const QString kInvalidDateLimits = QStringLiteral("Limite de Datas Inválido ...");
inline const QString kInvalidCustomerLimits = QStringLiteral("Limite de Clientes Inválido ...");
inline const QString kInvalidArticleLimits = QStringLiteral("LIMITE DE ARTIGOS INVÁLIDO!!!");
// Status text while a calculation runs.
inline const QString kCalculationRunning = QStringLiteral("Processamento em curso  ...");

inline const QString kLastArticle = QStringLiteral("ZZZZZZZZZZZZZZZZ");

struct PlanLimits {
    int ordersFrom = 1;
    int ordersTo = 999999999;
    QDate deliveryFrom;
    QDate deliveryTo;
    int customersFrom = 1;
    int customersTo = 999999999;
    // LIKE patterns on the customer's name and the order line's designation.
    QString customerName = QStringLiteral("%");
    QString articleName = QStringLiteral("%");
    QString articlesFrom;
    QString articlesTo = kLastArticle;

    // The window's defaults: every order, customer and article, deliveries of the working date.
    static PlanLimits defaults(const QDate &workingDate);
};

// The window's message for limits it would refuse, in the order it checks them; empty when the
// limits are usable.
QString limitsError(const PlanLimits &limits);

// An empty pattern matches everything, as the window puts back "%".
QString likePattern(const QString &pattern);

} // namespace planning
