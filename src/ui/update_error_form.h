// TUpdateErrorForm (unit ErrForm): the dialog that shows a change the server refused while a
// dataset's cached updates were applied, and asks whether to retry, skip or abort.
//
// It is created at program start by ui::Application and kept for the whole run. The data
// modules' error handlers (TIPOCUSTOUpdateError, ...) call data::Dataset::askUpdateAction,
// which reaches AskUpdateAction here; a dataset can also name it directly:
//   ds.setUpdateErrorHandler(&data::Dataset::askUpdateAction);
// The dialog is shown through the prompter, so tests answer it from their script.
#pragma once

#include "data/dataset.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

class TUpdateErrorForm : public QDialog {
    Q_OBJECT
public:
    // Result codes of the dialog.
    enum Result { Abort = QDialog::Rejected, Retry = 100, Skip = 101 };

    explicit TUpdateErrorForm(QWidget *parent = nullptr);

    // Shows the failing change of `dataset` (its applyingChange()) with the server's message and
    // returns the user's choice; closing the dialog aborts.
    data::UpdateAction AskUpdateAction(data::Dataset &dataset, const data::DatabaseError &error, data::UpdateKind kind);

    // The dialog of the run (null before the program made it); installing one makes the
    // datasets' askUpdateAction use it.
    static TUpdateErrorForm *instance();
    static void install(TUpdateErrorForm *form);

private:
    void fill(data::Dataset &dataset, const data::DatabaseError &error, data::UpdateKind kind);

    QLabel *m_updateType;
    QLabel *m_errorText;
    QTableWidget *m_updateData;
};

} // namespace ui
