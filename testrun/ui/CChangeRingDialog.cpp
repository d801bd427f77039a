#include "testrun/ui/CChangeRingDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
QString S(int id)
{
    return CStringTable::Get(id);
}

} // namespace

CChangeRingDialog::CChangeRingDialog(const QString &continueCaption, const QString &endCaption, zv::HelpTopic helpTopic,
                                     QWidget *parent)
    : CTestPromptDialog(parent)
{
    setWindowTitle(S(Str::ChangeFanRingDialog));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AddButton(Continue, continueCaption, [this] { done(1); }));
    auto *orLabel = new QLabel(S(Str::Or), this);
    orLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(orLabel);
    layout->addWidget(AddButton(End, endCaption, [this] { done(0); }));
    layout->addWidget(AddButton(HelpButton, S(Str::Help), [this, helpTopic] { ShowHelp(helpTopic); }), 0,
                      Qt::AlignRight);
    for (int id : {Continue, End})
        Button(id)->setMinimumHeight(48);
}
