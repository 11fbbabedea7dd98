#pragma once

#include <QObject>

#include "ui/PanelContext.h"

namespace tarvelo {

// The diary panel: today's diary text and weight of the logged-in user.
class DiaryPanel : public QObject {
    Q_OBJECT

public:
    explicit DiaryPanel(const PanelContext& context);

    // Opens the panel over the profile panel on today's row, whatever day the date box
    // shows; unsaved edits are replaced. Needs a logged-in user.
    void open();

signals:
    // The panel is about to show a day: the diary grid is filled before the text and weight.
    void opening();

private:
    PanelContext context_;
};

}  // namespace tarvelo
