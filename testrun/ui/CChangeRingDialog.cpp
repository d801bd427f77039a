/*
 * Builds the ring prompt from top to bottom: a Continue button that ends the dialog with result 1,
 * an "Or" label, an End button that ends it with 0, and a right-aligned Help button for the
 * caller's topic. Both choices are at least 48 pixels tall.
 */
#include "testrun/ui/CChangeRingDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CChangeRingDialog::CChangeRingDialog(const QString &continueCaption, const QString &endCaption, zv::HelpTopic helpTopic,
                                     QWidget *parent)
    : CTestPromptDialog(parent)
{
    setWindowTitle(CStringTable::Get(Str::ChangeFanRingDialog));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AddButton(Continue, continueCaption, [this] { done(1); }));
    auto *orLabel = new QLabel(CStringTable::Get(Str::Or), this);
    orLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(orLabel);
    layout->addWidget(AddButton(End, endCaption, [this] { done(0); }));
    layout->addWidget(AddButton(HelpButton, CStringTable::Get(Str::Help), [this, helpTopic] { ShowHelp(helpTopic); }),
                      0, Qt::AlignRight);
    for (int id : {Continue, End})
        Button(id)->setMinimumHeight(48);
}
