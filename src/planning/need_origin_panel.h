// Where the current need of the requirements window comes from: every open order line that adds
// to it, through the service article's technical sheet and component and the frame, paste or
// machine slot that names the material, with what each adds, and their total, which is the
// need's consumption.
#pragma once

#include "planning/engine/need_origin.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace planning {

class NeedOriginPanel : public QWidget {
    Q_OBJECT
public:
    explicit NeedOriginPanel(QWidget *parent = nullptr);

    // Shows the contributions of `user`'s need row of `material` at `level`.
    void showNeed(const QString &user, const QString &material, const QString &level);
    void clear();

    QLabel *Label_Origem;
    QTableWidget *GridOrigem;
    QLabel *Label_TotOrigem;
};

// How a contribution's source reads: "Quadro 1", "Cor 5 / Pasta 10", "Máquina M1, linha 2, artigo 3".
QString sourceText(const NeedContribution &c);

} // namespace planning
