/*
 * Shows a refused change beside its error text and turns the button pressed into an update action.
 * Installing a form gives the datasets a callback to it; when one calls, the form fills its labels
 * and table from the change being applied, is shown modally through the prompter, and its result
 * code is mapped to retry, skip or abort. The contents are filled anew before each showing, so one
 * form can serve many refusals.
 */
#include "ui/update_error_form.h"

#include "data/dataset_format.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Holds the installed form in a local static and returns it by reference, so that install()
// assigns through the same call that instance() reads.
TUpdateErrorForm *&current()
{
    static TUpdateErrorForm *form = nullptr;
    return form;
}

} // namespace

TUpdateErrorForm::TUpdateErrorForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateErrorForm"));
    setWindowTitle(QStringLiteral("Erro de actualização no Servidor"));
    setModal(true);

    auto *label1 = new QLabel(QStringLiteral("Tipo Actualização :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_updateType = new QLabel(this);
    m_updateType->setObjectName(QStringLiteral("UpdateType"));
    auto *label3 = new QLabel(QStringLiteral("Mensagem Erro :"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    m_errorText = new QLabel(this);
    m_errorText->setObjectName(QStringLiteral("ErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setMinimumHeight(48);
    m_errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_updateData = new QTableWidget(0, 2, this);
    m_updateData->setObjectName(QStringLiteral("UpdateData"));
    m_updateData->setHorizontalHeaderLabels({QStringLiteral("New Value"), QStringLiteral("Old Value")});
    m_updateData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_updateData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_updateData->verticalHeader()->hide();
    m_updateData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *retry = new QPushButton(QStringLiteral("&Repetir"), this);
    retry->setObjectName(QStringLiteral("BitBtn1"));
    auto *skip = new QPushButton(QStringLiteral("&Ignorar"), this);
    skip->setObjectName(QStringLiteral("BitBtn2"));
    auto *abort = new QPushButton(QStringLiteral("&Abortar"), this);
    abort->setObjectName(QStringLiteral("BitBtn3"));
    // The codes 100 and 101 stay clear of QDialog's own 0 and 1. Abort equals Rejected, so Escape
    // and the window's close button end like the abort button.
    connect(retry, &QPushButton::clicked, this, [this] { done(Retry); });
    connect(skip, &QPushButton::clicked, this, [this] { done(Skip); });
    connect(abort, &QPushButton::clicked, this, [this] { done(Abort); });

    auto *labels = new QGridLayout;
    labels->addWidget(label1, 0, 0);
    labels->addWidget(m_updateType, 0, 1);
    labels->addWidget(label3, 1, 0, Qt::AlignTop);
    labels->addWidget(m_errorText, 1, 1);
    labels->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(skip);
    buttons->addWidget(abort);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_updateData);
    layout->addLayout(buttons);
    setFixedSize(520, 360);
}

void TUpdateErrorForm::fill(data::Dataset &dataset, const data::DatabaseError &error, data::UpdateKind kind)
{
    m_updateType->setText(data::updateKindName(kind));
    m_errorText->setText(error.message());
    m_errorText->setToolTip(error.detail());
    const data::PendingChange *change = dataset.applyingChange();
    // Field numbers of the stored fields only, in dataset order. Table rows follow this list, not
    // the field numbers: with fields 0 and 2 stored and 1 not, row 1 shows field 2.
    std::vector<int> stored;
    for (int f = 0; f < dataset.fieldCount(); ++f)
        if (dataset.fields()[size_t(f)].kind == data::FieldKind::Stored) stored.push_back(f);
    m_updateData->clearContents();
    m_updateData->setRowCount(int(stored.size()));
    for (int r = 0; r < int(stored.size()); ++r) {
        const int f = stored[size_t(r)];
        const data::FieldType type = dataset.fields()[size_t(f)].type;
        auto text = [&](const QVariantList &values) {
            // A value list shorter than the field list gives empty cells for the fields beyond its
            // end.
            return change && f < values.size() ? data::editText(values[f], type) : QString();
        };
        // Without a change being applied the rows are still made, one for each stored field, with
        // both cells empty.
        m_updateData->setItem(r, 0, new QTableWidgetItem(change ? text(change->newValues) : QString()));
        m_updateData->setItem(r, 1, new QTableWidgetItem(change ? text(change->oldValues) : QString()));
    }
}

data::UpdateAction TUpdateErrorForm::AskUpdateAction(data::Dataset &dataset, const data::DatabaseError &error,
                                                     data::UpdateKind kind)
{
    fill(dataset, error, kind);
    switch (prompter().showModal(*this)) {
    case Retry:
        return data::UpdateAction::Retry;
    case Skip:
        return data::UpdateAction::Skip;
    // Any result other than the two codes above aborts, including the dialog being closed without
    // a button.
    default:
        return data::UpdateAction::Abort;
    }
}

TUpdateErrorForm *TUpdateErrorForm::instance()
{
    return current();
}

// The callback captures the bare pointer and the form is not owned here, so install(nullptr) has
// to come before an installed form is destroyed. Null also takes the callback away from the
// datasets.
void TUpdateErrorForm::install(TUpdateErrorForm *form)
{
    current() = form;
    if (form)
        data::Dataset::setUpdateErrorDialog([form](data::Dataset &ds, const data::DatabaseError &e,
                                                   data::UpdateKind k) { return form->AskUpdateAction(ds, e, k); });
    else
        data::Dataset::setUpdateErrorDialog({});
}

} // namespace ui
